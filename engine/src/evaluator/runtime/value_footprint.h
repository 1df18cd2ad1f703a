#pragma once

#include <cstddef>
#include <unordered_set>

#include "kiv/engine/model/value.h"

namespace kiv {

// Adds up the memory that a growing list of values holds, roughly: the values themselves, the digits
// of exact numbers, texts, matrix entries and stream elements. A stream shared by several values is
// counted once. Guards loops that collect results against exhausting memory.
class FootprintTally {
 public:
  void add(const Value& value);
  size_t bytes() const { return bytes_; }

 private:
  size_t payload_bytes(const Value& value);
  size_t stream_bytes(const Value::Stream& stream);

  size_t bytes_ = 0;
  std::unordered_set<const void*> counted_streams_;
};

// The bits of the exact numbers a value holds (integers, both parts of ratios, based integers, the
// numbers of a symbolic value and a digit for each of its other nodes), inside records and the items
// of streams at any depth too: what the size limit of exact results counts.
size_t exact_bits_of(const Value& value);

// The exact numbers a stream made only to be folded may hold together: 100,000,000 digits, which
// a fold goes through in well under a second ("sum((1 .. 100000)^200)"); past it the fold would
// run for seconds and hold gigabytes. A stream that is kept holds at most 1,000,000 digits.
inline constexpr size_t kMaxFoldedStreamBits = 332'192'810;

// The error of stream results whose exact numbers together pass `exact_bits_cap` bits, naming the
// limit: 100,000,000 digits for a folded stream, else 1,000,000.
EvalError stream_digits_exceeded(size_t exact_bits_cap);

// The nodes of a symbolic value's tree; 0 for every other value.
size_t symbolic_nodes_of(const Value& value);

}  // namespace kiv
