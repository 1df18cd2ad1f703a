#include "kiv/engine/state/calls/text_splice.h"

#include "kiv/codec/list_room.h"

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

void splice_into(std::string& room, std::string_view text, const TextSplice& splice) {
  const size_t start = static_cast<size_t>(splice.start);
  const size_t end = start + static_cast<size_t>(splice.removed);
  room.clear();
  wire::reserve_list_room(room, text.size() - (end - start) + splice.inserted.size());
  room.append(text.substr(0, start));
  room.append(splice.inserted);
  room.append(text.substr(end));
}

void edit_in_place(std::string& text, const TextSplice& splice) {
  wire::reserve_list_room(text, text.size() - static_cast<size_t>(splice.removed) + splice.inserted.size());
  text.replace(static_cast<size_t>(splice.start), static_cast<size_t>(splice.removed), splice.inserted);
}

void ready_splice_room(std::string& room, size_t size) {
  // Made anew at the size of the sheet evaluated last, so that one long sheet's room does not
  // stay for good; resized rather than reserved, as only writing the room makes it resident.
  if (room.capacity() >= size && room.capacity() <= 2 * size + wire::list_spare_room(size)) return;
  std::string fresh;
  fresh.resize(size + wire::list_spare_room(size));
  fresh.clear();
  room.swap(fresh);
}

}  // namespace kiv
