// Drives the real dialogs, which run their own modal loop: acts on the first dialog
// that opens, closes it if the action left it open, and closes (recording it) any
// other modal window that would otherwise hold the test up, such as a warning the
// dialog raises itself.
#pragma once

#include <functional>
#include <utility>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

namespace tessaline::testing {

class ModalDriver final : public QObject {
 public:
  explicit ModalDriver(std::function<void(QDialog&)> act) : act_(std::move(act)) {
    // Two timers: the action may open a nested loop (a warning box), and a timer
    // doesn't fire again while its own handler runs.
    connect(&find_, &QTimer::timeout, this, [this] { Act(); });
    connect(&guard_, &QTimer::timeout, this, [this] { CloseStrayWindow(); });
    find_.start(5);
    guard_.start(5);
  }

  bool acted = false;
  QStringList strayWindows;  // a box's text, or the class name of another window

 private:
  void Act() {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (acted || dialog == nullptr) return;
    acted = true;
    target_ = dialog;
    act_(*dialog);
    if (target_ && target_->isVisible()) target_->reject();
  }
  void CloseStrayWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!acted || modal == nullptr || modal == target_) return;
    const auto* box = qobject_cast<QMessageBox*>(modal);
    strayWindows << (box ? box->text() : QString::fromLatin1(modal->metaObject()->className()));
    if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      dialog->reject();
    } else {
      modal->close();
    }
  }

  std::function<void(QDialog&)> act_;
  QPointer<QDialog> target_;
  QTimer find_;
  QTimer guard_;
};

}  // namespace tessaline::testing
