/*
 * Lets the user size, fill and name a matrix in a grid of text fields, then copies it or hands its
 * text to a callback. The fields themselves hold the values: every output is computed from a new
 * reading of them, so there is no second copy to keep in step. Cell edits, name edits, presets and
 * resizes all end in refresh(), which updates labels, chips and the preview. m_cells, m_rows and
 * m_cols describe the same grid and have to change together before the grid layout is rebuilt.
 * Inserting or opening a page closes the dialog first and runs the callback afterwards.
 */
#include "kiv/app/features/matrix/matrix_builder_dialog.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <random>

#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/scroll_bar_style.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/util/number_text.h"
#include "kiv/app/core/widgets/action_row.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/features/matrix/matrix_bracket.h"

namespace kiv {
namespace {

constexpr MatrixPreset kPresets[] = {
    MatrixPreset::custom,   MatrixPreset::zeros,      MatrixPreset::ones,      MatrixPreset::identity,
    MatrixPreset::diagonal, MatrixPreset::sequential, MatrixPreset::randomInt, MatrixPreset::randomFloat};
// Rows first, then columns: {3, 1} is a column and {1, 3} a row. refresh() highlights the chip
// equal to the current size, so a 2×3 grid highlights none.
constexpr std::pair<int, int> kSizeChips[] = {{2, 2}, {3, 3}, {4, 4}, {3, 1}, {1, 3}};

QString chipStyle(bool selected) {
  const AppTokens tokens = AppTokens::current();
  const QString accent = cssColor(tokens.accent());
  // The colours are written into the style sheet as fixed values, so it has to be built again when
  // the selection or the theme changes. The single arg() of the selected style fills both places
  // marked %1.
  return selected
             ? QStringLiteral(
                   "QPushButton { border: 1px solid %1; color: %1; border-radius: 10px; padding: 2px 8px; }")
                   .arg(accent)
             : QStringLiteral(
                   "QPushButton { border: 1px solid %1; color: %2; border-radius: 10px; padding: 2px 8px; }")
                   .arg(cssColor(tokens.hairlineBorder()), cssColor(tokens.textSecondary()));
}

}  // namespace

QString matrixPresetLabel(MatrixPreset preset) {
  switch (preset) {
    case MatrixPreset::custom: return QStringLiteral("Custom");
    case MatrixPreset::zeros: return QStringLiteral("Zeros (0)");
    case MatrixPreset::ones: return QStringLiteral("Ones (1)");
    case MatrixPreset::identity: return QStringLiteral("Identity (I)");
    case MatrixPreset::diagonal: return QStringLiteral("Diagonal");
    case MatrixPreset::sequential: return QStringLiteral("Sequential (1, 2...)");
    case MatrixPreset::randomInt: return QStringLiteral("Random Int (1..9)");
    case MatrixPreset::randomFloat: return QStringLiteral("Random Float (0..1)");
  }
  // Reached only by a value outside the cases above, which gets an empty label. Without a default
  // case, compilers can warn when a new enumerator has no label.
  return {};
}

MatrixBuilderDialog::MatrixBuilderDialog(NewPage onNewPage, Insert onInsert, QWidget* parent)
    : DialogSurface(parent), m_onNewPage(std::move(onNewPage)), m_onInsert(std::move(onInsert)) {
  setObjectName(QStringLiteral("matrixBuilder"));
  setWindowTitle(QStringLiteral("Matrix Studio & Builder"));
  setMaximumSize(660, 680);
  const AppTokens tokens = AppTokens::current();
  const QFont mono(tokens.fontFamilyMono(), 12);
  auto* layout = new QVBoxLayout(this);

  // Header.
  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  auto* title = new QLabel(QStringLiteral("Matrix Studio & Builder"), this);
  title->setFont(AppTypography::current().title().font());
  auto* subtitle =
      new EllipsisLabel(QStringLiteral("Design, populate, and insert real 2D mathematical matrices"), this);
  subtitle->setObjectName(QStringLiteral("matrixSubtitle"));
  titles->addWidget(title);
  titles->addWidget(subtitle);
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("✕"));
  // The explicit this-> is needed, here and in the Cancel action: a bare close would name the
  // local button instead of the method.
  connect(close, &QToolButton::clicked, this, [this] { this->close(); });
  header->addLayout(titles, 1);
  header->addWidget(close, 0, Qt::AlignTop);
  layout->addLayout(header);

  // Size bar, one row that scrolls sideways when the dialog is narrow.
  auto* sizeBarHost = new QWidget(this);
  sizeBarHost->setObjectName(QStringLiteral("matrixSizeBar"));
  auto* sizeBar = new QHBoxLayout(sizeBarHost);
  sizeBar->setContentsMargins(0, 0, 0, 0);
  sizeBar->addWidget(new QLabel(QStringLiteral("Name"), this));
  m_name = new QLineEdit(QStringLiteral("A"), this);
  m_name->setPlaceholderText(QStringLiteral("A, M..."));
  m_name->setFixedWidth(90);
  m_name->setFont(mono);
  connect(m_name, &QLineEdit::textChanged, this, &MatrixBuilderDialog::refresh);
  sizeBar->addWidget(m_name);
  // Builds one counter and stores its widgets in the members passed by reference, so that
  // refresh() can update them. The click handlers read m_rows and m_cols when clicked, not when
  // connected, and leave the limits to resizeGrid(), which clamps.
  auto spinner = [this, sizeBar](const QString& label, QLabel*& number, QPushButton*& minus,
                                 QPushButton*& plus, bool forRows) {
    sizeBar->addWidget(new QLabel(label + QStringLiteral(": "), this));
    minus = new QPushButton(QStringLiteral("−"), this);
    number = new QLabel(this);
    plus = new QPushButton(QStringLiteral("+"), this);
    for (QPushButton* button : {minus, plus}) button->setFixedWidth(26);
    connect(minus, &QPushButton::clicked, this,
            [this, forRows] { forRows ? resizeGrid(m_rows - 1, m_cols) : resizeGrid(m_rows, m_cols - 1); });
    connect(plus, &QPushButton::clicked, this,
            [this, forRows] { forRows ? resizeGrid(m_rows + 1, m_cols) : resizeGrid(m_rows, m_cols + 1); });
    sizeBar->addWidget(minus);
    sizeBar->addWidget(number);
    sizeBar->addWidget(plus);
  };
  spinner(QStringLiteral("Rows"), m_rowsLabel, m_rowsMinus, m_rowsPlus, true);
  sizeBar->addWidget(new QLabel(QStringLiteral("×"), this));
  spinner(QStringLiteral("Cols"), m_colsLabel, m_colsMinus, m_colsPlus, false);
  for (const auto& size : kSizeChips) {
    auto* chip = new QPushButton(QStringLiteral("%1×%2").arg(size.first).arg(size.second), this);
    connect(chip, &QPushButton::clicked, this, [this, size] { resizeGrid(size.first, size.second); });
    m_sizeChips.push_back({size, chip});
    sizeBar->addWidget(chip);
  }
  sizeBar->addStretch(1);
  m_sizeBarScroll = new QScrollArea(this);
  m_sizeBarScroll->setObjectName(QStringLiteral("matrixSizeBarScroll"));
  m_sizeBarScroll->setFrameShape(QFrame::NoFrame);
  m_sizeBarScroll->setWidgetResizable(true);
  m_sizeBarScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_sizeBarScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_sizeBarScroll->setWidget(sizeBarHost);
  m_sizeBarScroll->viewport()->setAutoFillBackground(false);
  // A change of width can make the scroll bar appear or go, so eventFilter() fits the height again
  // on each resize of this area.
  m_sizeBarScroll->installEventFilter(this);
  // Has to come after setWidget(), because the height is measured from the widget held by the
  // scroll area.
  fitSizeBarHeight();
  layout->addWidget(m_sizeBarScroll);

  // Presets, wrapping to more lines in a narrow dialog.
  auto* presetsHost = new QWidget(this);
  presetsHost->setObjectName(QStringLiteral("matrixPresets"));
  auto* presets = new FlowLayout(presetsHost, 6, 6);
  for (MatrixPreset preset : kPresets) {
    auto* chip = new QPushButton(matrixPresetLabel(preset), presetsHost);
    connect(chip, &QPushButton::clicked, this, [this, preset] { applyPreset(preset); });
    m_presetChips.push_back({preset, chip});
    presets->addWidget(chip);
  }
  layout->addWidget(presetsHost);

  // Grid between its brackets.
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setAlignment(Qt::AlignCenter);
  // The scroll area therefore leaves the size of the grid area alone, and buildGridWidgets() has
  // to call adjustSize() whenever the grid changes.
  scroll->setWidgetResizable(false);
  // Parent of the cells and brackets; it has to exist before the first makeCell().
  m_gridArea = new QWidget(scroll);
  auto* row = new QHBoxLayout(m_gridArea);
  m_leftBracket = new MatrixBracket(true, 80, m_gridArea);
  m_rightBracket = new MatrixBracket(false, 80, m_gridArea);
  m_grid = new QGridLayout();
  m_grid->setSpacing(6);
  row->addWidget(m_leftBracket);
  row->addLayout(m_grid);
  row->addWidget(m_rightBracket);
  scroll->setWidget(m_gridArea);
  layout->addWidget(scroll, 1);

  // Info bar.
  auto* info = new QHBoxLayout();
  m_badge = new QLabel(this);
  m_det = new QLabel(this);
  m_trace = new QLabel(this);
  m_code = new EllipsisLabel(QString(), this);
  m_code->setObjectName(QStringLiteral("matrixCode"));
  m_code->setFont(mono);
  m_code->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // With the Ignored policy a long matrix literal cannot widen the dialog; the label takes
  // whatever width the other info labels leave.
  m_code->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  info->addWidget(m_badge);
  info->addWidget(m_det);
  info->addWidget(m_trace);
  info->addWidget(m_code, 1);
  layout->addLayout(info);

  // Actions; the closing ones move under the copy ones in a narrow dialog.
  auto* actions = new ActionRow(this);
  actions->setObjectName(QStringLiteral("matrixActions"));
  actions->addLeading(textButton(
      QStringLiteral("Copy LaTeX"), ButtonRole::text, [this] { copyLatex(); }, this));
  actions->addLeading(textButton(
      QStringLiteral("Copy Code"), ButtonRole::text, [this] { copyCode(); }, this));
  actions->addTrailing(textButton(
      QStringLiteral("Cancel"), ButtonRole::secondary, [this] { this->close(); }, this));
  actions->addTrailing(textButton(
      QStringLiteral("New Matrix Page"), ButtonRole::secondary, [this] { newMatrixPage(); }, this));
  actions->addTrailing(textButton(
      QStringLiteral("Insert Matrix"), ButtonRole::primary, [this] { insertMatrix(); }, this));
  layout->addWidget(actions);

  // The identity at open, while the selected preset is "Custom".
  m_cells.assign(2, {});
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c)
      m_cells[static_cast<size_t>(r)].push_back(makeCell(r == c ? QStringLiteral("1") : QStringLiteral("0")));
  }
  // Indexes m_cells by m_rows and m_cols, so both have to match the 2×2 cells just made.
  buildGridWidgets();
  // The panel takes the dialogs' surface colours and follows the theme, also while it is open; its
  // rounded surface paints the background itself.
  bindWindowTheme(*this, WindowSurface::secondary, [this, subtitle] {
    setAutoFillBackground(false);
    subtitle->setStyleSheet(QStringLiteral("color: %1").arg(cssColor(AppTokens::current().textMuted())));
    // Only the bar takes the thin style: the labels of the size bar keep the dialog's colours.
    m_sizeBarScroll->horizontalScrollBar()->setStyleSheet(thinScrollBarStyleSheet(AppTokens::current()));
    // A new style can change the height of the scroll bar, which is part of the height of the size
    // bar.
    fitSizeBarHeight();
    // Chips and info labels carry theme colours in their own style sheets, so they have to be
    // styled again as well.
    refresh();
  });
}

QPointer<MatrixBuilderDialog> MatrixBuilderDialog::show(QWidget* context, NewPage onNewPage,
                                                        Insert onInsert) {
  auto* dialog = new MatrixBuilderDialog(std::move(onNewPage), std::move(onInsert));
  ModalBarrierOptions options;
  // The same limit as setMaximumSize() in the constructor; change both together.
  options.maxPanelSize = QSize(660, 680);
  // Esc closes the builder also while one of its fields has the focus.
  options.escapeBeforeFields = true;
  // A null result tells the caller that the builder was not shown.
  if (!ModalBarrier::show(context, dialog, options)) return nullptr;
  return dialog;
}

// Inside a ModalBarrier the barrier is what gets closed, not just the panel in it. The qualified
// QWidget::close() serves a dialog with another parent or none; an unqualified call there would
// recurse.
void MatrixBuilderDialog::close() {
  if (auto* barrier = qobject_cast<ModalBarrier*>(parentWidget())) {
    barrier->close();
    return;
  }
  QWidget::close();
}

QLineEdit* MatrixBuilderDialog::makeCell(const QString& text) {
  // The text is passed before textChanged is connected, so making a cell neither resets the preset
  // to custom nor triggers a refresh.
  auto* cell = new QLineEdit(text, m_gridArea);
  cell->setFixedSize(58, 34);
  cell->setAlignment(Qt::AlignCenter);
  cell->setFont(QFont(AppTokens::current().fontFamilyMono(), 12));
  // Needed for the arrow keys, which eventFilter() handles for the cells.
  cell->installEventFilter(this);
  connect(cell, &QLineEdit::textChanged, this, &MatrixBuilderDialog::onCellEdited);
  return cell;
}

// There is no range check: row and column have to lie inside the current grid, and m_cells has to
// agree with m_rows and m_cols.
QLineEdit& MatrixBuilderDialog::cell(int row, int column) const {
  return *m_cells[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

MatrixGrid MatrixBuilderDialog::cells() const {
  MatrixGrid grid;
  for (const auto& row : m_cells) {
    QStringList texts;
    for (const QLineEdit* cell : row) texts << cell->text();
    grid.push_back(texts);
  }
  return grid;
}

// The preview, the copied code, the inserted text and the new page all take their literal from
// here, so they agree with each other.
QString MatrixBuilderDialog::sheetText() const {
  return builderSheetText(m_name->text(), cells());
}

// The name is trimmed first: " B " gives "Matrix B", and a blank name gives just "Matrix".
QString MatrixBuilderDialog::pageTitle() const {
  const QString name = m_name->text().trimmed();
  return name.isEmpty() ? QStringLiteral("Matrix") : QStringLiteral("Matrix ") + name;
}

QString MatrixBuilderDialog::infoBadgeText() const {
  return QString::number(m_rows) + QStringLiteral(" × ") + QString::number(m_cols) +
         QStringLiteral(" Matrix");
}

QString MatrixBuilderDialog::determinantText() const {
  const std::optional<double> det = determinant();
  if (!det) return {};
  // The exact text is preferred; the floating-point value is formatted only when there is none.
  // traceText() works the same way.
  return QStringLiteral("det = ") + builderExactDeterminantText(cells()).value_or(builderNumberText(*det));
}

QString MatrixBuilderDialog::traceText() const {
  const std::optional<double> tr = trace();
  if (!tr) return {};
  return QStringLiteral("tr = ") + builderExactTraceText(cells()).value_or(builderNumberText(*tr));
}

bool MatrixBuilderDialog::determinantIsSingular() const {
  return builderDeterminantIsSingular(cells());
}

void MatrixBuilderDialog::onCellEdited() {
  // applyPreset() fires this slot too, through setText(). m_settingCells tells its writes from
  // typing, so that only a user's edit moves the selection to custom.
  if (!m_settingCells && m_preset != MatrixPreset::custom) m_preset = MatrixPreset::custom;
  refresh();
}

// Changes the size while keeping the cells common to both grids. New cells get 0, or 1 on the
// diagonal if the new grid is square, so an identity stays one as it grows: from 2×2 to 2×3 a
// column of zeros is added, then 3×3 adds the row 0 0 1. The selected preset is neither changed
// nor applied again.
void MatrixBuilderDialog::resizeGrid(int rows, int columns) {
  rows = std::clamp(rows, 1, kMaxSize);
  columns = std::clamp(columns, 1, kMaxSize);
  // Compared after clamping, so a request beyond the limits that ends at the current size does
  // nothing.
  if (rows == m_rows && columns == m_cols) return;
  std::vector<std::vector<QLineEdit*>> next(static_cast<size_t>(rows));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (r < m_rows && c < m_cols) {
        // The field itself is carried over, not its text, so its cursor and undo history survive
        // too.
        next[static_cast<size_t>(r)].push_back(m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)]);
      } else {
        const bool diagonal = r == c && rows == columns;
        next[static_cast<size_t>(r)].push_back(
            makeCell(diagonal ? QStringLiteral("1") : QStringLiteral("0")));
      }
    }
  }
  // Retires the cells outside the new size. This has to run while m_cells, m_rows and m_cols still
  // describe the old grid.
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_cols; ++c) {
      if (r >= rows || c >= columns) {
        QLineEdit* old = m_cells[static_cast<size_t>(r)][static_cast<size_t>(c)];
        // deleteLater() acts only once control is back in the event loop, so the field is hidden
        // at once.
        old->hide();
        old->deleteLater();  // after the frame that may still refer to it
      }
    }
  }
  // All three are updated before buildGridWidgets(), which looks cells up through cell() using the
  // new counts.
  m_cells = std::move(next);
  m_rows = rows;
  m_cols = columns;
  buildGridWidgets();
  refresh();
}

void MatrixBuilderDialog::applyPreset(MatrixPreset preset) {
  // Set before the cells are written, because each changed cell runs refresh(), which highlights
  // the chip of m_preset. Choosing custom changes only this selection and leaves the cells as they
  // are.
  m_preset = preset;
  if (preset != MatrixPreset::custom) {
    // Seeded anew on each call, so choosing a random preset again draws new numbers.
    std::mt19937 random{std::random_device{}()};
    // Both ends are included, so 1 and 9 can come up; the real distribution below excludes its
    // upper end.
    std::uniform_int_distribution<int> digit(1, 9);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    m_settingCells = true;
    for (int i = 0; i < m_rows; ++i) {
      for (int j = 0; j < m_cols; ++j) {
        QString text;
        switch (preset) {
          case MatrixPreset::zeros: text = QStringLiteral("0"); break;
          case MatrixPreset::ones: text = QStringLiteral("1"); break;
          // Also works when the grid is not square: 2×3 gives the rows 1 0 0 and 0 1 0.
          case MatrixPreset::identity: text = i == j ? QStringLiteral("1") : QStringLiteral("0"); break;
          case MatrixPreset::diagonal:
            // Even numbers down the diagonal: 2, 4, 6 for a 3×3 grid.
            text = i == j ? QString::number(2 * (i + 1)) : QStringLiteral("0");
            break;
          // Counts on row by row from 1: with 3 columns, the second row (i = 1) starts at 1 * 3 +
          // 0 + 1 = 4.
          case MatrixPreset::sequential: text = QString::number(i * m_cols + j + 1); break;
          case MatrixPreset::randomInt: text = QString::number(digit(random)); break;
          case MatrixPreset::randomFloat: text = fixedDecimals(unit(random), 2); break;
          case MatrixPreset::custom: break;
        }
        cell(i, j).setText(text);
      }
    }
    m_settingCells = false;
  }
  // Still needed after the loop: custom writes no cell, and setText() with an unchanged text emits
  // no signal, as with zeros on a grid of zeros.
  refresh();
}

void MatrixBuilderDialog::buildGridWidgets() {
  // The layout items are ours once taken; the fields stay and are laid out again.
  while (m_grid->count() > 0) delete m_grid->takeAt(0);
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_cols; ++c) {
      QLineEdit& field = cell(r, c);
      m_grid->addWidget(&field, r, c);
      // A child added to a parent that is already visible stays hidden until it is shown, which
      // matters for cells made by a resize.
      field.show();
    }
  }
  // 40 px per row is the cell height of 34 plus the grid spacing of 6: 3 rows give 120. The cap of
  // 320 is reached at 8 rows.
  const int bracket = std::clamp(40 * m_rows, 40, 320);
  m_leftBracket->setBracketHeight(bracket);
  m_rightBracket->setBracketHeight(bracket);
  m_gridArea->adjustSize();
}

// Brings everything around the cells in line with the current state. It never writes to a cell or
// to the name field, so it cannot set off their textChanged signals and call itself again.
void MatrixBuilderDialog::refresh() {
  // The constructor creates m_code after the other widgets used here, so its presence stands for
  // theirs.
  if (!m_code) return;
  const AppTokens tokens = AppTokens::current();
  m_rowsLabel->setText(QString::number(m_rows));
  m_colsLabel->setText(QString::number(m_cols));
  m_rowsMinus->setEnabled(m_rows > 1);
  m_rowsPlus->setEnabled(m_rows < kMaxSize);
  m_colsMinus->setEnabled(m_cols > 1);
  m_colsPlus->setEnabled(m_cols < kMaxSize);
  for (const auto& [size, chip] : m_sizeChips)
    chip->setStyleSheet(chipStyle(size == std::make_pair(m_rows, m_cols)));
  for (const auto& [preset, chip] : m_presetChips) chip->setStyleSheet(chipStyle(preset == m_preset));
  m_badge->setText(infoBadgeText());
  m_det->setText(determinantText());
  // Without a determinant the label is hidden, not just left empty, so it takes no room in the
  // info bar; the trace label does the same.
  m_det->setVisible(determinant().has_value());
  m_det->setStyleSheet(
      QStringLiteral("color: %1")
          .arg(cssColor(determinantIsSingular() ? tokens.danger() : tokens.textSecondary())));
  m_trace->setText(traceText());
  m_trace->setVisible(trace().has_value());
  m_trace->setStyleSheet(QStringLiteral("color: %1").arg(cssColor(tokens.textSecondary())));
  m_code->setStyleSheet(QStringLiteral("color: %1").arg(cssColor(tokens.accent())));
  const QString code = sheetText();
  m_code->setFixedToolTip(code);
  m_code->setFullText(code);
}

void MatrixBuilderDialog::insertMatrix() {
  const QString text = sheetText();
  m_result = text;
  // Text and callback are copied to locals before close(), so nothing below reads a member, even
  // if closing ends the dialog's life. m_result is set beforehand for the same reason.
  Insert insert = m_onInsert;
  close();
  if (insert) insert(text);
}

void MatrixBuilderDialog::newMatrixPage() {
  const QString text = sheetText();
  const QString title = pageTitle();
  m_result = text;
  NewPage open = m_onNewPage;
  close();
  // Same order as in insertMatrix(), with the title also taken before closing. The newline ends
  // the matrix line, so the page's text continues on a fresh line.
  if (open) open(title, text + u'\n');
}

void MatrixBuilderDialog::copyCode() {
  ClipboardService::copy(this, sheetText());
  AppToast::show(this, QStringLiteral("Copied matrix literal to clipboard"));
}

void MatrixBuilderDialog::copyLatex() {
  ClipboardService::copy(this, latexText());
  AppToast::show(this, QStringLiteral("Copied LaTeX matrix to clipboard"));
}

void MatrixBuilderDialog::fitSizeBarHeight() {
  // The bar's own height, and room for its scroll bar only while it scrolls.
  const int content = m_sizeBarScroll->widget()->sizeHint().height();
  // Only widths decide whether the bar scrolls. Setting the height below can cause another resize
  // event and a second pass, but that finds the same widths and settles on the same height.
  const bool scrolls = m_sizeBarScroll->widget()->sizeHint().width() > m_sizeBarScroll->width();
  const int bar = scrolls ? m_sizeBarScroll->horizontalScrollBar()->sizeHint().height() : 0;
  // The vertical scroll bar is switched off, so without the added height the horizontal one would
  // take its room from the controls.
  m_sizeBarScroll->setFixedHeight(content + bar);
}

// Arrow keys move between cells at the text's ends; the field still sees every key.
bool MatrixBuilderDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_sizeBarScroll && event->type() == QEvent::Resize) fitSizeBarHeight();
  if (event->type() != QEvent::KeyPress) return DialogSurface::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  // Repeats of a held key still reach the field but do not change cells, so holding Right moves
  // the cursor through the text without running on across the row.
  if (key->isAutoRepeat()) return false;
  for (int r = 0; r < m_rows; ++r) {
    for (int c = 0; c < m_cols; ++c) {
      QLineEdit& field = cell(r, c);
      if (&field != watched) continue;
      // While text is selected, Left and Right stay in the field, where they act on the selection.
      // An empty cell counts as both start and end, so either key leaves it at once.
      const bool collapsed = !field.hasSelectedText();
      const bool atEnd = collapsed && field.cursorPosition() >= field.text().size();
      const bool atStart = collapsed && field.cursorPosition() == 0;
      // Up and Down move wherever the cursor stands. At the edge of the grid the focus stays put;
      // it does not wrap round.
      switch (key->key()) {
        case Qt::Key_Right:
          if (c < m_cols - 1 && atEnd) cell(r, c + 1).setFocus();
          break;
        case Qt::Key_Left:
          if (c > 0 && atStart) cell(r, c - 1).setFocus();
          break;
        case Qt::Key_Down:
          if (r < m_rows - 1) cell(r + 1, c).setFocus();
          break;
        case Qt::Key_Up:
          if (r > 0) cell(r - 1, c).setFocus();
          break;
        default: break;
      }
      return false;
    }
  }
  return DialogSurface::eventFilter(watched, event);
}

}  // namespace kiv

#include "moc_matrix_builder_dialog.cpp"
