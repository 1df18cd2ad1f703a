#pragma once

#include <optional>
#include <string_view>

namespace kiv {

// The side a word calls, after lower-casing (not trimmed): true for heads ("h", "heads", "face",
// "kopf", …), false for tails ("t", "tails", "pile", "zahl", …), none for any other word.
std::optional<bool> coin_side_of_word(std::string_view word);

}  // namespace kiv
