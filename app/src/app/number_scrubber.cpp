/*
 * Watches the mouse events of an editor's viewport and turns an Alt drag on a number into edits of
 * its line. A press finds the line and the number under the pointer and stores them as the scrub's
 * state; each move computes a new value from that state, writes it through the document controller
 * and updates the badge; a release, a lost button or a hidden viewport clears the state. The state
 * being set is what marks a scrub as running, and while it is set the mouse events are kept from
 * the editor.
 */
#include "kiv/app/app/number_scrubber.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/writeback/line_update.h"
#include "kiv/app/features/writeback/scrub_badge.h"

namespace kiv {

// The filter sits on the viewport because a scroll area's mouse events arrive there, and the badge
// is its child, so pointer positions need no conversion between the two.
NumberScrubber::NumberScrubber(EditorTextField& editor, DocumentController& controller, EditorPane pane,
                               QObject* parent)
    : QObject(parent),
      m_editor(&editor),
      m_viewport(editor.viewport()),
      m_controller(controller),
      m_pane(pane),
      m_badge(new ScrubBadge(editor.viewport())) {
  editor.viewport()->installEventFilter(this);
}

NumberScrubber::~NumberScrubber() {
  // The viewport may have been destroyed first, which the guarded pointer shows as null.
  if (m_viewport) m_viewport->removeEventFilter(this);
}

EditorTextField* NumberScrubber::liveEditor() const {
  // The meta-object of an object being destroyed is that of the class whose destructor runs.
  return qobject_cast<EditorTextField*>(m_editor.data());
}

bool NumberScrubber::eventFilter(QObject* watched, QEvent* event) {
  if (!m_viewport || watched != m_viewport) return false;
  if (!liveEditor()) {
    // The editor is going (its viewport goes after it): nothing is watched any more.
    watched->removeEventFilter(this);
    return false;
  }
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      const auto& mouse = static_cast<const QMouseEvent&>(*event);
      // A second button pressed during a scrub is swallowed, so the editor cannot move its caret
      // or start a selection.
      if (m_state) return true;
      // When no number is hit, press gives false and the click goes on to the editor as usual.
      return mouse.button() == Qt::LeftButton && (mouse.modifiers() & Qt::AltModifier) && press(mouse);
    }
    case QEvent::MouseMove:
      if (!m_state) return false;
      if (!(static_cast<const QMouseEvent*>(event)->buttons() & Qt::LeftButton)) {
        finish();  // the release went elsewhere
        return true;
      }
      move(static_cast<const QMouseEvent&>(*event));
      return true;
    case QEvent::MouseButtonRelease:
      if (!m_state) return false;
      finish();
      return true;
    case QEvent::Hide:
      // A hidden viewport may not get the release, so the scrub ends here; the event itself is
      // passed on.
      if (m_state) finish();
      return false;
    default: return false;
  }
}

std::optional<std::pair<int, int>> NumberScrubber::lineAndColumnAt(QPointF point) const {
  const EditorTextField* editor = liveEditor();
  if (!editor) return std::nullopt;
  const QTextCursor cursor = editor->cursorForPosition(point.toPoint());
  const QTextBlock block = cursor.block();
  if (!block.isValid()) return std::nullopt;
  // The field's layout knows where each line is, wrapped or scrolled; a point above the first
  // line or below the last is on no line.
  const QRectF box = editor->document()->documentLayout()->blockBoundingRect(block);
  // The layout's boxes are in document coordinates, so the scroll offset is added: a point at 30
  // with the editor scrolled by 200 is looked up at 230. The check is needed because
  // cursorForPosition gives the nearest place even for a point outside the text. The bottom edge
  // is excluded, so an edge shared by two lines belongs to the lower one.
  const double y = point.y() + editor->verticalScrollBar()->value();
  if (y < box.top() || y >= box.bottom()) return std::nullopt;
  return std::pair{block.blockNumber(), cursor.positionInBlock()};
}

bool NumberScrubber::press(const QMouseEvent& event) {
  const std::optional<std::pair<int, int>> at = lineAndColumnAt(event.position());
  if (!at) return false;
  const QStringList lines = m_controller.pane(m_pane).editor().text().split(QLatin1Char('\n'));
  // The line number comes from the field but the text from the controller, so the index is checked
  // against the controller's lines.
  if (at->first >= lines.size() || lines.at(at->first).isEmpty()) return false;
  const std::optional<ScrubTarget> target = NumberScrub::targetAt(lines.at(at->first), at->second);
  if (!target) return false;
  m_state = NumberScrubState{at->first,     *target,         target->end, event.position().x(),
                             target->value, event.position()};
  showBadge();
  return true;
}

void NumberScrubber::move(const QMouseEvent& event) {
  // Works on a copy, so the target stays valid while the edit runs. The value is worked out from
  // the number as pressed and the whole distance since then, not from the last step, so rounding
  // does not add up over a drag.
  NumberScrubState next = *m_state;
  const ScrubTarget& target = next.target;
  const double value = NumberScrub::valueAfter(target, event.position().x() - next.startX, event.modifiers());
  const QString text = NumberScrub::textFor(target, value);
  bool fits = true;
  updateEditorLine(m_controller, m_pane, next.line, [&](const QString& line) {
    // A line changed meanwhile so that the number's place is gone takes nothing.
    if (line.size() < target.start || line.size() < next.end) {
      fits = false;
      return line;
    }
    // Replaces only the number's current span. In "x = 10 m" the span is 4 to 6; writing 105 keeps
    // "x = " and " m" and moves the end to 7, so the next step replaces all three digits.
    return line.left(target.start) + text + line.mid(next.end);
  });
  next.pointer = event.position();
  if (fits) {
    next.end = target.start + static_cast<int>(text.size());
    next.currentValue = value;
  }
  m_state = next;
  showBadge();
}

// The value last written stays in the line, as each step was already an edit; nothing is put back.
void NumberScrubber::finish() {
  m_state.reset();
  m_badge->hide();
}

void NumberScrubber::showBadge() {
  const EditorTextField* editor = liveEditor();
  if (!m_state || !editor) return;
  // Uses the same formatting as the edit, so the badge matches the text last written to the line.
  const QString text = NumberScrub::textFor(m_state->target, m_state->currentValue);
  m_badge->showValue(text, m_state->pointer, editor->viewport()->width(), editor->fontSize());
}

}  // namespace kiv

#include "moc_number_scrubber.cpp"
