// A frame: a thin border around a group of controls, its caption set into the top
// border line, and the inside filled with the frame's own background colour.
#pragma once

#include <QGroupBox>

namespace tessaline {

class Frame : public QGroupBox {
  Q_OBJECT
 public:
  explicit Frame(const QString& caption, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace tessaline
