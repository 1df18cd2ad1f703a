#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "kiv/codec/wire_writer.h"

namespace kiv {

// Wire bytes kept with their zero bytes folded away. A line's record is mostly small numbers
// written as 64-bit fields, so nearly half its bytes are zeros: a sheet's memo keeps its lines'
// records folded, and unfolds one only to send it again. Folding and unfolding take a few
// instructions per eight bytes, a small share of what making the record took.
//
// The folded form is the unfolded length (LEB128), then one group per eight bytes (the last
// filled up with zeros): a byte holding how many zero bytes come first (high four bits) and how
// many bytes follow it as they are (low four bits; 0: all eight are zero), then those bytes. The
// bytes after them in the eight are zero.

// Appends `raw` folded to `out`.
void fold_zero_runs(std::span<const uint8_t> raw, wire::WireBytes& out);

// Writes `raw` folded at `room`, which has most_folded_bytes(raw.size()) bytes; answers how many
// bytes the folded form takes.
size_t fold_zero_runs(std::span<const uint8_t> raw, uint8_t* room);

// The most bytes that folding `raw_bytes` bytes may add to its output, room for the last group's
// eight-byte store included.
size_t most_folded_bytes(size_t raw_bytes);

// Appends the bytes `folded` holds to `out`; throws EnginePanic when it is no folded form.
void unfold_zero_runs(std::span<const uint8_t> folded, wire::WireWriter& out);

}  // namespace kiv
