#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;

namespace kiv {

// The look the window's warning strips share: a row under the title bar with a wrapping message,
// washed and marked in the theme's warning colour. The strips add their buttons to the row.
class WarningStrip : public QFrame {
 public:
  explicit WarningStrip(QWidget* parent = nullptr);

  QString text() const;

 protected:
  // Shows the strip with this message in the theme's text colour.
  void showMessage(const QString& message);
  QHBoxLayout* row() const { return m_row; }
  void paintEvent(QPaintEvent* event) override;

 private:
  QHBoxLayout* m_row = nullptr;
  QLabel* m_label = nullptr;
};

}  // namespace kiv
