#include "ui/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace tessaline {

namespace {

constexpr qint64 kFrameMs = 16;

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

void ProgressBar::paintEvent(QPaintEvent* event) {
  sincePaint_.start();
  repaintLater_.stop();
  QProgressBar::paintEvent(event);
}

void ProgressBar::SetValue(double value) {
  if (std::isnan(value)) value = 0;
  setValue(static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0))));
}

}  // namespace tessaline
