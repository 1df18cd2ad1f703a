#pragma once

#include <cstdint>
#include <string_view>

namespace kiv::wire {

// A running FNV-1a hash over the tokens that spell out the structure of wire types: primitives,
// list and optional wrappers, the size of an enumeration, a record's fields in order. Each wire
// type describes itself into one (WireCodec<T>::describe, wire_codec.h), at compile time.
class WireSignature {
 public:
  constexpr void token(std::string_view text) {
    for (char c : text) mix(static_cast<uint8_t>(c));
    mix(0);  // ends the token: "ab" then "c" differs from "a" then "bc"
  }

  constexpr void number(uint64_t value) {
    char digits[20] = {};
    int length = 0;
    do {
      digits[length++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    for (int i = length - 1; i >= 0; --i) mix(static_cast<uint8_t>(digits[i]));
    mix(0);
  }

  constexpr uint32_t value() const { return hash_; }

 private:
  constexpr void mix(uint8_t byte) {
    hash_ ^= byte;
    hash_ *= 16777619u;
  }

  uint32_t hash_ = 2166136261u;
};

}  // namespace kiv::wire
