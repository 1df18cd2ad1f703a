#include "kiv/codec/wire_reader.h"

#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "kiv/codec/wire_error.h"

namespace kiv::wire {
namespace {

// Rejected bytes are listed up to this many; a message stays small whatever the text's size.
constexpr size_t kListedBytes = 64;

struct Utf8Fault {
  size_t valid_up_to;
  std::optional<size_t> bad_length;  // none: the text ends inside a sequence
};

bool is_continuation(uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// Width of the sequence a lead byte opens and the range its second byte must lie in; width 0 for a
// byte that cannot open a sequence (overlong forms, surrogates and values past U+10FFFF excluded).
struct Lead {
  int width;
  uint8_t low;
  uint8_t high;
};

Lead lead_of(uint8_t byte) {
  if (byte < 0x80) return {1, 0, 0};
  if (byte >= 0xC2 && byte <= 0xDF) return {2, 0x80, 0xBF};
  if (byte == 0xE0) return {3, 0xA0, 0xBF};
  if (byte == 0xED) return {3, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {3, 0x80, 0xBF};
  if (byte == 0xF0) return {4, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {4, 0x80, 0xBF};
  if (byte == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

// The length of the valid sequence at `at`, or the fault there.
std::optional<Utf8Fault> sequence_fault(const uint8_t* bytes, size_t length, size_t at, size_t& width) {
  Lead lead = lead_of(bytes[at]);
  if (lead.width == 0) return Utf8Fault{at, 1};
  width = static_cast<size_t>(lead.width);
  for (size_t k = 1; k < width; ++k) {
    if (at + k >= length) return Utf8Fault{at, std::nullopt};
    uint8_t byte = bytes[at + k];
    bool fits = k == 1 ? (byte >= lead.low && byte <= lead.high) : is_continuation(byte);
    if (!fits) return Utf8Fault{at, k};
  }
  return std::nullopt;
}

std::optional<Utf8Fault> find_utf8_fault(const uint8_t* bytes, size_t length) {
  size_t at = 0;
  while (at < length) {
    // Runs of plain ASCII, most of a sheet's text, are passed eight bytes at a time.
    uint64_t word = 0;
    while (at + sizeof word <= length &&
           (std::memcpy(&word, bytes + at, sizeof word), (word & 0x8080808080808080ULL) == 0))
      at += sizeof word;
    if (at >= length) break;
    size_t width = 1;
    if (auto fault = sequence_fault(bytes, length, at, width)) return fault;
    at += width;
  }
  return std::nullopt;
}

std::string byte_list(const uint8_t* bytes, size_t length) {
  std::string listed = "[";
  for (size_t i = 0; i < length && i < kListedBytes; ++i) {
    if (i > 0) listed += ", ";
    listed += std::to_string(bytes[i]);
  }
  if (length > kListedBytes) listed += ", … " + std::to_string(length - kListedBytes) + " more";
  return listed + "]";
}

}  // namespace

std::string utf8_problem(const uint8_t* bytes, size_t length) {
  std::optional<Utf8Fault> fault = find_utf8_fault(bytes, length);
  if (!fault) return "";
  std::string sequence = fault->bad_length
                             ? "bad sequence of " + std::to_string(*fault->bad_length) + " byte(s)"
                             : "incomplete sequence at the end";
  return "text is not valid UTF-8: bytes " + byte_list(bytes, length) + ", valid up to " +
         std::to_string(fault->valid_up_to) + ", " + sequence;
}

void WireReader::require(size_t width) {
  if (size_ - position_ < width) {
    position_ = size_;
    throw WireError("unexpected end of data: failed to fill whole buffer");
  }
}

uint8_t WireReader::u8() {
  require(1);
  return data_[position_++];
}

uint64_t WireReader::fixed(int width) {
  require(static_cast<size_t>(width));
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value |= static_cast<uint64_t>(data_[position_ + i]) << (8 * i);
  position_ += static_cast<size_t>(width);
  return value;
}

double WireReader::f64() {
  return std::bit_cast<double>(fixed(8));
}

size_t WireReader::count() {
  int32_t value = i32();
  if (value < 0) throw WireError("capacity overflow");
  return static_cast<size_t>(value);
}

std::string WireReader::text() {
  size_t length = count();
  require(length);
  const uint8_t* start = data_ + position_;
  position_ += length;
  std::string problem = utf8_problem(start, length);
  if (!problem.empty()) throw WireError(problem);
  return std::string(reinterpret_cast<const char*>(start), length);
}

void WireReader::expect_end(size_t data_length) const {
  if (position_ != data_length) {
    throw WireError("assertion `data length == read position` failed: data length " +
                    std::to_string(data_length) + ", read position " + std::to_string(position_));
  }
}

}  // namespace kiv::wire
