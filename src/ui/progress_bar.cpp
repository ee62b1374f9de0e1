#include "ui/progress_bar.h"

#include <algorithm>
#include <cmath>

namespace tessaline {

ProgressBar::ProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(true);
  setAlignment(Qt::AlignCenter);
}

void ProgressBar::SetText(const QString& text) {
  text_ = text;
  update();
}

void ProgressBar::SetValue(double value) {
  if (std::isnan(value)) value = 0;
  setValue(static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0))));
}

}  // namespace tessaline
