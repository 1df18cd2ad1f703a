/*
 * Shows the guide in a modal panel, with a searchable list of pages on one side and the chosen
 * page on the other. The constructor loads the content, picks the first page to show and calls
 * build(), which makes the lasting widgets once. After that the state is m_query and
 * m_currentSlug: rebuildSidebar() remakes the rows from both, rebuildPage() remakes the page from
 * the slug, and open() changes the slug and runs the two. If loading fails, build() stops after a
 * message, and the null checks in the other methods cover the widgets it did not make.
 */
#include "kiv/app/features/help/guide_dialog.h"

#include <algorithm>

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/scroll_bar_style.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/help/guide_markdown.h"
#include "kiv/app/features/help/help_colors.h"

namespace kiv {
namespace {

// A page of the sidebar: as tall as its title's lines at the width it gets, one line for most.
class GuideSidebarItem : public QPushButton {
 public:
  using QPushButton::QPushButton;
  bool hasHeightForWidth() const override { return true; }
  // The layout's total height includes its margins; -1 is Qt's way of saying there is no preferred
  // height for a width.
  int heightForWidth(int width) const override {
    return layout() ? layout()->totalHeightForWidth(width) : -1;
  }
  // The height is the one that belongs to the hinted width, so both numbers describe the same
  // wrapping of the title.
  QSize sizeHint() const override {
    return layout() ? QSize(layout()->sizeHint().width(), heightForWidth(layout()->sizeHint().width()))
                    : QPushButton::sizeHint();
  }
  // With no minimum of its own, a row can become narrower than its title on one line, and the
  // title wraps instead of forcing the list wider.
  QSize minimumSizeHint() const override { return {0, 0}; }
};

constexpr int kGuideWideSidebar = 270;
constexpr int kGuideNarrowSidebar = 210;

}  // namespace

// The content is loaded and the widgets are built before the barrier takes the dialog. The caller
// gets null when no barrier could be shown. Focus goes to the search field so that typing filters
// at once; after a failed load there is no such field.
QPointer<GuideDialog> GuideDialog::show(QWidget* context, Options options) {
  auto* dialog = new GuideDialog(context, std::move(options));
  ModalBarrierOptions barrier;
  barrier.maxPanelSize = QSize(1080, 760);
  dialog->m_barrier = ModalBarrier::show(context, dialog, barrier);
  if (!dialog->m_barrier) return nullptr;
  if (dialog->m_search) dialog->m_search->setFocus();
  return dialog;
}

GuideDialog::GuideDialog(QWidget* context, Options options)
    : m_context(context), m_options(std::move(options)) {
  setObjectName(QStringLiteral("guide_dialog"));
  // An option the caller left empty gets the real service, so a caller can replace the opening of
  // addresses or the loading with its own function.
  if (!m_options.openUrl) {
    m_options.openUrl = [](const QString& address) { return WindowService::instance().openUrl(address); };
  }
  if (!m_options.load) m_options.load = [] { return GuideContent::load(); };
  // The asset is read from the application's resources, so the load finishes at once.
  Expected<GuideContent, QString> loaded = m_options.load();
  if (loaded) {
    m_content = std::move(loaded).value();
    // The requested page counts only if the guide has it; otherwise the first page in display
    // order is taken. If there is none, m_currentSlug stays unset and the page area stays blank.
    if (m_options.initialSlug && m_content->bySlug(*m_options.initialSlug)) {
      m_currentSlug = m_options.initialSlug;
    } else if (const QList<GuidePage> ordered = m_content->ordered(); !ordered.isEmpty()) {
      m_currentSlug = ordered.first().slug;
    }
  } else {
    m_loadError = loaded.error();
  }
  build();
}

// Follows the window's size within limits: a window of 900 by 1000 gives 900 by 760, and one 200
// wide still gives 320. Without a context the largest size is used.
QSize GuideDialog::sizeHint() const {
  const QWidget* window = m_context ? m_context->window() : nullptr;
  const QSize size = window ? window->size() : QSize(1080, 760);
  return QSize(std::clamp(size.width(), 320, 1080), std::clamp(size.height(), 320, 760));
}

// "Plots: lines and areas" becomes "Plots". A title without a colon, or with one as its first
// character, is kept whole, since cutting at position 0 would leave an empty label.
QString GuideDialog::shortTitle(const QString& title) {
  const qsizetype colon = title.indexOf(QLatin1Char(':'));
  if (colon <= 0) return title;
  return title.left(colon);
}

// Runs once, from the constructor. The two rebuild calls stand at the end because they fill the
// list column and the page area made here and chain the focus up to the replay button.
void GuideDialog::build() {
  const AppTokens tokens = AppTokens::current();
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(1, 1, 1, 1);
  row->setSpacing(0);
  if (m_loadError) {
    auto* failure = textLabel(QStringLiteral("The guide could not be loaded.\nRead it online at %1.")
                                  .arg(QLatin1String(kOnlineGuideAddress)),
                              TextRole::secondary, {.size = 13, .wrap = true}, this);
    failure->setObjectName(QStringLiteral("guide_load_error"));
    failure->setAlignment(Qt::AlignCenter);
    row->addWidget(failure);
    return;
  }

  m_sidebar = new QFrame(this);
  m_sidebar->setObjectName(QStringLiteral("guide_sidebar"));
  m_sidebar->setStyleSheet(QStringLiteral("#guide_sidebar { background: %1; border-top-left-radius: 12px;"
                                          " border-bottom-left-radius: 12px; }")
                               .arg(cssColor(tokens.bgPrimary())));
  m_sidebar->setFixedWidth(kGuideWideSidebar);
  auto* side = new QVBoxLayout(m_sidebar);
  side->setContentsMargins(14, 16, 14, 14);
  side->setSpacing(10);
  auto* title = new QHBoxLayout();
  title->addWidget(
      textLabel(QStringLiteral("?"), TextRole::accent, {.size = 15, .weight = 700, .wrap = true}, m_sidebar));
  QLabel* titleText = textLabel(QStringLiteral("Kiv Guide"), TextRole::primary,
                                {.size = 15, .weight = 700, .wrap = true}, m_sidebar);
  title->addWidget(titleText, 1);
  side->addLayout(title);
  m_search = new QLineEdit(m_sidebar);
  m_search->setObjectName(QStringLiteral("guide_search"));
  m_search->setPlaceholderText(QStringLiteral("Search the guide…"));
  m_search->setStyleSheet(
      QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 6px; padding: 5px 8px;"
                     " background: %2; color: %3; } QLineEdit:focus { border-color: %4; }")
          .arg(cssColor(tokens.hairlineBorder()), cssColor(tokens.bgSecondary()),
               cssColor(tokens.textPrimary()), cssColor(kHelpIndigo)));
  // Typing takes the same path as a call of setQuery(), so the field and m_query stay equal.
  connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) { setQuery(text); });
  // Lets eventFilter() see Down and Enter before the field handles them.
  m_search->installEventFilter(this);
  side->addWidget(m_search);
  auto* listScroll = new QScrollArea(m_sidebar);
  // The list is kept as wide as the view, which makes long titles wrap; the horizontal bar is off,
  // so wider rows could not be scrolled to.
  listScroll->setWidgetResizable(true);
  listScroll->setFrameShape(QFrame::NoFrame);
  listScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  listScroll->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }") +
      thinScrollBarStyleSheet(tokens));
  m_list = new QWidget(listScroll);
  m_listColumn = new QVBoxLayout(m_list);
  m_listColumn->setContentsMargins(0, 0, 0, 0);
  m_listColumn->setSpacing(2);
  listScroll->setWidget(m_list);
  side->addWidget(listScroll, 1);
  auto* replay = m_replayButton =
      pushTextButton(QStringLiteral("▶ Replay the welcome tour"), ButtonRole::secondary,
                     {.objectName = QStringLiteral("guide_replay_tour")}, m_sidebar);
  connect(replay, &QPushButton::clicked, this, [this] {
    // Copied out first because close() may end the dialog, and m_options with it; the callback
    // then runs from the local copy.
    std::function<void()> onShowTour = m_options.onShowTour;
    close();
    if (onShowTour) onShowTour();
  });
  side->addWidget(replay);
  row->addWidget(m_sidebar);

  auto* rule = new QFrame(this);
  rule->setFixedWidth(1);
  rule->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(tokens.hairlineBorder())));
  row->addWidget(rule);

  m_pageScroll = new QScrollArea(this);
  m_pageScroll->setObjectName(QStringLiteral("guide_page_scroll"));
  m_pageScroll->setWidgetResizable(true);
  m_pageScroll->setFrameShape(QFrame::NoFrame);
  m_pageScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_pageScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                              thinScrollBarStyleSheet(tokens));
  row->addWidget(m_pageScroll, 1);

  // The button is in no layout, since it floats over the page area; placeCloseButton() has to
  // position it whenever the size or the reading direction changes.
  m_closeButton = new QPushButton(QStringLiteral("✕"), this);
  m_closeButton->setObjectName(QStringLiteral("guide_close"));
  m_closeButton->setToolTip(QStringLiteral("Close (Esc)"));
  m_closeButton->setFixedSize(28, 28);
  m_closeButton->setStyleSheet(
      QStringLiteral("QPushButton { border: none; color: %1; background: transparent; font-size: 14px; }")
          .arg(cssColor(tokens.textMuted())));
  connect(m_closeButton, &QPushButton::clicked, this, &GuideDialog::close);

  rebuildSidebar();
  rebuildPage();
}

void GuideDialog::resizeEvent(QResizeEvent* event) {
  DialogSurface::resizeEvent(event);
  if (m_sidebar) m_sidebar->setFixedWidth(fittingSidebarWidth());
  placeCloseButton();
}

// Narrower in a small window, but never narrower than the replay button asks: a button is not cut.
int GuideDialog::fittingSidebarWidth() const {
  // From 720 pixels up the full width is used. Below that, with side margins of 14 and 14, a
  // replay button asking for 200 gives 228, while one asking for 150 gives 178 and is raised to
  // 210. Needs the sidebar and the replay button to exist.
  if (width() >= 720) return kGuideWideSidebar;
  const QMargins margins = m_sidebar->layout()->contentsMargins();
  return std::max(kGuideNarrowSidebar, m_replayButton->sizeHint().width() + margins.left() + margins.right());
}

void GuideDialog::changeEvent(QEvent* event) {
  DialogSurface::changeEvent(event);
  // The direction can change without a resize, so resizeEvent() alone would leave the button in
  // the old corner.
  if (event->type() == QEvent::LayoutDirectionChange) placeCloseButton();
}

void GuideDialog::placeCloseButton() {
  if (!m_closeButton) return;
  // Over the page area's outer top corner, which is the left one when the window reads right to left.
  const bool mirrored = layoutDirection() == Qt::RightToLeft;
  // At a width of 1080 the 28 pixel button goes to x = 1080 - 28 - 12 = 1040, or to 12 when
  // mirrored. Raising it keeps it above the page area it overlaps.
  m_closeButton->move(mirrored ? 12 : width() - m_closeButton->width() - 12, 12);
  m_closeButton->raise();
}

int GuideDialog::sidebarWidth() const {
  return m_sidebar ? m_sidebar->width() : 0;
}

// The widget is replaced by every page change, so a caller should ask again rather than keep the
// pointer.
QWidget* GuideDialog::pageArea() const {
  return m_pageScroll ? m_pageScroll->widget() : nullptr;
}

void GuideDialog::setQuery(const QString& query) {
  if (query == m_query) return;
  m_query = query;
  // m_query is already set here, so the textChanged signal this causes comes back into setQuery()
  // and returns at its first line; the list is rebuilt once, not twice.
  if (m_search && m_search->text() != query) m_search->setText(query);
  rebuildSidebar();
}

void GuideDialog::rebuildSidebar() {
  if (!m_content || !m_listColumn) return;
  const AppTokens tokens = AppTokens::current();
  // takeAt() hands over the layout item, which must be deleted here. The widget is only scheduled
  // for deletion, because this can run inside the click or key handler of one of these very rows.
  while (QLayoutItem* item = m_listColumn->takeAt(0)) {
    if (QWidget* widget = item->widget()) widget->deleteLater();
    delete item;
  }
  // The label it pointed to was just scheduled for deletion; noMatchText() must not read it any
  // more.
  m_noMatch = nullptr;
  auto addItem = [&](const GuidePage& page) {
    const bool current = m_currentSlug && page.slug == *m_currentSlug;
    auto* item = new GuideSidebarItem(m_list);
    item->setObjectName(QStringLiteral("guide_item"));
    // The two properties are how sidebarSlugs(), highlightedSlug() and eventFilter() learn which
    // page a row stands for, so their names have to match there.
    item->setProperty("slug", page.slug);
    item->setProperty("current", current);
    item->setCursor(Qt::PointingHandCursor);
    item->setFocusPolicy(Qt::StrongFocus);
    item->installEventFilter(this);
    auto* text = textLabel(shortTitle(page.title), current ? TextRole::primary : TextRole::secondary,
                           {.size = 12, .weight = current ? 600 : 400, .wrap = true}, item);
    // The label covers the button, so without this it would receive the mouse instead of the row.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* inner = new QVBoxLayout(item);
    inner->setContentsMargins(10, 5, 10, 5);
    inner->addWidget(text);
    // Keeps the layout from setting size limits on the row, which leaves its size to the hints of
    // GuideSidebarItem.
    inner->setSizeConstraint(QLayout::SetNoConstraint);
    item->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid transparent; border-radius: 6px; text-align: left;"
                       " background: %1; } QPushButton:hover { background: %2; }"
                       " QPushButton:focus { border-color: %3; }")
            .arg(current ? cssColor(tokens.surfaceActive()) : QStringLiteral("transparent"),
                 cssColor(tokens.surfaceHover()), cssColor(kHelpIndigo)));
    // The handler needs its own copy: page refers to an element of a temporary list that is gone
    // once the loop ends.
    const QString slug = page.slug;
    connect(item, &QPushButton::clicked, this, [this, slug] { open(slug); });
    m_listColumn->addWidget(item);
    // Shown at once rather than when the layout next runs: a key may move the focus to it first.
    if (m_list->isVisible()) item->show();
  };
  const QString trimmed = m_query.trimmed();
  // Without a search the rows stand under section headings, and a section with no pages still gets
  // its heading. With one, the matching pages follow in the same order without headings. A query
  // of spaces counts as no search.
  if (trimmed.isEmpty()) {
    for (const QString& section : m_content->sections) {
      QLabel* heading = textLabel(section.toUpper(), TextRole::muted,
                                  {.size = 10, .weight = 700, .wrap = true, .letterSpacing = 0.8}, m_list);
      heading->setObjectName(QStringLiteral("guide_section_heading"));
      heading->setContentsMargins(4, 10, 4, 2);
      m_listColumn->addWidget(heading);
      for (const GuidePage& page : m_content->inSection(section)) addItem(page);
    }
  } else {
    bool any = false;
    for (const GuidePage& page : m_content->ordered()) {
      if (!page.matches(m_query)) continue;
      addItem(page);
      any = true;
    }
    if (!any) {
      m_noMatch = textLabel(QStringLiteral("No page mentions \"%1\".").arg(trimmed), TextRole::muted,
                            {.size = 12, .wrap = true}, m_list);
      m_noMatch->setObjectName(QStringLiteral("guide_no_match"));
      m_listColumn->addWidget(m_noMatch);
    }
  }
  // Takes up the spare height, so a short list stays at the top instead of spreading out.
  m_listColumn->addStretch(1);
  // New rows have no place in the tab order yet, so the chain is laid again after each rebuild.
  chainSidebarFocus();
}

QList<QPushButton*> GuideDialog::sidebarRows() const {
  QList<QPushButton*> rows;
  if (!m_listColumn) return rows;
  for (int i = 0; i < m_listColumn->count(); ++i) {
    // The closing stretch has no widget and gives null here, and headings and the no-match label
    // are not buttons, so just the page rows are left. Rows awaiting deletion are already out of
    // the layout and do not appear.
    auto* row = qobject_cast<QPushButton*>(m_listColumn->itemAt(i)->widget());
    if (row && row->objectName() == QLatin1String("guide_item")) rows << row;
  }
  return rows;
}

// Tab goes from the search field through the rows from top to bottom and then to the replay
// button; with no rows it goes from the field straight to the button.
void GuideDialog::chainSidebarFocus() {
  QWidget* previous = m_search;
  for (QPushButton* row : sidebarRows()) {
    QWidget::setTabOrder(previous, row);
    previous = row;
  }
  if (m_replayButton) QWidget::setTabOrder(previous, m_replayButton);
}

// Handles the keys of the search field and the rows, both of which have this dialog as their
// filter. Returning true consumes the key, and false lets the widget treat it as usual.
bool GuideDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return DialogSurface::eventFilter(watched, event);
  const int key = static_cast<QKeyEvent*>(event)->key();
  const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
  const QList<QPushButton*> rows = sidebarRows();
  if (watched == m_search) {
    // Letters and other keys go on to the field, and so do Down and Enter when the list has no row
    // to go to.
    if (rows.isEmpty() || (key != Qt::Key_Down && !enter)) return false;
    if (enter) {
      // Enter opens the top result and leaves the focus in the field, which is not remade with the
      // rows, so the search can go on.
      open(rows.first()->property("slug").toString());
    } else {
      rows.first()->setFocus(Qt::OtherFocusReason);
    }
    return true;
  }
  auto* row = qobject_cast<QPushButton*>(watched);
  const qsizetype at = rows.indexOf(row);
  // Covers a watched object that is no button, where the cast gives null, and a row already taken
  // out of the list.
  if (at < 0) return false;
  // Space is handled here although a button clicks on it by itself, because opening a page
  // replaces the row and the focus has to be given to its successor.
  if (enter || key == Qt::Key_Space) {
    const QString slug = row->property("slug").toString();
    open(slug);
    // The rows were made anew: the focus stays on the row of the page opened.
    for (QPushButton* opened : sidebarRows())
      if (opened->property("slug").toString() == slug) opened->setFocus(Qt::OtherFocusReason);
    return true;
  }
  // On the last row the condition fails, and the key is left to the button.
  if (key == Qt::Key_Down && at + 1 < rows.size()) {
    rows.at(at + 1)->setFocus(Qt::OtherFocusReason);
    return true;
  }
  // Up on the first row returns to the search field, the reverse of Down in that field.
  if (key == Qt::Key_Up) {
    if (at > 0) {
      rows.at(at - 1)->setFocus(Qt::OtherFocusReason);
    } else {
      m_search->setFocus(Qt::OtherFocusReason);
    }
    return true;
  }
  return false;
}

// Gives the slugs as listed at the moment, from top to bottom, so during a search just the
// matches.
QStringList GuideDialog::sidebarSlugs() const {
  QStringList slugs;
  if (!m_listColumn) return slugs;
  for (int i = 0; i < m_listColumn->count(); ++i) {
    QWidget* widget = m_listColumn->itemAt(i)->widget();
    if (widget && widget->objectName() == QLatin1String("guide_item"))
      slugs << widget->property("slug").toString();
  }
  return slugs;
}

// Empty when the search has filtered out the open page. Headings lack the "current" property, and
// a missing property reads as false.
QString GuideDialog::highlightedSlug() const {
  if (!m_listColumn) return {};
  for (int i = 0; i < m_listColumn->count(); ++i) {
    QWidget* widget = m_listColumn->itemAt(i)->widget();
    if (widget && widget->property("current").toBool()) return widget->property("slug").toString();
  }
  return {};
}

QString GuideDialog::noMatchText() const {
  return m_noMatch ? m_noMatch->text() : QString();
}

// The slug is set first because both rebuilds read it. It is not checked: an unknown one
// highlights no row and leaves the page area blank. The scroll area outlives its pages, so its
// position is put back to the top by hand.
void GuideDialog::open(const QString& slug) {
  m_currentSlug = slug;
  rebuildSidebar();
  rebuildPage();
  if (m_pageScroll) m_pageScroll->verticalScrollBar()->setValue(0);
}

void GuideDialog::rebuildPage() {
  if (!m_pageScroll || !m_content) return;
  // Both buttons belong to the page that setWidget() deletes below, so the pointers are cleared
  // before they can dangle.
  m_previous = nullptr;
  m_next = nullptr;
  auto* area = new QWidget();
  area->setObjectName(QStringLiteral("guide_page"));
  // Made without a parent, the page would take the application's palette: it paints the dialog's colour.
  area->setAttribute(Qt::WA_StyledBackground);
  area->setStyleSheet(
      QStringLiteral("#guide_page { background: %1; }").arg(cssColor(AppTokens::current().bgSecondary())));
  m_pageScroll->setWidget(area);  // deletes the previous page, its renderer and its cards
  // No slug, or one the guide does not have, ends here with an empty page in the dialog's colour.
  const std::optional<GuidePage> page = m_currentSlug ? m_content->bySlug(*m_currentSlug) : std::nullopt;
  if (!page) return;
  const AppTokens tokens = AppTokens::current();
  auto* centre = new QHBoxLayout(area);
  centre->setContentsMargins(32, 28, 32, 28);
  auto* columnWidget = new QWidget(area);
  // The text column grows with the dialog up to 720 pixels; the equal stretches on both sides keep
  // it centred beyond that.
  columnWidget->setMaximumWidth(720);
  centre->addStretch(0);
  centre->addWidget(columnWidget, 1);
  centre->addStretch(0);
  auto* column = new QVBoxLayout(columnWidget);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  QLabel* section = textLabel(page->section.toUpper(), TextRole::accent,
                              {.size = 10, .weight = 700, .wrap = true, .letterSpacing = 0.8}, columnWidget);
  section->setObjectName(QStringLiteral("guide_page_section"));
  column->addWidget(section);
  column->addSpacing(6);
  QLabel* title =
      textLabel(page->title, TextRole::primary, {.size = 22, .weight = 700, .wrap = true}, columnWidget);
  title->setObjectName(QStringLiteral("guide_page_title"));
  column->addWidget(title);
  column->addSpacing(6);
  QLabel* summary = textLabel(page->summary, TextRole::muted, {.size = 13, .wrap = true}, columnWidget);
  summary->setObjectName(QStringLiteral("guide_page_summary"));
  column->addWidget(summary);
  column->addSpacing(14);
  auto* rule = new QFrame(columnWidget);
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(tokens.hairlineBorder())));
  column->addWidget(rule);
  column->addSpacing(16);
  // Clicks in the text come back through openLink() and openExample(). Capturing this is sound
  // because the renderer sits inside the dialog and goes with it.
  auto* markdown = new GuideMarkdown(
      page->markdown, [this](const QString& link) { openLink(link); },
      [this](const QString& code) { openExample(code); }, m_options.evaluate, columnWidget);
  column->addWidget(markdown);
  column->addSpacing(16);

  const QList<GuidePage> ordered = m_content->ordered();
  // Neighbours are taken from the display order, so "Next" can lead into the following section. A
  // page of an unlisted section can still be reached by slug but is not in this list; its position
  // stays -1 and it gets no neighbours.
  qsizetype position = -1;
  for (qsizetype i = 0; i < ordered.size(); ++i) {
    if (ordered.at(i).slug == page->slug) {
      position = i;
      break;
    }
  }
  auto* pager = new QHBoxLayout();
  pager->setSpacing(12);
  auto pagerButton = [&](const GuidePage& neighbour, bool next) {
    auto* button = new QPushButton(columnWidget);
    button->setObjectName(next ? QStringLiteral("guide_next") : QStringLiteral("guide_previous"));
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px; background: transparent; }"
                       " QPushButton:hover { background: %2; }")
            .arg(cssColor(tokens.hairlineBorder()), cssColor(tokens.surfaceHover())));
    auto* inner = new QVBoxLayout(button);
    inner->setContentsMargins(12, 8, 12, 8);
    inner->setSpacing(2);
    const Qt::Alignment align = next ? Qt::AlignRight : Qt::AlignLeft;
    QLabel* small = textLabel(next ? QStringLiteral("Next →") : QStringLiteral("← Previous"), TextRole::muted,
                              {.size = 11, .wrap = true}, button);
    QLabel* name = textLabel(shortTitle(neighbour.title), TextRole::primary,
                             {.size = 13, .weight = 600, .wrap = true}, button);
    for (QLabel* label : {small, name}) {
      label->setAlignment(align);
      label->setAttribute(Qt::WA_TransparentForMouseEvents);
      inner->addWidget(label);
    }
    // The button has no text of its own to size itself by, so its height is worked out from the
    // labels; the 20 covers the vertical margins of 8 and 8 and the spacing of 2, with 2 to spare.
    button->setMinimumHeight(small->sizeHint().height() + name->sizeHint().height() + 20);
    const QString slug = neighbour.slug;
    // open() deletes the page along with this button, so it waits until the click has been dealt
    // with. Naming this as the timer's context drops the call if the dialog is destroyed first.
    connect(button, &QPushButton::clicked, this,
            [this, slug] { QTimer::singleShot(0, this, [this, slug] { open(slug); }); });
    return button;
  };
  if (position > 0) {
    m_previous = pagerButton(ordered.at(position - 1), false);
    pager->addWidget(m_previous, 1);
  } else {
    // Fills the empty half, so a lone "Next" button keeps to its own side.
    pager->addStretch(1);
  }
  // The first test is needed: a position of -1 would pass the second as 0 and offer the first page
  // as the next one.
  if (position >= 0 && position + 1 < ordered.size()) {
    m_next = pagerButton(ordered.at(position + 1), true);
    pager->addWidget(m_next, 1);
  } else {
    pager->addStretch(1);
  }
  column->addLayout(pager);
  column->addStretch(1);
  if (m_closeButton) m_closeButton->raise();
}

// Decides where a link leads: the guide's root opens the first page, "/docs/units" opens in the
// dialog if that page exists, and everything else goes to openUrl, including a slug the guide
// lacks.
void GuideDialog::openLink(const QString& link) {
  if (!m_content) return;
  if (link == QLatin1String("/docs/") || link == QLatin1String("/docs")) {
    const QList<GuidePage> ordered = m_content->ordered();
    if (!ordered.isEmpty()) open(ordered.first().slug);
    return;
  }
  if (const std::optional<QString> slug = GuideContent::slugFromLink(link);
      slug && m_content->bySlug(*slug)) {
    // Links are followed after the click that named them has finished with its label.
    const QString target = *slug;
    QTimer::singleShot(0, this, [this, target] { open(target); });
    return;
  }
  // A link that starts with "http" is passed on unchanged; any other, such as "/about", is
  // appended to the website address.
  const QString address =
      link.startsWith(QLatin1String("http")) ? link : QLatin1String(kWebsiteAddress) + link;
  if (m_options.openUrl) m_options.openUrl(address);
}

// The title and the callback are fetched before close(), after which the dialog's members may be
// gone. The title is the shortened one, or empty when no page is open.
void GuideDialog::openExample(const QString& code) {
  const std::optional<GuidePage> page =
      m_currentSlug && m_content ? m_content->bySlug(*m_currentSlug) : std::nullopt;
  const QString title = page ? shortTitle(page->title) : QString();
  std::function<void(const QString&, const QString&)> onOpenExample = m_options.onOpenExample;
  close();
  if (onOpenExample) onOpenExample(title, code);
}

void GuideDialog::close() {
  // show() sets the barrier after the constructor has finished; until then closing does nothing.
  if (m_barrier) m_barrier->close();
}

}  // namespace kiv

#include "moc_guide_dialog.cpp"
