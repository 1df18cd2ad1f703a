#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>

#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/lexer/char_classes.h"

namespace kiv {
namespace {

bool is_numeric_char(char32_t c) {
  auto type = u_charType(static_cast<UChar32>(c));
  return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

// ASCII answers directly; the Unicode properties are asked only beyond it.
bool starts_identifier(char32_t c) {
  if (c < 0x80) return c == U'_' || is_ascii_letter(c);
  return is_unicode_alphabetic(c);
}
// "²" and "³" end a name: in "x²" the name is x.
bool continues_identifier(char32_t c) {
  if (c < 0x80) return c == U'_' || is_ascii_letter(c) || is_ascii_digit(c);
  return is_unicode_alphabetic(c) || (is_numeric_char(c) && !is_superscript_power(c));
}

// Bytes where a scan for names stops: ASCII letters and "_", which start a name, and every byte
// beyond ASCII, which must be decoded to tell. Digits, blanks and operators are passed over.
constexpr std::array<bool, 256> kStopsNameScan = [] {
  std::array<bool, 256> stops{};
  for (char32_t b = 0; b < 256; ++b) stops[b] = b >= 0x80 || b == U'_' || is_ascii_letter(b);
  return stops;
}();

// The code point at `index` (U+FFFD for a bad sequence, as the tokenizer reads it), moving
// `index` past it.
inline char32_t next_code_point(std::string_view text, int64_t& index) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  if (bytes[index] < 0x80) return bytes[index++];
  UChar32 c;
  U8_NEXT(bytes, index, static_cast<int64_t>(text.size()), c);
  return c < 0 ? 0xFFFD : static_cast<char32_t>(c);
}

void append_rate_words(const Evaluator& ev, std::string& out) {
  bool first = true;
  for (const auto& [word, rate] : ev.settings.custom_rates) {
    if (!first) out += ',';
    out += word;
    first = false;
  }
}

// One mark for each look-up made, in order, as the kept outcome of the line counts them: 1 for a
// bound name, else 0; then, where the sheet has functions, 2 for a function of the sheet, which a
// number before it calls rather than takes as its unit ("4 f(3)"), else 0.
void append_name_marks(const Evaluator& ev, std::string_view name, std::string& signature) {
  if (is_defined_in_scope(ev, name)) {
    signature += '1';
    return;
  }
  signature += '0';
  if (!ev.functions.empty()) signature += scope_get_function(ev, name) ? '2' : '0';
}

}  // namespace

std::string line_signature(std::string_view raw, const Evaluator& ev) {
  std::string signature;  // most lines name nothing: "|" needs no allocation
  append_rate_words(ev, signature);
  signature += '|';
  const auto length = static_cast<int64_t>(raw.size());
  int64_t index = 0;
  int64_t previous_end = -1;
  int64_t joined_start = 0;  // where the names joined by slashes before this one begin
  const auto* bytes = reinterpret_cast<const uint8_t*>(raw.data());
  while (index < length) {
    // Most bytes are ASCII that starts no name (digits, blanks, operators): passed over at once.
    while (index < length && !kStopsNameScan[bytes[index]]) ++index;
    if (index == length) break;
    const int64_t start = index;
    if (!starts_identifier(next_code_point(raw, index))) continue;
    int64_t end = index;
    while (end < length) {
      int64_t after = end;
      if (!continues_identifier(next_code_point(raw, after))) break;
      end = after;
    }
    // The parser asks the same questions of each word: the key holds every answer the parse depends on.
    append_name_marks(ev, raw.substr(start, end - start), signature);
    // "price/qty" divides unless the whole word is a name, so that word counts too.
    if (previous_end >= 0 && start == previous_end + 1 && raw[previous_end] == '/') {
      signature += is_defined_in_scope(ev, raw.substr(joined_start, end - joined_start)) ? '1' : '0';
    } else {
      joined_start = start;
    }
    previous_end = end;
    index = end;
  }
  return signature;
}

TotalFlags total_flags(const Expr& statement) {
  const Expr* node = &statement;
  while (const auto* assign = node->get_if<Expr::Assign>()) {
    if (!assign->value) return {};
    node = assign->value.get();
  }
  const auto* aggregate = node->get_if<Expr::Aggregate>();
  if (!aggregate) return {};
  return {aggregate->kind == AggregateKind::Sum, aggregate->kind == AggregateKind::GrandTotal};
}

}  // namespace kiv
