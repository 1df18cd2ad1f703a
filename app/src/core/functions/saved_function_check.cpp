#include "kiv/app/core/functions/saved_function_check.h"

#include <QStringList>

namespace kiv {

std::optional<QString> engineRefusalOf(const SavedFunction& function, const ScopedEvaluation& evaluate) {
  if (!evaluate || function.isConstant()) return std::nullopt;
  // The call reads the body before its arguments count for anything: any arguments of the right
  // number show whether it reads.
  QStringList zeros;
  for (qsizetype i = 0; i < function.parameters.size(); ++i) zeros << QStringLiteral("0");
  const QString call = function.name + QLatin1Char('(') + zeros.join(QStringLiteral(", ")) + QLatin1Char(')');
  Expected<DocumentEvaluationResultDto, QString> answer = evaluate(call, QString());
  if (!answer || answer.value().lines.empty()) return std::nullopt;
  const LineResultDto& line = answer.value().lines.front();
  if (!line.is_error || !line.error_message) return std::nullopt;
  QString message = qtText(*line.error_message);
  // The kind of error the line shows adds nothing to the engine's words here.
  static const QString kKind = QStringLiteral("Evaluation error: ");
  if (message.startsWith(kKind)) message.remove(0, kKind.size());
  // Only the engine's two refusals of a saved function; any other error belongs to the zeros.
  const QString quoted = QLatin1Char('\'') + function.name + QLatin1Char('\'');
  const bool refused =
      message.startsWith(QStringLiteral("The body of ") + quoted + QStringLiteral(" does not read")) ||
      message.startsWith(QStringLiteral("The saved function ") + quoted + QStringLiteral(" cannot be read"));
  if (!refused) return std::nullopt;
  return message;
}

QString refusedFunctionNotice(const QString& name, const QString& refusal) {
  return studioText("Function \"%1\" is saved, but it cannot be used as it stands: %2").arg(name, refusal);
}

}  // namespace kiv
