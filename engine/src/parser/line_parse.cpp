#include "kiv/engine/parser/line_parse.h"

#include <new>

namespace kiv {

// The tree is released with the arena in use, so that its nodes are left to the arena.
LineParse::~LineParse() {
  const NodeArena::Use use(&arena_);
  statement_.reset();
}

void LineParse::set_spans(const std::vector<Token>& tokens, size_t note_from, size_t note_to,
                          std::span<const size_t> skipped, std::span<const size_t> names_read) {
  if (tokens.empty()) return;
  void* memory = arena_.allocate(tokens.size() * sizeof(TokenSpan), alignof(TokenSpan));
  if (!memory) throw std::bad_alloc();
  auto* spans = static_cast<TokenSpan*>(memory);
  for (size_t i = 0; i < tokens.size(); ++i) {
    const bool note = i >= note_from && i < note_to;
    new (spans + i) TokenSpan(TokenSpan::of(tokens[i], note ? TokenKind::Tag::Note : tokens[i].kind.tag()));
  }
  // Few lines pass words over or read unit words as names: their tokens are marked afterwards.
  for (const size_t i : skipped) {
    if (i < tokens.size()) spans[i].tag = TokenKind::Tag::Note;
  }
  // A unit word read as a name is no note token of its own: one marked a note above stays a note.
  for (const size_t i : names_read) {
    if (i < tokens.size() && spans[i].tag != TokenKind::Tag::Note) spans[i].tag = TokenKind::Tag::Identifier;
  }
  spans_ = spans;
  span_count_ = tokens.size();
}

void LineParse::prefetch() const noexcept {
  // From the shared count in front of the parse to the end of what its first block holds.
  constexpr size_t kCacheLine = 64;
  const auto* from = reinterpret_cast<const std::byte*>(this) - 2 * sizeof(void*);
  const std::byte* to = arena_.first_end();
  for (const std::byte* at = from; at < to; at += kCacheLine) __builtin_prefetch(at);
  __builtin_prefetch(to - 1);
}

}  // namespace kiv
