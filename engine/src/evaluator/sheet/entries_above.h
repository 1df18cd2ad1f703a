#pragma once

#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

#include "kiv/codec/list_room.h"

namespace kiv {

// The entries of the lines above the line being evaluated, as a list that may hold further entries
// past them: those of an earlier evaluation of the sheet that this one has not reached yet. An
// evaluation going on from the earlier one takes its list whole and only makes each entry it keeps
// visible, instead of moving every entry into a list of its own. Everything that reads the list sees
// the visible entries only; a copy holds only them.
template <class Entry>
class EntriesAbove {
 public:
  using value_type = Entry;
  using iterator = typename std::vector<Entry>::iterator;
  using const_iterator = typename std::vector<Entry>::const_iterator;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  EntriesAbove() = default;
  EntriesAbove(const EntriesAbove& other) : items_(other.begin(), other.end()), shown_(other.shown_) {}
  EntriesAbove& operator=(const EntriesAbove& other) {
    if (this != &other) {
      items_.assign(other.begin(), other.end());
      shown_ = other.shown_;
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
  iterator end() { return items_.begin() + static_cast<std::ptrdiff_t>(shown_); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.begin() + static_cast<std::ptrdiff_t>(shown_); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  Entry& operator[](size_t i) { return items_[i]; }
  const Entry& operator[](size_t i) const { return items_[i]; }
  Entry& front() { return items_.front(); }
  const Entry& front() const { return items_.front(); }
  Entry& back() { return items_[shown_ - 1]; }
  const Entry& back() const { return items_[shown_ - 1]; }

  // With the small spare share of a spliced list: the first key that adds a line moves none.
  void reserve(size_t count) { wire::reserve_list_room(items_, count); }
  void clear() {
    items_.clear();
    shown_ = 0;
  }
  // The next entry: it takes the place of the first entry not yet reached, if any.
  template <class... Args>
  Entry& emplace_back(Args&&... args) {
    if (shown_ < items_.size()) {
      items_[shown_] = Entry(std::forward<Args>(args)...);
    } else {
      wire::reserve_list_room(items_, items_.size() + 1);
      items_.emplace_back(std::forward<Args>(args)...);
    }
    return items_[shown_++];
  }
  void push_back(Entry entry) { emplace_back(std::move(entry)); }

  // Takes a list whose first `shown` entries are the lines above; the rest are to be reached.
  void adopt(std::vector<Entry>&& items, size_t shown) {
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
  std::vector<Entry>& items() { return items_; }
  // Gives the list up, without the entries not reached.
  std::vector<Entry> release() {
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(shown_), items_.end());
    shown_ = 0;
    return std::move(items_);
  }

 private:
  std::vector<Entry> items_;
  size_t shown_ = 0;
};

}  // namespace kiv
