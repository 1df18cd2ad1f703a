#pragma once

#include <QStringList>
#include <functional>
#include <vector>

#include "support/scripted_calls.h"

// A stand-in engine for view tests: each line of the text gets a result by a few fixed rules,
// so tests can type and read results without the engine library. Blank lines are blank, lines
// starting with "#" are comments, "a + b" and "a * b" of whole numbers give the number, a lone
// whole number gives itself, and anything else is an error with the message "Unknown name".
class ScriptedDocumentEngine final : public ScriptedCalls {
 public:
  using Evaluate = kiv::wire::calls::EvaluateDocumentScoped;
  using Reroll = kiv::wire::calls::RerollScopedLine;

  ScriptedDocumentEngine() {
    on<Evaluate>([this](const Evaluate::Args& args) -> Answer<Evaluate> {
      const QString text = kiv::qtText(args.text);
      evaluated << text;
      scopes << kiv::qtText(args.scope_id);
      if (failure) return kiv::unexpected(*failure);
      kiv::DocumentEvaluationResultDto result;
      const QStringList lines = text.split(QLatin1Char('\n'));
      for (qsizetype i = 0; i < lines.size(); ++i) {
        result.lines.push_back(lineResult(lines.at(i), i));
        if (adjustLine) adjustLine(result.lines.back(), lines.at(i));
      }
      if (variablesOf) result.variables = variablesOf(text);
      return result;
    });
    on<Reroll>([](const Reroll::Args&) -> Answer<Reroll> { return std::monostate{}; });
  }

  static kiv::LineResultDto lineResult(const QString& line, qsizetype index) {
    kiv::LineResultDto out;
    out.line_index = static_cast<uint64_t>(index);
    out.raw = line.toStdString();
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty()) {
      out.is_blank = true;
      return out;
    }
    if (trimmed.startsWith(QLatin1Char('#'))) {
      out.is_comment = true;
      return out;
    }
    bool ok = false;
    const long long whole = trimmed.toLongLong(&ok);
    if (ok) return number(out, whole);
    for (const QChar op : {QLatin1Char('+'), QLatin1Char('*')}) {
      const QStringList parts = trimmed.split(op);
      if (parts.size() != 2) continue;
      bool leftOk = false;
      bool rightOk = false;
      const long long left = parts.at(0).trimmed().toLongLong(&leftOk);
      const long long right = parts.at(1).trimmed().toLongLong(&rightOk);
      if (leftOk && rightOk) return number(out, op == QLatin1Char('+') ? left + right : left * right);
    }
    out.is_error = true;
    out.error_message = "Unknown name";
    return out;
  }

  QStringList evaluated;
  QStringList scopes;
  // Set: every evaluation fails with this reason.
  std::optional<QString> failure;
  // Set: changes each line's result after the rules above (to attach a plot, say).
  std::function<void(kiv::LineResultDto& result, const QString& line)> adjustLine;
  // Set: the variables each evaluation answers with.
  std::function<std::vector<kiv::VariableDto>(const QString& text)> variablesOf;

 private:
  static kiv::LineResultDto number(kiv::LineResultDto out, long long value) {
    out.result = std::to_string(value);
    out.numeric_value = static_cast<double>(value);
    return out;
  }
};
