#include "kiv/app/core/document/undo_history.h"

namespace kiv {

void UndoHistories::bound(PageHistory& history) {
  while (history.undoStack.size() > kMaxSnapshots) history.undoStack.removeFirst();
  while (history.redoStack.size() > kMaxSnapshots) history.redoStack.removeFirst();
  qsizetype chars = 0;
  for (const QStringList* stack : {&history.undoStack, &history.redoStack}) {
    for (const QString& snapshot : *stack) chars += snapshot.size();
  }
  for (QStringList* stack : {&history.undoStack, &history.redoStack}) {
    while (chars > kMaxHistoryChars && stack->size() > 1) chars -= stack->takeFirst().size();
  }
}

PageHistory& UndoHistories::historyOf(const QString& pageId) {
  return m_histories[pageId];
}

const PageHistory* UndoHistories::find(const QString& pageId) const {
  const auto found = m_histories.constFind(pageId);
  return found == m_histories.constEnd() ? nullptr : &*found;
}

void UndoHistories::install(const QString& pageId, const QStringList& undoStack,
                            const QStringList& redoStack) {
  PageHistory history{undoStack, redoStack};
  bound(history);
  m_histories.insert(pageId, std::move(history));
}

std::optional<QString> UndoHistories::step(const QString& pageId, bool isUndo, const QString& current) {
  const auto found = m_histories.find(pageId);
  if (found == m_histories.end()) return std::nullopt;
  QStringList& from = isUndo ? found->undoStack : found->redoStack;
  QStringList& to = isUndo ? found->redoStack : found->undoStack;
  if (from.isEmpty()) return std::nullopt;
  QString restored = from.takeLast();
  to.append(current);
  bound(*found);
  return restored;
}

ScratchpadPage UndoHistories::withHistory(const ScratchpadPage& page) const {
  const PageHistory* history = find(page.id);
  if (!history) return page;
  ScratchpadPage copy = page;
  copy.undoStack = history->undoStack;
  copy.redoStack = history->redoStack;
  return copy;
}

void UndoHistories::record(const QString& pageId, const QString& previous, const std::optional<QString>& next,
                           const QDateTime& now) {
  PageHistory& history = historyOf(pageId);
  const bool single = next && qAbs(next->size() - previous.size()) == 1;
  std::optional<QDateTime> last;
  if (single) {
    const auto found = m_lastSingleCharEditAt.constFind(pageId);
    if (found != m_lastSingleCharEditAt.constEnd()) last = *found;
    m_lastSingleCharEditAt.insert(pageId, now);
  } else {
    m_lastSingleCharEditAt.remove(pageId);
  }

  const bool startsSnapshot =
      !last || last->msecsTo(now) >= kCoalesceWindow.count() || history.undoStack.isEmpty();
  if (startsSnapshot) {
    // The text before this edit is already the newest snapshot: keep the redo stack too.
    if (!history.undoStack.isEmpty() && history.undoStack.last() == previous) return;
    history.undoStack.append(previous);
  }
  history.redoStack.clear();
  bound(history);
}

}  // namespace kiv
