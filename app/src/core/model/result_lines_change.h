#pragma once

#include <cstddef>
#include <vector>

namespace kiv {

// How the lines of a pane's newest result stand to those of the result it showed before, so that
// the views redo only what changed: every line, or a splice with a few changed lines.
struct ResultLinesChange {
  // Any line may differ (a result of another sheet, a whole answer of the engine).
  bool whole = true;
  // Lines [spliceAt, spliceAt + removed) of the result before gave way to lines
  // [spliceAt, spliceAt + inserted); the lines below moved by inserted - removed places.
  size_t spliceAt = 0;
  size_t removed = 0;
  size_t inserted = 0;
  // The lines of the newest result whose records differ from those of the same lines before, in
  // ascending order (the spliced-in lines among them). Lines that only moved are not listed.
  std::vector<size_t> changed;

  bool shifts() const { return inserted != removed; }
  // The place a line of the result before has in the newest one; none when it was spliced out.
  bool movedPlace(size_t before, size_t& now) const {
    if (before < spliceAt) {
      now = before;
      return true;
    }
    if (before < spliceAt + removed) return false;
    now = before - removed + inserted;
    return true;
  }
  // No line changed or moved.
  static ResultLinesChange none() {
    ResultLinesChange change;
    change.whole = false;
    return change;
  }
};

}  // namespace kiv
