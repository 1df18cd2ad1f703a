#include "kiv/app/features/editor/results/error_reveal_tracker.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace kiv {

ErrorRevealTracker::ErrorRevealTracker(std::function<void(size_t)> onReveal, TimerFactory makeTimer)
    : m_onReveal(std::move(onReveal)), m_timer(makeTimer()) {}

void ErrorRevealTracker::update(size_t index, const SplitRow& row) {
  if (index >= m_rows.size()) m_rows.resize(index + 1);
  std::unique_ptr<RowState>& state = m_rows[index];
  const bool unchanged = state && state->isError == row.isError && state->isActive == row.isActive &&
                         state->source == row.source && state->errorMessage == row.errorMessage;
  if (unchanged) return;
  const bool wasShown = state && state->showError;
  state =
      std::make_unique<RowState>(RowState{row.isError, row.isActive, row.source, row.errorMessage, wasShown});

  const bool timerIsThisRow = m_pending == index;
  if (row.isError && row.isActive) {
    // The flag stays as it was: an error once revealed keeps showing through further edits.
    m_pending = index;
    m_timer->start(kRevealDelay, [this, index] { reveal(index); });
    return;
  }
  if (timerIsThisRow) {
    m_timer->stop();
    m_pending.reset();
  }
  state->showError = row.isError;
}

void ErrorRevealTracker::updateQuiet(size_t index) {
  // A row not known is as a quiet one: no error shown, and no wait for it running (the row a wait
  // runs for is known).
  if (index >= m_rows.size() || !m_rows[index]) return;
  const RowState& state = *m_rows[index];
  if (!state.isError && !state.isActive && state.source.isEmpty() && !state.errorMessage) return;
  SplitRow quiet;
  quiet.lineNumber = static_cast<int>(index) + 1;
  update(index, quiet);
}

void ErrorRevealTracker::truncate(size_t count) {
  if (count >= m_rows.size()) return;
  m_rows.resize(count);
  if (m_pending && *m_pending >= count) {
    m_timer->stop();
    m_pending.reset();
  }
}

void ErrorRevealTracker::splice(size_t at, size_t removed, size_t inserted) {
  if (at >= m_rows.size()) return;
  const size_t end = std::min(m_rows.size(), at + removed);
  if (end - at == inserted) {
    // A line edited in place: the rows below stay where they are.
    for (size_t i = at; i < end; ++i) m_rows[i].reset();
  } else {
    m_rows.erase(at, end);
    m_rows.insert(at, inserted);
  }
  if (!m_pending || *m_pending < at) return;
  m_timer->stop();
  const size_t pending = *std::exchange(m_pending, std::nullopt);
  if (pending < end) return;  // its row was spliced out
  // The caret row's wait goes on at its new place.
  const size_t moved = pending - (end - at) + inserted;
  m_pending = moved;
  m_timer->start(kRevealDelay, [this, moved] { reveal(moved); });
}

bool ErrorRevealTracker::showError(size_t index) const {
  return index < m_rows.size() && m_rows[index] && m_rows[index]->showError;
}

void ErrorRevealTracker::reveal(size_t index) {
  m_pending.reset();
  if (index >= m_rows.size() || !m_rows[index]) return;
  m_rows[index]->showError = true;
  if (m_onReveal) m_onReveal(index);
}

}  // namespace kiv
