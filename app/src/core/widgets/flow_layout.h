#pragma once

#include <QLayout>
#include <QList>

namespace kiv {

// Lays its items out in rows from the leading edge, starting a new row when the next item does not
// fit the width; its height follows the width, so a window that gets narrow gains a row instead
// of cutting the items off.
class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 4, int verticalSpacing = 4);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return static_cast<int>(m_items.size()); }
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rect) override;

  // How many rows the items take at the given width.
  int rowCount(int width) const;

 private:
  // Places the items (when apply) in rect and answers the height they take and their row count.
  std::pair<int, int> arrange(const QRect& rect, bool apply) const;

  QList<QLayoutItem*> m_items;
  int m_horizontal;
  int m_vertical;
};

}  // namespace kiv
