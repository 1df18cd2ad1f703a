#include "kiv/engine/state/calls/zero_runs.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "kiv/engine/model/engine_panic.h"

namespace kiv {
namespace {

constexpr size_t kWord = sizeof(uint64_t);
constexpr size_t kMostLengthBytes = 10;  // of a LEB128 length

// Eight bytes as a number, the first the least significant, whatever the machine's order.
[[gnu::always_inline]] inline uint64_t load_word(const uint8_t* at) {
  uint64_t word = 0;
  std::memcpy(&word, at, kWord);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}

[[gnu::always_inline]] inline void store_word(uint8_t* at, uint64_t word) {
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  std::memcpy(at, &word, kWord);
}

// Writes the group of one word at `to`, storing all eight bytes of the word's middle (the room
// has them); answers where the next group goes. Without a branch: a zero word counts eight zeros
// at each end, and its group is the byte 0.
[[gnu::always_inline]] inline uint8_t* fold_word(uint64_t word, uint8_t* to) {
  const int low_zeros = std::countr_zero(word) / 8;
  const int high_zeros = std::countl_zero(word) / 8;
  const int kept = std::max(0, 8 - low_zeros - high_zeros);
  *to = static_cast<uint8_t>((low_zeros & 7) << 4 | kept);
  store_word(to + 1, word >> ((8 * low_zeros) & 63));
  return to + 1 + kept;
}

// The low `kept` bytes of a word, for each `kept` of a group.
constexpr std::array<uint64_t, 9> kKeptMasks = {
    0, 0xff, 0xffff, 0xffffff, 0xffffffff, 0xffffffffff, 0xffffffffffff, 0xffffffffffffff, ~uint64_t{0}};

// Whether each byte is a group fold_word writes: the zero word, or some bytes kept (at most what
// the word has past its low zeros).
constexpr std::array<bool, 256> kGroups = [] {
  std::array<bool, 256> groups{};
  for (int group = 0; group < 256; ++group) {
    const int low_zeros = group >> 4;
    const int kept = group & 0x0f;
    groups[static_cast<size_t>(group)] = group == 0 || (kept >= 1 && low_zeros + kept <= 8);
  }
  return groups;
}();

struct Folded {
  size_t size = 0;  // of the bytes it holds
  const uint8_t* groups = nullptr;
  const uint8_t* end = nullptr;
};

Folded read_folded(std::span<const uint8_t> folded) {
  Folded read;
  const uint8_t* at = folded.data();
  const uint8_t* end = at + folded.size();
  for (int shift = 0;; shift += 7) {
    if (at == end || shift > 56) throw EnginePanic("a folded record has no length");
    read.size |= static_cast<size_t>(*at & 0x7f) << shift;
    if ((*at++ & 0x80) == 0) break;
  }
  read.groups = at;
  read.end = end;
  return read;
}

}  // namespace

size_t most_folded_bytes(size_t raw_bytes) {
  return kMostLengthBytes + raw_bytes + raw_bytes / kWord + 1 + kWord;
}

size_t fold_zero_runs(std::span<const uint8_t> raw, uint8_t* room) {
  uint8_t* to = room;
  size_t length = raw.size();
  do {
    *to++ = static_cast<uint8_t>((length & 0x7f) | (length > 0x7f ? 0x80 : 0));
    length >>= 7;
  } while (length != 0);
  const uint8_t* from = raw.data();
  const uint8_t* whole_end = from + raw.size() / kWord * kWord;
  for (; from != whole_end; from += kWord) to = fold_word(load_word(from), to);
  if (const size_t rest = raw.size() % kWord; rest != 0) {
    uint8_t last[kWord] = {};
    std::memcpy(last, from, rest);
    to = fold_word(load_word(last), to);
  }
  return static_cast<size_t>(to - room);
}

void fold_zero_runs(std::span<const uint8_t> raw, wire::WireBytes& out) {
  const size_t at = out.size();
  out.resize(at + most_folded_bytes(raw.size()));  // made once: the groups write past their end
  out.resize(at + fold_zero_runs(raw, out.data() + at));
}

void unfold_zero_runs(std::span<const uint8_t> folded, wire::WireWriter& out) {
  const Folded read = read_folded(folded);
  const size_t words = read.size / kWord + (read.size % kWord != 0 ? 1 : 0);
  // Unfolded apart first, a whole word at a time: in the thread's room for lines of the usual
  // size, in room of its own for a long one, which is not held after.
  constexpr size_t kHeldRoom = size_t{64} << 10;
  thread_local std::vector<uint8_t> held;
  std::vector<uint8_t> own;
  std::vector<uint8_t>& room = words * kWord <= kHeldRoom ? held : own;
  if (room.size() < words * kWord) room.resize(words * kWord);
  const uint8_t* from = read.groups;
  uint8_t* to = room.data();
  size_t i = 0;
  // While a group and a whole word after it are left, no group reads past the end.
  for (; i < words && read.end - from > static_cast<std::ptrdiff_t>(kWord); ++i, to += kWord) {
    const uint8_t group = *from++;
    if (!kGroups[group]) throw EnginePanic("a folded record is damaged");
    const int kept = group & 0x0f;
    store_word(to, (load_word(from) & kKeptMasks[kept]) << ((8 * (group >> 4)) & 63));
    from += kept;
  }
  for (; i < words; ++i, to += kWord) {
    if (from == read.end) throw EnginePanic("a folded record ends before its length");
    const uint8_t group = *from++;
    const int kept = group & 0x0f;
    if (!kGroups[group] || read.end - from < kept) throw EnginePanic("a folded record is damaged");
    uint8_t last[kWord] = {};
    std::memcpy(last, from, static_cast<size_t>(kept));
    store_word(to, load_word(last) << ((8 * (group >> 4)) & 63));
    from += kept;
  }
  if (from != read.end) throw EnginePanic("a folded record runs past its length");
  out.append(std::span<const uint8_t>(room.data(), read.size));
}

}  // namespace kiv
