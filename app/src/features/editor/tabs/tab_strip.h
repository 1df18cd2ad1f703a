#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "kiv/app/core/services/clock.h"
#include "kiv/app/features/editor/views/key_router.h"

class QScrollArea;
class QMenu;
class QTimer;
class QToolButton;
class QVariantAnimation;

namespace kiv {

class DocumentController;
class ScratchpadTabStrip;

// The title field of a tab being renamed. Enter commits, Escape cancels, Ctrl/Meta+Z and +Y undo
// and redo the field's text, and the window's tab and file combinations do nothing here.
class TabRenameField : public QLineEdit, public OwnKeyHandler {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;
  bool ownsKey(const QKeyEvent& event) const override;

 signals:
  void commitRequested();
  // Enter or Escape ended the rename: the typing goes back to the sheet.
  void endedByKey();
  void cancelRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

// One tab: leading icon, title, dirty dot and split mark, and while hovered the split toggle and
// (with two tabs or more) the close button.
class ScratchpadTabItem : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMinWidth = 105;
  static constexpr int kMaxWidth = 200;

  ScratchpadTabItem(ScratchpadTabStrip& strip, int index, QWidget* parent);

  int index() const { return m_index; }
  QString pageId() const { return m_pageId; }
  bool isHovered() const { return m_hovered; }
  // A tab's buttons are made when first shown or asked for: a workspace of thousands of tabs
  // shows only a few of them.
  QToolButton& closeButton() const {
    ensureButtons();
    return *m_close;
  }
  QToolButton& splitToggle() const {
    ensureButtons();
    return *m_splitToggle;
  }
  TabRenameField* renameField() const { return m_rename; }
  void startRenameField(const QString& title);
  // The tab was (1) or was not (0) the active one before the strip was rebuilt: its background and
  // border move from that state to its own over 120 ms.
  void fadeActivityFrom(double activity);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void updateButtons();
  void placeChildren();
  void ensureButtons() const;
  QVariantAnimation* activityFade();
  QVariantAnimation* hoverFade();

  ScratchpadTabStrip& m_strip;
  int m_index;
  QString m_pageId;
  bool m_hovered = false;
  // How far the active look (0..1) and the hover fill (0..1) are shown; both animate.
  double m_activity = 0;
  double m_hoverAmount = 0;
  // Made when first needed (see closeButton()).
  QVariantAnimation* m_activityFade = nullptr;
  QVariantAnimation* m_hoverFade = nullptr;
  mutable QToolButton* m_splitToggle = nullptr;
  mutable QToolButton* m_close = nullptr;
  TabRenameField* m_rename = nullptr;
  QTimer* m_pressTimer = nullptr;
  bool m_pressed = false;
  bool m_dragging = false;
};

// The row of sheet tabs above the editor: switch, reorder by dragging after a long press, rename
// inline (double click), close, pin and split tabs, a context menu per tab, and a collapsed
// one-line form. It owns no sheet data; every change goes through the document controller, and
// the strip rebuilds when the controller's tabs change.
class ScratchpadTabStrip : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kExpandedHeight = 32;
  static constexpr int kCollapsedHeight = 18;
  static constexpr int kAssumedTabWidth = 140;
  static constexpr qint64 kDoubleTapMs = 300;

  ScratchpadTabStrip(DocumentController& controller, QWidget* parent = nullptr);

  DocumentController& controller() const { return m_controller; }
  // Actions of the tab menu that belong to the file dialogs.
  void setFileActions(std::function<void()> save, std::function<void()> exportWithResults);
  // The clock of the double-tap rule and the drag's long-press delay; tests set their own.
  void setClock(MillisClock nowMs) { m_nowMs = std::move(nowMs); }
  static void setLongPressDelay(int ms);
  static int longPressDelay();

  QList<ScratchpadTabItem*> items() const { return m_items; }
  ScratchpadTabItem* itemAt(int index) const;
  QScrollArea& tabList() const { return *m_scroll; }
  QToolButton& splitButton() const { return *m_splitButton; }
  QToolButton& newTabButton() const { return *m_newButton; }
  QToolButton& collapseButton() const { return *m_collapseButton; }
  QWidget& expander() const { return *m_expander; }
  bool isCollapsed() const;
  QString collapsedText() const;
  // The index of the tab being renamed; none when no rename is in progress or its page is gone.
  std::optional<int> renamingIndex() const;
  QPointer<QMenu> openMenu() const { return m_menu; }

  void startRename(int index, const QString& title);
  void commitRename();
  void cancelRename();
  // The tab context menu at a global position, for the tab at index.
  QPointer<QMenu> showTabContextMenu(int index, const QPoint& globalPos);
  void runMenuChoice(const QString& value, int index, const QString& title, QPointer<QWidget> tab);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class ScratchpadTabItem;
  void rebuild();
  QString signature() const;
  void tapTab(int index);
  void selectTab(int index);
  void dropTab(int from, int globalX);
  void ensureActiveTabVisible();

  DocumentController& m_controller;
  std::function<void()> m_save;
  std::function<void()> m_exportWithResults;
  MillisClock m_nowMs;
  QWidget* m_expanded;
  QWidget* m_collapsed;
  QScrollArea* m_scroll;
  QWidget* m_tabRow;
  QToolButton* m_splitButton;
  QToolButton* m_newButton;
  QToolButton* m_collapseButton;
  QWidget* m_expander;
  QList<ScratchpadTabItem*> m_items;
  QString m_signature;
  QString m_shownActiveId;  // the page whose tab was active when the strip was last built
  std::optional<QString> m_renamingId;
  QString m_lastTapId;
  std::optional<qint64> m_lastTapMs;
  QPointer<QMenu> m_menu;
  QVariantAnimation* m_scrollAnimation = nullptr;
};

}  // namespace kiv
