#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace kiv {

// A sheet's per-line records (its line entries, its memo's lines), held in blocks of a few hundred:
// a line that comes or goes in the middle of a long sheet moves the records of its block and the
// starts of the blocks after it, not every record below it. No record holds its own place: a line's
// number is its index.
//
// Reading by index looks first in the block read last and in its neighbours, and only then among
// the starts: walking the lines either way, as evaluations do, costs little more than an array.
// One thread reads a list at a time (the block read last is remembered by the reads).
template <class T>
class LineBlocks {
 public:
  // A block holds at most this many records but after an insertion, which may grow it to twice
  // as many before it is cut. Its bytes stay under the allocator's threshold past which freeing a
  // chunk sweeps the whole heap: a sheet's blocks are freed together, and each would sweep it.
  static constexpr size_t kBlock = std::clamp<size_t>((size_t{32} << 10) / sizeof(T), 64, 512);

  template <bool Const>
  class Iterator {
   public:
    using List = std::conditional_t<Const, const LineBlocks, LineBlocks>;
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = std::conditional_t<Const, const T*, T*>;
    using reference = std::conditional_t<Const, const T&, T&>;

    Iterator() = default;
    Iterator(List* list, size_t block, size_t at) : list_(list), block_(block), at_(at) {}
    reference operator*() const { return list_->blocks_[block_][at_]; }
    pointer operator->() const { return &list_->blocks_[block_][at_]; }
    Iterator& operator++() {
      if (++at_ == list_->blocks_[block_].size()) {
        ++block_;
        at_ = 0;
      }
      return *this;
    }
    Iterator operator++(int) {
      Iterator before = *this;
      ++*this;
      return before;
    }
    bool operator==(const Iterator& other) const { return block_ == other.block_ && at_ == other.at_; }

   private:
    List* list_ = nullptr;
    size_t block_ = 0;
    size_t at_ = 0;
  };
  using iterator = Iterator<false>;
  using const_iterator = Iterator<true>;

  LineBlocks() = default;
  LineBlocks(const LineBlocks& other)
      : blocks_(other.blocks_), starts_(other.starts_), size_(other.size_), expected_(other.expected_) {}
  LineBlocks& operator=(const LineBlocks& other) {
    if (this != &other) *this = LineBlocks(other);
    return *this;
  }
  LineBlocks(LineBlocks&& other) noexcept
      : blocks_(std::move(other.blocks_)),
        starts_(std::move(other.starts_)),
        size_(std::exchange(other.size_, 0)),
        expected_(std::exchange(other.expected_, 0)) {
    other.blocks_.clear();
    other.starts_.clear();
    other.forget();
  }
  LineBlocks& operator=(LineBlocks&& other) noexcept {
    if (this != &other) {
      blocks_ = std::move(other.blocks_);
      starts_ = std::move(other.starts_);
      size_ = std::exchange(other.size_, 0);
      expected_ = std::exchange(other.expected_, 0);
      other.blocks_.clear();
      other.starts_.clear();
      other.forget();
      forget();
    }
    return *this;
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
    if (i - seen_.first < seen_.count) return seen_.items[i - seen_.first];
    const auto [block, at] = locate(i);
    return blocks_[block][at];
  }
  const T& operator[](size_t i) const {
    if (i - seen_.first < seen_.count) return seen_.items[i - seen_.first];
    const auto [block, at] = locate(i);
    return blocks_[block][at];
  }
  // Checked: an index past the end throws.
  const T& at(size_t i) const {
    if (i >= size_) throw std::out_of_range("no such line");
    return (*this)[i];
  }
  T& back() { return blocks_.back().back(); }
  const T& back() const { return blocks_.back().back(); }

  iterator begin() { return {this, 0, 0}; }
  iterator end() { return {this, blocks_.size(), 0}; }
  const_iterator begin() const { return {this, 0, 0}; }
  const_iterator end() const { return {this, blocks_.size(), 0}; }
  // Where record `i` stands (the end past the last).
  iterator position(size_t i) {
    if (i >= size_) return end();
    const auto [block, offset] = locate(i);
    return {this, block, offset};
  }
  const_iterator position(size_t i) const {
    if (i >= size_) return end();
    const auto [block, offset] = locate(i);
    return {this, block, offset};
  }

  // The index of a record of the list.
  size_t index_of(const T& item) const {
    const auto holds = [&item](const std::vector<T>& block) {
      return !block.empty() && !std::less<const T*>()(&item, block.data()) &&
             std::less<const T*>()(&item, block.data() + block.size());
    };
    if (hint_ < blocks_.size() && holds(blocks_[hint_]))
      return starts_[hint_] + static_cast<size_t>(&item - blocks_[hint_].data());
    for (size_t b = 0; b < blocks_.size(); ++b) {
      if (holds(blocks_[b])) return starts_[b] + static_cast<size_t>(&item - blocks_[b].data());
    }
    return size_;
  }

  // About this many records are coming: the blocks are made with room for them, none more.
  void reserve(size_t count) { expected_ = std::max(expected_, count); }

  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (blocks_.empty() || blocks_.back().size() >= kBlock) {
      starts_.push_back(size_);
      blocks_.emplace_back().reserve(std::clamp(expected_ > size_ ? expected_ - size_ : 0, kLeast, kBlock));
    } else if (std::vector<T>& last = blocks_.back(); last.size() == last.capacity()) {
      last.reserve(std::min(kBlock, 2 * last.size()));
    }
    ++size_;
    T& item = blocks_.back().emplace_back(std::forward<Args>(args)...);
    remember(blocks_.size() - 1);
    return item;
  }
  void push_back(T item) { emplace_back(std::move(item)); }

  // Replaces the `removed` records from `at` on by `inserted` records made by default; answers
  // those it replaced, in order. Records in the place of others are made where those stood.
  std::vector<T> splice(size_t at, size_t removed, size_t inserted) {
    const size_t same = std::min(removed, inserted);
    std::vector<T> taken;
    taken.reserve(removed);
    for (size_t k = 0; k < same; ++k) taken.push_back(std::exchange((*this)[at + k], T{}));
    if (removed > same) {
      take(at + same, removed - same, &taken);
    } else if (inserted > same) {
      std::vector<T> made(inserted - same);
      insert(at + same, std::move(made));
    }
    return taken;
  }

  // Replaces the `count` records from `at` on by `items`.
  void replace(size_t at, size_t count, std::vector<T>&& items) {
    const size_t same = std::min(count, items.size());
    for (size_t k = 0; k < same; ++k) (*this)[at + k] = std::move(items[k]);
    if (count > same) {
      take(at + same, count - same, nullptr);
    } else if (items.size() > same) {
      items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(same));
      insert(at + same, std::move(items));
    }
  }

  // Keeps the first `count` records.
  void truncate(size_t count) {
    if (count < size_) take(count, size_ - count, nullptr);
  }

  void clear() { *this = LineBlocks(); }

 private:
  static constexpr size_t kLeast = 16;

  // The block read last: its first index, its records and where they are.
  struct Seen {
    size_t first = 0;
    size_t count = 0;
    T* items = nullptr;
  };

  // Where record `i` is, remembering its block as the one read last.
  std::pair<size_t, size_t> locate(size_t i) const {
    size_t b = hint_;
    if (b < blocks_.size() && i >= starts_[b]) {
      // The next block, as a walk down the lines reaches it.
      if (b + 1 < blocks_.size() && i >= starts_[b + 1]) ++b;
    } else if (b < blocks_.size() && b > 0 && i >= starts_[b - 1]) {
      --b;  // the block before, as a walk up the lines reaches it
    } else {
      b = blocks_.size();
    }
    if (b == blocks_.size() || i - starts_[b] >= blocks_[b].size()) {
      const auto after = std::upper_bound(starts_.begin(), starts_.end(), i);
      b = static_cast<size_t>(after - starts_.begin()) - 1;
    }
    remember(b);
    return {b, i - starts_[b]};
  }

  void remember(size_t b) const {
    hint_ = b;
    // The records are the list's own: a const read hands them out as const again.
    auto& block = const_cast<std::vector<T>&>(blocks_[b]);
    seen_ = Seen{starts_[b], block.size(), block.data()};
  }
  // After the blocks changed: nothing is remembered.
  void forget() const {
    hint_ = 0;
    seen_ = Seen{};
  }

  // The starts of the blocks from `from` on, after the blocks before them changed.
  void restart(size_t from) {
    for (size_t b = from; b < blocks_.size(); ++b)
      starts_[b] = b == 0 ? 0 : starts_[b - 1] + blocks_[b - 1].size();
    forget();
  }

  // The blocks from `from` on start `count` records later (or earlier): an edit within one block
  // moves the starts after it alike, a few instructions for many blocks.
  void shift(size_t from, size_t count, bool later) {
    // Moving up adds the count's two's complement: the sums wrap to the starts wanted.
    const size_t step = later ? count : size_t{0} - count;
    for (size_t b = from; b < starts_.size(); ++b) starts_[b] += step;
    forget();
  }

  // Takes the `count` records from `at` on away, moving them to the end of `into` when given.
  void take(size_t at, size_t count, std::vector<T>* into) {
    auto [block, offset] = locate(at);
    const size_t first = block;
    const size_t blocks_before = blocks_.size();
    size_t left = count;
    size_t touched = 0;
    while (left > 0) {
      ++touched;
      std::vector<T>& items = blocks_[block];
      const size_t taken = std::min(left, items.size() - offset);
      const auto from = items.begin() + static_cast<std::ptrdiff_t>(offset);
      const auto to = from + static_cast<std::ptrdiff_t>(taken);
      if (into) into->insert(into->end(), std::make_move_iterator(from), std::make_move_iterator(to));
      items.erase(from, to);
      left -= taken;
      size_ -= taken;
      if (items.empty()) {
        blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
        starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(block));
      } else {
        ++block;
      }
      offset = 0;
    }
    // A block left small joins its neighbour, so that the blocks stay near size / kBlock.
    if (first < blocks_.size() && first + 1 < blocks_.size() &&
        blocks_[first].size() + blocks_[first + 1].size() <= kBlock) {
      std::vector<T>& joined = blocks_[first];
      std::vector<T>& next = blocks_[first + 1];
      joined.insert(joined.end(), std::make_move_iterator(next.begin()), std::make_move_iterator(next.end()));
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first + 1));
      starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(first + 1));
    }
    // Records taken from one block alone, which stays: the blocks after it only move up.
    if (touched == 1 && blocks_.size() == blocks_before) {
      shift(first + 1, count, false);
    } else {
      restart(first);
    }
  }

  // Puts `items` before record `at` (at most size()).
  void insert(size_t at, std::vector<T>&& items) {
    if (items.empty()) return;
    if (at == size_) {
      for (T& item : items) emplace_back(std::move(item));
      return;
    }
    const auto [block, offset] = locate(at);
    std::vector<T>& held = blocks_[block];
    if (held.size() + items.size() <= 2 * kBlock) {
      held.insert(held.begin() + static_cast<std::ptrdiff_t>(offset), std::make_move_iterator(items.begin()),
                  std::make_move_iterator(items.end()));
      size_ += items.size();
      shift(block + 1, items.size(), true);
      return;
    }
    // Many at once: the new records and those after them in the block go into blocks of their own.
    items.insert(items.end(), std::make_move_iterator(held.begin() + static_cast<std::ptrdiff_t>(offset)),
                 std::make_move_iterator(held.end()));
    size_ -= held.size() - offset;
    held.erase(held.begin() + static_cast<std::ptrdiff_t>(offset), held.end());
    std::vector<std::vector<T>> made;
    for (size_t done = 0; done < items.size();) {
      const size_t count = std::min(kBlock, items.size() - done);
      std::vector<T>& fresh = made.emplace_back();
      fresh.reserve(count);
      const auto from = items.begin() + static_cast<std::ptrdiff_t>(done);
      fresh.insert(fresh.end(), std::make_move_iterator(from),
                   std::make_move_iterator(from + static_cast<std::ptrdiff_t>(count)));
      done += count;
    }
    size_ += items.size();
    const size_t place = held.empty() ? block : block + 1;
    if (held.empty()) {
      blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(block));
      starts_.erase(starts_.begin() + static_cast<std::ptrdiff_t>(block));
    }
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(place),
                   std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    starts_.insert(starts_.begin() + static_cast<std::ptrdiff_t>(place), made.size(), 0);
    restart(place == 0 ? 0 : place - 1);
  }

  std::vector<std::vector<T>> blocks_;
  std::vector<size_t> starts_;  // the index of each block's first record
  size_t size_ = 0;
  size_t expected_ = 0;      // the records reserve was told of
  mutable size_t hint_ = 0;  // the block read last
  mutable Seen seen_;
};

}  // namespace kiv
