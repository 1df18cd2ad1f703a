#pragma once

#include <QString>
#include <optional>

#include "kiv/app/features/editor/results/split_row.h"

namespace kiv {

// A one-line function definition as the function badge shows it.
struct FunctionDefinition {
  QString body;
  QString name;
  QString params;     // the parameter names joined with ", "
  QString signature;  // name(params)
};

// The definition a line's source makes, read as the function library reads definition lines.
std::optional<FunctionDefinition> functionDefinitionOf(const QString& source);

// True for a caret line that looks still being typed, whose error is not worth showing yet: it
// ends with an operator or an opening bracket, with the word "of", "to", "in" or "as", or its
// error says the input ended early.
bool isIntermediateExpression(const QString& source, const std::optional<QString>& errorMessage);

// "[…]" with something inside.
bool isMatrixResult(const QString& result);

// The one view of a row. showError says whether the error of the caret line may show yet; the
// errors of all other lines always show.
ResultView chooseResultView(const SplitRow& row, bool showError);

}  // namespace kiv
