#pragma once

#include <QWidget>

#include "kiv/app/core/services/editor_keys.h"
#include "kiv/app/features/editor/results/results_column.h"

class QTextDocument;

namespace kiv {

class EditorTextField;
class LineNumbersGutter;
class SplitDivider;
class MicroScrollbar;

// One pane of the split editor: the line-number gutter, the editor, the results divider and the
// results column, side by side on one grid. The editor's scroller moves all three, so line k,
// number k and result row k stay level.
class WorkspacePane : public QWidget {
  Q_OBJECT

 public:
  WorkspacePane(EditorPaneKind kind, QWidget* parent = nullptr);
  ~WorkspacePane() override;

  EditorPaneKind kind() const { return m_kind; }
  EditorTextField& editor() const { return *m_editor; }
  LineNumbersGutter& gutter() const { return *m_gutter; }
  ResultsColumn& resultsColumn() const { return *m_results; }
  SplitDivider& divider() const { return *m_divider; }

  void setDocument(QTextDocument* document);
  // The editor font size F; the grid's row height follows from it.
  void setFontSize(double fontSize);
  // `change`: how the lines stand to those shown before (see ResultsColumn::setResults).
  void setResults(ResultsColumn::LineResults lines, const ResultLinesChange& change = {});
  void setSplitRatio(double ratio);
  void setShowLineNumbers(bool show);
  void setWrapping(bool wrap);

  double fontSize() const { return m_fontSize; }
  double lineHeight() const;
  double splitRatio() const { return m_ratio; }
  // The width shared by gutter plus editor and the results column: the pane less its divider.
  double availableWidth() const;
  // Rows shown: the larger of the result count and the text's line count.
  int rowCount() const { return m_rowCount; }
  int activeLine() const { return m_activeLine; }

 signals:
  // The results divider moved the ratio to this value, or asked for the default back.
  void splitRatioDragged(double ratio);
  void splitRatioReset();
  void activeLineChanged(int line);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();
  void refreshRows(const ResultLinesChange& change = {});
  void onCaretMoved();
  void onBlockCountChanged();

  EditorPaneKind m_kind;
  EditorTextField* m_editor;
  LineNumbersGutter* m_gutter;
  ResultsColumn* m_results;
  SplitDivider* m_divider;
  MicroScrollbar* m_scrollbar = nullptr;
  ResultsColumn::LineResults m_lines;
  double m_fontSize = 14.5;
  double m_ratio = 0.6;
  bool m_showLineNumbers = true;
  int m_rowCount = 1;
  int m_activeLine = 0;
};

}  // namespace kiv
