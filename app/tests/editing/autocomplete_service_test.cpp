/*
 * Checks the editor's suggestions from gathering to insertion. The service collects candidates
 * from its tables, the two source callbacks, the sheet's text and the variables; static functions
 * then filter and rank them for a prefix, find the word around the caret and work out the
 * replacement. Only the unit fetch carries state from one call to the next, so most tests build a
 * service with empty sources and compare complete results.
 */
#include <QTest>

#include "kiv/app/features/editor/autocomplete/autocomplete_service.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// An empty unit list counts as a successful answer, unlike std::nullopt, which reports a failed
// fetch.
AutocompleteSources emptySources() {
  AutocompleteSources sources;
  sources.libraryFunctions = [] { return QList<SavedFunction>{}; };
  sources.units = [] { return std::vector<UnitInfoDto>{}; };
  return sources;
}

// Gathers and ranks in one go. The " [kw]" suffix marks keywords, so that a keyword such as random
// is told apart from a function or variable of the same name.
QStringList labelsFor(AutocompleteService& service, const QString& prefix, const QString& text = {},
                      const std::vector<VariableDto>& variables = {}) {
  QStringList labels;
  for (const AutocompleteItem& item :
       AutocompleteService::filterCandidates(service.getCandidates(text, variables), prefix)) {
    labels << item.label + (item.type == AutocompleteType::keyword ? QStringLiteral(" [kw]") : QString());
  }
  return labels;
}

SavedFunction libraryFunction(const QString& name, const QStringList& parameters, const QString& body) {
  SavedFunction function;
  function.name = name;
  function.parameters = parameters;
  function.body = body;
  return function;
}

}  // namespace

// The suggestion source: candidates, their ranking, the word at the caret and what a choice inserts.
class AutocompleteServiceTest : public QObject {
  Q_OBJECT

 private slots:
  void theTablesHaveAllTheirRows() {
    QCOMPARE(AutocompleteService::builtInFunctions().size(), 98);
    QCOMPARE(AutocompleteService::keywords().size(), 32);
    const AutocompleteItem& sqrt = AutocompleteService::builtInFunctions().first();
    // The fields are the label shown, the text inserted, the description, the type and a caret
    // shift from the end of the inserted text: -1 puts the caret between the parentheses.
    QCOMPARE(sqrt,
             (AutocompleteItem{"sqrt(x)", "sqrt()", "Square root of x", AutocompleteType::function, -1}));
  }

  void ranksTheExamples_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("log") << "log" << QStringList{"log(x)", "log2(x)", "log10(x)"};
    QTest::newRow("to") << "to" << QStringList{"to [kw]",
                                               "toggle(true, [label])",
                                               "toggle_bit(val, bit_index)",
                                               "today [kw]",
                                               "total [kw]",
                                               "tomorrow [kw]"};
    QTest::newRow("x") << "x" << QStringList{"xor(a, b)", "xnor(a, b)", "xor [kw]", "xnor [kw]"};
    // The keyword equals the typed word in full and comes before the function, while in the "x"
    // row above, with no full match, the functions lead.
    QTest::newRow("random") << "random" << QStringList{"random [kw]", "random([min], [max])"};
    QTest::newRow("rand") << "rand"
                          << QStringList{"rand [kw]", "random [kw]", "random([min], [max])",
                                         "randint(min, max)"};
    // The keyword rand is last here but first once "rand" is typed in full. rank(M) appears in
    // this row only, since it does not begin with "rand".
    QTest::newRow("ran") << "ran"
                         << QStringList{"random [kw]", "random([min], [max])", "rank(M)", "randint(min, max)",
                                        "rand [kw]"};
  }
  void ranksTheExamples() {
    QFETCH(QString, prefix);
    QFETCH(QStringList, labels);
    AutocompleteService service(emptySources());
    // Whole lists are compared, so an extra suggestion fails a row just as a wrong order does.
    QCOMPARE(labelsFor(service, prefix), labels);
  }

  // The ranking is one total order: any order of the same candidates ranks alike.
  void theRankingDoesNotDependOnTheInputOrder() {
    AutocompleteService service(emptySources());
    QList<AutocompleteItem> candidates = service.getCandidates({}, {{"ra", "1"}});
    const QList<AutocompleteItem> ranked = AutocompleteService::filterCandidates(candidates, "r");
    // If two candidates could tie, their input position would decide and the reversed list would
    // rank differently.
    std::reverse(candidates.begin(), candidates.end());
    QCOMPARE(AutocompleteService::filterCandidates(candidates, "r"), ranked);
    // The result is filled to the limit, so the comparison above also covers which candidates
    // survive the cut.
    QCOMPARE(ranked.size(), AutocompleteService::kMaxItems);
  }

  void libraryFunctionsHideBuiltInsAndVariablesComeBeforeKeywords() {
    AutocompleteSources sources = emptySources();
    sources.libraryFunctions = [] {
      // The name differs from the built-in sqrt only in case, which is enough to replace it: "sqr"
      // then yields a single item.
      return QList<SavedFunction>{libraryFunction("Sqrt", {"v"}, "v ^ 0.5"),
                                  libraryFunction("longbody", {}, QString(29, QLatin1Char('a'))),
                                  libraryFunction("exact", {}, QString(28, QLatin1Char('b')))};
    };
    AutocompleteService service(sources);
    const QList<AutocompleteItem> items = service.getCandidates({}, {{"sum", "42"}});
    QCOMPARE(AutocompleteService::filterCandidates(items, "sqr").first().label, QStringLiteral("Sqrt(v)"));
    QCOMPARE(AutocompleteService::filterCandidates(items, "sqr").size(), 1);
    // Unlike a library function over a built-in, a variable does not hide the keyword that shares
    // its name; both are listed, the variable first.
    QCOMPARE(labelsFor(service, "sum", {}, {{"sum", "42"}}), (QStringList{"sum", "sum [kw]"}));
    QCOMPARE(AutocompleteService::filterCandidates(items, "sum").first().description, QStringLiteral("= 42"));
    QCOMPARE(AutocompleteService::filterCandidates(items, "longbody").first().description,
             QString(28, QLatin1Char('a')) + QStringLiteral("..."));
    QCOMPARE(AutocompleteService::filterCandidates(items, "exact").first().description,
             QString(28, QLatin1Char('b')));
  }

  void functionsDefinedInTheSheetAreSuggested() {
    AutocompleteService service(emptySources());
    QCOMPARE(labelsFor(service, "tip", "tip(bill, pct) = bill * pct / 100\n1"),
             QStringList{"tip(bill, pct)"});
    // Only lines of the shape "name(parameters) = body" (or ":") define one, wherever they stand.
    const QString sheet = QStringLiteral(
        "1 + 1\n  tipb(a): a * 2\n# tipc(x) = 1\ntipd = 5\ntipe(x) == 3\ntipf (a) = a\r\n"
        "x = tipg(2)\n(tiph(x)) = 1\ntipi(x) = 1 // note");
    QCOMPARE(labelsFor(service, "tip", sheet), (QStringList{"tipb(a)", "tipf(a)", "tipi(x)"}));
  }

  void unitsAreFetchedOnceAndAFailureIsTriedAgain() {
    int calls = 0;
    bool fail = true;
    AutocompleteSources sources = emptySources();
    // The return type is spelled out because the two returns, std::nullopt and a vector, would not
    // deduce to one type.
    sources.units = [&]() -> std::optional<std::vector<UnitInfoDto>> {
      ++calls;
      if (fail) return std::nullopt;
      // Four names go in and two items come out: the alias "KM" matches km but for case, and the
      // second record repeats the symbol km.
      return std::vector<UnitInfoDto>{{"kilometre", "km", "Length", {"kilometer", "KM"}},
                                      {"kilometre again", "km", "Length", {}}};
    };
    AutocompleteService service(sources);
    // The failed fetch yields an empty list that is not kept, so the next call asks again.
    QVERIFY(service.unitItems().isEmpty());
    fail = false;
    const QList<AutocompleteItem> units = service.unitItems();
    QCOMPARE(units.size(), 2);
    QCOMPARE(units.at(0), (AutocompleteItem{"km", "km", "Length (kilometre)", AutocompleteType::unit, 0}));
    QCOMPARE(units.at(1),
             (AutocompleteItem{"kilometer", "kilometer", "Length (km)", AutocompleteType::unit, 0}));
    service.unitItems();
    // One failed and one successful fetch; the third request was answered from the stored list.
    QCOMPARE(calls, 2);
  }

  void theWordAtTheCaret_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("offset");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("prefix");
    // The digit is not part of the word, so it starts at 1 and a choice leaves the 2 in place.
    QTest::newRow("unit after a number") << "2km" << 3 << true << 1 << 3 << "km";
    QTest::newRow("hex literal") << "0x1f" << 4 << false << 0 << 0 << "";
    QTest::newRow("number") << "12" << 2 << false << 0 << 0 << "";
    QTest::newRow("digits then underscore") << "3_a" << 3 << false << 0 << 0 << "";
    // The range covers the whole word, 0 to 4, but the prefix stops at the caret: "sqr".
    QTest::newRow("middle of a word") << "sqrt(4)" << 3 << true << 0 << 4 << "sqr";
    QTest::newRow("no word") << "1 + " << 4 << false << 0 << 0 << "";
    QTest::newRow("outside") << "ab" << 3 << false << 0 << 0 << "";
  }
  void theWordAtTheCaret() {
    QFETCH(QString, text);
    QFETCH(int, offset);
    QFETCH(bool, found);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, prefix);
    const std::optional<PrefixInfo> word = AutocompleteService::getPrefixAtCursor(text, offset);
    QCOMPARE(word.has_value(), found);
    // An empty optional must not be dereferenced, so the start, end and prefix of rows without a
    // word are not compared.
    if (found) QCOMPARE(*word, (PrefixInfo{start, end, prefix}));
  }

  void suggestionsStayOutOfCommentsAndQuotes() {
    QVERIFY(AutocompleteService::shouldSuggestAt("1\nab", 3));
    QVERIFY(!AutocompleteService::shouldSuggestAt("# ab", 2));
    QVERIFY(!AutocompleteService::shouldSuggestAt("1\n   // ab", 8));
    // At offset 5 the quote opened at 4 is still open. In the next line it closes at 6, so the
    // caret at 8 is outside it.
    QVERIFY(!AutocompleteService::shouldSuggestAt("x = \"ab", 5));
    QVERIFY(AutocompleteService::shouldSuggestAt("x = \"a\" b", 8));
    // An offset beyond the text's length of 2 is refused.
    QVERIFY(!AutocompleteService::shouldSuggestAt("ab", 3));
  }

  void aChoiceReplacesTheWholeWord() {
    const AutocompleteItem sqrt = AutocompleteService::builtInFunctions().first();
    // The caret between "sqr" and "t" of a call: the existing "(" stays, the caret goes after it.
    const QString call = QStringLiteral("sqrt (4)");
    // The result pairs the caret's new position with the text to insert. The call already has its
    // "(" at index 5, so the item's own "()" is left out and the caret lands at 6.
    QCOMPARE(
        AutocompleteService::resolveInsertion(call, sqrt, *AutocompleteService::getPrefixAtCursor(call, 3)),
        std::make_pair(6, QStringLiteral("sqrt")));
    // Without a following "(" the full "sqrt()" goes in, and the caret is 0 + 6 - 1 = 5.
    QCOMPARE(AutocompleteService::resolveInsertion("sq", sqrt, {0, 2, "sq"}),
             std::make_pair(5, QStringLiteral("sqrt()")));
    // Relies on plot being the third row of the keyword table. Its text ends in a space and the
    // caret goes behind it, at 5.
    const AutocompleteItem plot = AutocompleteService::keywords().at(2);
    QCOMPARE(AutocompleteService::resolveInsertion("pl", plot, {0, 2, "pl"}),
             std::make_pair(5, QStringLiteral("plot ")));
  }
};

KIV_TEST_MAIN(AutocompleteServiceTest)
#include "autocomplete_service_test.moc"
