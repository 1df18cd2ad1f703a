#pragma once

#include <cstddef>
#include <utility>

#include "kiv/engine/evaluator/sheet/line_blocks.h"

namespace kiv {

// The entries of the lines above the line being evaluated, as a list that may hold further entries
// past them: those of an earlier evaluation of the sheet that this one has not reached yet. An
// evaluation going on from the earlier one takes its list whole and only makes each entry it keeps
// visible, instead of moving every entry into a list of its own. Everything that reads the list sees
// the visible entries only; a copy holds only them. An entry's line number is its index plus one.
template <class Entry>
class EntriesAbove {
 public:
  using value_type = Entry;
  using Items = LineBlocks<Entry>;
  using iterator = typename Items::iterator;
  using const_iterator = typename Items::const_iterator;

  EntriesAbove() = default;
  EntriesAbove(const EntriesAbove& other) : shown_(other.shown_) { copy_shown(other); }
  EntriesAbove& operator=(const EntriesAbove& other) {
    if (this != &other) {
      items_.clear();
      shown_ = other.shown_;
      copy_shown(other);
    }
    return *this;
  }
  EntriesAbove(EntriesAbove&& other) noexcept
      : items_(std::move(other.items_)), shown_(std::exchange(other.shown_, 0)) {}
  EntriesAbove& operator=(EntriesAbove&& other) noexcept {
    items_ = std::move(other.items_);
    shown_ = std::exchange(other.shown_, 0);
    return *this;
  }

  size_t size() const { return shown_; }
  bool empty() const { return shown_ == 0; }
  iterator begin() { return items_.begin(); }
  iterator end() { return items_.position(shown_); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.position(shown_); }
  Entry& operator[](size_t i) { return items_[i]; }
  const Entry& operator[](size_t i) const { return items_[i]; }
  Entry& front() { return items_[0]; }
  const Entry& front() const { return items_[0]; }
  Entry& back() { return items_[shown_ - 1]; }
  const Entry& back() const { return items_[shown_ - 1]; }
  // The index of a visible entry.
  size_t index_of(const Entry& entry) const { return items_.index_of(entry); }

  // The blocks are made with room for this many entries.
  void reserve(size_t count) { items_.reserve(count); }
  void clear() {
    items_.clear();
    shown_ = 0;
  }
  // The next entry: it takes the place of the first entry not yet reached, if any.
  template <class... Args>
  Entry& emplace_back(Args&&... args) {
    if (shown_ < items_.size()) {
      Entry& entry = items_[shown_++];
      entry = Entry(std::forward<Args>(args)...);
      return entry;
    }
    ++shown_;
    return items_.emplace_back(std::forward<Args>(args)...);
  }
  void push_back(Entry entry) { emplace_back(std::move(entry)); }

  // Takes a list whose first `shown` entries are the lines above; the rest are to be reached.
  void adopt(Items&& items, size_t shown) {
    items_ = std::move(items);
    shown_ = shown;
  }
  // The first entry not yet reached becomes visible as it stands.
  Entry& show_next() { return items_[shown_++]; }
  // Every entry not yet reached becomes visible as it stands.
  void show_rest() { shown_ = items_.size(); }
  // The entries not yet reached.
  size_t ahead() const { return items_.size() - shown_; }
  // The whole list, to splice the entries not yet reached; the visible ones must stay as they are.
  Items& items() { return items_; }
  // Gives the list up, without the entries not reached.
  Items release() {
    items_.truncate(shown_);
    shown_ = 0;
    return std::move(items_);
  }

 private:
  void copy_shown(const EntriesAbove& other) {
    for (auto it = other.begin(); it != other.end(); ++it) items_.push_back(*it);
  }

  Items items_;
  size_t shown_ = 0;
};

}  // namespace kiv
