#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

// A list of per-line records that lines come into and go out of anywhere: held in blocks of a few
// hundred records with the index each block starts at, so that a line added or taken away in the
// middle of a long sheet moves the records of one block and the starts of the blocks after it, not
// every record below it. Reading a record by its index looks its block up among the starts.

namespace kiv::wire {

template <class T>
class BlockList {
 public:
  // A block holds about this many records; one that an insertion grows past twice as many is cut.
  static constexpr size_t kBlock = 512;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T& operator[](size_t i) {
    const auto [block, at] = locate(i);
    return blocks_[block][at];
  }
  const T& operator[](size_t i) const {
    const auto [block, at] = locate(i);
    return blocks_[block][at];
  }

  // Every record in order.
  template <class F>
  void for_each(F&& f) {
    for (std::vector<T>& block : blocks_) {
      for (T& item : block) f(item);
    }
  }

  // `count` new records (each as made by default) before record `at` (at most size()).
  void insert(size_t at, size_t count) {
    if (count == 0) return;
    if (blocks_.empty()) {
      append_blocks(0, count, {});
      return;
    }
    const auto [block, offset] =
        at == size_ ? std::pair{blocks_.size() - 1, blocks_.back().size()} : locate(at);
    std::vector<T>& items = blocks_[block];
    if (items.size() + count <= 2 * kBlock) {
      std::vector<T> fresh(count);
      items.insert(items.begin() + static_cast<std::ptrdiff_t>(offset),
                   std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
      size_ += count;
      restart(block + 1);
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
      restart(block);
    }
  }

  // Takes records [from, to) away.
  void erase(size_t from, size_t to) {
    to = std::min(to, size_);
    if (from >= to) return;
    auto [block, offset] = locate(from);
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
        ++block;
      }
      offset = 0;
    }
    // Blocks left small by erasing join their neighbour, so that their count stays near size / kBlock.
    if (first + 1 < blocks_.size() && blocks_[first].size() + blocks_[first + 1].size() <= kBlock) {
      std::vector<T>& into = blocks_[first];
      std::vector<T>& next = blocks_[first + 1];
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
    size_ = 0;
  }

  // The blocks' count, for the tests of how the list holds its records.
  size_t block_count() const { return blocks_.size(); }

 private:
  std::pair<size_t, size_t> locate(size_t i) const {
    const auto after = std::upper_bound(starts_.begin(), starts_.end(), i);
    const auto block = static_cast<size_t>(after - starts_.begin()) - 1;
    return {block, i - starts_[block]};
  }

  // The starts of the blocks from `from` on, after the blocks before them changed.
  void restart(size_t from) {
    for (size_t b = from; b < blocks_.size(); ++b)
      starts_[b] = b == 0 ? 0 : starts_[b - 1] + blocks_[b - 1].size();
  }

  // Blocks of `count` new records followed by `tail`, placed before block `at`.
  void append_blocks(size_t at, size_t count, std::vector<T> tail) {
    std::vector<std::vector<T>> made;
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

  std::vector<std::vector<T>> blocks_;
  std::vector<size_t> starts_;  // the index of each block's first record
  size_t size_ = 0;
};

}  // namespace kiv::wire
