#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kiv {

// An edit of a UTF-8 text: the bytes [start, start + removed) give way to `inserted`.
struct TextSplice {
  uint64_t start = 0;
  uint64_t removed = 0;
  std::string_view inserted;
};

// Why `splice` cannot edit `text`: it reaches past the end of the text, or one of its ends falls
// inside a character. None when it fits. The inserted text is valid UTF-8 (the codec refuses other
// texts), so a splice that fits leaves valid UTF-8.
std::optional<std::string> text_splice_fault(std::string_view text, const TextSplice& splice);

// `text` with `splice` applied, written into `room` (which must not hold `text`); the splice must
// fit (text_splice_fault). The room keeps its memory when it has enough: a key then writes the
// sheet's text into pages already resident instead of faulting in fresh ones.
void splice_into(std::string& room, std::string_view text, const TextSplice& splice);

// Applies `splice`, which must fit (text_splice_fault), to `text` where it stands: the bytes after it
// move, those before it stay.
void edit_in_place(std::string& text, const TextSplice& splice);

// Readies `room` for the texts of edits of a text of `size` bytes, its pages touched, so that the
// first edit after a sheet was evaluated whole costs no more than the next.
void ready_splice_room(std::string& room, size_t size);

}  // namespace kiv
