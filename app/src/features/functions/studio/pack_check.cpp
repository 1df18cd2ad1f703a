/*
 * Judges a pasted definition pack by parsing it and counting its entries, and words the status
 * lines shown before and after an import; nothing is stored here.
 */
#include "kiv/app/features/functions/studio/pack_check.h"

namespace kiv {

PackCheck checkPackText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  BoundedJson<Json> parsed = parseJsonText(trimmed.toStdString());
  if (!parsed.value)
    return {QStringLiteral("Malformed JSON: ") + QString::fromStdString(parsed.problem), false};
  const Json decoded = std::move(*parsed.value);
  // Well-formed JSON is not enough: a text without entries is refused as well, so a valid result
  // stands for at least one definition.
  const int count = static_cast<int>(packEntries(decoded).size());
  if (count < 1) return {QStringLiteral("JSON contains 0 functions or constants."), false};
  return {QStringLiteral("Valid pack: %1 definition%2 ready to import.")
              .arg(count)
              .arg(count == 1 ? QString() : QStringLiteral("s")),
          true};
}

QString importErrorSummary(const QStringList& errors) {
  QString summary = QStringLiteral("Import completed with %1 error(s):").arg(errors.size());
  for (qsizetype i = 0; i < errors.size() && i < 3; ++i) summary += QStringLiteral("\n• ") + errors.at(i);
  return summary;
}

}  // namespace kiv
