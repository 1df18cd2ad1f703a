#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kiv {

// How many lines of a sheet read each read key (line_reads.h), so that an edit tells at once that
// no line but those it evaluated reads a name it changed, instead of looking over every line below
// it. Open addressing with linear probing, a slot of eight bytes a key: a long sheet has one or two
// keys a line. A slot holds a 48-bit share of its key and a 16-bit count. Keys that share those
// bits share a count, and a count that reaches its top stays there: both only make a key look read
// by more lines than it is, which costs the look over the lines, never a wrong answer.
class ReadCounts {
 public:
  void add(const uint64_t* keys, size_t count) {
    for (size_t k = 0; k < count; ++k) {
      if ((used_ + 1) * 5 > slots_.size() * 4) grow();
      const uint64_t tag = tag_of(keys[k]);
      uint64_t& slot = slots_[find(tag)];
      if (slot == 0) {
        slot = tag << kCountBits;
        ++used_;
      }
      if ((slot & kCountMask) != kCountMask) ++slot;
    }
  }

  // Each key must have been added as often.
  void remove(const uint64_t* keys, size_t count) {
    if (slots_.empty()) return;
    for (size_t k = 0; k < count; ++k) {
      const size_t at = find(tag_of(keys[k]));
      const uint64_t held = slots_[at] & kCountMask;
      if (held == 0 || held == kCountMask) continue;  // none, or stuck at the top
      if (held == 1) {
        erase(at);
      } else {
        --slots_[at];
      }
    }
  }

  // The lines that read `key` (or more).
  uint64_t of(uint64_t key) const { return slots_.empty() ? 0 : slots_[find(tag_of(key))] & kCountMask; }

 private:
  static constexpr unsigned kCountBits = 16;
  static constexpr uint64_t kCountMask = (uint64_t{1} << kCountBits) - 1;

  // A key's bits, spread (line keys are small indices with the top bit set), never 0.
  static uint64_t tag_of(uint64_t key) {
    const uint64_t tag = (key * 0x9e3779b97f4a7c15ULL) >> kCountBits;
    return tag == 0 ? 1 : tag;
  }
  size_t home(uint64_t tag) const { return static_cast<size_t>(tag) & (slots_.size() - 1); }

  // The tag's slot, or the empty one where it would go.
  size_t find(uint64_t tag) const {
    size_t at = home(tag);
    while (slots_[at] != 0 && (slots_[at] >> kCountBits) != tag) at = (at + 1) & (slots_.size() - 1);
    return at;
  }

  // Empties a slot, moving back the tags after it that probed past it: no tombstone is left.
  void erase(size_t hole) {
    slots_[hole] = 0;
    --used_;
    for (size_t at = (hole + 1) & (slots_.size() - 1); slots_[at] != 0; at = (at + 1) & (slots_.size() - 1)) {
      const size_t wanted = home(slots_[at] >> kCountBits);
      // The tag stays when its home lies cyclically within (hole, at].
      const bool stays = hole <= at ? (hole < wanted && wanted <= at) : (hole < wanted || wanted <= at);
      if (stays) continue;
      slots_[hole] = slots_[at];
      slots_[at] = 0;
      hole = at;
    }
  }

  void grow() {
    std::vector<uint64_t> held(slots_.empty() ? 64 : 2 * slots_.size(), 0);
    held.swap(slots_);
    for (const uint64_t slot : held) {
      if (slot != 0) slots_[find(slot >> kCountBits)] = slot;
    }
  }

  std::vector<uint64_t> slots_;  // 0: empty
  size_t used_ = 0;
};

}  // namespace kiv
