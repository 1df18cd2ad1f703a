#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "kiv/app/core/model/scratchpad_page.h"
#include "kiv/app/core/model/text_change.h"

namespace kiv {

// The undo and redo steps of one sheet, newest last. Each step is the change that turns the text of
// the step after it into its own; the newest steps of both stacks apply to `text`, the sheet's text
// as the history last saw it.
struct PageHistory {
  QList<TextChange> undoStack;
  QList<TextChange> redoStack;
  QString text;

  // The whole texts of the steps, oldest first.
  QStringList undoTexts() const;
  QStringList redoTexts() const;
};

// The undo histories of all sheets, keyed by page id. Edits are recorded here; a run of
// one-character edits less than kCoalesceWindow apart is one step.
//
// A sheet keeps at most kMaxSnapshots steps each way, and the changes its undo and redo steps hold
// come to at most kMaxHistoryChars characters: the oldest undo steps go first, then the farthest
// redo ones. The step nearest in each direction always stays. Steps are changes, not copies of the
// sheet, so a sheet of several megabytes keeps as many steps as a small one when its edits are small.
class UndoHistories {
 public:
  static constexpr int kMaxSnapshots = 100;
  static constexpr qsizetype kMaxHistoryChars = qsizetype{2} << 20;
  static constexpr std::chrono::milliseconds kCoalesceWindow{700};

  // Drops steps until the history keeps within the limits above.
  static void bound(PageHistory& history);
  // Expresses the newest steps for text, which the sheet has become since the history last saw it.
  // `known`: what the two texts are known to share at their ends.
  static void rebase(PageHistory& history, const QString& text, KnownEnds known = {});

  // The history of a sheet, created empty on first use.
  PageHistory& historyOf(const QString& pageId);
  const PageHistory* find(const QString& pageId) const;
  // Installs a sheet's stored steps, replacing any history it had: its changes, or the whole-text
  // snapshots an earlier version stored, cut down to the limits.
  void install(const ScratchpadPage& page);
  // Drops a sheet's steps: it starts again from text with none.
  void restart(const QString& pageId, const QString& text);

  // One undo (or redo) step of a sheet: takes the newest step off its undo (redo) stack and
  // pushes the way back to current onto the other one. None when there is nothing to step to.
  std::optional<QString> step(const QString& pageId, bool isUndo, const QString& current);

  // The sheet carrying its live steps when it has a history; unchanged otherwise.
  ScratchpadPage withHistory(const ScratchpadPage& page) const;

  // Records an edit from previous to next (no next: an edit of its own kind, like a clear). `known`:
  // what previous and next are known to share at their ends, so that a keystroke in a large sheet
  // compares only what it changed.
  void record(const QString& pageId, const QString& previous, const std::optional<QString>& next,
              const QDateTime& now, KnownEnds known = {});

 private:
  QHash<QString, PageHistory> m_histories;
  QHash<QString, QDateTime> m_lastSingleCharEditAt;
};

}  // namespace kiv
