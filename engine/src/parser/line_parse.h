#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "kiv/engine/lexer/line_spans.h"
#include "kiv/engine/lexer/token.h"
#include "kiv/engine/parser/ast/expr.h"
#include "kiv/engine/parser/ast/node_arena.h"

namespace kiv {

// One line's parse in one block: its statement, whose nodes are made in the parse's own arena
// while the line is parsed (see Use), and its token spans. Made, shared and never changed after it
// is complete; released all at once, with every tree node in a few blocks.
class LineParse {
 public:
  // Shared from the start: the spans it hands out share it.
  static std::shared_ptr<LineParse> make() { return std::make_shared<LineParse>(); }

  // Written out, so that making one does not first zero its blocks.
  LineParse() noexcept {}
  ~LineParse();
  LineParse(const LineParse&) = delete;
  LineParse& operator=(const LineParse&) = delete;

  // While it lives, the nodes made on this thread go to this parse.
  class [[nodiscard]] Use : public NodeArena::Use {
   public:
    explicit Use(LineParse& parse) : NodeArena::Use(&parse.arena_) {}
  };

  // The statement, its nodes made while the parse was in use (or moved in from such a tree).
  void set_statement(Expr&& statement) { statement_.emplace(std::move(statement)); }
  // The spans of the tokens, those in [note_from, note_to) and those at the indexes `skipped`
  // shown as note text, the unit words at the indexes `names_read` as names.
  void set_spans(const std::vector<Token>& tokens, size_t note_from = 0, size_t note_to = 0,
                 std::span<const size_t> skipped = {}, std::span<const size_t> names_read = {});

  const Expr& statement() const { return *statement_; }
  // The spans, sharing `self` (this parse).
  static LineSpans spans(const std::shared_ptr<const LineParse>& self) {
    return LineSpans(self, self->spans_, self->span_count_);
  }

  // Asks the processor to fetch the whole block ahead of its release.
  void prefetch() const noexcept;

 private:
  // A plain arithmetic line's nodes and spans fit in the first block with room to spare.
  static constexpr size_t kFirstBlockBytes = 768;

  NodeArena arena_{first_block_, sizeof first_block_};
  std::optional<Expr> statement_;
  const TokenSpan* spans_ = nullptr;
  size_t span_count_ = 0;
  alignas(16) std::byte first_block_[kFirstBlockBytes];
};

}  // namespace kiv
