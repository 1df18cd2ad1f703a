#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/functions/saved_function.h"

namespace kiv {

// The first text a parameter's field holds, chosen from the parameter's name.
QString sampleValueForParam(const QString& name);

// The sheet a test call is evaluated in: every library entry but the target (names compared
// ignoring case), the target's definition, then the call.
struct TesterPage {
  QString text;
  std::optional<int> definitionLine;  // none without a target
};
TesterPage composeTesterPage(const QList<SavedFunction>& library, const std::optional<SavedFunction>& target,
                             const QString& call);

// The test call as a sheet reads it: the tester's page defines each constant as a function of no
// parameters, while a sheet reads a library constant as a variable, so an empty call of a constant
// of the library or of the target ("g_force()", any letter case) becomes its bare name, spelt as
// the constant is.
QString sheetTextOfCall(const QString& call, const QList<SavedFunction>& library,
                        const std::optional<SavedFunction>& target);

// What the tester shows after one evaluation.
struct TesterOutcome {
  std::optional<QString> result;
  std::optional<QString> error;
  std::optional<QString> detail;  // only set with a result
  std::optional<int64_t> latencyMicros;
};

// The outcome of an engine result; none when it holds no lines (the tester then keeps what it shows).
std::optional<TesterOutcome> testerOutcomeOf(const DocumentEvaluationResultDto& result,
                                             std::optional<int> definitionLine);

// The call of target with these argument texts: "name(a, b)", an empty argument read as "0".
QString callFromArguments(const QString& name, const QStringList& arguments);

// The argument texts of the call that opens at the first "(", each trimmed, split at the commas
// outside brackets and quotes (so a nested call stays one argument); an empty list when there
// are none or the call is not closed.
QStringList argumentsOfCall(const QString& call);

}  // namespace kiv
