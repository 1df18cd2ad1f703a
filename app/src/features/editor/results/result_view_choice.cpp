#include "kiv/app/features/editor/results/result_view_choice.h"

#include "kiv/app/core/functions/saved_function.h"

namespace kiv {
namespace {

const QString kOpenEndings = QStringLiteral("+-*/%^=([;,");
const char* const kOpenWords[] = {"of", "to", "in", "as"};
const char* const kEarlyEndErrors[] = {"unexpected end of input", "expected expression", "incomplete",
                                       "unexpected token"};

}  // namespace

std::optional<FunctionDefinition> functionDefinitionOf(const QString& source) {
  const std::optional<SavedFunction> parsed = SavedFunction::tryParseDefinition(source);
  if (!parsed) return std::nullopt;
  return FunctionDefinition{parsed->body, parsed->name, parsed->parameters.join(QStringLiteral(", ")),
                            parsed->signature()};
}

bool isIntermediateExpression(const QString& source, const std::optional<QString>& errorMessage) {
  const QString trimmed = source.trimmed();
  if (trimmed.isEmpty()) return !errorMessage;
  if (kOpenEndings.contains(trimmed.back())) return true;
  for (const char* word : kOpenWords) {
    const QLatin1String ending(word);
    if (!trimmed.endsWith(ending)) continue;
    // Only the whole word: "45min", "photo" and "Toronto" end in letters, not in "in" or "to".
    const qsizetype before = trimmed.size() - ending.size() - 1;
    if (before >= 0 && (trimmed.at(before).isLetterOrNumber() || trimmed.at(before) == u'_')) continue;
    return true;
  }
  if (!errorMessage) return false;
  const QString lowered = errorMessage->toLower();
  for (const char* phrase : kEarlyEndErrors) {
    if (lowered.contains(QLatin1String(phrase))) return true;
  }
  return false;
}

bool isMatrixResult(const QString& result) {
  const QString trimmed = result.trimmed();
  return trimmed.size() > 2 && trimmed.startsWith(u'[') && trimmed.endsWith(u']');
}

ResultView chooseResultView(const SplitRow& row, bool showError) {
  if (row.attachment) return *row.attachment;
  if (row.isError) {
    // An error is hidden only while the caret is on its line: while the line looks unfinished,
    // or until its reveal delay has passed. Every other line shows its error.
    if (row.isActive && (isIntermediateExpression(row.source, row.errorMessage) || !showError))
      return ResultView::nothing;
    return ResultView::errorMarker;
  }
  if (functionDefinitionOf(row.source)) return ResultView::functionBadge;
  if (row.isBlank) return ResultView::nothing;
  if (row.isComment) return ResultView::commentDash;
  return row.result.isEmpty() ? ResultView::nothing : ResultView::plainResult;
}

}  // namespace kiv
