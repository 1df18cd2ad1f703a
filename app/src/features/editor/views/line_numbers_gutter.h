#pragma once

#include <QPointer>
#include <QWidget>

namespace kiv {

class EditorTextField;

// The line numbers beside an editor: one number per row of the pane's grid, level with its text
// line, scrolled with the editor. Only the rows in view are painted.
class LineNumbersGutter : public QWidget {
  Q_OBJECT

 public:
  explicit LineNumbersGutter(EditorTextField& editor, QWidget* parent = nullptr);

  void setRows(int rowCount, int activeRow, bool showNumbers);
  int rowCount() const { return m_rowCount; }
  int activeRow() const { return m_activeRow; }
  bool showsNumbers() const { return m_showNumbers; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  QPointer<EditorTextField> m_editor;
  int m_rowCount = 1;
  int m_activeRow = 0;
  bool m_showNumbers = true;
};

}  // namespace kiv
