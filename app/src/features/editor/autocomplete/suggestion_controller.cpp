/*
 * Turns text, caret and scroll changes of the main editor into a suggestion list, and keys or
 * clicks on that list into edits. onEditorTextChanged finds the word at the caret, asks the name
 * index and the service for candidates and hands the outcome to publish, which stores it in
 * m_state and shows or hides the overlay. handleKey and the overlay's callback work from that
 * stored state and end in apply or dismissWord. followText has to see a new text before sheetNames
 * is asked about it, since sheetNames itself does not compare text revisions.
 */
#include "kiv/app/features/editor/autocomplete/suggestion_controller.h"

#include <QKeyEvent>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>

#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/features/editor/autocomplete/autocomplete_overlay.h"
#include "kiv/app/features/editor/views/editor_text_field.h"

namespace kiv {
namespace {

// The word starts its line and the line reads "word(…) =", with the "(" about to be typed after
// the word or already there.
bool namesDefinition(const QString& text, const PrefixInfo& prefix) {
  // The prefix may have been taken from an earlier text, so both ends are forced into this one,
  // with end never before start.
  const int start = std::clamp<int>(prefix.start, 0, text.size());
  const int end = std::clamp<int>(prefix.end, start, text.size());
  // Start 0 is handled apart because lastIndexOf reads a start position of -1 as the last
  // character. With no line feed before the word the search gives -1, and the 1 added makes that
  // offset 0.
  const int lineStart = start == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), start - 1) + 1;
  if (!QStringView(text).mid(lineStart, start - lineStart).trimmed().isEmpty()) return false;
  const int lineEnd = [&] {
    const qsizetype feed = text.indexOf(QLatin1Char('\n'), end);
    return feed < 0 ? static_cast<int>(text.size()) : static_cast<int>(feed);
  }();
  QString rest = text.mid(end, lineEnd - end);
  // Lets one pattern serve both cases: for "p" before "(n) = n^2" the rest stays as it is, and for
  // "p" before "n) = n^2" the missing "(" is put in front. A plain "p = 3" becomes "( = 3", which
  // has no ")" and does not match.
  if (!rest.trimmed().startsWith(QLatin1Char('('))) rest.prepend(QLatin1Char('('));
  // The lookahead keeps a comparison such as "p(n) == 4" from counting as a definition.
  // Parentheses or "=" inside the parameter list also rule it out.
  static const QRegularExpression head(QStringLiteral("^\\s*\\([^()=]*\\)\\s*=(?!=)"));
  return head.match(rest).hasMatch();
}

}  // namespace

SuggestionController::SuggestionController(DocumentController& controller, EditorTextField& editor,
                                           QObject* parent)
    : QObject(parent),
      m_controller(controller),
      m_editor(&editor),
      m_service(std::make_unique<AutocompleteService>()),
      m_overlay(new AutocompleteOverlayWidget(&editor)) {
  // The prefix is read when the choice is made, not when the callback is set, so it belongs to the
  // list then on show.
  m_overlay->setOnSelect([this](const AutocompleteItem& item) {
    if (m_state.prefix) apply(item, *m_state.prefix);
  });
  editor.setSuggestionKeys([this](QKeyEvent& event) { return handleKey(event); });
  connect(&controller.pane(EditorPane::Main).editor(), &EditorTextController::changed, this,
          &SuggestionController::onEditorTextChanged);
  // Scrolling moves the word under an open list, so the list is placed again. A closed list stays
  // closed.
  connect(&editor, &EditorTextField::scrolled, this, [this] {
    if (m_state.visible) onEditorTextChanged();
  });
  // Starting from the current revision keeps a first caret move from being taken for an edit and
  // opening the list.
  m_lastRevision = controller.pane(EditorPane::Main).editor().textRevision();
}

SuggestionController::~SuggestionController() {
  // The key hook captures this object, so it must be taken off an editor that lives on. The
  // guarded pointer is null when the editor went first.
  if (m_editor) m_editor->setSuggestionKeys({});
}

void SuggestionController::setSources(AutocompleteSources sources) {
  m_service = std::make_unique<AutocompleteService>(std::move(sources));
}

// The state is stored before anything is shown or hidden, because handleKey judges by m_state
// whether the list is open.
void SuggestionController::publish(const AutocompleteViewState& state) {
  m_state = state;
  if (!state.visible || state.items.isEmpty() || !state.prefix) {
    m_overlay->hide();
    return;
  }
  const double editorWidth = m_editor ? m_editor->width() : 0;
  // Keeps 12 free on the left and 360 for the list: in a field 800 wide, a left of 700 becomes
  // 440. The inner max keeps the upper bound from falling below 12 in a field narrower than 372,
  // where clamp would have no valid range.
  const double left = std::clamp(state.left, 12.0, std::max(12.0, editorWidth - 360));
  // The items go in before the height is read below, as the placement depends on the list now
  // shown.
  m_overlay->show(state.items, state.selectedIndex, state.prefix->text);
  // Under the line when the list fits above the field's bottom edge (the status bar lies beyond
  // it); otherwise above the line, when there is more room there.
  double top = state.top;
  const double fieldHeight = m_editor ? m_editor->height() : 0;
  const double roomBelow = fieldHeight - state.top;
  const double roomAbove = m_lineTop - 4;
  // With a field height of 600, a top of 500, a line top of 475 and a list 200 high, 100 is free
  // below and 471 above, so the list starts at 271.
  if (m_overlay->height() > roomBelow && roomAbove > roomBelow)
    top = std::max(0.0, roomAbove - m_overlay->height());
  m_overlay->move(qRound(left), qRound(top));
}

void SuggestionController::hide() {
  if (m_state.visible) publish(AutocompleteViewState{});
}

void SuggestionController::onEditorTextChanged() {
  if (!m_editor) return;
  EditorTextController& editor = m_controller.pane(EditorPane::Main).editor();
  const QString text = editor.text();
  // Comes before every return that follows, so that edits made without a list are still taken in
  // one at a time. A skipped revision would cost a reading of the whole text.
  followText(editor);
  const bool textChanged = editor.textRevision() != m_lastRevision;
  m_lastRevision = editor.textRevision();
  const TextSelection selection = editor.selection();
  std::optional<PrefixInfo> prefix;
  if (selection.isValid() && selection.isCollapsed())
    prefix = AutocompleteService::getPrefixAtCursor(text, selection.base);
  // Leaving the word forgets its dismissal, so coming back and typing in it can open the list
  // again.
  if (!prefix || prefix->text.isEmpty()) {
    m_dismissed = false;
    m_dismissedStart = -1;
    m_lastPrefix.clear();
    hide();
    return;
  }
  if (prefix->start != m_dismissedStart) m_dismissed = false;
  const std::optional<int> shownStart =
      m_state.visible && m_state.prefix ? std::optional<int>(m_state.prefix->start) : std::nullopt;
  // An edit may open the list, while a caret move or scroll can only keep it open on the word it
  // already belongs to.
  if (m_dismissed || !(textChanged || shownStart == prefix->start) ||
      !AutocompleteService::shouldSuggestAt(text, prefix->start)) {
    hide();
    return;
  }
  // A changed word puts the selection back on the first item and clears m_navigated, so Enter ends
  // the line again until an arrow key is used.
  if (prefix->text != m_lastPrefix) {
    m_lastPrefix = prefix->text;
    m_selectedIndex = 0;
    m_navigated = false;
  }
  const QList<AutocompleteItem> items = AutocompleteService::filterCandidates(
      m_service->candidatesFor(prefix->text, sheetNames(text)), prefix->text);
  if (items.isEmpty()) {
    hide();
    return;
  }
  // Under the start of the word: 4 below its line, in the field's coordinates.
  const int anchor = std::clamp<int>(prefix->start, 0, text.size());
  const QRect caret = m_editor->caretRectAt(anchor);
  const QPoint origin = m_editor->viewport()->geometry().topLeft();
  AutocompleteViewState state;
  state.visible = true;
  state.items = items;
  // The same word can get fewer items after a new evaluation, so the old selection may lie past
  // the end. The list is not empty here, which keeps the upper bound at 0 or more.
  m_selectedIndex = std::clamp(m_selectedIndex, 0, static_cast<int>(items.size()) - 1);
  state.selectedIndex = m_selectedIndex;
  state.prefix = prefix;
  state.left = origin.x() + caret.left();
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the row below
  // before the gap of 4.
  state.top = origin.y() + caret.bottom() + 1 + 4;
  // Must be set before publish, which reads it to work out the room above the line.
  m_lineTop = origin.y() + caret.top();
  publish(state);
}

void SuggestionController::followText(const EditorTextController& editor) {
  const uint64_t revision = editor.textRevision();
  if (revision == m_namesRevision) return;
  // Only a single step can be followed: from revision 7 to 8 the splice is applied, from 7 to 9
  // the index goes stale. Once stale, later splices are passed over until sheetNames reads the
  // whole text.
  if (!m_namesStale && revision == m_namesRevision + 1 && editor.lastSplice())
    m_names.spliceText(editor.text(), *editor.lastSplice());
  else
    m_namesStale = true;
  m_namesRevision = revision;
}

const SheetNameIndex& SuggestionController::sheetNames(const QString& text) {
  if (m_namesStale) {
    m_names.resetText(text);
    m_namesStale = false;
  }
  const PaneSession& pane = m_controller.pane(EditorPane::Main);
  const std::shared_ptr<const DocumentEvaluationResultDto>& result = pane.result();
  // The stored addresses serve for comparison alone. The revision also catches variables that
  // changed within the same result object, and a missing result empties the index's variables.
  if (m_variablesPane != &pane || m_variablesResult != result.get() ||
      m_variablesRevision != pane.variablesRevision()) {
    m_names.setVariables(result ? result->variables : std::vector<VariableDto>{});
    m_variablesPane = &pane;
    m_variablesResult = result.get();
    m_variablesRevision = pane.variablesRevision();
  }
  return m_names;
}

void SuggestionController::dismissWord() {
  m_dismissed = true;
  // The start has to be read before hide, which replaces m_state and with it the prefix.
  m_dismissedStart = m_state.prefix ? m_state.prefix->start : -1;
  hide();
}

bool SuggestionController::handleKey(QKeyEvent& event) {
  if (!m_state.visible || m_state.items.isEmpty() || event.isAutoRepeat()) return false;
  const int count = static_cast<int>(m_state.items.size());
  // Item and prefix are copied because apply and dismissWord replace m_state while they run.
  const AutocompleteItem selected = m_state.items.at(std::clamp(m_state.selectedIndex, 0, count - 1));
  const std::optional<PrefixInfo> prefix = m_state.prefix;
  const int key = event.key();
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    // Enter takes a suggestion only once the user moved into the list; otherwise it ends the line,
    // so a word that happens to start a suggestion ("min" of "45min") is not turned into a call.
    if (prefix && m_navigated && prefix->text.toLower() != selected.insertText.toLower()) {
      apply(selected, *prefix);
      return true;
    }
    // The key is not taken, so the editor still adds its line break, now with the list closed.
    dismissWord();
    return false;
  }
  if (key == Qt::Key_Tab && !(event.modifiers() & Qt::ControlModifier)) {
    if (prefix) apply(selected, *prefix);
    return true;
  }
  // The typed text decides, since "(" sits on different keys in different keyboard layouts. The
  // key code counts only for an event without text.
  const bool parenthesis =
      event.text() == QLatin1String("(") || (event.text().isEmpty() && key == Qt::Key_ParenLeft);
  if (!parenthesis) {
    switch (key) {
      case Qt::Key_Down:
        m_selectedIndex = (m_state.selectedIndex + 1) % count;
        m_navigated = true;
        publish(m_state.withSelectedIndex(m_selectedIndex));
        return true;
      case Qt::Key_Up:
        // Adding count first keeps the value from going negative: with 5 items, Up from 0 gives (0
        // + 5 - 1) % 5 = 4.
        m_selectedIndex = (m_state.selectedIndex + count - 1) % count;
        m_navigated = true;
        publish(m_state.withSelectedIndex(m_selectedIndex));
        return true;
      case Qt::Key_Escape: dismissWord(); return true;
      default: return false;
    }
  }
  // "(" takes a function only once the user moved into the list, and never where the word names a
  // definition: "p(n) = n^2" and "lo(x) = x" keep the names typed. Otherwise the list closes and the
  // parenthesis goes after what was typed.
  const QString text = m_controller.pane(EditorPane::Main).editor().text();
  if (selected.type == AutocompleteType::function && prefix && m_navigated &&
      !namesDefinition(text, *prefix)) {
    apply(selected, *prefix);
    return true;
  }
  dismissWord();
  return false;
}

void SuggestionController::apply(const AutocompleteItem& item, const PrefixInfo& prefix) {
  if (!m_editor) return;
  const QString text = m_controller.pane(EditorPane::Main).editor().text();
  const auto [caret, insert] = AutocompleteService::resolveInsertion(text, item, prefix);
  const int start = std::clamp<int>(prefix.start, 0, text.size());
  const int end = std::clamp<int>(prefix.end, start, text.size());
  // The length after the edit bounds the caret: a text of 10 with 2 to 4 replaced by 6 characters
  // gives 14.
  const int newLength = static_cast<int>(text.size()) - (end - start) + static_cast<int>(insert.size());
  // Set before the edit, because the edit changes the text and onEditorTextChanged would otherwise
  // open the list again on the word just inserted.
  m_dismissed = true;
  m_dismissedStart = prefix.start;
  m_editor->setFocus();
  m_editor->applyEdit(
      TextEdit{start, end, insert, TextSelection::collapsed(std::clamp(caret, 0, newLength))});
  hide();
}

}  // namespace kiv

#include "moc_suggestion_controller.cpp"
