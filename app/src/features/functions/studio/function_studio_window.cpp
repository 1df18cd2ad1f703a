/*
 * Shows the function library in a modal window with search, category chips, cards, a live tester
 * and a line of counts. The store holds both the functions and the filter: the search field, the
 * chips and the card actions write to it, and its changed signal leads back to rebuild(), which
 * rereads the filtered list, corrects the selection and refills chips, cards, footer and tester.
 * rebuildBody() creates only the empty frames for the wide or narrow layout, so a rebuild() has to
 * follow it. Widgets are often replaced from their own click handlers, so they are detached first
 * and deleted later.
 */
#include "kiv/app/features/functions/studio/function_studio_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/functions/saved_function_check.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/functions/studio/confirm_dialog.h"
#include "kiv/app/features/functions/studio/function_card.h"
#include "kiv/app/features/functions/studio/function_editor_dialog.h"
#include "kiv/app/features/functions/studio/function_pack_dialog.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "kiv/app/features/functions/studio/studio_icons.h"
#include "kiv/app/features/functions/studio/studio_style.h"

namespace kiv {
namespace {

// Starts from the dialog options of the studio and overrides the two sizes. It is a free function
// because the result goes to the base class constructor, before any member of the window exists.
ModalBarrierOptions studioGeometry() {
  ModalBarrierOptions options = studioDialogOptions();
  options.minPanelSize = QSize(480, 460);
  options.panelSize = QSize(960, 740);
  return options;
}

// Removes a widget that may be running one of its own event handlers right now.
void retire(QWidget* widget) {
  // Callers pass pointers that may not hold a widget yet, or whose widget is already gone, so null
  // is an ordinary case.
  if (!widget) return;
  widget->hide();
  // Without a parent the widget also leaves its layout and is no longer found by findChildren(),
  // so categoryChips() returns no chip that merely waits for deletion.
  widget->setParent(nullptr);
  // Deletion waits for the event loop. A click on a tab or chip can replace that very button while
  // it is still emitting clicked, and a direct delete would destroy it under its own signal.
  widget->deleteLater();
}

// A button of the header: a text button in its role, or only its icon (its text as the tooltip) in a
// narrow window.
AppButton* studioHeaderButton(const QString& text, const QIcon& icon, ButtonRole role, bool narrow,
                              std::function<void()> onPressed, const QString& objectName) {
  // Both forms get the same object name and callback, so a lookup by name works at either width.
  if (!narrow)
    return textButton(text, role, std::move(onPressed), nullptr, {.icon = icon, .objectName = objectName});
  AppButtonOptions options;
  options.icon = icon;
  options.variant = AppButtonVariant::iconOnly;
  options.tooltip = text;
  options.onPressed = std::move(onPressed);
  auto* button = new AppButton(std::move(options));
  button->setObjectName(objectName);
  return button;
}

// The scroll area takes ownership of the content and keeps it as wide as the viewport. There is no
// horizontal bar, so text inside has to wrap or be shortened.
QScrollArea* verticalScroll(QWidget* content) {
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(content);
  styleScrollArea(scroll);
  return scroll;
}

// Pairs of heading and explanation, shown in this order by buildTesterPane(), which passes both
// through studioText().
const char* const kHelpItems[][2] = {
    {"Signature Syntax:", "name(arg1, arg2, ...) = expression"},
    {"Inline Promotion:", "Type any function in scratchpad; Function Studio auto-detects it."},
    {"One-Click Insert:", "Click \"Insert Call\" to paste name() at active editor cursor."},
    {"Keyboard Shortcut:", "Ctrl+F opens Function Studio from any screen."},
};

}  // namespace

// Returns the opened window, or null when open() fails; the window is then already deleted and the
// caller has nothing to release.
FunctionStudioWindow* FunctionStudioWindow::show(QWidget* context, StudioServices services,
                                                 InsertCallback onInsert) {
  auto* window = new FunctionStudioWindow(std::move(services), std::move(onInsert));
  if (!window->open(context)) {
    delete window;
    return nullptr;
  }
  // Focus is set only once the window is open, so that typing filters the list right away.
  window->m_search->setFocus();
  return window;
}

// Builds the fixed frame once; later only the header buttons, the chips and the body content are
// replaced. The order at the end matters: the width flags are set before the parts that read them
// are built, and rebuild() comes last because it fills widgets that must already exist.
FunctionStudioWindow::FunctionStudioWindow(StudioServices services, InsertCallback onInsert)
    : ModalBarrier(studioGeometry()), m_services(std::move(services)), m_onInsert(std::move(onInsert)) {
  setObjectName(QStringLiteral("function_studio"));
  FunctionStore& store = *m_services.store;
  // The query, the functions and the categories are read from the store further down, so it has to
  // be initialized first.
  if (!store.isInitialized()) store.initialize();

  auto* column = new QVBoxLayout(panel());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Header.
  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 12, 12, 12);
  header->setSpacing(10);
  auto* badge = textLabel(QStringLiteral("fx"), TextRole::indigo, {.size = 13, .weight = 700, .mono = true});
  badge->setStyleSheet(
      QStringLiteral("QLabel { color: %1; background: %2; border-radius: 6px; padding: 4px 8px; }")
          .arg(cssColor(textRoleColor(TextRole::indigo, AppTokens::current())),
               cssColor(withAlpha(kStudioAccent, 0x33))));
  header->addWidget(badge);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(1);
  // Both cut with an ellipsis, not clipped, when the header is narrow.
  auto* title =
      ellipsisTextLabel(studioText("FUNCTION STUDIO"), TextRole::primary, {.size = 14, .weight = 700});
  title->setObjectName(QStringLiteral("studio_title"));
  auto* subtitle = ellipsisTextLabel(studioText("Global Function Library & Dynamic Snippet Manager"),
                                     TextRole::muted, {.size = 11});
  subtitle->setObjectName(QStringLiteral("studio_subtitle"));
  for (QLabel* label : {static_cast<QLabel*>(title), static_cast<QLabel*>(subtitle)}) {
    // The ignored width hint keeps the length of the text out of the layout's calculation, so
    // these labels can shrink below it.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }
  titles->addWidget(title);
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);
  m_headerButtons = new QHBoxLayout;
  m_headerButtons->setSpacing(8);
  header->addLayout(m_headerButtons);
  AppButtonOptions closeOptions;
  closeOptions.icon = closeIcon();
  closeOptions.variant = AppButtonVariant::iconOnly;
  closeOptions.tooltip = studioText("Close (Esc)");
  closeOptions.onPressed = [this] { close(); };
  header->addWidget(new AppButton(closeOptions));
  column->addLayout(header);
  column->addWidget(hairline());

  // Search and filter bar.
  auto* filterBar = new QVBoxLayout;
  filterBar->setContentsMargins(16, 10, 16, 10);
  filterBar->setSpacing(8);
  // The field starts with the query kept in the store, so a reopened window shows the filter that
  // is still in force.
  m_search = new QLineEdit(store.searchQuery());
  m_search->setObjectName(QStringLiteral("studio_search"));
  m_search->setPlaceholderText(studioText("Search functions by name, parameter, tag, or formula..."));
  m_search->setClearButtonEnabled(true);
  m_search->addAction(searchIcon(), QLineEdit::LeadingPosition);
  styleField(m_search, 12.5, true);
  m_search->setFixedHeight(34);
  filterBar->addWidget(m_search);
  m_chipsHost = new QWidget;
  m_chipsRow = new QHBoxLayout(m_chipsHost);
  m_chipsRow->setContentsMargins(0, 0, 0, 0);
  m_chipsRow->setSpacing(6);
  auto* chipsScroll = new QScrollArea;
  chipsScroll->setWidgetResizable(true);
  chipsScroll->setFrameShape(QFrame::NoFrame);
  chipsScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  chipsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  chipsScroll->setFixedHeight(34);
  chipsScroll->setWidget(m_chipsHost);
  styleScrollArea(chipsScroll);
  filterBar->addWidget(chipsScroll);
  column->addLayout(filterBar);
  column->addWidget(hairline());

  // Body.
  auto* body = new QWidget;
  m_bodyColumn = new QVBoxLayout(body);
  m_bodyColumn->setContentsMargins(0, 0, 0, 0);
  m_bodyColumn->setSpacing(0);
  column->addWidget(body, 1);
  column->addWidget(hairline());

  // Footer.
  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(16, 8, 12, 10);
  m_footer = ellipsisTextLabel(QString(), TextRole::muted, {.size = 11.5});
  m_footer->setObjectName(QStringLiteral("studio_footer"));
  m_footer->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  footer->addWidget(m_footer, 1);
  m_restoreButton = textButton(studioText("Restore Defaults"), ButtonRole::text,
                               [this] { confirmRestoreDefaults(); }, nullptr, {.icon = resetIcon()});
  footer->addWidget(m_restoreButton);
  column->addLayout(footer);

  // Typing only changes the store; the list follows through the changed signal. The field already
  // has its initial text here, so opening the window does not write the query back.
  connect(m_search, &QLineEdit::textChanged, this,
          [this](const QString& text) { m_services.store->setSearchQuery(text); });
  connect(&store, &FunctionStore::changed, this, [this] { rebuild(); });
  panel()->installEventFilter(this);

  // This choice is provisional: if the kept filter hides the function, rebuild() moves on to the
  // first visible one.
  if (!store.allFunctions().isEmpty()) m_selected = store.allFunctions().first();
  m_narrow = panel()->width() < kNarrowBodyWidth;
  m_headerNarrow = panel()->width() - 32 < kNarrowHeaderWidth;
  rebuildHeaderButtons();
  rebuildBody();
  // Until this is set eventFilter() ignores resizes, because they would replace parts that are not
  // built yet.
  m_built = true;
  rebuild();
}

// Reads the chips from the widget tree instead of a list of its own. This works because retire()
// detaches old chips at once.
QList<QPushButton*> FunctionStudioWindow::categoryChips() const {
  return m_chipsHost->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// Returns an empty list in the wide layout, which has no tabs, and skips tabs that have been
// destroyed.
QList<QPushButton*> FunctionStudioWindow::narrowTabs() const {
  QList<QPushButton*> tabs;
  for (const QPointer<QPushButton>& tab : m_tabs)
    if (tab) tabs << tab;
  return tabs;
}

// Searches only the cards now on show, so a function hidden by the filter, or any function while
// the narrow layout shows the tester, gives null. With equal names the first card wins.
FunctionCard* FunctionStudioWindow::cardFor(const QString& name) const {
  for (FunctionCard* card : m_cards)
    if (card->function().name == name) return card;
  return nullptr;
}

// Switches layouts only when a width limit is crossed, so ordinary resizing keeps the widgets and
// what was typed into them. The event is passed on to the base class in every case.
bool FunctionStudioWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == panel() && event->type() == QEvent::Resize && m_built) {
    const int width = static_cast<QResizeEvent*>(event)->size().width();
    const bool narrow = width < kNarrowBodyWidth;
    // The two limits are independent. At a panel width of 645 the body stays wide, as 645 is not
    // below 640, but the header turns compact, as 645 - 32 = 613 is below 620.
    const bool headerNarrow = width - 32 < kNarrowHeaderWidth;
    if (headerNarrow != m_headerNarrow) {
      m_headerNarrow = headerNarrow;
      rebuildHeaderButtons();
    }
    if (narrow != m_narrow) {
      m_narrow = narrow;
      // The new body has empty frames and untitled tabs until the rebuild() that follows. A change
      // of the header alone needs no such refill.
      rebuildBody();
      rebuild();
    }
  }
  return ModalBarrier::eventFilter(watched, event);
}

// Reads m_headerNarrow, so the flag must be updated before the call. On the first call both
// pointers are null and nothing is retired.
void FunctionStudioWindow::rebuildHeaderButtons() {
  retire(m_newButton);
  retire(m_packButton);
  m_newButton = studioHeaderButton(
      studioText("New Function"), plusIcon(), ButtonRole::primary, m_headerNarrow,
      [this] { FunctionEditorDialog::show(this, m_services); }, QStringLiteral("studio_new"));
  m_packButton = studioHeaderButton(
      studioText("Import / Export"), swapIcon(), ButtonRole::secondary, m_headerNarrow,
      [this] { FunctionPackDialog::show(this, m_services); }, QStringLiteral("studio_pack"));
  m_headerButtons->addWidget(m_newButton);
  m_headerButtons->addWidget(m_packButton);
}

void FunctionStudioWindow::rebuildChips() {
  // Retiring takes the chips out of the row; the loop below then removes what is left in the
  // layout, such as the trailing stretch, which would otherwise pile up with each rebuild.
  for (QPushButton* chip : categoryChips()) retire(chip);
  while (QLayoutItem* item = m_chipsRow->takeAt(0)) delete item;
  const AppTokens tokens = AppTokens::current();
  const QString current = m_services.store->selectedCategory();
  for (const QString& category : m_services.store->categories()) {
    auto* chip = new QPushButton(literalLabel(category), m_chipsHost);
    const bool selected = category == current;
    chip->setObjectName(QStringLiteral("chip_") + category);
    chip->setCursor(Qt::PointingHandCursor);
    // Both styles have the same border width and padding, so selecting a chip changes its colors
    // and weight but not its frame.
    chip->setStyleSheet(
        selected ? QStringLiteral(
                       "QPushButton { background: %1; color: %2; font-weight: 600; border: 1px solid %1; "
                       "border-radius: 12px; padding: 4px 12px; }")
                       .arg(cssColor(kStudioAccent), cssColor(tokens.textInverse()))
                 : QStringLiteral(
                       "QPushButton { background: transparent; color: %1; font-weight: 400; border: 1px "
                       "solid %2; border-radius: 12px; padding: 4px 12px; }")
                       .arg(cssColor(tokens.textSecondary()), cssColor(tokens.hairlineBorder())));
    // The category is captured by value because the loop variable is gone by the time of the
    // click. The handler changes only the store; the new highlight comes with the next rebuild().
    connect(chip, &QPushButton::clicked, this, [this, category] { m_services.store->setCategory(category); });
    m_chipsRow->addWidget(chip);
  }
  m_chipsRow->addStretch(1);
}

// Replaces everything between filter bar and footer for the current m_narrow and m_narrowTab. A
// new tester starts without a target, and both it and the cards are filled by the caller's next
// rebuild().
void FunctionStudioWindow::rebuildBody() {
  retire(m_bodyContent);
  m_tester = nullptr;
  m_tabs.clear();
  // The cards belong to the retired content and die with it. This list holds plain pointers, so it
  // must be emptied before rebuildCards() walks through it.
  m_cards.clear();
  auto* content = new QWidget;
  m_bodyContent = content;
  m_bodyColumn->addWidget(content);

  auto* cardsHost = new QWidget;
  cardsHost->setObjectName(QStringLiteral("studio_cards"));
  m_cardsHost = cardsHost;
  m_cardsColumn = new QVBoxLayout(cardsHost);
  m_cardsColumn->setContentsMargins(16, 12, 12, 12);
  m_cardsColumn->setSpacing(8);

  if (!m_narrow) {
    auto* row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The stretch factors 5 and 4 share the width between list and tester: of 900 free pixels
    // about 500 go to the cards and 400 to the tester.
    row->addWidget(verticalScroll(cardsHost), 5);
    row->addWidget(hairline(true));
    row->addWidget(buildTesterPane(), 4);
    return;
  }
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* tabRow = new QHBoxLayout;
  tabRow->setSpacing(0);
  for (int i = 0; i < 2; ++i) {
    // The tab has no text yet; rebuild() sets it, since the first tab shows the number of matches.
    auto* tab = new QPushButton;
    tab->setObjectName(QStringLiteral("studio_tab_") + QString::number(i));
    connect(tab, &QPushButton::clicked, this, [this, i] {
      // A click on the open tab must not rebuild, as that would replace the tester and lose the
      // call typed into it.
      if (m_narrowTab == i) return;
      m_narrowTab = i;
      rebuildBody();
      rebuild();
    });
    m_tabs << tab;
    tabRow->addWidget(tab, 1);
  }
  column->addLayout(tabRow);
  column->addWidget(hairline());
  if (m_narrowTab == 0) {
    column->addWidget(verticalScroll(cardsHost), 1);
  } else {
    // The tester tab shows no cards. Deleting the host also deletes its layout, which clears the
    // m_cardsColumn pointer and makes rebuildCards() stop early. A direct delete is possible
    // because this widget was never shown and no event is running in it.
    delete cardsHost;
    column->addWidget(buildTesterPane(), 1);
  }
}

// Creates a new tester each time and stores it in m_tester. The returned scroll area owns the
// pane, so the tester lives as long as the body content around it.
QWidget* FunctionStudioWindow::buildTesterPane() {
  const AppTokens tokens = AppTokens::current();
  auto* pane = new QWidget;
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(12, 12, 16, 12);
  column->setSpacing(12);
  m_tester = new LiveFunctionTester(m_services);
  column->addWidget(m_tester);
  auto* reference = new QFrame;
  reference->setObjectName(QStringLiteral("studio_reference"));
  reference->setStyleSheet(QStringLiteral("#studio_reference { border: 1px solid %1; border-radius: 10px; }")
                               .arg(cssColor(tokens.hairlineBorder())));
  auto* referenceColumn = new QVBoxLayout(reference);
  referenceColumn->setContentsMargins(12, 10, 12, 10);
  referenceColumn->setSpacing(6);
  referenceColumn->addWidget(textLabel(studioText("FUNCTION STUDIO QUICK REFERENCE"), TextRole::secondary,
                                       {.size = 10.5, .weight = 700}));
  for (const auto& item : kHelpItems) {
    referenceColumn->addWidget(
        textLabel(studioText(item[0]), TextRole::keyword, {.size = 11.5, .weight = 600}));
    auto* text = textLabel(studioText(item[1]), TextRole::muted, {.size = 11.5});
    text->setWordWrap(true);
    referenceColumn->addWidget(text);
  }
  column->addWidget(reference);
  column->addStretch(1);
  return verticalScroll(pane);
}

// Brings all changing parts in line with the store. It can run at any time after construction and
// in either layout, because the card, tab and tester steps skip whatever the current layout does
// not have.
void FunctionStudioWindow::rebuild() {
  if (isClosing()) return;
  FunctionStore& store = *m_services.store;
  const QList<SavedFunction> list = store.filteredFunctions();
  // The selection is matched by id and copied again from the list, so an edited or renamed
  // function stays selected with its new content. If it was deleted or filtered out, the first
  // match takes its place; with no match nothing is selected.
  if (m_selected) {
    auto same = std::find_if(list.begin(), list.end(),
                             [this](const SavedFunction& f) { return f.id == m_selected->id; });
    m_selected = same != list.end() ? std::optional(*same)
                                    : (list.isEmpty() ? std::nullopt : std::optional(list.first()));
  } else if (!list.isEmpty()) {
    m_selected = list.first();
  }
  // While the user types, field and store already agree. Setting the text anyway would move the
  // caret to the end on each key.
  if (m_search->text() != store.searchQuery()) {
    // Without the blocker, setText() would emit textChanged and write the query to the store again
    // from within the update that the store started.
    const QSignalBlocker quiet(m_search);
    m_search->setText(store.searchQuery());
  }
  rebuildChips();
  rebuildCards(list);
  const AppTokens tokens = AppTokens::current();
  for (int i = 0; i < m_tabs.size(); ++i) {
    if (!m_tabs.at(i)) continue;
    const bool chosen = i == m_narrowTab;
    m_tabs.at(i)->setText(i == 0 ? studioText("Functions (") + QString::number(list.size()) + QLatin1Char(')')
                                 : studioText("Live Tester"));
    m_tabs.at(i)->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: transparent; border: none; border-bottom: 2px solid %1; color: %2; "
            "font-weight: %3; padding: 8px; }")
            .arg(cssColor(chosen ? kStudioAccent : QColor(Qt::transparent)),
                 cssColor(chosen ? textRoleColor(TextRole::indigo, tokens) : tokens.textMuted()),
                 chosen ? QStringLiteral("600") : QStringLiteral("400")));
  }
  // The count of categories is one less than the number of entries, so a row of six chips reads as
  // 5 categories.
  m_footer->setFullText(studioText("Showing ") + QString::number(list.size()) + studioText(" of ") +
                        QString::number(store.allFunctions().size()) + studioText(" functions across ") +
                        QString::number(store.categories().size() - 1) + studioText(" categories"));
  refreshTester();
}

// Replaces all cards or shows the empty state. Old widgets are retired even when there is no
// column to fill, so no pointer to them stays in m_cards.
void FunctionStudioWindow::rebuildCards(const QList<SavedFunction>& list) {
  for (FunctionCard* card : m_cards) retire(card);
  m_cards.clear();
  retire(m_emptyState);
  // The column is null while the narrow layout shows the tester tab.
  if (!m_cardsColumn) return;
  while (QLayoutItem* item = m_cardsColumn->takeAt(0)) delete item;
  // Each card receives these callbacks. They capture the window, while the function arrives as an
  // argument, so one set serves all cards.
  FunctionCardActions actions;
  actions.insert = [this](const QString& text) { insertSnippet(text); };
  actions.select = [this](const SavedFunction& f) { selectFunction(f); };
  actions.copy = [this](const SavedFunction& f) {
    ClipboardService::copy(this, f.fullDefinition(), studioText("Definition of ") + f.name);
  };
  actions.duplicate = [this](const SavedFunction& f) {
    // The copy is made before the store is changed and is the only thing used afterwards, since
    // adding it may replace the card that passed f.
    const SavedFunction copy = m_services.store->duplicateOf(f);
    const WriteOutcome written = m_services.store->addFunction(copy);
    if (!written.ok) return showWriteFailure(written.error);
    // A copy of a function the engine cannot read reads no better: the user hears it here.
    tellIfRefused(this, copy, m_services.evaluate);
  };
  actions.edit = [this](const SavedFunction& f) { FunctionEditorDialog::show(this, m_services, f); };
  actions.remove = [this](const SavedFunction& f) { confirmDelete(f); };
  if (list.isEmpty()) {
    const AppTokens tokens = AppTokens::current();
    auto* empty = new QWidget;
    empty->setObjectName(QStringLiteral("studio_empty"));
    auto* column = new QVBoxLayout(empty);
    column->setAlignment(Qt::AlignCenter);
    auto* icon = new QLabel;
    icon->setPixmap(tintedPixmap(searchIcon(), 28, tokens.textMuted(), devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    column->addWidget(icon);
    auto* text = textLabel(studioText("No matching functions found"), TextRole::muted, {.size = 13});
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    m_clearFilters = textButton(studioText("Clear Search & Filters"), ButtonRole::text, [this] {
      // Clearing the text can already rebuild the list and retire this button during its own
      // click. The call after it is still needed, because it resets the category too and also
      // works when the search field was empty.
      m_search->clear();
      m_services.store->clearFilters();
    });
    column->addWidget(m_clearFilters, 0, Qt::AlignCenter);
    m_emptyState = empty;
    // Equal stretches above and below keep the message in the vertical middle.
    m_cardsColumn->addStretch(1);
    m_cardsColumn->addWidget(empty);
    m_cardsColumn->addStretch(1);
    return;
  }
  for (const SavedFunction& f : list) {
    auto* card = new FunctionCard(f, m_selected && m_selected->id == f.id, actions);
    m_cardsColumn->addWidget(card);
    m_cards << card;
  }
  // The stretch takes up the spare height, so a few cards stay at the top at their own size.
  m_cardsColumn->addStretch(1);
}

// Hands over the selection, which may be empty. In the narrow layout's card tab there is no tester
// and nothing happens.
void FunctionStudioWindow::refreshTester() {
  if (m_tester) m_tester->setInputs(m_selected, [this](const QString& text) { insertSnippet(text); });
}

// The choice holds only for a function that passes the current filter; otherwise rebuild()
// replaces it by the first match.
void FunctionStudioWindow::selectFunction(const SavedFunction& function) {
  m_selected = function;
  rebuild();
}

void FunctionStudioWindow::insertSnippet(const QString& text) {
  // An empty call inserts nothing and leaves the editor's selection alone.
  if (text.trimmed().isEmpty()) return;
  // The text is passed on as received; trimming served only the test for an empty call.
  if (m_onInsert) m_onInsert(text);
  AppToast::show(this, studioText("Inserted ") + inDoubleQuotes(text) + studioText(" at cursor"));
}

// Returns at once; the deletion runs in the callback after the user confirms. The function is
// captured by value, because the card that supplied it may be replaced while the dialog is open.
void FunctionStudioWindow::confirmDelete(const SavedFunction& function) {
  ConfirmDialog::show(
      this, studioText("Delete ") + inDoubleQuotes(function.name) + QLatin1Char('?'),
      studioText("Are you sure you want to permanently delete this function from your global library?"),
      studioText("Delete"), ButtonRole::danger, [self = QPointer(this), function] {
        if (!self) return;
        const WriteOutcome written = self->m_services.store->deleteFunction(function.id);
        // Deleting informs the listeners of the store, and the window may be gone afterwards, so
        // the pointer is checked again before it is used for a message.
        if (!self) return;
        if (!written.ok) return self->showWriteFailure(written.error);
        AppToast::show(self, studioText("Deleted function ") + inDoubleQuotes(function.name));
      });
}

// Works like confirmDelete(): nothing changes before the user confirms, and the window is checked
// both before and after the store is written.
void FunctionStudioWindow::confirmRestoreDefaults() {
  ConfirmDialog::show(
      this, studioText("Restore Default Functions?"),
      studioText("This will reset the function catalog back to core factory defaults. Any custom "
                 "functions will be cleared."),
      studioText("Restore Defaults"), ButtonRole::primary, [self = QPointer(this)] {
        if (!self) return;
        const WriteOutcome written = self->m_services.store->resetToDefaults();
        if (!self) return;
        if (!written.ok) return self->showWriteFailure(written.error);
        AppToast::show(self, studioText("Restored core function defaults"));
      });
}

// Used after each failed write from this window, whether duplicating, deleting or restoring, so
// that the store's error text reaches the user.
void FunctionStudioWindow::showWriteFailure(const QString& error) {
  ToastOptions options;
  options.isError = true;
  AppToast::show(this, studioText("Could not save the function library: ") + error, options);
}

}  // namespace kiv

#include "moc_function_studio_window.cpp"
