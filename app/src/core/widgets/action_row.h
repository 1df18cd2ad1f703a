#pragma once

#include <QWidget>

class QGridLayout;

namespace kiv {

class FlowLayout;

// A dialog's row of actions: a leading group at the left and a trailing group at the right while
// both fit side by side; in a narrower dialog the trailing group moves to a line of its own under
// the leading one, still at the right, and a group that does not fit even its own line wraps its
// controls. No control is ever cut or squeezed below the size it asks for.
class ActionRow : public QWidget {
  Q_OBJECT

 public:
  // `spacing`: between controls, and between the groups and their lines.
  explicit ActionRow(QWidget* parent = nullptr, int spacing = 8);

  void addLeading(QWidget* control);
  void addTrailing(QWidget* control);
  // The trailing group sits under the leading one.
  bool isStacked() const { return m_stacked; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();

  QWidget* m_leading;
  QWidget* m_trailing;
  FlowLayout* m_leadingFlow;
  FlowLayout* m_trailingFlow;
  QGridLayout* m_grid;
  int m_spacing;
  bool m_stacked = false;
};

}  // namespace kiv
