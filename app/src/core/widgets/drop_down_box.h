#pragma once

#include <QComboBox>

namespace kiv {

// A drop-down list whose box is drawn by a style sheet: a chevron in the muted text colour at its
// end, and its list opening in the application's popup look.
class DropDownBox : public QComboBox {
  Q_OBJECT

 public:
  explicit DropDownBox(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace kiv
