#pragma once

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/matrix/matrix_texts.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace kiv {

class EllipsisLabel;
class MatrixBracket;

enum class MatrixPreset { custom, zeros, ones, identity, diagonal, sequential, randomInt, randomFloat };
QString matrixPresetLabel(MatrixPreset preset);

// The matrix builder: a grid of up to 8 × 8 cell texts with presets, its determinant, trace and
// sheet text live, and actions that insert the text at the caret, open it as a new sheet, or copy
// it (as sheet text or LaTeX). It never calls the engine and never touches the document itself:
// the caller's callbacks do.
class MatrixBuilderDialog : public DialogSurface {
  Q_OBJECT

 public:
  using NewPage = std::function<void(const QString& title, const QString& content)>;
  using Insert = std::function<void(const QString& text)>;
  static constexpr int kMaxSize = 8;

  MatrixBuilderDialog(NewPage onNewPage, Insert onInsert, QWidget* parent = nullptr);

  // Opens the builder with the name "A" and a 2 × 2 identity as a dialog of the window of context;
  // none without a window.
  static QPointer<MatrixBuilderDialog> show(QWidget* context, NewPage onNewPage, Insert onInsert);

  int rows() const { return m_rows; }
  int columns() const { return m_cols; }
  MatrixPreset preset() const { return m_preset; }
  MatrixGrid cells() const;
  QLineEdit& cell(int row, int column) const;
  QLineEdit& nameField() const { return *m_name; }
  std::optional<double> determinant() const { return builderDeterminant(cells()); }
  std::optional<double> trace() const { return builderTrace(cells()); }
  QString sheetText() const;
  QString latexText() const { return builderLatex(cells()); }
  QString pageTitle() const;
  QString infoBadgeText() const;
  QString determinantText() const;  // empty without one
  QString traceText() const;
  bool determinantIsSingular() const;
  // The sheet text the dialog closed with; none when dismissed.
  const std::optional<QString>& result() const { return m_result; }

  void resizeGrid(int rows, int columns);
  void applyPreset(MatrixPreset preset);
  void insertMatrix();
  void newMatrixPage();
  void copyCode();
  void copyLatex();
  // Closes the dialog: its barrier when it is shown in one.
  void close();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildGridWidgets();
  void refresh();
  void fitSizeBarHeight();
  void onCellEdited();
  QLineEdit* makeCell(const QString& text);

  NewPage m_onNewPage;
  Insert m_onInsert;
  QLineEdit* m_name = nullptr;
  int m_rows = 2;
  int m_cols = 2;
  std::vector<std::vector<QLineEdit*>> m_cells;
  MatrixPreset m_preset = MatrixPreset::custom;
  bool m_settingCells = false;
  std::optional<QString> m_result;

  QWidget* m_gridArea = nullptr;
  QGridLayout* m_grid = nullptr;
  MatrixBracket* m_leftBracket = nullptr;
  MatrixBracket* m_rightBracket = nullptr;
  QLabel* m_rowsLabel = nullptr;
  QLabel* m_colsLabel = nullptr;
  QPushButton* m_rowsMinus = nullptr;
  QPushButton* m_rowsPlus = nullptr;
  QPushButton* m_colsMinus = nullptr;
  QPushButton* m_colsPlus = nullptr;
  std::vector<std::pair<std::pair<int, int>, QPushButton*>> m_sizeChips;
  std::vector<std::pair<MatrixPreset, QPushButton*>> m_presetChips;
  QLabel* m_badge = nullptr;
  QLabel* m_det = nullptr;
  QLabel* m_trace = nullptr;
  EllipsisLabel* m_code = nullptr;
  QScrollArea* m_sizeBarScroll = nullptr;
};

}  // namespace kiv
