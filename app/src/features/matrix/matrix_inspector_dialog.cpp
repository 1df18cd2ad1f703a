/*
 * Builds a read-only dialog that shows a matrix text as a table and copies it in four notations.
 * The constructor hands the text to a MatrixGridModel, which feeds both the table and the shape in
 * the caption. The LaTeX, NumPy and CSV copies parse the text anew on each click, and all four end
 * in copy, which fills the clipboard and shows a toast. show places the dialog in a ModalBarrier,
 * and close then goes through that barrier.
 */
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/widgets/action_row.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/features/matrix/matrix_bracket.h"
#include "kiv/app/features/matrix/matrix_grid_model.h"
#include "kiv/app/features/matrix/matrix_texts.h"

namespace kiv {

// The model is built from the member m_matrix, since the parameter has been moved from by then;
// m_matrix therefore has to stay declared before m_cells. As a child of the dialog, the model is
// deleted with it.
ExpandedMatrixDialog::ExpandedMatrixDialog(QString source, QString matrix, QWidget* parent,
                                           ShownSeparators shown)
    : DialogSurface(parent),
      m_source(std::move(source)),
      m_matrix(std::move(matrix)),
      m_shown(std::move(shown)),
      m_cells(new MatrixGridModel(m_matrix, this)) {
  setObjectName(QStringLiteral("matrixInspector"));
  setWindowTitle(QStringLiteral("2D Matrix Inspector"));
  setMaximumSize(620, 560);

  auto* layout = new QVBoxLayout(this);
  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  auto* title = new QLabel(QStringLiteral("2D Matrix Inspector"), this);
  title->setFont(AppTypography::current().title().font());
  // One line cut with an ellipsis to the dialog's width; the tooltip shows the whole source.
  auto* caption = new EllipsisLabel(this->caption(), this);
  caption->setObjectName(QStringLiteral("matrixCaption"));
  caption->setFixedToolTip(m_source.trimmed());
  titles->addWidget(title);
  titles->addWidget(caption);
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("✕"));
  connect(close, &QToolButton::clicked, this, [this] { this->close(); });
  header->addLayout(titles, 1);
  header->addWidget(close, 0, Qt::AlignTop);
  layout->addLayout(header);

  layout->addWidget(cellsView(), 1);

  auto* actions = new ActionRow(this);
  actions->setObjectName(QStringLiteral("matrixActions"));
  const std::pair<const char*, void (ExpandedMatrixDialog::*)()> copies[] = {
      {"Copy Kiv", &ExpandedMatrixDialog::copyKiv},
      {"Copy LaTeX", &ExpandedMatrixDialog::copyLatex},
      {"Copy NumPy", &ExpandedMatrixDialog::copyNumpy},
      {"Copy CSV", &ExpandedMatrixDialog::copyCsv}};
  for (const auto& [label, action] : copies) {
    // The init capture copies the member pointer into the lambda. The binding itself refers into
    // the local array, which is gone by the time a button is clicked.
    actions->addLeading(textButton(
        QString::fromUtf8(label), ButtonRole::text, [this, action = action] { (this->*action)(); }, this));
  }
  actions->addTrailing(textButton(
      QStringLiteral("Done"), ButtonRole::primary, [this] { this->close(); }, this));
  layout->addWidget(actions);
  // The panel takes the dialogs' surface colours and follows the theme, also while it is open; its
  // rounded surface paints the background itself.
  bindWindowTheme(*this, WindowSurface::secondary, [this, caption] {
    setAutoFillBackground(false);
    caption->setStyleSheet(QStringLiteral("color: %1").arg(cssColor(AppTokens::current().accent())));
  });
}

// The cells between their brackets, centred when they fit. The view draws the cells the model
// gives it for the rows in view, whatever the matrix's size; every cell has the width of the widest
// of the first rows', at least 54 px.
QWidget* ExpandedMatrixDialog::cellsView() {
  auto* area = new QWidget(this);
  auto* rows = new QVBoxLayout(area);
  rows->setContentsMargins(0, 0, 0, 0);
  auto* row = new QHBoxLayout();
  row->setSpacing(4);
  auto* view = new QTableView(area);
  view->setObjectName(QStringLiteral("matrixCells"));
  view->setModel(m_cells);
  view->setFont(QFont(AppTokens::current().fontFamilyMono(), 13));
  view->setFrameShape(QFrame::NoFrame);
  view->setShowGrid(false);
  view->setWordWrap(false);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::NoSelection);
  // Tab moves on to the dialog's buttons; the arrows and page keys scroll the cells.
  view->setTabKeyNavigation(false);
  view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view->horizontalHeader()->hide();
  view->verticalHeader()->hide();
  // Fixed sizes: the view never measures a row or a column it does not show.
  const QFontMetrics metrics(view->font());
  const int cellHeight = metrics.height() + 10;
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Lowers the header's own minimum so that it cannot force rows taller than cellHeight, which
  // gridHeight below counts on.
  view->verticalHeader()->setMinimumSectionSize(1);
  view->verticalHeader()->setDefaultSectionSize(cellHeight);
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->horizontalHeader()->setDefaultSectionSize(sampledCellWidth(metrics));
  const MatrixRows& cells = m_cells->rows();
  // The products are taken in 64 bits because a long matrix can exceed an int: 100,000,000 rows of
  // 25 px make 2,500,000,000. They are then capped at QWIDGETSIZE_MAX, the largest size a widget
  // accepts. As a maximum size, they keep the table of a small matrix no larger than its cells.
  const qint64 gridWidth = qint64{view->horizontalHeader()->defaultSectionSize()} * cells.widestRow();
  const qint64 gridHeight = qint64{cellHeight} * cells.rowCount();
  view->setMaximumSize(static_cast<int>(std::min<qint64>(gridWidth, QWIDGETSIZE_MAX)),
                       static_cast<int>(std::min<qint64>(gridHeight, QWIDGETSIZE_MAX)));
  // The brackets get 42 px a row between fixed limits: 3 rows give 126, 8 rows would give 336 and
  // are held at 320, and a matrix without rows still gets 42.
  const int bracketHeight = static_cast<int>(std::clamp<qint64>(42 * cells.rowCount(), 42, 320));
  row->addStretch(1);
  row->addWidget(new MatrixBracket(true, bracketHeight, area), 0, Qt::AlignVCenter);
  // With a stretch of 100 against 1 on either side, the table takes nearly all the room until it
  // reaches its maximum size; the outer stretches then share the rest equally, which centres it.
  row->addWidget(view, 100);
  row->addWidget(new MatrixBracket(false, bracketHeight, area), 0, Qt::AlignVCenter);
  row->addStretch(1);
  rows->addStretch(1);
  rows->addLayout(row, 100);
  rows->addStretch(1);
  return area;
}

// The widest text of the first rows' cells, padded; a sample, so a wide cell further down is cut
// with an ellipsis and shows whole in its tooltip.
int ExpandedMatrixDialog::sampledCellWidth(const QFontMetrics& metrics) const {
  // The limit counts cells, not rows: with 100 columns it covers 20 rows, and a single row of 5000
  // is measured only through its first 2000. The inner break leaves just that row; the outer
  // condition then ends the scan. Rows are split directly from MatrixRows here, so they neither
  // fill the model's cache nor count in rowsSplit.
  constexpr qsizetype kSampledCells = 2000;
  const MatrixRows& cells = m_cells->rows();
  int widest = 0;
  qsizetype sampled = 0;
  for (qsizetype r = 0; r < cells.rowCount() && sampled < kSampledCells; ++r) {
    for (const QString& cell : cells.cells(r)) {
      widest = std::max(widest, metrics.horizontalAdvance(cell));
      if (++sampled == kSampledCells) break;
    }
  }
  // A widest text of 30 px gives 46 and is raised to 54; one of 60 px gives 76.
  return std::max(54, widest + 16);
}

QPointer<ExpandedMatrixDialog> ExpandedMatrixDialog::show(QWidget* context, const QString& source,
                                                          const QString& matrix,
                                                          const ShownSeparators& shown) {
  auto* dialog = new ExpandedMatrixDialog(source, matrix, nullptr, shown);
  ModalBarrierOptions options;
  // The same limit as the constructor's setMaximumSize; change the two together.
  options.maxPanelSize = QSize(620, 560);
  if (!ModalBarrier::show(context, dialog, options)) return nullptr;
  return dialog;
}

// QWidget::close is not virtual, so a call through a QWidget pointer bypasses this method and its
// barrier. The cast looks at the direct parent only, and without a barrier there the dialog closes
// as a plain widget.
void ExpandedMatrixDialog::close() {
  if (auto* barrier = qobject_cast<ModalBarrier*>(parentWidget())) {
    barrier->close();
    return;
  }
  QWidget::close();
}

// The constructor calls this for its label, so m_source and m_cells must already be set in the
// initialiser list. A blank source leaves the shape alone, without the bullet. The shape takes its
// columns from the first row, whereas the table is as wide as the widest.
QString ExpandedMatrixDialog::caption() const {
  const MatrixRows& cells = m_cells->rows();
  const QString shape = matrixShapeLabel(cells.rowCount(), cells.firstRowCells());
  const QString source = m_source.trimmed();
  return source.isEmpty() ? shape : source + QStringLiteral(" • ") + shape;
}

void ExpandedMatrixDialog::copy(const QString& text, const QString& toast) {
  // An empty text leaves the clipboard as it was and shows no toast, so the message does not
  // announce a copy that was not made.
  if (text.isEmpty()) return;
  ClipboardService::copy(this, text);
  AppToast::show(this, toast);
}

void ExpandedMatrixDialog::copyKiv() {
  // The text goes out exactly as the dialog received it; m_shown plays no part here, unlike in the
  // other three copies.
  copy(m_matrix, QStringLiteral("Copied matrix code to clipboard"));
}

void ExpandedMatrixDialog::copyLatex() {
  // Parses m_matrix rather than reading the model, so the copy does not depend on how many rows
  // the view has fetched so far.
  copy(gridLatex(parseMatrixGrid(m_matrix), m_shown), QStringLiteral("Copied LaTeX bmatrix to clipboard"));
}

void ExpandedMatrixDialog::copyNumpy() {
  copy(gridNumpy(parseMatrixGrid(m_matrix), m_shown), QStringLiteral("Copied NumPy array to clipboard"));
}

void ExpandedMatrixDialog::copyCsv() {
  copy(gridCsv(parseMatrixGrid(m_matrix), m_shown), QStringLiteral("Copied CSV to clipboard"));
}

}  // namespace kiv

#include "moc_matrix_inspector_dialog.cpp"
