#pragma once

#include <QColor>
#include <QStyledItemDelegate>

class QComboBox;

namespace kiv {

// How one entry of the interface-scale menu is drawn: the current entry in the accent and
// semibold, the others in the primary text colour; the 100 % entry carries a small "Default" badge.
struct ScaleMenuEntryLook {
  QColor text;
  int weight = 400;
  QString badge;
};

// Draws the entries of the interface-scale drop-down list.
class ScaleMenuDelegate : public QStyledItemDelegate {
 public:
  static constexpr int kRowHeight = 30;

  explicit ScaleMenuDelegate(QComboBox& menu);

  ScaleMenuEntryLook look(const QModelIndex& index) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  QComboBox& m_menu;
};

// The face of the scale menu: "Segoe UI" at 12 px where it is installed, the interface face otherwise.
QFont scaleMenuFont();

}  // namespace kiv
