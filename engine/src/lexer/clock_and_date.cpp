#include <chrono>

#include "kiv/engine/lexer/char_classes.h"
#include "kiv/engine/lexer/tokenizer_state.h"

namespace kiv {

namespace {

// Dates and clock times may be written in the digits of any script ("١٠:٣٠").

// The value of `count` digits from `from`; the caller has checked they are digits.
uint32_t digits_value(const Tokenizer& t, size_t from, size_t count) {
  uint32_t value = 0;
  for (size_t i = from; i < from + count; ++i) {
    value = value * 10 + static_cast<uint32_t>(decimal_digit_value(t.at(i)));
  }
  return value;
}

bool digits_at(const Tokenizer& t, size_t from, size_t count) {
  for (size_t i = from; i < from + count; ++i) {
    if (!is_decimal_digit(t.at(i))) return false;
  }
  return true;
}

// Exactly two digits: a third one would make the run another number.
bool two_digits_at(const Tokenizer& t, size_t from) {
  return digits_at(t, from, 2) && !is_decimal_digit(t.at(from + 2));
}

// "2024-03-15T10:00": the "T" of an ISO date-time, with a clock time of two-digit hours right after it.
bool iso_time_follows(const Tokenizer& t, size_t s) {
  return t.at(s + 10) == U'T' && digits_at(t, s + 11, 2) && t.at(s + 13) == U':' && two_digits_at(t, s + 14);
}

bool has_date_shape(const Tokenizer& t, size_t s) {
  return digits_at(t, s, 4) && t.at(s + 4) == U'-' && digits_at(t, s + 5, 2) && t.at(s + 7) == U'-' &&
         digits_at(t, s + 8, 2) && (!classify_word_char(t.at(s + 10)) || iso_time_follows(t, s));
}

// Two-digit seconds of at most 59 after a second ":", or 0 and the time ends at the minutes.
uint32_t scan_seconds(const Tokenizer& t, size_t& end) {
  if (t.at(end) != U':' || !two_digits_at(t, end + 1)) return 0;
  const uint32_t second = digits_value(t, end + 1, 2);
  if (second > 59) return 0;
  end += 3;
  return second;
}

}  // namespace

bool scan_date(Tokenizer& t) {
  const size_t start = t.pos;
  if (!has_date_shape(t, start)) return false;
  using namespace std::chrono;
  const year_month_day date{year(static_cast<int>(digits_value(t, start, 4))),
                            month(digits_value(t, start + 5, 2)), day(digits_value(t, start + 8, 2))};
  if (!date.ok()) return false;
  const auto days = static_cast<int32_t>(sys_days(date).time_since_epoch().count());
  // The "T" of an ISO date-time belongs to the date; the clock time after it is read on its own.
  t.pos = start + (iso_time_follows(t, start) ? 11 : 10);
  t.add_token_between(start, t.pos, TokenKind::Date{days});
  return true;
}

bool scan_clock_time(Tokenizer& t) {
  const size_t start = t.pos;
  size_t colon = start;
  while (is_decimal_digit(t.at(colon)) && colon - start <= 2) ++colon;
  const size_t hour_digits = colon - start;
  if (hour_digits < 1 || hour_digits > 2 || t.at(colon) != U':' || !two_digits_at(t, colon + 1)) {
    return false;
  }
  const uint32_t hour = digits_value(t, start, hour_digits);
  const uint32_t minute = digits_value(t, colon + 1, 2);
  if (hour > 23 || minute > 59) return false;
  size_t end = colon + 3;
  const uint32_t second = scan_seconds(t, end);
  t.pos = end;
  t.add_token_between(start, end, TokenKind::Time{hour, minute, second});
  return true;
}

}  // namespace kiv
