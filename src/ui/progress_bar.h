// The progress bar: a value from 0 to 100 and a text of the caller's on the bar.
#pragma once

#include <QElapsedTimer>
#include <QProgressBar>
#include <QString>
#include <QTimer>

namespace tessaline {

class ProgressBar : public QProgressBar {
  Q_OBJECT
 public:
  explicit ProgressBar(QWidget* parent = nullptr);

  // The text shown on the bar, exactly as given (no "%p" substitution). A run over
  // many small files changes it thousands of times a second: the bar is repainted at
  // most once a frame, always ending with the latest text. A text wider than the bar
  // is drawn on one line with its middle elided, so both ends of a long name show.
  void SetText(const QString& text);
  QString text() const override { return text_; }

  // A value on the 0..100 scale; fractions are rounded, values outside clamped.
  void SetValue(double value);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
  QElapsedTimer sincePaint_;
  QTimer repaintLater_;
};

}  // namespace tessaline
