#include "kiv/engine/model/eval_error.h"

#include <string>

#include "kiv/engine/model/overloaded.h"

namespace kiv {
namespace {

// A name or text the message quotes, cut after 200 characters: a line of a megabyte that is one
// unknown word would otherwise make a message of a megabyte for the window to lay out and draw.
std::string quoted(const std::string& text) {
  constexpr size_t kMostQuoted = 200;
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // A UTF-8 continuation byte belongs to the character before it.
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == kMostQuoted) return "'" + text.substr(0, i) + "\u2026'";
  }
  return "'" + text + "'";
}

}  // namespace

std::string eval_error_display(const EvalError& error) {
  return std::visit(
      Overloaded{
          [](const EvalError::Syntax& e) { return "Syntax error: " + e.message; },
          [](const EvalError::Message& e) { return "Evaluation error: " + e.message; },
          [](const EvalError::DivisionByZero&) { return std::string("Cannot divide by zero"); },
          [](const EvalError::InvalidNumber& e) { return "Invalid number format: " + quoted(e.input); },
          [](const EvalError::Conversion& e) {
            return "Cannot convert '" + e.from_unit + "' (" + e.from_category + ") to '" + e.to_unit + "' (" +
                   e.to_category + ")";
          },
          [](const EvalError::UnknownUnit& e) { return "Unknown unit: " + quoted(e.unit); },
          [](const EvalError::UndefinedVariable& e) { return "Undefined variable: " + quoted(e.name); },
          [](const EvalError::LineOutOfRange& e) {
            return "Line " + std::to_string(e.line) + " out of range (only " + std::to_string(e.evaluated) +
                   " lines evaluated)";
          },
          [](const EvalError::CyclicDependency& e) {
            return "Cyclic dependency detected in variable " + quoted(e.name);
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
