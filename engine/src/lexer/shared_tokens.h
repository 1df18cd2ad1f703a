#pragma once

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "kiv/engine/lexer/token.h"

namespace kiv {

// A line's tokens as the line cache and the line records hold them: made once, never changed, and
// shared by every record of the line's text instead of copied into each (a copy reads the same).
class SharedTokens {
 public:
  SharedTokens() = default;
  SharedTokens(std::vector<Token> tokens)  // NOLINT: a token list converts implicitly
      : list_(tokens.empty() ? nullptr : std::make_shared<const std::vector<Token>>(std::move(tokens))) {}

  const std::vector<Token>& list() const { return list_ ? *list_ : empty_list(); }
  size_t size() const { return list().size(); }
  bool empty() const { return list().empty(); }
  std::vector<Token>::const_iterator begin() const { return list().begin(); }
  std::vector<Token>::const_iterator end() const { return list().end(); }
  const Token& operator[](size_t i) const { return list()[i]; }
  const Token& back() const { return list().back(); }
  // The shared list itself (null when there are no tokens), for readers that keep it alive.
  const std::shared_ptr<const std::vector<Token>>& shared_list() const { return list_; }

 private:
  static const std::vector<Token>& empty_list() {
    static const std::vector<Token> none;
    return none;
  }

  std::shared_ptr<const std::vector<Token>> list_;
};

}  // namespace kiv
