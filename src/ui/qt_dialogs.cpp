#include "ui/qt_dialogs.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>

namespace tessaline {

namespace {

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Exclamation: return QMessageBox::Warning;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Critical: return QMessageBox::Critical;
    case MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// Room in a title bar besides the caption: the window icon and the minimise, maximise
// and close buttons, at about a line's height each, and the margins.
constexpr double kTitleBarAllowanceLines = 6.5;

// A box is made at least as wide as its title bar needs to show the caption whole; a
// short text ("Done.") would otherwise leave room for a few letters of it.
void FitCaption(QMessageBox& box, const QString& caption) {
  auto* layout = qobject_cast<QGridLayout*>(box.layout());
  if (layout == nullptr) return;
  QFont titleFont = box.font();
  titleFont.setBold(true);  // the widest title bars draw their caption bold
  const QFontMetrics metrics(titleFont);
  const int width = metrics.horizontalAdvance(caption) +
                    static_cast<int>(kTitleBarAllowanceLines * metrics.height());
  layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), layout->rowCount(), 0, 1,
                  layout->columnCount());
}

}  // namespace

MessageAnswer QtDialogs::MessageBox(QWidget* owner, const QString& text, const QString& caption, MessageIcon icon,
                                    MessageButtons buttons) {
  QMessageBox box(ToQtIcon(icon), caption, DialogText(text), QMessageBox::NoButton, owner);
  box.setTextFormat(Qt::PlainText);  // a text is shown as written, whatever it starts with
  if (buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  FitCaption(box, caption);
  const int pressed = box.exec();
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

QString QtDialogs::InputBox(QWidget* owner, const QString& prompt, const QString& caption,
                            const QString& proposedAnswer) {
  QInputDialog box(owner);
  box.setWindowTitle(caption);
  box.setLabelText(DialogText(prompt));
  box.setInputMode(QInputDialog::TextInput);
  box.setTextValue(proposedAnswer);
  return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

// The program's texts break their lines with CR (some with CR LF), as Windows boxes
// show them; Qt breaks lines at LF only and shows a lone CR as a space.
QString DialogText(const QString& text) {
  QString shown = text;
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QString QtFileFilter(const QString& windowsFilter) {
  const QStringList pieces = windowsFilter.split(QLatin1Char('|'));
  QStringList entries;
  for (int i = 0; i + 1 < pieces.size(); i += 2) {
    const QString& description = pieces[i];
    QString patterns = pieces[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (description.isEmpty() && patterns.isEmpty()) continue;
    if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')'))) {
      entries << description;
    } else {
      entries << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
  }
  return entries.join(QStringLiteral(";;"));
}

}  // namespace tessaline
