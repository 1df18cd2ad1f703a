#include <algorithm>
#include <array>

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/lexer/tokenizer_state.h"

namespace kiv {

namespace {

// The currency signs of the unit table that stand alone; every other sign is a note. (The table's
// "Ξ" is a letter, read as a word.)
constexpr std::array<char32_t, 6> kCurrencySigns = {U'$', U'£', U'¥', U'€', U'₹', U'₿'};

// Signs that people type or paste for an operator; the token keeps the sign as written. The
// quotation mark and the prime are the apostrophe; the root and the superscripts are operators of
// their own, read by the parser.
struct OperatorSign {
  char32_t sign;
  char32_t op;
};
constexpr std::array<OperatorSign, 13> kOperatorSigns = {{
    {0x2019, U'\''},  // right single quotation mark
    {0x2032, U'\''},  // prime
    {0x00D7, U'*'},   // multiplication sign
    {0x00B7, U'*'},   // middle dot
    {0x22C5, U'*'},   // dot operator
    {0x2217, U'*'},   // asterisk operator
    {0x00F7, U'/'},   // division sign
    {0x2215, U'/'},   // division slash
    {0x2212, U'-'},   // minus sign
    {0x2013, U'-'},   // en dash
    {kSquareRoot, kSquareRoot},
    {kSuperscriptTwo, kSuperscriptTwo},
    {kSuperscriptThree, kSuperscriptThree},
}};

static_assert(std::all_of(kOperatorSigns.begin(), kOperatorSigns.end(),
                          [](const OperatorSign& row) { return row.sign >= 0x80; }));

const OperatorSign* find_operator_sign(char32_t c) {
  if (c < 0x80) return nullptr;  // every such sign lies beyond ASCII (checked above)
  for (const auto& row : kOperatorSigns) {
    if (row.sign == c) return &row;
  }
  return nullptr;
}

enum class SymbolForm : uint8_t { Operator, OperatorText, Punctuation };

struct SymbolRow {
  char32_t first;
  char32_t second;  // 0: the one-character form, tried after the two-character ones
  SymbolForm form;
};

// Operators and punctuation. Rows with a second character come before the row of their first
// character alone and take both. The signs of plain arithmetic come first: most lines use only those.
constexpr SymbolRow kSymbolRows[] = {
    {U'+', 0, SymbolForm::Operator},        {U'-', 0, SymbolForm::Operator},
    {U'*', 0, SymbolForm::Operator},        {U'/', 0, SymbolForm::Operator},
    {U'(', 0, SymbolForm::Punctuation},     {U')', 0, SymbolForm::Punctuation},
    {U'^', 0, SymbolForm::Operator},        {U'%', 0, SymbolForm::Operator},
    {U'!', U'=', SymbolForm::OperatorText}, {U'!', 0, SymbolForm::Operator},
    {U'<', U'<', SymbolForm::OperatorText}, {U'<', U'=', SymbolForm::OperatorText},
    {U'<', 0, SymbolForm::Operator},        {U'>', U'=', SymbolForm::OperatorText},
    {U'>', U'>', SymbolForm::OperatorText}, {U'>', 0, SymbolForm::Operator},
    {U'=', U'=', SymbolForm::OperatorText}, {U'=', 0, SymbolForm::Punctuation},
    {U'&', 0, SymbolForm::Operator},        {U'\'', 0, SymbolForm::Operator},
    {U'|', 0, SymbolForm::Operator},        {U'~', 0, SymbolForm::Operator},
    {U'[', 0, SymbolForm::Punctuation},     {U'{', 0, SymbolForm::Punctuation},
    {U']', 0, SymbolForm::Punctuation},     {U'}', 0, SymbolForm::Punctuation},
    {U',', 0, SymbolForm::Punctuation},     {U':', 0, SymbolForm::Punctuation},
    {U';', 0, SymbolForm::Punctuation},
};

bool is_opening_bracket(char32_t c) {
  return c == U'(' || c == U'[' || c == U'{';
}
bool is_closing_bracket(char32_t c) {
  return c == U')' || c == U']' || c == U'}';
}

template <class List>
bool contains(const List& list, char32_t c) {
  return std::find(list.begin(), list.end(), c) != list.end();
}

// The full-width forms of ASCII signs ("＋", "（", "＝") are those signs, as input methods of East
// Asian scripts type them.
constexpr char32_t kFullWidthFirst = 0xFF01;
constexpr char32_t kFullWidthLast = 0xFF5E;
constexpr char32_t kFullWidthShift = 0xFEE0;

char32_t ascii_form(char32_t c) {
  return c >= kFullWidthFirst && c <= kFullWidthLast ? c - kFullWidthShift : c;
}

const SymbolRow* find_symbol_row(const Tokenizer& t) {
  const char32_t c = ascii_form(t.at(t.pos));
  const char32_t next = ascii_form(t.at(t.pos + 1));
  for (const auto& row : kSymbolRows) {
    if (row.first == c && (row.second == 0 || row.second == next)) return &row;
  }
  return nullptr;
}

void track_brackets(Tokenizer& t, char32_t c) {
  if (is_opening_bracket(c)) ++t.bracket_depth;
  if (is_closing_bracket(c) && t.bracket_depth > 0) --t.bracket_depth;
}

void add_symbol(Tokenizer& t, const SymbolRow& row) {
  const size_t start = t.pos;
  const size_t end = start + (row.second == 0 ? 1 : 2);
  t.pos = end;
  switch (row.form) {
    case SymbolForm::OperatorText: {
      std::string text;
      append_utf8(text, row.first);
      append_utf8(text, row.second);
      t.add_token_between(start, end, TokenKind::OperatorText{std::move(text)});
      return;
    }
    case SymbolForm::Operator: t.add_token_between(start, end, TokenKind::Operator{row.first}); return;
    case SymbolForm::Punctuation:
      track_brackets(t, row.first);
      t.add_token_between(start, end, TokenKind::Punctuation{row.first});
      return;
  }
}

// One character as written, with `kind` as its payload.
template <class Kind>
void single_character(Tokenizer& t, Kind kind) {
  const size_t start = t.pos++;
  t.add_token_between(start, start + 1, std::move(kind));
}

// A "?" is the conditional's mark only when a ":" follows somewhere in the line.
void scan_question_mark(Tokenizer& t) {
  if (!t.last_colon) t.last_colon = t.chars.rfind(U':');
  if (*t.last_colon != std::u32string_view::npos && *t.last_colon > t.pos) {
    single_character(t, TokenKind::Punctuation{U'?'});
  } else {
    single_character(t, TokenKind::Note{"?"});
  }
}

}  // namespace

void scan_symbol(Tokenizer& t) {
  const char32_t c = ascii_form(t.at(t.pos));
  if (contains(kCurrencySigns, c)) return single_character(t, TokenKind::Currency{c});
  if (const OperatorSign* sign = find_operator_sign(c))
    return single_character(t, TokenKind::Operator{sign->op});
  if (const SymbolRow* row = find_symbol_row(t)) return add_symbol(t, *row);
  if (c == U'?') return scan_question_mark(t);
  // A sign of mathematics the grammar has no rule for is an operator no level takes: the line
  // stops there and says so, where a note would be passed over.
  const char32_t written = t.at(t.pos);
  if (is_unread_maths_sign(written)) return single_character(t, TokenKind::Operator{written});
  std::string note;
  append_utf8(note, written);
  single_character(t, TokenKind::Note{std::move(note)});
}

void scan_quoted_text(Tokenizer& t) {
  const size_t start = t.pos;
  const size_t length = t.chars.size();
  std::u32string content;
  bool closed = false;
  size_t i = start + 1;
  while (i < length) {
    const char32_t c = t.chars[i];
    if (c == U'"') {
      closed = true;
      ++i;
      break;
    }
    // A backslash keeps the next character whatever it is; a final one stays as it is.
    if (c == U'\\' && i + 1 < length) {
      content.push_back(t.chars[i + 1]);
      i += 2;
      continue;
    }
    content.push_back(c);
    ++i;
  }
  t.pos = i;
  std::string payload = encode_utf8(content);
  std::string text = "\"" + payload + (closed ? "\"" : "");
  t.add_token(std::move(text), TokenKind::Text{std::move(payload)}, start);
}

}  // namespace kiv
