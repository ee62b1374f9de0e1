#include "ui/skin.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QWidget>

namespace tessaline {

bool SkinFileExists(const QString& programFolder) {
  const QFileInfo skin(programFolder + QStringLiteral("/x/o.cjs"));
  return skin.isFile() && !skin.isHidden();
}

void ApplySkinColour(const QList<QWidget*>& widgets) {
  const QColor buttonFace = QApplication::palette().color(QPalette::Active, QPalette::Button);
  for (QWidget* widget : widgets) {
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(), buttonFace);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
  }
}

}  // namespace tessaline
