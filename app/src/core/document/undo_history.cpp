#include "kiv/app/core/document/undo_history.h"

namespace kiv {

PageHistory& UndoHistories::historyOf(const QString& pageId) {
  return m_histories[pageId];
}

const PageHistory* UndoHistories::find(const QString& pageId) const {
  const auto found = m_histories.constFind(pageId);
  return found == m_histories.constEnd() ? nullptr : &*found;
}

void UndoHistories::install(const QString& pageId, const QStringList& undoStack,
                            const QStringList& redoStack) {
  m_histories.insert(pageId, PageHistory{undoStack, redoStack});
}

std::optional<QString> UndoHistories::step(const QString& pageId, bool isUndo, const QString& current) {
  const auto found = m_histories.find(pageId);
  if (found == m_histories.end()) return std::nullopt;
  QStringList& from = isUndo ? found->undoStack : found->redoStack;
  QStringList& to = isUndo ? found->redoStack : found->undoStack;
  if (from.isEmpty()) return std::nullopt;
  QString restored = from.takeLast();
  to.append(current);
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
    if (history.undoStack.size() > kMaxSnapshots) history.undoStack.removeFirst();
  }
  history.redoStack.clear();
}

}  // namespace kiv
