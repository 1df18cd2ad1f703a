#pragma once

#include <algorithm>
#include <string>
#include <vector>

// The variables of a sheet's answer as a list sorted by name (byte-wise), brought up to date by
// the names that changed instead of being written whole: what the engine keeps and what crosses
// the wire alike.

namespace kiv::wire {

// Brings `list`, sorted by name, to the entries of `bound` (names bound anew or to another text,
// sorted by name) and without the names of `unbound` (sorted). `Text` is the entry's text member.
// False, with `list` left as it was, when an unbound name is not in the list.
template <auto Text, class Entry>
bool apply_variable_changes(std::vector<Entry>& list, const std::vector<Entry>& bound,
                            const std::vector<std::string>& unbound) {
  const auto at = [&list](const std::string& name) {
    return std::lower_bound(list.begin(), list.end(), name,
                            [](const Entry& entry, const std::string& key) { return entry.name < key; });
  };
  for (const std::string& name : unbound) {
    const auto found = at(name);
    if (found == list.end() || found->name != name) return false;
  }
  // A text changed in place costs nothing; a name that comes or goes moves the names after it.
  size_t moves = unbound.size();
  for (const Entry& entry : bound) {
    const auto found = at(entry.name);
    if (found != list.end() && found->name == entry.name) {
      (*found).*Text = entry.*Text;
    } else {
      ++moves;
    }
  }
  if (moves == 0) return true;
  constexpr size_t kFewMoves = 16;
  if (moves <= kFewMoves) {
    for (const std::string& name : unbound) list.erase(at(name));
    for (const Entry& entry : bound) {
      const auto found = at(entry.name);
      if (found == list.end() || found->name != entry.name) list.insert(found, entry);
    }
    return true;
  }
  // Many: the lists merged in one pass.
  std::vector<Entry> merged;
  merged.reserve(list.size() + bound.size());
  auto next = bound.begin();
  auto gone = unbound.begin();
  for (Entry& entry : list) {
    for (; next != bound.end() && next->name < entry.name; ++next) merged.push_back(*next);
    if (next != bound.end() && next->name == entry.name) ++next;  // its text was set above
    while (gone != unbound.end() && *gone < entry.name) ++gone;
    if (gone != unbound.end() && *gone == entry.name) continue;
    merged.push_back(std::move(entry));
  }
  for (; next != bound.end(); ++next) merged.push_back(*next);
  list = std::move(merged);
  return true;
}

}  // namespace kiv::wire
