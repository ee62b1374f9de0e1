// The desktop program: the main window with the real dialogs.
#include <QApplication>

#include "ui/form1.h"
#include "ui/qt_dialogs.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  tessaline::QtDialogs dialogs;
  tessaline::Form1 form1(dialogs);
  form1.show();
  return app.exec();
}
