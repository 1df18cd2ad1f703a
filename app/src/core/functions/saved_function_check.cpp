#include "kiv/app/core/functions/saved_function_check.h"

#include <QStringList>

#include "kiv/app/core/widgets/app_toast.h"

namespace kiv {

namespace {

// The error a line shows, without its kind, which adds nothing to the engine's words here; nothing
// when the line has a value or the engine gives no answer.
std::optional<QString> lineError(const QString& line, const ScopedEvaluation& evaluate) {
  Expected<DocumentEvaluationResultDto, QString> answer = evaluate(line, QString());
  if (!answer || answer.value().lines.empty()) return std::nullopt;
  const LineResultDto& result = answer.value().lines.front();
  if (!result.is_error || !result.error_message) return std::nullopt;
  QString message = qtText(*result.error_message);
  static const QString kKind = QStringLiteral("Evaluation error: ");
  if (message.startsWith(kKind)) message.remove(0, kKind.size());
  return message;
}

// The function written as the line that defines it: "gnn(q) = q N + 1".
QString definitionLine(const SavedFunction& function) {
  return function.name + QLatin1Char('(') + function.parameters.join(QStringLiteral(", ")) +
         QStringLiteral(") = ") + function.body;
}

}  // namespace

std::optional<QString> engineRefusalOf(const SavedFunction& function, const ScopedEvaluation& evaluate) {
  if (!evaluate) return std::nullopt;
  // A constant whose value fails is left out of every sheet: its body's own error says why.
  if (function.isConstant()) return lineError(function.body, evaluate);
  // The call reads the body before its arguments count for anything: any arguments of the right
  // number show whether it reads.
  QStringList zeros;
  for (qsizetype i = 0; i < function.parameters.size(); ++i) zeros << QStringLiteral("0");
  const QString call = function.name + QLatin1Char('(') + zeros.join(QStringLiteral(", ")) + QLatin1Char(')');
  const std::optional<QString> error = lineError(call, evaluate);
  if (!error) return std::nullopt;
  const QString& message = *error;
  // Only the engine's two refusals of a saved function; any other error belongs to the zeros.
  const QString quoted = QLatin1Char('\'') + function.name + QLatin1Char('\'');
  const bool refused =
      message.startsWith(QStringLiteral("The body of ") + quoted + QStringLiteral(" does not read")) ||
      message.startsWith(QStringLiteral("The saved function ") + quoted + QStringLiteral(" cannot be read"));
  if (!refused) return std::nullopt;
  // A body is read where it is called: one that reads once the names it meets are bound there
  // ("q N + 1" below "N = 5") is no refusal, though an empty sheet binds none of them. Its
  // definition as a line says so, as a sheet's own definition of it would.
  if (message.startsWith(QStringLiteral("The body of ")) && !lineError(definitionLine(function), evaluate))
    return std::nullopt;
  return message;
}

QString refusedFunctionNotice(const QString& name, const QString& refusal) {
  return studioText("Function \"%1\" is saved, but it cannot be used as it stands: %2").arg(name, refusal);
}

void showRefusedFunctionNotice(QWidget* host, const QString& name, const QString& refusal) {
  ToastOptions refused;
  refused.isError = true;
  refused.duration = kRefusedFunctionNoticeDuration;
  AppToast::show(host, refusedFunctionNotice(name, refusal), refused);
}

void tellIfRefused(QWidget* host, const SavedFunction& function, const ScopedEvaluation& evaluate) {
  if (const std::optional<QString> refusal = engineRefusalOf(function, evaluate))
    showRefusedFunctionNotice(host, function.name, *refusal);
}

}  // namespace kiv
