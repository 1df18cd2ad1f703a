/*
 * Shows the document controller's pages as a row of tabs or as a one-line summary. User actions go
 * to the controller, its changed signal comes back to rebuild(), and rebuild() compares a text
 * signature of the shown state before it replaces the tab items. Code that needs a rebuild
 * although that state is the same must clear m_signature first, as the theme and rename paths do.
 * A rename is tracked by page id, so it follows its page when indices shift. Work that needs
 * settled geometry, or that could remove a widget inside its own event handler, waits for a later
 * event loop turn through zero timers.
 */
#include "kiv/app/features/editor/tabs/tab_strip.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleHints>
#include <QTimer>
#include <QToolButton>
#include <QVariantAnimation>
#include <QWheelEvent>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/services/clock.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/theme/ui_fonts.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/features/editor/editing_icons.h"

#include "kiv/app/features/editor/tabs/tab_style.h"

namespace kiv {
namespace {

using namespace tab_style;

// Negative means no override. The value is shared by every strip in the process.
int g_longPressDelay = -1;

}  // namespace

// ---- Strip -------------------------------------------------------------------------------------

void ScratchpadTabStrip::setLongPressDelay(int ms) {
  g_longPressDelay = ms;
}

// Zero is a valid override: after setLongPressDelay(0) this returns 0, while a negative value
// brings back the platform's press-and-hold interval.
int ScratchpadTabStrip::longPressDelay() {
  return g_longPressDelay >= 0 ? g_longPressDelay
                               : QGuiApplication::styleHints()->mousePressAndHoldInterval();
}

// Builds both forms once; later changes only show one and hide the other. The closing rebuild()
// fills in the titles, tabs and split icon, and it runs in full because m_signature starts empty
// while signature() always holds at least its separators.
ScratchpadTabStrip::ScratchpadTabStrip(DocumentController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
  setObjectName(QStringLiteral("tab_strip"));
  // The double-tap rule uses only differences between readings, so the clock's starting point does
  // not matter.
  m_nowMs = steadyMillisClock();
  const AppTokens tokens = AppTokens::current();

  m_expanded = new QWidget(this);
  auto* row = new QHBoxLayout(m_expanded);
  // The bottom margin of 1 keeps the last pixel row free for the hairline that paintEvent() draws.
  row->setContentsMargins(0, 0, 0, 1);
  row->setSpacing(0);
  m_scroll = new QScrollArea(m_expanded);
  m_scroll->setObjectName(QStringLiteral("tab_list"));
  // A click on a tab (a right click for its menu, too) leaves the keyboard with the sheet.
  m_scroll->setFocusPolicy(Qt::NoFocus);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The row of tabs keeps the fixed size that rebuild() gives it. If the area resized it to the
  // viewport, there would be nothing to scroll.
  m_scroll->setWidgetResizable(false);
  m_scroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  // Made without a parent because setWidget() on the next line takes ownership of it.
  m_tabRow = new QWidget();
  m_scroll->setWidget(m_tabRow);
  m_scroll->viewport()->installEventFilter(this);
  row->addWidget(m_scroll, 1);
  // The tooltip is left empty and no icon is set here: both depend on whether a split is shown, so
  // rebuild() sets them.
  m_splitButton = stripButton(m_expanded, QStringLiteral("tab_strip_split"), {}, 34);
  connect(m_splitButton, &QToolButton::clicked, &controller, &DocumentController::toggleSplitScreen);
  row->addWidget(m_splitButton);
  m_newButton = stripButton(m_expanded, QStringLiteral("tab_strip_new"),
                            translatedKitText("New Scratchpad (Ctrl+T)"), 34);
  m_newButton->setIcon(tinted(plusIcon(), tokens.textMuted()));
  connect(m_newButton, &QToolButton::clicked, this, [this] { m_controller.newPage(); });
  row->addWidget(m_newButton);
  auto* divider = new QWidget(m_expanded);
  divider->setFixedSize(1, kExpandedHeight - 12);
  divider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(tokens.hairlineBorder())));
  row->addWidget(divider);
  m_collapseButton =
      stripButton(m_expanded, QStringLiteral("tab_strip_collapse"), QStringLiteral("Collapse Tab Strip"), 34);
  m_collapseButton->setIcon(tinted(chevronIcon(0), tokens.textMuted()));
  connect(m_collapseButton, &QToolButton::clicked, &controller, &DocumentController::toggleTabStrip);
  row->addWidget(m_collapseButton);

  m_collapsed = new QWidget(this);
  auto* line = new QHBoxLayout(m_collapsed);
  line->setContentsMargins(10, 0, 8, 1);
  line->setSpacing(6);
  auto* icon = new QLabel(m_collapsed);
  icon->setPixmap(tintedPixmap(documentIcon(false), 11, tokens.textMuted()));
  line->addWidget(icon);
  auto* title = new QLabel(m_collapsed);
  title->setObjectName(QStringLiteral("collapsed_title"));
  title->setFont(interfaceFont(11, 600));
  line->addWidget(title);
  auto* dirty = new QLabel(QStringLiteral("●"), m_collapsed);
  dirty->setObjectName(QStringLiteral("collapsed_dirty"));
  dirty->setFont(interfaceFont(7));
  line->addWidget(dirty);
  auto* position = new QLabel(m_collapsed);
  position->setObjectName(QStringLiteral("collapsed_position"));
  position->setFont(interfaceFont(11));
  line->addWidget(position);
  line->addStretch(1);
  auto* expander = new QToolButton(m_collapsed);
  expander->setObjectName(QStringLiteral("tab_strip_expand"));
  expander->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Text beside icon puts the icon first; the reversed direction moves the chevron behind the
  // word.
  expander->setLayoutDirection(Qt::RightToLeft);
  expander->setText(translatedKitText("Tabs"));
  expander->setIcon(tinted(chevronIcon(180), tokens.textMuted(), 10));
  expander->setToolTip(QStringLiteral("Expand Tab Strip"));
  expander->setAutoRaise(true);
  expander->setFocusPolicy(Qt::NoFocus);
  expander->setCursor(Qt::PointingHandCursor);
  expander->setFont(interfaceFont(11));
  expander->setFixedHeight(kCollapsedHeight - 1);
  expander->setStyleSheet(
      QStringLiteral("QToolButton { border: none; color: %1; }").arg(cssColor(tokens.textMuted())));
  connect(expander, &QToolButton::clicked, &controller, &DocumentController::toggleTabStrip);
  m_expander = expander;
  line->addWidget(expander);

  // A hidden widget takes no room in the layout, so the form that is visible fills the strip.
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(0);
  stack->addWidget(m_expanded);
  stack->addWidget(m_collapsed);

  connect(&controller, &DocumentController::changed, this, &ScratchpadTabStrip::rebuild);
  // Colours are not part of the signature, so a theme change has to clear it or rebuild() would
  // return early.
  connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
    m_signature.clear();
    rebuild();
  });
  rebuild();
}

void ScratchpadTabStrip::setFileActions(std::function<void()> save, std::function<void()> exportWithResults) {
  m_save = std::move(save);
  m_exportWithResults = std::move(exportWithResults);
}

bool ScratchpadTabStrip::isCollapsed() const {
  return m_controller.tabStripCollapsed();
}

// The position counts from one: active index 1 of 3 pages gives "(2/3)", and an active index of -1
// gives "(0/3)". The numbers are filled in before the title is joined on, so a title that contains
// %1 stays as it is.
QString ScratchpadTabStrip::collapsedText() const {
  const QList<ScratchpadPage> pages = m_controller.pages();
  const int active = m_controller.activeIndex();
  const QString title =
      active >= 0 && active < pages.size() ? pages.at(active).title : translatedKitText("Scratchpad");
  return title + QStringLiteral(" (%1/%2)").arg(active + 1).arg(pages.size());
}

ScratchpadTabItem* ScratchpadTabStrip::itemAt(int index) const {
  return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

// Searches the current pages each time, because a reorder or a closed page may have moved the
// index since the rename began.
std::optional<int> ScratchpadTabStrip::renamingIndex() const {
  if (!m_renamingId) return std::nullopt;
  const QList<ScratchpadPage> pages = m_controller.pages();
  for (int i = 0; i < pages.size(); ++i) {
    if (pages.at(i).id == *m_renamingId) return i;
  }
  return std::nullopt;
}

// What the strip shows, so that it is built again only when that changes.
QString ScratchpadTabStrip::signature() const {
  // Page "a" titled "Tax", dirty and not pinned, adds the line "a|Tax|10". Any new state that the
  // tabs display has to be added here, or a change to it will not reach the screen.
  QStringList parts;
  for (const ScratchpadPage& page : m_controller.pages())
    parts << page.id + '|' + page.title + '|' + QString::number(page.isDirty) +
                 QString::number(page.isPinned);
  parts << QString::number(m_controller.activeIndex())
        << QString::number(m_controller.detachedIndex().value_or(-1))
        << QString::number(m_controller.tabStripCollapsed()) << m_renamingId.value_or(QString());
  return parts.join(QLatin1Char('\n'));
}

// Refreshes the collapsed labels and the tabs alike, whichever form is visible, so that switching
// forms shows current text. The tab items are made anew each time rather than updated, so pointers
// from items() or itemAt() must not be kept across a rebuild.
void ScratchpadTabStrip::rebuild() {
  const QString next = signature();
  if (next == m_signature) return;
  m_signature = next;
  const bool collapsed = m_controller.tabStripCollapsed();
  setFixedHeight(collapsed ? kCollapsedHeight : kExpandedHeight);
  m_expanded->setVisible(!collapsed);
  m_collapsed->setVisible(collapsed);

  const QList<ScratchpadPage> pages = m_controller.pages();
  const int active = m_controller.activeIndex();
  const AppTokens tokens = AppTokens::current();
  const bool activeExists = active >= 0 && active < pages.size();
  m_collapsed->findChild<QLabel*>(QStringLiteral("collapsed_title"))
      ->setText(activeExists ? pages.at(active).title : translatedKitText("Scratchpad"));
  m_collapsed->findChild<QLabel*>(QStringLiteral("collapsed_title"))
      ->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens.textPrimary())));
  auto* dirty = m_collapsed->findChild<QLabel*>(QStringLiteral("collapsed_dirty"));
  dirty->setVisible(activeExists && pages.at(active).isDirty);
  dirty->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(accent())));
  auto* position = m_collapsed->findChild<QLabel*>(QStringLiteral("collapsed_position"));
  position->setText(QStringLiteral("(%1/%2)").arg(active + 1).arg(pages.size()));
  position->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens.textMuted())));

  const std::optional<int> detached = m_controller.detachedIndex();
  // A detached page that is also the active one does not count as a split. With three pages,
  // detached 2 and active 0 shows the split; detached 2 and active 2 does not.
  const bool splitShown = detached && *detached >= 0 && *detached < pages.size() && *detached != active;
  m_splitButton->setToolTip(splitShown ? translatedKitText("Close Split View")
                                       : translatedKitText("Split to Right Pane"));
  m_splitButton->setIcon(tinted(splitIcon(splitShown), splitShown ? accent() : tokens.textMuted()));

  // Old tabs go on a later turn: one of them may be handling the click that led here.
  for (ScratchpadTabItem* old : m_items) {
    // Hidden at once, because the old tabs stay children of the row until they are deleted and
    // would overlap the new ones.
    old->hide();
    old->deleteLater();
  }
  m_items.clear();
  // The tab that stops being active and the one that becomes active fade between their looks.
  const QString previousActive = m_shownActiveId;
  // The id is compared, not the index, so reordering the active tab starts no fade. The first
  // build has no previous id and starts none either.
  m_shownActiveId = activeExists ? pages.at(active).id : QString();
  const bool activeMoved = !previousActive.isEmpty() && previousActive != m_shownActiveId;
  // No layout manages the tabs: each is placed where the one before it ends. Widths of 105 and 140
  // put the third tab at x = 245.
  int x = 0;
  const std::optional<int> renaming = renamingIndex();
  for (int i = 0; i < pages.size(); ++i) {
    auto* item = new ScratchpadTabItem(*this, i, m_tabRow);
    if (activeMoved && pages.at(i).id == previousActive) item->fadeActivityFrom(1);
    if (activeMoved && i == active) item->fadeActivityFrom(0);
    item->move(x, 0);
    item->show();
    x += item->width();
    m_items.append(item);
    // The item is new, so a rename in progress has to have its field opened again on it.
    if (renaming == i) item->startRenameField(pages.at(i).title);
  }
  // The renamed page is gone, so the rename ends here with nothing committed.
  if (!renaming) m_renamingId.reset();
  // At least one pixel wide, so the row keeps a valid size when there are no pages.
  m_tabRow->setFixedSize(std::max(x, 1), kExpandedHeight - 1);
  // Scrolling waits a turn so that the layout can settle after the height and visibility changes
  // above.
  QTimer::singleShot(0, this, &ScratchpadTabStrip::ensureActiveTabVisible);
}

void ScratchpadTabStrip::ensureActiveTabVisible() {
  if (m_controller.tabStripCollapsed()) return;
  const ScratchpadTabItem* item = itemAt(m_controller.activeIndex());
  if (!item) return;
  QScrollBar* bar = m_scroll->horizontalScrollBar();
  // The tabs are as wide as their titles: the active one's own place decides, so that a narrow
  // window scrolls until the whole tab (its close button too) is in view.
  bar->setRange(0, std::max(0, m_tabRow->width() - m_scroll->viewport()->width()));
  const int viewport = m_scroll->viewport()->width();
  const int left = item->x();
  const int right = item->x() + item->width();
  // Judges by the place a running scroll will end at, not by the one it is passing, so repeated
  // calls for the same tab agree on the target.
  const int heading = m_scrollAnimation && m_scrollAnimation->state() == QAbstractAnimation::Running
                          ? m_scrollAnimation->endValue().toInt()
                          : bar->value();
  int target = heading;
  // Moves no further than needed. With a viewport of 300, a heading of 0 and a tab from 280 to
  // 420, the target is min(280, 120) = 120, which lines up the right edges. A tab wider than the
  // viewport shows its left edge instead: with a viewport of 90, min(280, 330) gives 280.
  if (left < heading) {
    target = left;
  } else if (right > heading + viewport) {
    target = std::min(left, right - viewport);
  }
  // Relies on the range set above: a row of 500 in a viewport of 300 can scroll to 200 at most.
  target = std::clamp(target, 0, bar->maximum());
  if (target == bar->value()) {
    // In view already: a scroll still heading for a tab chosen before would take it out of view.
    if (m_scrollAnimation) m_scrollAnimation->stop();
    return;
  }
  // Made at the first scroll and reused from then on, so the handler is connected only once.
  if (!m_scrollAnimation) {
    m_scrollAnimation = new QVariantAnimation(this);
    m_scrollAnimation->setDuration(200);
    m_scrollAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scrollAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { m_scroll->horizontalScrollBar()->setValue(value.toInt()); });
  }
  // A scroll to this target is already under way; starting it again would restart its 200 ms.
  if (target == heading && m_scrollAnimation->state() == QAbstractAnimation::Running) return;
  m_scrollAnimation->stop();
  // Starts from the bar's present place, so changing target halfway causes no jump.
  m_scrollAnimation->setStartValue(bar->value());
  m_scrollAnimation->setEndValue(target);
  m_scrollAnimation->start();
}

void ScratchpadTabStrip::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A window made narrower must not push the active tab out of the strip.
  QTimer::singleShot(0, this, &ScratchpadTabStrip::ensureActiveTabVisible);
}

void ScratchpadTabStrip::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::LayoutDirectionChange) return;
  // The list places its row of tabs at its start (the right end, right to left) only when it
  // scrolls or changes size: a new direction, such as another language's, moves the tabs at once.
  m_scroll->setAlignment(m_scroll->alignment());
  QTimer::singleShot(0, this, &ScratchpadTabStrip::ensureActiveTabVisible);
}

// Detects double taps by page id and time instead of by widget, because the first tap selects the
// tab and may rebuild the strip, leaving a new item under the second. Taps on one page at 1000 and
// 1300 ms start a rename; at 1000 and 1301 ms the second only selects again.
void ScratchpadTabStrip::tapTab(int index) {
  const QList<ScratchpadPage> pages = m_controller.pages();
  if (index < 0 || index >= pages.size()) return;
  const QString id = pages.at(index).id;
  const qint64 now = m_nowMs();
  if (m_lastTapMs && m_lastTapId == id && now - *m_lastTapMs <= kDoubleTapMs) {
    // Forgets the pair, so a third quick tap counts as a first one.
    m_lastTapMs.reset();
    startRename(index, pages.at(index).title);
    return;
  }
  m_lastTapMs = now;
  m_lastTapId = id;
  selectTab(index);
}

void ScratchpadTabStrip::selectTab(int index) {
  // Commits before the switch, while the field still holds the typed text: a rebuild caused by the
  // switch would replace its item. Tapping the tab being renamed leaves its field open.
  if (renamingIndex() && renamingIndex() != index) commitRename();
  m_controller.switchPage(index);
  // A tab is a place to go, not to type: the keys go on to its sheet.
  m_controller.requestEditorFocus();
}

void ScratchpadTabStrip::dropTab(int from, int globalX) {
  // The new index counts the other tabs whose middle lies left of the pointer: the index in the
  // list without the dragged tab.
  const int x = m_tabRow->mapFromGlobal(QPoint(globalX, 0)).x();
  // With tab centres at 50, 150 and 250, dropping tab 0 at x = 200 passes only the one at 150, so
  // it goes to index 1. Dropping tab 1 at the same place passes only the one at 50, which gives
  // its own index and no reorder.
  int to = 0;
  for (ScratchpadTabItem* item : m_items) {
    if (item->index() == from) continue;
    if (item->geometry().center().x() < x) ++to;
  }
  if (to != from) m_controller.reorderPages(from, to, true);
  m_tabRow->update();
}

// Opens the rename field on the tab at index; an index out of range does nothing. The page id is
// stored before the rebuild, since rebuild() uses it to find the tab that gets the field.
void ScratchpadTabStrip::startRename(int index, const QString& title) {
  const QList<ScratchpadPage> pages = m_controller.pages();
  if (index < 0 || index >= pages.size()) return;
  m_renamingId = pages.at(index).id;
  // If this page is already being renamed, the signature would be unchanged and rebuild() would
  // skip its work.
  m_signature.clear();
  rebuild();
  if (ScratchpadTabItem* item = itemAt(index)) {
    item->startRenameField(title);
    // A guarded pointer, because another rebuild may delete the field before the timer fires.
    QPointer<TabRenameField> field = item->renameField();
    QTimer::singleShot(0, this, [field] {
      if (field) field->setFocus(Qt::OtherFocusReason);
    });
  }
}

// Takes the text from the field, ends the rename and then renames the page. A blank title, or a
// page that no longer exists, ends the rename without changing a name.
void ScratchpadTabStrip::commitRename() {
  if (!m_renamingId) return;
  // Looked up before the id is cleared, since renamingIndex() depends on it.
  const std::optional<int> index = renamingIndex();
  QString text;
  if (index) {
    if (ScratchpadTabItem* item = itemAt(*index); item && item->renameField())
      text = item->renameField()->text().trimmed();
  }
  // Cleared before renamePage(), so a rebuild set off by the new title does not open the field
  // again, and a second commit, such as one from losing focus, returns at the top.
  m_renamingId.reset();
  m_signature.clear();
  if (index && !text.isEmpty()) {
    m_controller.renamePage(*index, text);
  }
  // Ended on a turn of its own: the commit may come from the field's own key or focus handler.
  QTimer::singleShot(0, this, &ScratchpadTabStrip::rebuild);
}

// Leaves the page's title alone. With the id cleared, a commit that arrives afterwards finds no
// rename and does nothing.
void ScratchpadTabStrip::cancelRename() {
  if (!m_renamingId) return;
  m_renamingId.reset();
  m_signature.clear();
  QTimer::singleShot(0, this, &ScratchpadTabStrip::rebuild);
}

bool ScratchpadTabStrip::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Uses the exact pixel distance where the device reports one, and the wheel angle otherwise.
    // Only the vertical part counts, and it moves the tabs sideways: at 100, a delta of -120
    // scrolls to 220 if the range allows.
    const int delta = wheel->pixelDelta().isNull() ? wheel->angleDelta().y() : wheel->pixelDelta().y();
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    // The wheel takes over from a scroll still on its way to a tab.
    if (m_scrollAnimation) m_scrollAnimation->stop();
    bar->setValue(std::clamp(bar->value() - delta, 0, bar->maximum()));
    // Handled here, so the scroll area does not react to the same wheel event as well.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void ScratchpadTabStrip::paintEvent(QPaintEvent* /*event*/) {
  QPainter p(this);
  const AppTokens tokens = AppTokens::current();
  QColor background = tokens.bgSecondary();
  // The collapsed line is slightly see-through, at an alpha of 200 out of 255.
  if (m_controller.tabStripCollapsed()) background.setAlpha(200);
  p.fillRect(rect(), background);
  p.fillRect(QRect(0, height() - 1, width(), 1), tokens.hairlineBorder());
}

}  // namespace kiv

#include "moc_tab_strip.cpp"
