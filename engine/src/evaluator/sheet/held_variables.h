#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/evaluator/sheet/document.h"

namespace kiv {

// A sheet's variables as its memo keeps them between evaluations, sorted by name byte-wise: each
// name and its display text in one string (the name, a zero byte, the text). A long sheet binds a
// name on nearly every line, and most names and texts are short: together they fit in the string's
// own room, where apart they took two.
class HeldVariables {
 public:
  class Item {
   public:
    Item(std::string_view name, std::string_view text);
    std::string_view name() const { return std::string_view(both_).substr(0, name_size()); }
    std::string_view text() const { return std::string_view(both_).substr(name_size() + 1); }

   private:
    // A name never holds a zero byte; a text may.
    size_t name_size() const { return both_.find('\0'); }
    std::string both_;
  };

  HeldVariables() = default;
  // From `variables`, sorted by name byte-wise.
  explicit HeldVariables(const std::vector<DocumentVariable>& variables);
  explicit HeldVariables(std::vector<Item> sorted) : items_(std::move(sorted)) {}

  const std::vector<Item>& items() const { return items_; }
  size_t size() const { return items_.size(); }
  // The held item of this name; none when it is not held.
  const Item* find(std::string_view name) const;
  // Rebinds the names of `bound` (sorted by name) to their texts and lets go of `unbound` (sorted).
  void apply(const std::vector<DocumentVariable>& bound, const std::vector<std::string>& unbound);

 private:
  std::vector<Item> items_;
};

}  // namespace kiv
