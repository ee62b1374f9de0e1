#include "ui/enter_key.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace tessaline {

void EnterPressesFocusedButton::Watch(QAbstractButton* button) { button->installEventFilter(this); }

bool EnterPressesFocusedButton::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
  // Shift+Enter and the like stay free; the keypad's Enter carries the keypad flag.
  if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  auto* button = qobject_cast<QAbstractButton*>(watched);
  if (button == nullptr || !button->isEnabled()) return false;
  // A held key presses once, as a held Space does.
  if (!key->isAutoRepeat()) button->click();
  return true;
}

}  // namespace tessaline
