#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "kiv/engine/lexer/token.h"

namespace kiv {

// Where one token of a line stands and what kind it is: all that a line's record and the line
// cache keep of its tokens, for the highlighting.
//
// Offsets within a line are held in 32 bits: every text reaches the engine through counts of 32
// bits, and a parse's spans then take half the room.
struct TokenSpan {
  uint32_t start = 0;
  uint32_t end = 0;
  TokenKind::Tag tag = TokenKind::Tag::Eof;

  static TokenSpan of(const Token& token, TokenKind::Tag tag) {
    return {static_cast<uint32_t>(token.start), static_cast<uint32_t>(token.end), tag};
  }
};

// The spans of a line's tokens, in token order: made once, never changed, and shared by every
// record of the line's text. They hold no text, so a list is one block that is freed without being
// read again (a parse evicted from the line cache long after it was made is no longer in the
// processor's cache).
class LineSpans {
 public:
  LineSpans() = default;
  explicit LineSpans(const std::vector<Token>& tokens) : size_(tokens.size()) {
    if (tokens.empty()) return;
    auto spans = std::make_shared_for_overwrite<TokenSpan[]>(tokens.size());
    for (size_t i = 0; i < tokens.size(); ++i) spans[i] = TokenSpan::of(tokens[i], tokens[i].kind.tag());
    list_ = std::move(spans);
  }
  // Spans that lie in a block their owner keeps (a line's parse): the list shares the owner.
  LineSpans(const std::shared_ptr<const void>& owner, const TokenSpan* list, size_t size)
      : list_(owner, list), size_(list ? size : 0) {}
  LineSpans(const LineSpans&) = default;
  LineSpans& operator=(const LineSpans&) = default;
  // A list moved from is left empty: its count goes with the block, so no reader walks a count of
  // spans past a null block.
  LineSpans(LineSpans&& other) noexcept
      : list_(std::move(other.list_)), size_(std::exchange(other.size_, 0)) {}
  LineSpans& operator=(LineSpans&& other) noexcept {
    list_ = std::move(other.list_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  // The same spans with the tokens [from, to) shown as note text: the part of a line that its parse
  // did not read.
  LineSpans with_notes(size_t from, size_t to) const {
    return copied([&](TokenSpan* spans) {
      for (size_t i = from; i < to && i < size_; ++i) spans[i].tag = TokenKind::Tag::Note;
    });
  }

  // The same spans in a block of their own: a list that shares a line's parse keeps the whole parse
  // alive, many times the spans' room, for as long as the list lives.
  LineSpans own_copy() const {
    return copied([](TokenSpan*) {});
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const TokenSpan* begin() const { return list_.get(); }
  const TokenSpan* end() const { return list_.get() + size_; }
  const TokenSpan& operator[](size_t i) const { return list_[i]; }
  const TokenSpan& back() const { return list_[size_ - 1]; }

 private:
  // A copy in a block of its own, changed by `change` before anything shares it.
  template <class Change>
  LineSpans copied(Change change) const {
    LineSpans copy;
    if (size_ == 0) return copy;
    auto spans = std::make_shared_for_overwrite<TokenSpan[]>(size_);
    std::copy(list_.get(), list_.get() + size_, spans.get());
    change(spans.get());
    copy.list_ = std::move(spans);
    copy.size_ = size_;
    return copy;
  }

  std::shared_ptr<const TokenSpan[]> list_;
  size_t size_ = 0;
};

}  // namespace kiv
