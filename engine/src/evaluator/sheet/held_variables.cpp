/*
 * Keeps a sorted list of variables, found by binary search and updated in place, by single moves
 * or by one merge. The constructor and apply do not sort what they are given: the order of their
 * arguments is what keeps the searches right.
 */
#include "kiv/engine/evaluator/sheet/held_variables.h"

#include <algorithm>

namespace kiv {
namespace {

// Gives the first item whose name is not less than `name`, which is also where a new item belongs;
// callers must still check for the end and for an equal name.
std::vector<HeldVariables::Item>::const_iterator held_at(const std::vector<HeldVariables::Item>& items,
                                                         std::string_view name) {
  return std::lower_bound(
      items.begin(), items.end(), name,
      [](const HeldVariables::Item& item, std::string_view key) { return item.name() < key; });
}

}  // namespace

HeldVariables::Item::Item(std::string_view name, std::string_view text) {
  both_.reserve(name.size() + 1 + text.size());
  both_.append(name).push_back('\0');
  both_.append(text);
}

HeldVariables::HeldVariables(const std::vector<DocumentVariable>& variables) {
  items_.reserve(variables.size());
  for (const DocumentVariable& variable : variables) items_.emplace_back(variable.name, variable.text);
}

const HeldVariables::Item* HeldVariables::find(std::string_view name) const {
  const auto held = held_at(items_, name);
  return held != items_.end() && held->name() == name ? &*held : nullptr;
}

void HeldVariables::apply(const std::vector<DocumentVariable>& bound,
                          const std::vector<std::string>& unbound) {
  // A text changed in place costs nothing; a name that comes or goes moves the names after it.
  std::vector<const DocumentVariable*> added;
  for (const DocumentVariable& variable : bound) {
    const auto held = held_at(items_, variable.name);
    if (held != items_.end() && held->name() == variable.name) {
      // The name stays the same, so the order holds and later searches in this loop remain right.
      items_[static_cast<size_t>(held - items_.begin())] = Item(variable.name, variable.text);
    } else {
      // Names come in the order of `bound`, so `added` is sorted too, as the merge needs.
      added.push_back(&variable);
    }
  }
  if (added.empty() && unbound.empty()) return;
  // A few are put in their places one by one; more, by merging the lists once.
  constexpr size_t kFewMoves = 16;
  // Ten names added and six unbound make 16 and go one by one; one more and the lists are merged.
  if (added.size() + unbound.size() <= kFewMoves) {
    for (const std::string& name : unbound) {
      const auto held = held_at(items_, name);
      // An unbound name that is not held is passed over.
      if (held != items_.end() && held->name() == name) items_.erase(held);
    }
    for (const DocumentVariable* variable : added)
      items_.insert(held_at(items_, variable->name), Item(variable->name, variable->text));
    return;
  }
  std::vector<Item> merged;
  merged.reserve(items_.size() + added.size());
  auto next_added = added.begin();
  auto next_unbound = unbound.begin();
  for (Item& item : items_) {
    // No name in `added` is held, so a strict comparison is enough to place it.
    for (; next_added != added.end() && (*next_added)->name < item.name(); ++next_added)
      merged.emplace_back((*next_added)->name, (*next_added)->text);
    while (next_unbound != unbound.end() && *next_unbound < item.name()) ++next_unbound;
    if (next_unbound != unbound.end() && *next_unbound == item.name()) continue;
    merged.push_back(std::move(item));
  }
  // What is left sorts after every held name; with no items held, this adds them all.
  for (; next_added != added.end(); ++next_added)
    merged.emplace_back((*next_added)->name, (*next_added)->text);
  items_ = std::move(merged);
}

}  // namespace kiv
