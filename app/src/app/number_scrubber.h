#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

#include "kiv/app/features/writeback/number_scrub.h"

class QMouseEvent;

namespace kiv {

class DocumentController;
class EditorTextField;
class ScrubBadge;
enum class EditorPane;

// Number scrubbing in one editor: Alt and a press on or near a number, then a drag sideways,
// writes the number's new value into the line at every step (each step one edit of the document
// controller, evaluated like typing), while a badge by the pointer shows the value. The release
// ends it. While a scrub runs the text field does not see the drag, so no text gets selected.
// Many Linux window managers take Alt+drag to move windows; there the scrub needs the window
// manager's move key set to another modifier (Super, usually).
class NumberScrubber : public QObject {
  Q_OBJECT

 public:
  NumberScrubber(EditorTextField& editor, DocumentController& controller, EditorPane pane,
                 QObject* parent = nullptr);
  ~NumberScrubber() override;

  const std::optional<NumberScrubState>& state() const { return m_state; }
  const ScrubBadge& badge() const { return *m_badge; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool press(const QMouseEvent& event);
  void move(const QMouseEvent& event);
  void finish();
  // The line and caret column under a point of the viewport; none below the last line or above
  // the first.
  std::optional<std::pair<int, int>> lineAndColumnAt(QPointF point) const;
  void showBadge();
  // The editor while it is one: none once its destruction has begun, when only its widget part is
  // left and nothing of the editor may be called.
  EditorTextField* liveEditor() const;

  // Held as plain objects, so that holding them never takes a dying editor for an editor.
  QPointer<QObject> m_editor;
  QPointer<QObject> m_viewport;
  DocumentController& m_controller;
  EditorPane m_pane;
  ScrubBadge* m_badge;
  std::optional<NumberScrubState> m_state;
};

}  // namespace kiv
