#include "kiv/app/features/matrix/matrix_inspector_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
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
#include "kiv/app/features/matrix/matrix_texts.h"

namespace kiv {

ExpandedMatrixDialog::ExpandedMatrixDialog(QString source, QString matrix, QWidget* parent,
                                           ShownSeparators shown)
    : DialogSurface(parent),
      m_source(std::move(source)),
      m_matrix(std::move(matrix)),
      m_shown(std::move(shown)) {
  setObjectName(QStringLiteral("matrixInspector"));
  setWindowTitle(QStringLiteral("2D Matrix Inspector"));
  setMaximumSize(620, 560);
  const AppTokens tokens = AppTokens::current();
  const MatrixGrid grid = parseMatrixGrid(m_matrix);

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

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setAlignment(Qt::AlignCenter);
  auto* area = new QWidget(scroll);
  auto* row = new QHBoxLayout(area);
  const int bracketHeight = std::clamp(42 * static_cast<int>(grid.size()), 42, 320);
  row->addWidget(new MatrixBracket(true, bracketHeight, area));
  auto* cells = new QGridLayout();
  cells->setObjectName(QStringLiteral("matrixCells"));
  cells->setSpacing(4);
  for (size_t r = 0; r < grid.size(); ++r) {
    for (qsizetype c = 0; c < grid[r].size(); ++c) {
      auto* cell = new QLabel(grid[r][c], area);
      cell->setAlignment(Qt::AlignCenter);
      cell->setMinimumWidth(54);
      cell->setFont(QFont(tokens.fontFamilyMono(), 13));
      cells->addWidget(cell, static_cast<int>(r), static_cast<int>(c));
    }
  }
  row->addLayout(cells);
  row->addWidget(new MatrixBracket(false, bracketHeight, area));
  scroll->setWidget(area);
  layout->addWidget(scroll, 1);

  auto* actions = new ActionRow(this);
  actions->setObjectName(QStringLiteral("matrixActions"));
  const std::pair<const char*, void (ExpandedMatrixDialog::*)()> copies[] = {
      {"Copy Kiv", &ExpandedMatrixDialog::copyKiv},
      {"Copy LaTeX", &ExpandedMatrixDialog::copyLatex},
      {"Copy NumPy", &ExpandedMatrixDialog::copyNumpy},
      {"Copy CSV", &ExpandedMatrixDialog::copyCsv}};
  for (const auto& [label, action] : copies) {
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

QPointer<ExpandedMatrixDialog> ExpandedMatrixDialog::show(QWidget* context, const QString& source,
                                                          const QString& matrix,
                                                          const ShownSeparators& shown) {
  auto* dialog = new ExpandedMatrixDialog(source, matrix, nullptr, shown);
  ModalBarrierOptions options;
  options.maxPanelSize = QSize(620, 560);
  if (!ModalBarrier::show(context, dialog, options)) return nullptr;
  return dialog;
}

void ExpandedMatrixDialog::close() {
  if (auto* barrier = qobject_cast<ModalBarrier*>(parentWidget())) {
    barrier->close();
    return;
  }
  QWidget::close();
}

QString ExpandedMatrixDialog::caption() const {
  const QString shape = matrixShapeLabel(parseMatrixGrid(m_matrix));
  const QString source = m_source.trimmed();
  return source.isEmpty() ? shape : source + QStringLiteral(" • ") + shape;
}

void ExpandedMatrixDialog::copy(const QString& text, const QString& toast) {
  if (text.isEmpty()) return;
  ClipboardService::copy(this, text);
  AppToast::show(this, toast);
}

void ExpandedMatrixDialog::copyKiv() {
  copy(m_matrix, QStringLiteral("Copied matrix code to clipboard"));
}

void ExpandedMatrixDialog::copyLatex() {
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
