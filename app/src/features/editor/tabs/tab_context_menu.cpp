// The tab context menu of the tab strip: its entries, shown by condition, and what each does.
#include <QMenu>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/popup_style.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/features/editor/editing_icons.h"
#include "kiv/app/features/editor/tabs/tab_strip.h"

namespace kiv {
namespace {

const QColor destructive(0xEF, 0x44, 0x44);
const QColor indigo(0x63, 0x66, 0xF1);

// The value stored as the action's data is the key that runMenuChoice compares, so a new entry
// needs the same string in both places. The color tints the icon and leaves the label alone.
QAction* addEntry(QMenu& menu, const QString& value, const QString& label, const QIcon& icon,
                  const QColor& color) {
  QAction* action = menu.addAction(QIcon(tintedPixmap(icon, 16, color)), label);
  action->setData(value);
  return action;
}

}  // namespace

// Builds the menu from the state at the moment of the call and returns without waiting, since
// popup() does not block; the choice arrives later through the triggered signal. An index outside
// the page list gives null and no menu.
QPointer<QMenu> ScratchpadTabStrip::showTabContextMenu(int index, const QPoint& globalPos) {
  const QList<ScratchpadPage> pages = m_controller.pages();
  if (index < 0 || index >= pages.size()) return nullptr;
  const ScratchpadPage page = pages.at(index);
  const bool inSplit = m_controller.detachedIndex() == index;
  const int count = static_cast<int>(pages.size());
  const AppTokens tokens = AppTokens::current();
  const QColor muted = tokens.textMuted();

  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("tab_context_menu"));
  // The menu deletes itself once closed, so callers get a QPointer, which then turns null.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->setFont(interfaceFont(12.5));
  themePopupMenu(
      *menu, QStringLiteral("QMenu { padding: 4px; } "
                            "QMenu::item { min-height: 32px; max-height: 32px; padding: 0 16px 0 8px; }"));
  addEntry(*menu, QStringLiteral("split"),
           inSplit ? translatedKitText("Close Split View") : translatedKitText("Split to Right Pane"),
           inSplit ? mergeIcon() : splitIcon(false), tokens.syntaxResult());
  addEntry(*menu, QStringLiteral("pin"),
           page.isPinned ? translatedKitText("Unpin Tab") : translatedKitText("Pin Tab"), pinIcon(),
           page.isPinned ? indigo : muted);
  addEntry(*menu, QStringLiteral("save"), translatedKitText("Save to File (Ctrl+S)"), saveIcon(), muted);
  addEntry(*menu, QStringLiteral("export"), translatedKitText("Save As (With Calculated Results)"),
           saveAsIcon(), muted);
  addEntry(*menu, QStringLiteral("rename"), translatedKitText("Rename Tab"), editIcon(), muted);
  // A single tab gets none of the closing entries. With three tabs, index 0 offers only the right
  // side, index 2 only the left, and index 1 both.
  if (count >= 2) {
    menu->addSeparator();
    addEntry(*menu, QStringLiteral("close"), translatedKitText("Close Tab (Ctrl+W)"), closeIcon(),
             destructive);
    addEntry(*menu, QStringLiteral("close_others"), translatedKitText("Close Other Tabs"), tabsIcon(), muted);
    if (index < count - 1)
      addEntry(*menu, QStringLiteral("close_right"), translatedKitText("Close Tabs to the Right"),
               arrowIcon(true), muted);
    if (index > 0)
      addEntry(*menu, QStringLiteral("close_left"), translatedKitText("Close Tabs to the Left"),
               arrowIcon(false), muted);
    addEntry(*menu, QStringLiteral("close_all"), translatedKitText("Close All Tabs"), clearAllIcon(),
             destructive);
  }
  // Stands outside the count check, so a lone tab can still bring back a closed one.
  if (m_controller.canRestoreClosedTab()) {
    menu->addSeparator();
    QAction* restore =
        addEntry(*menu, QStringLiteral("restore"), translatedKitText("Restore Closed Tab (Ctrl+Shift+T)"),
                 restoreTabIcon(), tokens.syntaxResult());
    QFont bold = menu->font();
    bold.setWeight(QFont::DemiBold);
    restore->setFont(bold);
  }
  // Held weakly, because the tab widget can be destroyed while the menu is open. Index and title
  // are likewise those of the moment the menu opened.
  const QPointer<QWidget> tab = itemAt(index);
  const QString title = page.title;
  connect(menu, &QMenu::triggered, this, [this, index, title, tab](QAction* action) {
    runMenuChoice(action->data().toString(), index, title, tab);
  });
  m_menu = menu;
  menu->popup(globalPos);
  return menu;
}

void ScratchpadTabStrip::runMenuChoice(const QString& value, int index, const QString& title,
                                       QPointer<QWidget> tab) {
  // If the tab widget has gone, the remembered index may name another page, so the choice is
  // dropped, whichever entry it was.
  if (value.isEmpty() || !tab) return;
  DocumentController& c = m_controller;
  if (value == QLatin1String("split")) {
    // Asks the controller again instead of relying on the label shown, so the toggle starts from
    // the split as it is now.
    if (c.detachedIndex() == index) {
      c.attachTab(index);
    } else {
      c.detachTab(index);
    }
  } else if (value == QLatin1String("pin")) {
    c.togglePinPage(index);
  } else if (value == QLatin1String("save") || value == QLatin1String("export")) {
    // The two callbacks take no index, so the chosen tab has to become the active one before
    // either runs.
    if (c.activeIndex() != index) c.switchPage(index);
    const std::function<void()>& action = value == QLatin1String("save") ? m_save : m_exportWithResults;
    // Calling an empty std::function throws, so an unset callback makes the entry do nothing.
    if (action) action();
  } else if (value == QLatin1String("rename")) {
    startRename(index, title);
  } else if (value == QLatin1String("close")) {
    c.closePage(index, this);
  } else if (value == QLatin1String("close_others")) {
    c.closeOtherPages(index);
  } else if (value == QLatin1String("close_right")) {
    c.closeRightPages(index);
  } else if (value == QLatin1String("close_left")) {
    c.closeLeftPages(index);
  } else if (value == QLatin1String("close_all")) {
    c.closeAllPages();
  } else if (value == QLatin1String("restore")) {
    c.restoreClosedTab(this);
  }
}

}  // namespace kiv
