#include "kiv/engine/parser/parser.h"

#include <algorithm>

namespace kiv {

// Look-ups over a whole token list that would otherwise rescan the rest of the line for every
// "to" in it. Filled on first use and shared by every parser over the list.
class TokenMarks {
 public:
  explicit TokenMarks(const std::vector<Token>& tokens) : tokens_(tokens) {}

  // Percent displays starting at list indices [from, to).
  size_t displays_in(size_t from, size_t to) {
    if (from >= to) return 0;
    if (display_before_.empty()) count_displays();
    return display_before_[to] - display_before_[from];
  }

 private:
  void count_displays() {
    display_before_.assign(tokens_.size() + 1, 0);
    for (size_t j = 0; j < tokens_.size(); ++j) {
      bool sign_follows = (j + 1 < tokens_.size() && is_percent_word(tokens_[j + 1])) ||
                          (j + 2 < tokens_.size() && is_percent_word(tokens_[j + 2]));
      display_before_[j + 1] = display_before_[j] + (is_in_or_as(tokens_[j]) && sign_follows ? 1 : 0);
    }
  }

  const std::vector<Token>& tokens_;
  std::vector<size_t> display_before_;  // percent displays starting before each index
};

Parser::Parser(std::vector<Token> tokens, KnownNameTest known, PlotBoundEvaluator bounds)
    : known_name(std::move(known)),
      plot_bounds(std::move(bounds)),
      owned_(std::make_shared<const std::vector<Token>>(std::move(tokens))) {
  tokens_ = owned_.get();
  last_ = tokens_->size();
  window_ = tokens_->data();
}

Parser::Parser(BorrowedTokens tokens, KnownNameTest known, PlotBoundEvaluator bounds)
    : known_name(std::move(known)),
      plot_bounds(std::move(bounds)),
      tokens_(&tokens.list),
      first_(0),
      last_(tokens.list.size()),
      window_(tokens.list.data()) {}

Parser::Parser(const Parser& parent, size_t from, size_t to)
    : known_function(parent.known_function),
      plot_bounds(parent.plot_bounds),
      nesting(parent.nesting),
      chain(parent.chain),
      tokens_(parent.tokens_),
      owned_(parent.owned_),
      first_(parent.first_ + std::min(from, parent.size())),
      last_(parent.first_ + std::min(std::max(from, to), parent.size())),
      window_(tokens_->data() + first_),
      marks_(parent.shared_marks()) {}

const Token& Parser::end_of_line() {
  static const Token eof{"", TokenKind(TokenKind::Eof{}), 0, 0};
  return eof;
}

TokenMarks& Parser::marks() const {
  return *shared_marks();
}

const std::shared_ptr<TokenMarks>& Parser::shared_marks() const {
  if (!marks_) marks_ = std::make_shared<TokenMarks>(*tokens_);
  return marks_;
}

Parser Parser::sub_parser(size_t from, size_t to) const {
  return Parser(*this, from, to);
}

bool Parser::percent_display_after(size_t index) const {
  // A display inside the window needs its sign inside the window too: the list-wide marks serve
  // every start but the last two, which are checked here.
  size_t n = size();
  size_t from = index + 1;
  if (n < 2 || from > n - 2) return false;
  if (marks().displays_in(first_ + from, first_ + n - 2) > 0) return true;
  return is_in_or_as(at(n - 2)) && is_percent_word(at(n - 1));
}

std::string ascii_lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

bool is_word(const Token& token, std::string_view lower_ascii) {
  const auto* word = token.kind.get_if<TokenKind::Identifier>();
  if (!word || word->name.size() != lower_ascii.size()) return false;
  // Compared letter by letter, without a lower-cased copy of the name.
  for (size_t i = 0; i < lower_ascii.size(); ++i) {
    char c = word->name[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_ascii[i]) return false;
  }
  return true;
}

bool is_percent_word(const Token& token) {
  return is_operator(token, U'%') || is_keyword(token, KeywordCode::Percent);
}

bool is_in_or_as(const Token& token) {
  return is_keyword(token, KeywordCode::In) || is_keyword(token, KeywordCode::As);
}

const std::string* word_text(const Token& token) {
  if (const auto* word = token.kind.get_if<TokenKind::Identifier>()) return &word->name;
  if (const auto* unit = token.kind.get_if<TokenKind::Unit>()) return &unit->name;
  return nullptr;
}

const std::string* field_name_text(const Token& token) {
  if (const std::string* word = word_text(token)) return word;
  // A keyword's spelling ("a", "total", "in") names a field as any word does; a joined one such as
  // "sub total" is two words, no name.
  if (token.kind.is<TokenKind::Keyword>() && token.text.find(' ') == std::string::npos) return &token.text;
  return nullptr;
}

void Parser::rewind(size_t to) {
  pos = to;
  std::erase_if(skipped, [to](size_t index) { return index >= to; });
  std::erase_if(names_read, [to](size_t index) { return index >= to; });
}

}  // namespace kiv
