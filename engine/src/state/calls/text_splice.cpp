#include "kiv/engine/state/calls/text_splice.h"

namespace kiv {
namespace {

// Whether byte `at` of a UTF-8 text begins a character (or is its end).
bool starts_character(std::string_view text, uint64_t at) {
  return at == text.size() || (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80;
}

}  // namespace

std::optional<std::string> text_splice_fault(std::string_view text, const TextSplice& splice) {
  const uint64_t size = text.size();
  if (splice.start > size || splice.removed > size - splice.start) {
    return "the edit reaches past the end of the text: it starts at byte " + std::to_string(splice.start) +
           " and removes " + std::to_string(splice.removed) + " bytes of a text of " + std::to_string(size) +
           " bytes";
  }
  for (const uint64_t at : {splice.start, splice.start + splice.removed}) {
    if (!starts_character(text, at))
      return "the edit cuts a character of the text in two at byte " + std::to_string(at);
  }
  return std::nullopt;
}

std::string spliced_text(std::string_view text, const TextSplice& splice) {
  const size_t start = static_cast<size_t>(splice.start);
  const size_t end = start + static_cast<size_t>(splice.removed);
  std::string result;
  result.reserve(text.size() - (end - start) + splice.inserted.size());
  result.append(text.substr(0, start));
  result.append(splice.inserted);
  result.append(text.substr(end));
  return result;
}

}  // namespace kiv
