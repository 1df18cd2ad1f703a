#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kiv/engine/evaluator/evaluator.h"

namespace kiv {

// What an evaluation changed in the context it went on from: each name's binding from before the
// evaluation first wrote it (absent: unbound then). Putting those back gives the starting context
// again, so an evaluation can take a checkpoint's context over instead of copying it, and hand it
// back afterwards, at the cost of the names it wrote rather than of every name of the sheet.
class ContextJournal {
 public:
  // A journal of the writes of `owner` alone.
  explicit ContextJournal(const Evaluator& owner) : owner_(&owner) {}
  ContextJournal(const ContextJournal&) = delete;
  ContextJournal& operator=(const ContextJournal&) = delete;

  // Before `ev` writes the name (lower-cased).
  void before_variable_write(const Evaluator& ev, std::string_view lowered);
  void before_function_write(const Evaluator& ev, std::string_view lowered);

  // From now on the writes are noted in `inner` too, which thus journals from here on.
  void nest(ContextJournal& inner) { inner_ = &inner; }

  // The names written since the journal began, each once.
  std::vector<std::string> variables_written() const;

  // Puts every binding back as it was when the journal began, and forgets them.
  void undo(Evaluator& ev);

 private:
  const Evaluator* owner_;
  ContextJournal* inner_ = nullptr;
  std::vector<std::pair<std::string, std::optional<NameBinding>>> variables_;
  std::vector<std::pair<std::string, std::optional<UserFunction>>> functions_;
  NameMap<bool> seen_variables_;
  NameMap<bool> seen_functions_;
};

}  // namespace kiv
