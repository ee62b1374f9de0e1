// The progress bar: a value from 0 to 100 and a text of the caller's on the bar.
#pragma once

#include <QProgressBar>
#include <QString>

namespace tessaline {

class ProgressBar : public QProgressBar {
  Q_OBJECT
 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  // The text shown on the bar, exactly as given (no "%p" substitution).
  void SetText(const QString& text);
  QString text() const override { return text_; }

  // A value on the 0..100 scale; fractions are rounded, values outside clamped.
  void SetValue(double value);

 private:
  QString text_;
};

}  // namespace tessaline
