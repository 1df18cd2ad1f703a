#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "kiv/app/features/editor/autocomplete/autocomplete_item.h"

class QVariantAnimation;

namespace kiv {

// The suggestion list: at most eight rows of 32 pixels (kind badge, label with the typed part in
// bold, description), the selected one marked, and a footer with the keys. A click on a row
// chooses it.
class AutocompleteOverlayWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 32;
  static constexpr int kFooterHeight = 26;
  static constexpr int kMinWidth = 260;
  static constexpr int kMaxWidth = 360;
  static constexpr int kMaxHeight = 260;

  explicit AutocompleteOverlayWidget(QWidget* parent = nullptr);

  void show(const QList<AutocompleteItem>& items, int selectedIndex, const QString& query);
  void setOnSelect(std::function<void(const AutocompleteItem&)> onSelect) {
    m_onSelect = std::move(onSelect);
  }
  const QList<AutocompleteItem>& items() const { return m_items; }
  int selectedIndex() const { return m_selected; }
  QRect rowRect(int index) const;
  int scrollOffset() const { return m_scroll; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  int listHeight() const;
  int maxScroll() const;
  void scrollToSelected();

  QList<AutocompleteItem> m_items;
  int m_selected = 0;
  QString m_query;
  int m_scroll = 0;
  QVariantAnimation* m_animation;
  std::function<void(const AutocompleteItem&)> m_onSelect;
};

}  // namespace kiv
