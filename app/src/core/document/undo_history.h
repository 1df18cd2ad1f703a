#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "kiv/app/core/model/scratchpad_page.h"

namespace kiv {

// The undo and redo snapshots of one sheet: whole texts, newest last.
struct PageHistory {
  QStringList undoStack;
  QStringList redoStack;
};

// The undo histories of all sheets, keyed by page id. Edits are recorded here; a run of
// one-character edits less than kCoalesceWindow apart is one snapshot.
//
// A sheet keeps at most kMaxSnapshots snapshots, and its undo and redo snapshots together hold at
// most kMaxHistoryChars characters: the oldest undo snapshots go first, then the farthest redo ones.
// The step nearest in each direction always stays, so even a very large sheet can undo its last
// change, while the stored workspace costs about the size of its sheets rather than a hundred times
// it.
class UndoHistories {
 public:
  static constexpr int kMaxSnapshots = 100;
  static constexpr qsizetype kMaxHistoryChars = qsizetype{2} << 20;
  static constexpr std::chrono::milliseconds kCoalesceWindow{700};

  // Drops snapshots until the history keeps within the limits above.
  static void bound(PageHistory& history);

  // The history of a sheet, created empty on first use.
  PageHistory& historyOf(const QString& pageId);
  const PageHistory* find(const QString& pageId) const;
  // Installs a sheet's stored stacks, replacing any history it had; stacks stored by an earlier
  // version beyond the limits are cut down to them.
  void install(const QString& pageId, const QStringList& undoStack, const QStringList& redoStack);

  // One undo (or redo) step of a sheet: takes the newest snapshot off its undo (redo) stack and
  // pushes current onto the other one. None when there is nothing to step to.
  std::optional<QString> step(const QString& pageId, bool isUndo, const QString& current);

  // The sheet carrying its live stacks when it has a history; unchanged otherwise.
  ScratchpadPage withHistory(const ScratchpadPage& page) const;

  // Records an edit from previous to next (no next: an edit of its own kind, like a clear).
  void record(const QString& pageId, const QString& previous, const std::optional<QString>& next,
              const QDateTime& now);

 private:
  QHash<QString, PageHistory> m_histories;
  QHash<QString, QDateTime> m_lastSingleCharEditAt;
};

}  // namespace kiv
