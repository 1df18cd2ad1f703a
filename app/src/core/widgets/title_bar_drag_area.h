#pragma once

#include <QAbstractButton>
#include <QPoint>
#include <QWidget>
#include <optional>

namespace kiv {

// The command search box of the title bar: a click opens the command palette.
class SearchCommandsBox : public QAbstractButton {
  Q_OBJECT

 public:
  static constexpr int kBoxHeight = 24;
  static constexpr int kMinWidth = 120;
  static constexpr int kMaxWidth = 340;

  explicit SearchCommandsBox(QWidget* parent = nullptr);

  QString placeholder() const;
  QSize sizeHint() const override { return QSize(kMaxWidth, kBoxHeight); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // A box given from the left, placed from the right in a right-to-left window.
  QRect mirrored(const QRect& box) const;
};

// The left part of the title bar: the mark, the name and the search box. Its empty area moves
// the window when dragged and maximises or restores it on a double click; clicks on the search
// box stay with the box.
class TitleBarDragArea : public QWidget {
  Q_OBJECT

 public:
  TitleBarDragArea(QString title, QWidget* parent = nullptr);

  SearchCommandsBox* searchBox() const { return m_search; }
  // Where the mark and the name are drawn.
  QRect markRect() const;
  QRect titleRect() const;

 signals:
  void dragRequested();
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QRect logicalMarkRect() const;
  QRect logicalTitleRect() const;
  void placeSearchBox();

  QString m_title;
  SearchCommandsBox* m_search;
  std::optional<QPoint> m_pressedAt;
};

}  // namespace kiv
