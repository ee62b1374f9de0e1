#include "ui/progress_bar.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>
#include <QStyleOptionProgressBar>
#include <QStylePainter>

namespace tessaline {

namespace {

constexpr qint64 kFrameMs = 16;
// Room left free at either end of the text, so it never touches the bar's edges.
constexpr int kLabelMargin = 4;

}  // namespace

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
  // The bar shows text() and never a percentage format; without one, a step of the
  // value repaints at once only when the bar visibly grows.
  setFormat(QString());
  repaintLater_.setSingleShot(true);
  connect(&repaintLater_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void ProgressBar::SetText(const QString& text) {
  text_ = text;
  const qint64 since = sincePaint_.isValid() ? sincePaint_.elapsed() : kFrameMs;
  if (since >= kFrameMs) {
    update();
  } else if (!repaintLater_.isActive()) {
    repaintLater_.start(static_cast<int>(kFrameMs - since));
  }
}

void ProgressBar::paintEvent(QPaintEvent* /*event*/) {
  sincePaint_.start();
  repaintLater_.stop();
  QStyleOptionProgressBar option;
  initStyleOption(&option);
  const int room = style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this).width();
  option.text = QFontMetrics(font()).elidedText(text_, Qt::ElideMiddle, room - 2 * kLabelMargin);
  QStylePainter painter(this);
  painter.drawControl(QStyle::CE_ProgressBar, option);
}

void ProgressBar::SetValue(double value) {
  if (std::isnan(value)) value = 0;
  setValue(static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0))));
}

}  // namespace tessaline
