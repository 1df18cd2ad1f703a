#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "kiv/codec/list_room.h"

// A list of per-line records that lines come into and go out of anywhere: held in blocks of a few
// hundred records with the index each block starts at, so that a line added or taken away in the
// middle of a long sheet moves the records of one block and the starts of the blocks after it, not
// every record below it. Reading a record by its index looks its block up among the starts.

namespace kiv::wire {

// Records that hold no index of their own: moving them changes nothing in them.
struct NoPlace {};

// `Place` (other than NoPlace) has `static void set(T&, size_t index)`: records that hold their own
// index, which the list keeps right. A splice does not write it into every record below it: the
// blocks it moved are marked, and a marked block's records take their indexes when one of them is
// next read. A read may so write into the list, which is then read from one thread at a time.
template <class T, class Place = NoPlace>
class BlockList {
  static constexpr bool kKeepsPlace = !std::is_same_v<Place, NoPlace>;
  using Blocks = std::vector<std::vector<T>>;

  // Walks the records in order; every block holds at least one record.
  template <bool kConst>
  class Cursor {
    using Owner = std::conditional_t<kConst, const Blocks, Blocks>;

   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<kConst, const T*, T*>;
    using reference = std::conditional_t<kConst, const T&, T&>;

    Cursor() = default;
    reference operator*() const { return (*blocks_)[block_][at_]; }
    pointer operator->() const { return &**this; }
    Cursor& operator++() {
      if (++at_ == (*blocks_)[block_].size()) {
        ++block_;
        at_ = 0;
      }
      return *this;
    }
    Cursor operator++(int) {
      Cursor was = *this;
      ++*this;
      return was;
    }
    bool operator==(const Cursor&) const = default;

   private:
    friend class BlockList;
    Cursor(Owner* blocks, size_t block) : blocks_(blocks), block_(block) {}
    Owner* blocks_ = nullptr;
    size_t block_ = 0;
    size_t at_ = 0;
  };

  template <class, class>
  friend class BlockList;

 public:
  // A block holds about this many records; one that an insertion grows past twice as many is cut.
  static constexpr size_t kBlock = 512;

  using value_type = T;
  using iterator = Cursor<false>;
  using const_iterator = Cursor<true>;

  BlockList() = default;
  explicit BlockList(size_t count, const T& item = T()) {
    for (size_t i = 0; i < count; ++i) push_back(item);
  }
  explicit BlockList(std::vector<T> items) {
    for (T& item : items) push_back(std::move(item));
  }
  template <std::input_iterator It>
  BlockList(It first, It last) {
    for (; first != last; ++first) push_back(*first);
  }
  BlockList(std::initializer_list<T> items) {
    for (const T& item : items) push_back(item);
  }
  // The records of a list that keeps their places otherwise (or not at all), taken block by block,
  // each holding its index if `other` kept it.
  template <class OtherPlace>
  explicit BlockList(BlockList<T, OtherPlace>&& other) {
    other.place_all();
    blocks_ = std::move(other.blocks_);
    starts_ = std::move(other.starts_);
    size_ = other.size_;
    other.clear();
    restart(0);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // The records the blocks have room for.
  size_t capacity() const {
    size_t room = 0;
    for (const std::vector<T>& block : blocks_) room += block.capacity();
    return room;
  }

  T& operator[](size_t i) {
    const auto [block, at] = locate(i);
    return blocks_[block][at];
  }
  const T& operator[](size_t i) const {
    const auto [block, at] = locate(i);
    return blocks_[block][at];
  }
  T& at(size_t i) { return (*this)[checked(i)]; }
  const T& at(size_t i) const { return (*this)[checked(i)]; }
  T& front() { return (*this)[0]; }
  const T& front() const { return (*this)[0]; }
  T& back() { return (*this)[size_ - 1]; }
  const T& back() const { return (*this)[size_ - 1]; }

  iterator begin() {
    place_all();
    return {&blocks_, 0};
  }
  iterator end() { return {&blocks_, blocks_.size()}; }
  const_iterator begin() const {
    place_all();
    return {&blocks_, 0};
  }
  const_iterator end() const { return {&blocks_, blocks_.size()}; }

  // Every record in order.
  template <class F>
  void for_each(F&& f) {
    for (T& item : *this) f(item);
  }

  friend bool operator==(const BlockList& a, const BlockList& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
  }

  // A record after the last; an appended block has room for a whole block.
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (blocks_.empty() || blocks_.back().size() >= kBlock) {
      blocks_.emplace_back().reserve(kBlock);
      starts_.push_back(size_);
      stale_.push_back(0);
    }
    ++size_;
    if constexpr (kKeepsPlace) stale_.back() = 1;
    return blocks_.back().emplace_back(std::forward<Args>(args)...);
  }
  void push_back(T item) { emplace_back(std::move(item)); }

  // `count` new records (each as made by default) before record `at` (at most size()).
  void insert(size_t at, size_t count) {
    if (count == 0) return;
    if (blocks_.empty()) {
      append_blocks(0, count, {});
      return;
    }
    const auto [block, offset] =
        at == size_ ? std::pair{blocks_.size() - 1, blocks_.back().size()} : find(at);
    std::vector<T>& items = blocks_[block];
    if (items.size() + count <= 2 * kBlock) {
      reserve_list_room(items, items.size() + count);
      std::vector<T> fresh(count);
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(offset),
                   std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
      size_ += count;
      restart(block);
      return;
    }
    // Many at once (a whole answer's lines): the new records and those after them in the block go
    // into blocks of their own.
    std::vector<T> tail(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(offset)),
                        std::make_move_iterator(items.end()));
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(offset), items.end());
    size_ -= tail.size();
    append_blocks(block + 1, count, std::move(tail));
    if (blocks_[block].empty()) {
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
      starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(block));
    }
    restart(block);
  }

  // Takes records [from, to) away.
  void erase(size_t from, size_t to) {
    to = std::min(to, size_);
    if (from >= to) return;
    auto [block, offset] = find(from);
    const size_t first = block;
    size_t left = to - from;
    while (left > 0) {
      std::vector<T>& items = blocks_[block];
      const size_t taken = std::min(left, items.size() - offset);
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(offset),
                  items.begin() + static_cast<std::ptrdiff_t>(offset + taken));
      left -= taken;
      size_ -= taken;
      if (items.empty()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(block));
      } else {
        trim_list_room(items);
        ++block;
      }
      offset = 0;
    }
    // Blocks left small by erasing join their neighbour, so that their count stays near size / kBlock.
    if (first + 1 < blocks_.size() && blocks_[first].size() + blocks_[first + 1].size() <= kBlock) {
      std::vector<T>& into = blocks_[first];
      std::vector<T>& next = blocks_[first + 1];
      reserve_list_room(into, into.size() + next.size());
      into.insert(into.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first + 1));
      starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(first + 1));
    }
    restart(first);
  }

  void resize(size_t count) {
    if (count < size_) {
      erase(count, size_);
    } else {
      insert(size_, count - size_);
    }
  }

  void clear() {
    blocks_.clear();
    starts_.clear();
    stale_.clear();
    size_ = 0;
  }

  // The blocks' count, for the tests of how the list holds its records.
  size_t block_count() const { return blocks_.size(); }

 private:
  size_t checked(size_t i) const {
    if (i >= size_) throw std::out_of_range("no record at this index");
    return i;
  }

  // The block of record `i` and its place there, the block's records holding their indexes.
  std::pair<size_t, size_t> locate(size_t i) const {
    const std::pair<size_t, size_t> found = find(i);
    place(found.first);
    return found;
  }
  std::pair<size_t, size_t> find(size_t i) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), i);
    const auto block = static_cast<size_t>(after - starts_.begin()) - 1;
    return {block, i - starts_[block]};
  }

  void place(size_t block) const {
    if constexpr (kKeepsPlace) {
      if (!stale_[block]) return;
      // The records and marks are the lists' items, never const objects, even in a const list.
      const std::vector<T>& items = blocks_[block];
      for (size_t k = 0; k < items.size(); ++k) Place::set(const_cast<T&>(items[k]), starts_[block] + k);
      const_cast<uint8_t&>(stale_[block]) = 0;
    }
  }
  void place_all() const {
    if constexpr (kKeepsPlace) {
      for (size_t b = 0; b < blocks_.size(); ++b) place(b);
    }
  }

  // The starts of the blocks from `from` on, after those blocks (and none before them) changed;
  // their records' indexes are due.
  void restart(size_t from) {
    for (size_t b = from; b < blocks_.size(); ++b)
      starts_[b] = b == 0 ? 0 : starts_[b - 1] + blocks_[b - 1].size();
    stale_.resize(blocks_.size());
    if constexpr (kKeepsPlace) std::fill(stale_.begin() + static_cast<std::ptrdiff_t>(from), stale_.end(), 1);
  }

  // Blocks of `count` new records followed by `tail`, placed before block `at`.
  void append_blocks(size_t at, size_t count, std::vector<T> tail) {
    Blocks made;
    const size_t total = count + tail.size();
    for (size_t done = 0; done < total;) {
      const size_t size = std::min(kBlock, total - done);
      std::vector<T> block;
      block.reserve(size);
      for (size_t k = done; k < done + size; ++k) {
        if (k < count) {
          block.emplace_back();
        } else {
          block.push_back(std::move(tail[k - count]));
        }
      }
      made.push_back(std::move(block));
      done += size;
    }
    size_ += total;
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(at), std::make_move_iterator(made.begin()),
                   std::make_move_iterator(made.end()));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(at), made.size(), 0);
    restart(at);
  }

  Blocks blocks_;
  std::vector<size_t> starts_;  // the index of each block's first record
  std::vector<uint8_t> stale_;  // per block: its records' indexes are due (a read writes them)
  size_t size_ = 0;
};

}  // namespace kiv::wire
