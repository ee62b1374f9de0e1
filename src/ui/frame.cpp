/*
 * Paints the whole group box itself: the background fill, a border in the palette's mid colour,
 * and the caption laid over the border's top line.
 */
#include "ui/frame.h"

#include <QFontMetrics>
#include <QPainter>

namespace tessaline {

Frame::Frame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void Frame::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  const QPalette& colours = palette();
  painter.fillRect(rect(), colours.color(QPalette::Window));

  const QFontMetrics metrics(font());
  // With a caption the border's top runs through the middle of its text height.
  const int lineY = title().isEmpty() ? 0 : metrics.height() / 2;
  const QRect border = rect().adjusted(0, lineY, -1, -1);
  painter.setPen(colours.color(QPalette::Mid));
  painter.drawRect(border);

  if (title().isEmpty()) return;
  const QRect caption(6, 0, metrics.horizontalAdvance(title()) + 6, metrics.height());
  painter.fillRect(caption, colours.color(QPalette::Window));
  painter.setPen(colours.color(QPalette::WindowText));
  painter.drawText(caption, Qt::AlignCenter, title());
}

}  // namespace tessaline
