/*
 * Offers a searchable list of saved functions and hands the chosen one's call text to a callback.
 * A change in the query field runs updateResults, which filters the store's functions into
 * m_results, and rebuildRows then makes one row per result. m_selected, an index into m_results,
 * is shared by the arrow keys, Enter and the mouse: rows only signal their index, and the palette
 * decides what happens. Keys are caught by an event filter on the query field, so the field keeps
 * the focus while the highlight moves. Each way of choosing ends in insertFunction, which closes
 * the palette.
 */
#include "kiv/app/features/functions/studio/function_palette.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/functions/studio/studio_style.h"

namespace kiv {
namespace {

// Starts from the shared studio options and replaces size, insets, top and dimming; the other
// options stay shared.
ModalBarrierOptions paletteGeometry() {
  ModalBarrierOptions options = studioDialogOptions();
  options.panelSize = QSize(540, 420);
  options.insets = QMargins(24, 80, 24, 24);
  options.top = 80;
  options.dimAlpha = 0x73;
  return options;
}

// Text and fill use the same keyword colour, the fill at alpha 0x22, which is 34 of 255 or about
// 13 percent, so the text stands out from it.
QLabel* categoryTag(const QString& category) {
  auto* tag = textLabel(category, TextRole::keyword, {.size = 10, .weight = 600});
  QColor fill = AppTokens::current().syntaxKeyword();
  fill.setAlpha(0x22);
  tag->setStyleSheet(
      QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 1px 5px; }")
          .arg(cssColor(AppTokens::current().syntaxKeyword()), cssColor(fill)));
  return tag;
}

}  // namespace

// Keeps each function in which at least one text contains the query, ignoring case and outer
// blanks: " ROI " searches for "roi". The query is not split into words, so "roi cost" needs
// exactly that run of characters within one text. Matches stay in library order, and a blank query
// returns the whole library.
QList<SavedFunction> paletteMatches(const QList<SavedFunction>& library, const QString& query) {
  const QString q = query.trimmed().toLower();
  if (q.isEmpty()) return library;
  QList<SavedFunction> matches;
  for (const SavedFunction& f : library) {
    // The name with "()" is added so that typing "roi()" also finds a function that takes
    // parameters.
    QStringList texts = {f.name,        f.signature(), f.name + QStringLiteral("()"),
                         f.description, f.category,    f.body};
    texts += f.parameters;
    if (std::any_of(texts.begin(), texts.end(), [&q](const QString& t) { return t.toLower().contains(q); }))
      matches << f;
  }
  return matches;
}

// Returns null, with the palette already deleted, when it could not be opened. Focus goes to the
// query field because the arrow and Enter keys are handled only there.
FunctionPalette* FunctionPalette::show(QWidget* context, StudioServices services, InsertCallback onInsert) {
  auto* palette = new FunctionPalette(std::move(services), std::move(onInsert));
  if (!palette->open(context)) {
    delete palette;
    return nullptr;
  }
  palette->m_query->setFocus();
  return palette;
}

FunctionPalette::FunctionPalette(StudioServices services, InsertCallback onInsert)
    : ModalBarrier(paletteGeometry()), m_services(std::move(services)), m_onInsert(std::move(onInsert)) {
  setObjectName(QStringLiteral("function_palette"));
  // The store must be ready before updateResults reads it at the end of this constructor.
  if (!m_services.store->isInitialized()) m_services.store->initialize();
  auto* column = new QVBoxLayout(panel());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_query = new QLineEdit;
  m_query->setObjectName(QStringLiteral("palette_query"));
  m_query->setPlaceholderText(studioText("Search function to insert (e.g. roi, compound)..."));
  m_query->setClearButtonEnabled(true);
  styleField(m_query, 13.5, true);
  m_query->setStyleSheet(m_query->styleSheet() + QStringLiteral(" border: none; padding: 12px;"));
  m_query->installEventFilter(this);
  column->addWidget(m_query);
  column->addWidget(hairline());

  m_scroll = new QScrollArea;
  m_scroll->setWidgetResizable(true);
  m_scroll->setFrameShape(QFrame::NoFrame);
  m_list = new QWidget;
  m_list->setObjectName(QStringLiteral("palette_list"));
  m_list->setStyleSheet(QStringLiteral("#palette_list { background: transparent; }"));
  m_listColumn = new QVBoxLayout(m_list);
  m_listColumn->setContentsMargins(0, 0, 0, 0);
  m_listColumn->setSpacing(0);
  m_scroll->setWidget(m_list);
  styleScrollArea(m_scroll);
  column->addWidget(m_scroll, 1);
  // Shares the space with the scroll area; rebuildRows shows one of the two, depending on whether
  // there are results.
  m_empty = textLabel(studioText("No matching functions found"), TextRole::muted, {.size = 12.5});
  m_empty->setAlignment(Qt::AlignCenter);
  column->addWidget(m_empty, 1);
  column->addWidget(hairline());

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(12, 6, 12, 8);
  m_count = textLabel(QString(), TextRole::muted, {.size = 11});
  m_count->setObjectName(QStringLiteral("palette_count"));
  footer->addWidget(m_count);
  footer->addStretch(1);
  footer->addWidget(
      textLabel(studioText("↑↓ Navigate · ↵ Select · Esc Dismiss"), TextRole::muted, {.size = 11}));
  column->addLayout(footer);

  connect(m_query, &QLineEdit::textChanged, this, [this] { updateResults(); });
  // Moving the caret or changing the selection also runs the search again, which puts the
  // highlight back on the first row.
  connect(m_query, &QLineEdit::cursorPositionChanged, this, [this] { updateResults(); });
  connect(m_query, &QLineEdit::selectionChanged, this, [this] { updateResults(); });
  // eventFilter consumes a first press of Enter, so this serves only presses that it lets through,
  // such as key repeats. The range check also covers an empty list, where m_selected is 0 and the
  // size is 0.
  connect(m_query, &QLineEdit::returnPressed, this, [this] {
    if (m_selected >= 0 && m_selected < m_results.size()) insertFunction(m_results.at(m_selected));
  });
  updateResults();
}

// The old index may lie past the end of a shorter list, so the selection goes back to 0 before the
// rows are rebuilt and highlighted.
void FunctionPalette::updateResults() {
  m_results = paletteMatches(m_services.store->allFunctions(), m_query->text());
  m_selected = 0;
  rebuildRows();
}

void FunctionPalette::rebuildRows() {
  // deleteLater waits for the event loop, so rows are hidden at once to keep old ones from showing
  // among the new.
  for (PaletteRow* row : m_rows) {
    row->hide();
    row->deleteLater();
  }
  // Deleting a layout item does not delete its widget, so the items, with the stretch from the
  // last build, are cleared apart from the rows.
  m_rows.clear();
  while (QLayoutItem* item = m_listColumn->takeAt(0)) delete item;
  for (int i = 0; i < m_results.size(); ++i) {
    auto* row = new PaletteRow(m_results.at(i), i, *this);
    // Hovering highlights without scrolling, so the list does not move under the pointer.
    connect(row, &PaletteRow::hovered, this, [this](int index) { select(index); });
    connect(row, &PaletteRow::chosen, this, [this](int index) {
      if (index < m_results.size()) insertFunction(m_results.at(index));
    });
    m_listColumn->addWidget(row);
    m_rows << row;
  }
  // Takes up the spare height, so a few rows stay at the top instead of spreading out.
  m_listColumn->addStretch(1);
  m_scroll->setVisible(!m_results.isEmpty());
  m_empty->setVisible(m_results.isEmpty());
  m_count->setText(QString::number(m_results.size()) + studioText(" functions available"));
  select(m_selected);
}

// Does not check the range; callers pass an index within the results, or 0 for an empty list,
// where no row is touched.
void FunctionPalette::select(int index) {
  m_selected = index;
  for (int i = 0; i < m_rows.size(); ++i) m_rows.at(i)->setHighlighted(i == m_selected);
}

void FunctionPalette::scrollToSelected() {
  if (!m_scroll->isVisible()) return;
  QScrollBar* bar = m_scroll->verticalScrollBar();
  // Row n starts at n times kRowHeight, which holds only while rows have that fixed height and the
  // list has no margins or spacing. Near the end the target is cut to the bar's maximum.
  const int target = std::clamp(m_selected * kRowHeight, 0, bar->maximum());
  // No start value is set, so the movement begins wherever the bar stands; the animation deletes
  // itself when done.
  auto* animation = new QPropertyAnimation(bar, "value", this);
  animation->setDuration(100);
  animation->setEasingCurve(QEasingCurve::OutCubic);
  animation->setEndValue(target);
  animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// The closing check stops a second Enter or click from inserting twice. The callback is optional,
// and without one the palette just closes.
void FunctionPalette::insertFunction(const SavedFunction& function) {
  if (isClosing()) return;
  if (m_onInsert) m_onInsert(function.sheetCall());
  close();
}

// Returning true keeps a key from the line edit. Repeats of a held key go to the base class, so
// holding Down moves one row only.
bool FunctionPalette::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_query && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->isAutoRepeat()) return ModalBarrier::eventFilter(watched, event);
    switch (key->key()) {
      case Qt::Key_Down:
        // With 3 results the last index is 2, and 2 < 2 stops there without wrapping. With none, 0
        // < -1 is false as the size is signed.
        if (m_selected < m_results.size() - 1) {
          select(m_selected + 1);
          scrollToSelected();
        }
        return true;
      case Qt::Key_Up:
        if (m_selected >= 1) {
          select(m_selected - 1);
          scrollToSelected();
        }
        return true;
      case Qt::Key_Return:
      case Qt::Key_Enter:
        if (!m_results.isEmpty() && m_selected < m_results.size()) insertFunction(m_results.at(m_selected));
        return true;
      default: break;
    }
  }
  return ModalBarrier::eventFilter(watched, event);
}

// The row keeps only its index, which is valid for the results it was built from; rebuildRows
// replaces all rows when those change.
PaletteRow::PaletteRow(const SavedFunction& function, int index, FunctionPalette& palette)
    : QWidget(), m_index(index) {
  Q_UNUSED(palette);
  setObjectName(QStringLiteral("palette_row_") + QString::number(index));
  setFixedHeight(FunctionPalette::kRowHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 4, 14, 4);
  column->setSpacing(1);
  auto* line = new QHBoxLayout;
  line->setSpacing(4);
  m_name = textLabel(function.name, TextRole::primary, {.size = 13, .weight = 600, .mono = true});
  line->addWidget(m_name);
  // The parameters and the description are cut with an ellipsis (and a tooltip) to the list's
  // width, so a narrow palette never scrolls sideways.
  line->addWidget(
      ellipsisTextLabel(QLatin1Char('(') + function.parameters.join(QStringLiteral(", ")) + QLatin1Char(')'),
                        TextRole::muted, {.size = 12, .mono = true}));
  line->addSpacing(6);
  line->addWidget(categoryTag(function.category));
  line->addStretch(1);
  m_insertHint = textLabel(studioText("↵ Insert"), TextRole::indigo, {.size = 11});
  m_insertHint->hide();
  line->addWidget(m_insertHint);
  column->addLayout(line);
  if (!function.description.isEmpty()) {
    auto* description = ellipsisTextLabel(function.description, TextRole::muted, {.size = 11});
    description->setObjectName(QStringLiteral("palette_description"));
    // Ignoring the width hint keeps a long description from widening the row.
    description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(description);
  }
}

// The label and the hint redraw themselves, but the background is painted from m_highlighted and
// needs update().
void PaletteRow::setHighlighted(bool highlighted) {
  m_highlighted = highlighted;
  setTextRole(*m_name, highlighted ? TextRole::indigo : TextRole::primary);
  m_insertHint->setVisible(highlighted);
  update();
}

void PaletteRow::paintEvent(QPaintEvent* /*event*/) {
  if (!m_highlighted) return;
  QPainter painter(this);
  painter.fillRect(rect(), AppTokens::current().surfaceHover());
}

void PaletteRow::enterEvent(QEnterEvent* /*event*/) {
  emit hovered(m_index);
}

// Chooses on press, not on release. Accepting the event keeps it from travelling on to the parent
// widgets.
void PaletteRow::mousePressEvent(QMouseEvent* event) {
  event->accept();
  emit chosen(m_index);
}

}  // namespace kiv

#include "moc_function_palette.cpp"
