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

// `text` with `splice` applied; the splice must fit (text_splice_fault).
std::string spliced_text(std::string_view text, const TextSplice& splice);

}  // namespace kiv
