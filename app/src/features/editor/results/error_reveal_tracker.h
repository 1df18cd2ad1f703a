#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "kiv/app/core/services/single_shot_timer.h"
#include "kiv/app/features/editor/results/split_row.h"
#include "kiv/codec/block_list.h"

namespace kiv {

// When each row's error may show. An error on the line holding the caret stays hidden until
// kRevealDelay has passed without a further change of the line's source, error or caret state;
// on any other line it shows at once. Once shown it stays shown, also while the caret comes
// back and while edits keep the line in error, until the line leaves the error state.
class ErrorRevealTracker {
 public:
  using TimerFactory = std::function<std::unique_ptr<SingleShotTimer>()>;
  static constexpr std::chrono::milliseconds kRevealDelay{400};

  // onReveal(line index) runs when a hidden error becomes visible, so the column repaints.
  explicit ErrorRevealTracker(std::function<void(size_t)> onReveal,
                              TimerFactory makeTimer = makeQtSingleShotTimer);

  // Takes the row of line index at a rebuild; the reveal rules run again only when its error
  // flag, caret flag, source or error text changed.
  void update(size_t index, const SplitRow& row);
  // The same for a row neither in error nor holding the caret, without building its row: a row
  // never seen, or quiet since, stays as it is. A long sheet's first answer tells every row.
  void updateQuiet(size_t index);
  // Forgets the rows from count on (the text got shorter).
  void truncate(size_t count);
  // Rows [at, at + removed) gave way to `inserted` rows not yet known; the rows below keep their
  // states at their new places.
  void splice(size_t at, size_t removed, size_t inserted);
  bool showError(size_t index) const;

 private:
  struct RowState {
    bool isError = false;
    bool isActive = false;
    QString source;
    std::optional<QString> errorMessage;
    bool showError = false;
  };

  void reveal(size_t index);

  std::function<void(size_t)> m_onReveal;
  std::unique_ptr<SingleShotTimer> m_timer;
  std::optional<size_t> m_pending;  // the caret line the timer runs for
  // A pointer a row: most rows of a long sheet are never told apart from a quiet one. In blocks: a
  // line added or taken away moves the rows of its block, not every row below it.
  wire::BlockList<std::unique_ptr<RowState>> m_rows;
};

}  // namespace kiv
