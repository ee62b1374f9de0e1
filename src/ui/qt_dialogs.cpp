#include "ui/qt_dialogs.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QUrl>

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

}  // namespace

MessageAnswer QtDialogs::MessageBox(QWidget* owner, const QString& text, const QString& caption,
                                    MessageIcon icon, MessageButtons buttons) {
  QMessageBox box(ToQtIcon(icon), caption, text, QMessageBox::NoButton, owner);
  if (buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
  } else {
    box.setStandardButtons(QMessageBox::Ok);
  }
  const int pressed = box.exec();
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  return pressed == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

QString QtDialogs::InputBox(QWidget* owner, const QString& prompt, const QString& caption,
                            const QString& proposedAnswer) {
  bool ok = false;
  const QString answer =
      QInputDialog::getText(owner, caption, prompt, QLineEdit::Normal, proposedAnswer, &ok);
  return ok ? answer : QString();
}

OpenDialogResult QtDialogs::OpenFiles(QWidget* owner, const QString& title,
                                      const QString& filter, bool multiSelect) {
  OpenDialogResult result;
  const QString qtFilter = QtFileFilter(filter);
  if (multiSelect) {
    result.paths = QFileDialog::getOpenFileNames(owner, title, QString(), qtFilter);
  } else {
    const QString path = QFileDialog::getOpenFileName(owner, title, QString(), qtFilter);
    if (!path.isEmpty()) result.paths << path;
  }
  return result;
}

QString QtDialogs::BrowseForFolder(QWidget* owner, const QString& prompt,
                                   const QString& startFolder) {
  QString start = startFolder;
  if (!start.isEmpty() && !QFileInfo(start).isDir()) start.clear();
  QString chosen = QFileDialog::getExistingDirectory(owner, prompt, start,
                                                     QFileDialog::ShowDirsOnly);
  // The picker's answer never carries a trailing separator, except the root itself.
  while (chosen.size() > 1 && chosen.endsWith(QLatin1Char('/'))) chosen.chop(1);
  return chosen;
}

void QtDialogs::OpenFolder(QWidget* /*owner*/, const QString& folder) {
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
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
