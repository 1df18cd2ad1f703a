/*
 * Holds the tester's text work, from a sample value per parameter to the outcome shown.
 * callFromArguments() and argumentsOfCall() convert between separate arguments and a typed call.
 * composeTesterPage() puts the definitions above that call and notes where the target's definition
 * ends; testerOutcomeOf() takes this line number with the engine's result to tell a broken
 * definition from a failing call. sheetTextOfCall() rewrites calls of constants.
 */
#include "kiv/app/features/functions/studio/tester_logic.h"

#include <QRegularExpression>
#include <limits>

#include "kiv/app/core/text/interactive_source_rewriter.h"
#include "kiv/app/core/util/number_text.h"

namespace kiv {
namespace {

struct SampleRule {
  QStringList contains;
  QStringList equals;
  const char* sample;
};

// The rules in the order they are tried; the first that matches the lower-cased name wins.
const QList<SampleRule>& sampleRules() {
  // The order matters because the last rules match single letters anywhere in a name. "growthRate"
  // gives 0.05 through "rate" before its "a" could give 10, and "revenue" gives 150 before "v"
  // could give 15.
  static const QList<SampleRule> rules = {
      {{QStringLiteral("rate")}, {QStringLiteral("r")}, "0.05"},
      {{QStringLiteral("year")}, {QStringLiteral("y"), QStringLiteral("n"), QStringLiteral("t")}, "5"},
      {{QStringLiteral("cost")}, {}, "100"},
      {{QStringLiteral("gain"), QStringLiteral("rev"), QStringLiteral("revenue")}, {}, "150"},
      {{QStringLiteral("rad")}, {}, "10"},
      {{QStringLiteral("height")}, {QStringLiteral("h")}, "1.75"},
      {{QStringLiteral("weight")}, {QStringLiteral("m")}, "70"},
      {{QStringLiteral("v")}, {}, "15"},
      {{QStringLiteral("a")}, {}, "10"},
      {{QStringLiteral("b")}, {}, "20"},
  };
  return rules;
}

int64_t saturatedMicros(uint64_t micros) {
  // A count above the signed maximum is held at that maximum, as a plain cast could turn it
  // negative.
  constexpr uint64_t most = uint64_t(std::numeric_limits<int64_t>::max());
  return int64_t(micros > most ? most : micros);
}

}  // namespace

QString sampleValueForParam(const QString& name) {
  const QString lower = name.toLower();
  for (const SampleRule& rule : sampleRules()) {
    const bool hit = std::any_of(rule.contains.begin(), rule.contains.end(),
                                 [&lower](const QString& part) { return lower.contains(part); }) ||
                     rule.equals.contains(lower);
    if (hit) return QString::fromLatin1(rule.sample);
  }
  return QStringLiteral("10");
}

TesterPage composeTesterPage(const QList<SavedFunction>& library, const std::optional<SavedFunction>& target,
                             const QString& call) {
  TesterPage sheet;
  const QString targetKey = target ? target->name.toLower() : QString();
  for (const SavedFunction& f : library) {
    // The saved entry of the target's name, in whatever case, is left out, so the page defines the
    // target once, with the text under test.
    if (target && f.name.toLower() == targetKey) continue;
    sheet.text += f.fullDefinition() + QLatin1Char('\n');
  }
  if (target) {
    sheet.text += target->fullDefinition() + QLatin1Char('\n');
    // Trailing white space goes before the count, so the index is that of the target's last line
    // with text. One library line "f" and a one-line target make two lines, hence index 1, counted
    // from zero.
    QString trimmedEnd = sheet.text;
    while (!trimmedEnd.isEmpty() && trimmedEnd.back().isSpace()) trimmedEnd.chop(1);
    sheet.definitionLine = int(trimmedEnd.split(QLatin1Char('\n')).size()) - 1;
  }
  sheet.text += call;
  return sheet;
}

QString sheetTextOfCall(const QString& call, const QList<SavedFunction>& library,
                        const std::optional<SavedFunction>& target) {
  // The entries of the tester's page: the target in place of a library entry of its name.
  const QString targetKey = target ? target->name.toLower() : QString();
  QList<SavedFunction> entries;
  for (const SavedFunction& f : library)
    if (!target || f.name.toLower() != targetKey) entries.append(f);
  if (target) entries.append(*target);
  QString text = call;
  for (const SavedFunction& f : entries) {
    if (!f.isConstant() || f.name.isEmpty()) continue;
    // An empty call counts only as a whole name: for the constant e, "2*E( )" becomes "2*e", while
    // "re()" and "x.e()" stay as they are. Escaping keeps special characters in a name literal,
    // and the Unicode option lets \w cover letters beyond ASCII.
    const QRegularExpression emptyCall(
        QStringLiteral("(?<![\\w.])") + QRegularExpression::escape(f.name) + QStringLiteral("\\s*\\(\\s*\\)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    // The call names the constant in any case, as function calls do; the sheet reads a name by its
    // spelling ("e" is the constant e, "E" a saved E), so the constant's own spelling is written.
    text.replace(emptyCall, f.name);
  }
  return text;
}

std::optional<TesterOutcome> testerOutcomeOf(const DocumentEvaluationResultDto& result,
                                             std::optional<int> definitionLine) {
  if (result.lines.empty()) return std::nullopt;
  TesterOutcome outcome;
  // Set before the error checks, so failed evaluations carry their time too.
  outcome.latencyMicros = saturatedMicros(result.metrics.eval_micros);
  // The definition is checked first, since a broken one would otherwise surface only as an error
  // of the call. An index outside the returned lines is passed over.
  if (definitionLine && *definitionLine >= 0 && size_t(*definitionLine) < result.lines.size() &&
      result.lines[size_t(*definitionLine)].is_error) {
    const LineResultDto& line = result.lines[size_t(*definitionLine)];
    outcome.error =
        QStringLiteral("Definition error: ") +
        (line.error_message ? qtText(*line.error_message) : QStringLiteral("Invalid function definition"));
    return outcome;
  }
  // The call stands last on the page, so its result is in the last line.
  const LineResultDto& last = result.lines.back();
  if (last.is_error) {
    outcome.error = last.error_message ? qtText(*last.error_message) : QStringLiteral("Evaluation error");
    return outcome;
  }
  QString text = qtText(last.result);
  // The engine's own text is preferred; the number is formatted here only when that text is empty.
  if (text.isEmpty() && last.numeric_value) text = shortestDoubleText(*last.numeric_value);
  if (text.isEmpty()) {
    outcome.error = QStringLiteral("Evaluation returned no displayable result");
    return outcome;
  }
  outcome.result = text;
  if (last.detail) outcome.detail = qtText(*last.detail);
  return outcome;
}

QString callFromArguments(const QString& name, const QStringList& arguments) {
  QStringList parts;
  for (const QString& argument : arguments) {
    const QString trimmed = argument.trimmed();
    // A blank field becomes 0 to keep the later arguments in their places: f with "5", "" and " 2
    // " gives "f(5, 0, 2)".
    parts << (trimmed.isEmpty() ? QStringLiteral("0") : trimmed);
  }
  return name + QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QStringList argumentsOfCall(const QString& call) {
  const qsizetype open = call.indexOf(QLatin1Char('('));
  if (open < 0) return {};
  // An unclosed call, as while typing, yields no end and therefore an empty list, the same answer
  // as for a text without a parenthesis.
  const std::optional<int> close = InteractiveSourceRewriter::findCallEnd(call, static_cast<int>(open));
  if (!close) return {};
  // The slice leaves out both parentheses, and commas of inner calls do not split: "f(1, max(2,
  // 3))" has two arguments.
  return InteractiveSourceRewriter::splitTopLevelArguments(
      QStringView(call).mid(open + 1, *close - open - 1));
}

}  // namespace kiv
