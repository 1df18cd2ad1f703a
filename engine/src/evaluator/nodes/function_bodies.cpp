#include "kiv/engine/evaluator/nodes/function_bodies.h"

#include <algorithm>

#include "kiv/engine/evaluator/nodes/identifiers.h"
#include "kiv/engine/evaluator/sheet/line.h"
#include "kiv/engine/lexer/char_classes.h"

namespace kiv {

std::optional<BodyReadings::Reading> BodyReadings::find(std::string_view key) const {
  const std::lock_guard guard(lock_);
  // The newest first: calls under one set of meanings follow each other.
  for (auto kept = kept_.rbegin(); kept != kept_.rend(); ++kept) {
    if (kept->first == key) return kept->second;
  }
  return std::nullopt;
}

void BodyReadings::keep(std::string key, Reading reading) {
  const std::lock_guard guard(lock_);
  std::erase_if(kept_, [&](const auto& kept) { return kept.first == key; });
  if (kept_.size() >= kKeptReadings) kept_.erase(kept_.begin());
  kept_.emplace_back(std::move(key), std::move(reading));
}

std::shared_ptr<BodyReadings> body_readings_of(std::string definition) {
  if (definition.empty()) return nullptr;
  return std::make_shared<BodyReadings>(std::move(definition));
}

namespace {

// A body also reads a letter by whether its other case is bound ("h H" with h bound passes over the
// H, as a line does): one mark per word of one ASCII letter.
void append_other_case_marks(std::string_view text, const Evaluator& ev, std::string& key) {
  auto in_word = [](char c) {
    return is_ascii_letter(static_cast<unsigned char>(c)) || is_ascii_digit(static_cast<unsigned char>(c)) ||
           c == '_' || static_cast<unsigned char>(c) >= 0x80;
  };
  for (size_t at = 0; at < text.size();) {
    if (!in_word(text[at])) {
      ++at;
      continue;
    }
    const size_t start = at;
    while (at < text.size() && in_word(text[at])) ++at;
    const char c = text[start];
    if (at - start != 1 || !is_ascii_letter(static_cast<unsigned char>(c))) continue;
    const char other =
        c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : static_cast<char>(c - 'A' + 'a');
    key += is_defined_in_scope(ev, std::string_view(&other, 1)) ? '1' : '0';
  }
}

// The set of meanings a call here reads the body under.
std::string reading_key(const BodyReadings& readings, const Evaluator& ev) {
  std::string key = line_signature(readings.definition(), ev);
  append_other_case_marks(readings.definition(), ev, key);
  key += ev.settings.exact_mode ? 'e' : 'd';
  return key;
}

}  // namespace

Result<std::shared_ptr<const Expr>> body_at_call(const UserFunction& function, Evaluator& ev) {
  if (!function.readings) return std::make_shared<const Expr>(function.body);
  // Held for the call: a redefinition while it runs leaves its readings alone.
  const std::shared_ptr<BodyReadings> readings = function.readings;
  std::string key = reading_key(*readings, ev);
  std::optional<BodyReadings::Reading> reading = readings->find(key);
  if (!reading) {
    Result<Expr> read = read_body_at_call(readings->definition(), ev);
    reading.emplace();
    if (read.ok()) {
      reading->body = std::make_shared<const Expr>(std::move(*read));
    } else {
      reading->error = std::move(read).error();
    }
    readings->keep(std::move(key), *reading);
  }
  if (reading->error) return std::move(*reading->error);
  return std::move(reading->body);
}

std::shared_ptr<const Expr> body_read_at_call(const UserFunction& function, const Evaluator& ev) {
  // The function outlives the look at its body: nothing is copied.
  if (!function.readings) return std::shared_ptr<const Expr>(std::shared_ptr<const Expr>(), &function.body);
  std::optional<BodyReadings::Reading> reading = function.readings->find(reading_key(*function.readings, ev));
  return reading ? reading->body : nullptr;
}

}  // namespace kiv
