#include "kiv/engine/model/eval_error.h"

#include <string>
#include <string_view>

#include "kiv/engine/model/overloaded.h"

namespace kiv {
namespace {

// A name or text the message quotes, cut after 200 characters: a line of a megabyte that is one
// unknown word would otherwise make a message of a megabyte for the window to lay out and draw.
// `lead` and the text quoted, written into one string.
std::string quoted(std::string_view lead, const std::string& text) {
  constexpr size_t kMostQuoted = 200;
  size_t characters = 0;
  size_t cut = text.size();
  for (size_t i = 0; i < text.size(); ++i) {
    // A UTF-8 continuation byte belongs to the character before it.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == kMostQuoted) {
      cut = i;
      break;
    }
  }
  const std::string_view ellipsis = cut < text.size() ? "\u2026" : "";
  std::string out;
  out.reserve(lead.size() + cut + ellipsis.size() + 2);
  out.append(lead).append(1, '\'').append(text, 0, cut).append(ellipsis).append(1, '\'');
  return out;
}

}  // namespace

std::string eval_error_display(const EvalError& error) {
  return std::visit(
      Overloaded{
          [](const EvalError::Syntax& e) { return "Syntax error: " + e.message; },
          [](const EvalError::Message& e) { return "Evaluation error: " + e.message; },
          [](const EvalError::DivisionByZero&) { return std::string("Cannot divide by zero"); },
          [](const EvalError::InvalidNumber& e) { return quoted("Invalid number format: ", e.input); },
          [](const EvalError::Conversion& e) {
            return "Cannot convert '" + e.from_unit + "' (" + e.from_category + ") to '" + e.to_unit + "' (" +
                   e.to_category + ")";
          },
          [](const EvalError::UnknownUnit& e) { return quoted("Unknown unit: ", e.unit); },
          [](const EvalError::UndefinedVariable& e) { return quoted("Undefined variable: ", e.name); },
          [](const EvalError::LineOutOfRange& e) {
            return "Line " + std::to_string(e.line) + " out of range (only " + std::to_string(e.evaluated) +
                   " lines evaluated)";
          },
          [](const EvalError::CyclicDependency& e) {
            return quoted("Cyclic dependency detected in variable ", e.name);
          },
          [](const EvalError::Overflow&) { return std::string("Mathematical overflow occurred"); },
          [](const EvalError::EmptyExpression&) { return std::string("Empty expression"); },
      },
      error.data());
}

bool EvalError::operator==(const EvalError& other) const {
  return kind() == other.kind() && eval_error_display(*this) == eval_error_display(other);
}

std::string eval_error_message(const EvalError& error) {
  if (const auto* message = error.get_if<EvalError::Message>()) return message->message;
  return eval_error_display(error);
}

}  // namespace kiv
