#pragma once

#include <QWidget>
#include <functional>

#include "kiv/app/core/widgets/app_button.h"

namespace kiv {

// One square bracket of a matrix, drawn in the accent colour: 8 px wide, height as given.
class MatrixBracket : public QWidget {
 public:
  MatrixBracket(bool left, int height, QWidget* parent = nullptr);
  void setBracketHeight(int height);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool m_left;
};

}  // namespace kiv
