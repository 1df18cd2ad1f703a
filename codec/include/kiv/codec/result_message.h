/*
 * Builds whole result messages as byte vectors: success values go through the codec of their type,
 * while errors and panics share one text layout.
 */
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/codec/wire_writer.h"

// Result messages: the status byte, then the payload.

namespace kiv::wire {

inline std::vector<uint8_t> unit_success_message() {
  // The same single byte success_message gives for std::monostate, whose codec writes nothing.
  return {static_cast<uint8_t>(ResultStatus::Success)};
}

template <class T>
std::vector<uint8_t> success_message(const T& value) {
  WireWriter out;
  out.u8(static_cast<uint8_t>(ResultStatus::Success));
  wire_write(out, value);
  return out.take();
}

inline std::vector<uint8_t> text_message(ResultStatus status, std::string_view text) {
  // One status byte, a four-byte length, then the text: "abc" makes 8 bytes.
  WireWriter out(5 + text.size());
  out.u8(static_cast<uint8_t>(status));
  out.text(text);
  return out.take();
}

inline std::vector<uint8_t> error_message(std::string_view text) {
  return text_message(ResultStatus::Error, text);
}

inline std::vector<uint8_t> panic_message(std::string_view text) {
  return text_message(ResultStatus::Panic, text);
}

}  // namespace kiv::wire
