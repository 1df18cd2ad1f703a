/*
 * Searches and edits the text of one editor, reading it anew on each call and keeping no list of
 * matches. A caller finds ranges, selects one, and then has the selection replaced; replaceCurrent
 * tests the selected text against the query itself, so it does not depend on an earlier search.
 * Ranges are offsets into the text as it was searched, so those found before a replacement need
 * not fit the text after it.
 */
#include "kiv/app/core/document/find_replace_controller.h"

#include <algorithm>

#include "kiv/app/core/document/text_search.h"

namespace kiv {

FindReplaceController::FindReplaceController(EditorTextController& editor, std::function<void()> returnFocus,
                                             QObject* parent)
    : QObject(parent), m_editor(editor), m_returnFocus(std::move(returnFocus)) {}

void FindReplaceController::setBarVisible(bool visible) {
  if (visible == m_barVisible) return;
  m_barVisible = visible;
  emit barVisibleChanged(visible);
}

void FindReplaceController::close() {
  setBarVisible(false);
  if (m_returnFocus) m_returnFocus();
}

QList<TextRange> FindReplaceController::findMatches(const QString& query, bool caseSensitive) const {
  return findTextMatches(m_editor.text(), query, caseSensitive);
}

void FindReplaceController::selectMatch(const TextRange& range) {
  m_editor.setSelection(TextSelection::range(range.start, range.end));
}

bool FindReplaceController::replaceCurrent(const QString& query, const QString& replacement,
                                           bool caseSensitive) {
  const QString text = m_editor.text();
  const TextSelection selection = m_editor.selection();
  if (!selection.isValid() || selection.isCollapsed()) return false;
  // Both ends are held within the text because sliced requires a range that lies inside it.
  const int start = std::min(selection.start(), static_cast<int>(text.size()));
  const int end = std::min(selection.end(), static_cast<int>(text.size()));
  if (!textMatchesQuery(QStringView(text).sliced(start, end - start), query, caseSensitive)) return false;

  const QString replaced = text.left(start) + replacement + text.mid(end);
  const int caret = start + static_cast<int>(replacement.size());
  m_editor.setValue(replaced, TextSelection::collapsed(caret));
  // Matches that start before the caret are passed over, so the new text is not matched within
  // itself: replacing the first "a" of "a a" by "aa" puts the caret at 2, and the match selected
  // is the one at 3. With none further on, the caret stays collapsed.
  for (const TextRange& match : findTextMatches(replaced, query, caseSensitive)) {
    if (match.start >= caret) {
      selectMatch(match);
      break;
    }
  }
  return true;
}

int FindReplaceController::replaceAll(const QString& query, const QString& replacement, bool caseSensitive) {
  const QString text = m_editor.text();
  const QList<TextRange> matches = findTextMatches(text, query, caseSensitive);
  if (matches.isEmpty()) return 0;
  const QString replaced = replaceRanges(text, matches, replacement);
  // Text before the first match is unchanged, so its old start also holds in the new text.
  const int caret = std::clamp(matches.first().start + static_cast<int>(replacement.size()), 0,
                               static_cast<int>(replaced.size()));
  m_editor.setValue(replaced, TextSelection::collapsed(caret));
  return static_cast<int>(matches.size());
}

}  // namespace kiv

#include "moc_find_replace_controller.cpp"
