/*
 * Keeps undo and redo for each sheet as chains of text changes instead of copies of the text. The
 * newest step of each stack applies to the history's `text`, and an older one to the text its
 * newer neighbour gives. A sheet's new text therefore goes through rebase before steps are taken,
 * added or saved. Both record and step follow that path: rebase, change the stacks, then bound
 * them. Stored pages come in through install and go out through withHistory.
 */
#include "kiv/app/core/document/undo_history.h"

namespace kiv {
namespace {

// What a step costs in the budget: the text it holds, and a little for its place and length.
constexpr qsizetype kStepOverhead = 16;

// A step that only deletes holds no text and costs 16; one that puts back 100 characters costs
// 116.
qsizetype stepCost(const TextChange& edit) {
  return edit.inserted.size() + kStepOverhead;
}

// The texts of a stack's steps, oldest first, going back from text.
QStringList textsOf(const QList<TextChange>& stack, QString text) {
  QStringList texts;
  // Newest first, because a change applies only to the text of the step after it; prepending gives
  // the oldest-first order.
  for (qsizetype i = stack.size() - 1; i >= 0; --i) {
    text = stack.at(i).appliedTo(text);
    texts.prepend(text);
  }
  return texts;
}

// The changes between whole-text snapshots (oldest first) taken back from text.
QList<TextChange> editsOf(const QStringList& snapshots, const QString& text) {
  QList<TextChange> edits;
  // The newer neighbour of the snapshot in hand. For snapshots "" and "a" and text "ab", the loop
  // finds "ab" to "a", then "a" to "".
  const QString* after = &text;
  for (qsizetype i = snapshots.size() - 1; i >= 0; --i) {
    edits.prepend(TextChange::between(*after, snapshots.at(i)));
    after = &snapshots.at(i);
  }
  return edits;
}

}  // namespace

QStringList PageHistory::undoTexts() const {
  return textsOf(undoStack, text);
}

QStringList PageHistory::redoTexts() const {
  return textsOf(redoStack, text);
}

void UndoHistories::bound(PageHistory& history) {
  while (history.undoStack.size() > kMaxSnapshots) history.undoStack.removeFirst();
  while (history.redoStack.size() > kMaxSnapshots) history.redoStack.removeFirst();
  qsizetype chars = 0;
  for (const QList<TextChange>* stack : {&history.undoStack, &history.redoStack}) {
    for (const TextChange& edit : *stack) chars += stepCost(edit);
  }
  // Undo steps costing 1,500,016 and 1,000,016 come to 2,500,032, over the limit of 2,097,152, so
  // the older one goes. The last step of a stack stays even when it alone is over.
  for (QList<TextChange>* stack : {&history.undoStack, &history.redoStack}) {
    while (chars > kMaxHistoryChars && stack->size() > 1) chars -= stepCost(stack->takeFirst());
  }
}

void UndoHistories::rebase(PageHistory& history, const QString& text, KnownEnds known) {
  if (history.undoStack.isEmpty() && history.redoStack.isEmpty()) {
    history.text = text;
    return;
  }
  if (history.text == text) return;
  const TextChange change = TextChange::between(history.text, text, known);
  // Older steps apply to texts that have not changed, so only the newest of each stack is
  // rewritten. history.text must hold the old text until both are done.
  for (QList<TextChange>* stack : {&history.undoStack, &history.redoStack}) {
    if (!stack->isEmpty()) stack->last() = stack->last().rebased(history.text, change, text);
  }
  history.text = text;
}

PageHistory& UndoHistories::historyOf(const QString& pageId) {
  return m_histories[pageId];
}

const PageHistory* UndoHistories::find(const QString& pageId) const {
  const auto found = m_histories.constFind(pageId);
  return found == m_histories.constEnd() ? nullptr : &*found;
}

void UndoHistories::restart(const QString& pageId, const QString& text) {
  PageHistory history;
  history.text = text;
  m_histories.insert(pageId, history);
  m_lastSingleCharEditAt.remove(pageId);
}

void UndoHistories::install(const ScratchpadPage& page) {
  PageHistory history;
  history.text = page.content;
  history.undoStack = page.undoEdits.isEmpty() ? editsOf(page.undoStack, page.content) : page.undoEdits;
  history.redoStack = page.redoEdits.isEmpty() ? editsOf(page.redoStack, page.content) : page.redoEdits;
  bound(history);
  m_histories.insert(page.id, std::move(history));
}

std::optional<QString> UndoHistories::step(const QString& pageId, bool isUndo, const QString& current) {
  const auto found = m_histories.find(pageId);
  if (found == m_histories.end()) return std::nullopt;
  rebase(*found, current);
  QList<TextChange>& from = isUndo ? found->undoStack : found->redoStack;
  QList<TextChange>& to = isUndo ? found->redoStack : found->undoStack;
  if (from.isEmpty()) return std::nullopt;
  const TextChange back = from.takeLast();
  QString restored = back.appliedTo(current);
  // Worked out against current, the text being left: undoing "ab" to "a" leaves a redo step from
  // "a" to "ab".
  to.append(back.undoneFrom(current));
  found->text = restored;
  bound(*found);
  return restored;
}

ScratchpadPage UndoHistories::withHistory(const ScratchpadPage& page) const {
  const PageHistory* found = find(page.id);
  if (!found) return page;
  // A copy, so that saving a page leaves the live history as it was.
  PageHistory history = *found;
  rebase(history, page.content);
  ScratchpadPage copy = page;
  copy.undoEdits = history.undoStack;
  copy.redoEdits = history.redoStack;
  copy.undoStack.clear();
  copy.redoStack.clear();
  return copy;
}

void UndoHistories::record(const QString& pageId, const QString& previous, const std::optional<QString>& next,
                           const QDateTime& now, KnownEnds known) {
  PageHistory& history = historyOf(pageId);
  // Only the lengths are compared, so a deletion counts too, and so does replacing five characters
  // with six.
  const bool single = next && qAbs(next->size() - previous.size()) == 1;
  std::optional<QDateTime> last;
  if (single) {
    const auto found = m_lastSingleCharEditAt.constFind(pageId);
    if (found != m_lastSingleCharEditAt.constEnd()) last = *found;
    m_lastSingleCharEditAt.insert(pageId, now);
  } else {
    m_lastSingleCharEditAt.remove(pageId);
  }

  rebase(history, previous);
  // Each one-character edit renews the time: keys at 0, 500 and 1100 ms make one step, while a gap
  // of exactly 700 ms starts another. Within a run no step is added; the rebase below rewrites the
  // newest one, which still leads back to the text before the run.
  const bool startsStep =
      !last || last->msecsTo(now) >= kCoalesceWindow.count() || history.undoStack.isEmpty();
  if (startsStep) {
    // The text before this edit is already the newest step: keep the redo steps too.
    if (!history.undoStack.isEmpty() && history.undoStack.last().changesNothing()) return;
    // A step back to previous, as the text is now; the edit below makes it the way back from next.
    history.undoStack.append(TextChange{});
  }
  history.redoStack.clear();
  // history.text is previous now, which is what `known` compares next with.
  if (next) rebase(history, *next, known);
  bound(history);
}

}  // namespace kiv
