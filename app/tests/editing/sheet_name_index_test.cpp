/*
 * Checks that SheetNameIndex, which is kept up to date piece by piece, answers like something
 * computed afresh. Suggestion lists built through AutocompleteService::candidatesFor are compared
 * with those from getCandidates over the full text and variables, and an index that has seen
 * earlier variables or text is compared with a new one given just the latest. Variables enter
 * through setVariables, text through resetText and then spliceText, where each splice describes a
 * change to the text the index already holds. The helpers flatten results into strings such as
 * "g(a,b)" or "a=1", so a failed comparison shows readable names in their order.
 */
#include <QTest>

#include "kiv/app/features/editor/autocomplete/autocomplete_service.h"
#include "kiv/app/features/editor/autocomplete/sheet_name_index.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Sources with one library function, area(r), and one unit, km. The parameter count matters: the
// sheet text used with these sources defines area(w, h), so the "are" row can tell which of the
// two is listed.
AutocompleteSources tableSources() {
  AutocompleteSources sources;
  sources.libraryFunctions = [] {
    SavedFunction area;
    area.name = QStringLiteral("area");
    area.parameters = {QStringLiteral("r")};
    area.body = QStringLiteral("pi * r^2");
    return QList<SavedFunction>{area};
  };
  sources.units = [] { return std::vector<UnitInfoDto>{{"kilometre", "km", "Length", {"kilometer"}}}; };
  return sources;
}

// Parameters are joined by a bare comma, so g(a, b) in a sheet comes out as "g(a,b)". The default
// prefix is empty and lets every function through.
QStringList functionNames(const SheetNameIndex& index, const QString& prefix = {}) {
  QStringList names;
  for (const SavedFunction& function : index.functionsStartingWith(prefix))
    names << function.name + QLatin1Char('(') + function.parameters.join(QLatin1Char(',')) + QLatin1Char(')');
  return names;
}

// Variables written "name=value".
std::vector<VariableDto> variablesOf(const QStringList& written) {
  // Splits at the first "=" only: "a=1" gives name a and value 1, and any further "=" would stay
  // in the value.
  std::vector<VariableDto> variables;
  for (const QString& variable : written)
    variables.push_back({variable.section(QLatin1Char('='), 0, 0).toStdString(),
                         variable.section(QLatin1Char('='), 1).toStdString()});
  return variables;
}

}  // namespace

// The sheet's names as the suggestion list looks them up: the list they give is the list the whole
// sheet gives, and the functions follow each edit as a fresh reading of the text would find them.
class SheetNameIndexTest : public QObject {
  Q_OBJECT

 private slots:
  void theListIsTheOneTheWholeSheetGives_data() {
    QTest::addColumn<QString>("prefix");
    QTest::newRow("many variables of one letter") << "x";
    QTest::newRow("an exact name among longer ones") << "x1";
    QTest::newRow("case-blind") << "X12";
    QTest::newRow("random ranks with four letters") << "ra";
    QTest::newRow("random exactly") << "random";
    QTest::newRow("a variable hides nothing of another kind") << "tot";
    QTest::newRow("sheet functions before built-ins") << "s";
    QTest::newRow("a library function hides the sheet's") << "are";
    QTest::newRow("units") << "k";
    QTest::newRow("no match") << "qqq";
  }
  // Both sides go through the same filterCandidates, so candidatesFor may return a different raw
  // list as long as what is left after filtering has the same items in the same order.
  void theListIsTheOneTheWholeSheetGives() {
    QFETCH(QString, prefix);
    std::vector<VariableDto> variables;
    // Added from x300 down to x1, so the input order is the reverse of the numeric one and a list
    // that merely kept it would stand out. Values are three times the number: x1 is 3, x300 is
    // 900.
    for (int i = 300; i >= 1; --i) variables.push_back({"x" + std::to_string(i), std::to_string(i * 3)});
    // Names that differ only in case are two variables.
    variables.push_back({"X12", "first"});
    // Five names share the letters "ra", and the variable random is also there for the rows that
    // type "ra" and "random".
    variables.push_back({"ra", "1"});
    variables.push_back({"rabbit", "2"});
    variables.push_back({"ranked", "3"});
    variables.push_back({"random", "4"});
    variables.push_back({"rat", "5"});
    variables.push_back({"total", "9"});
    variables.push_back({"sum", "7"});
    variables.push_back({"kg", "8"});
    // Mixes the forms a definition line can take: "=" or ":" after the head, leading blanks, two
    // parameters, and a "#" line that looks like a definition of sx. The last one matters for the
    // prefix "s", which both paths must treat alike.
    const QString text = QStringLiteral(
        "x1 = 3\nsquare(a) = a^2\n  sq2(a): a * 2\nsqrt(v) = v ^ 0.5\narea(w, h) = w * h\n# sx(a) = 1\nxf(t) "
        "= t");
    SheetNameIndex index;
    index.resetText(text);
    index.setVariables(variables);
    AutocompleteService service(tableSources());
    const QList<AutocompleteItem> whole =
        AutocompleteService::filterCandidates(service.getCandidates(text, variables), prefix);
    QCOMPARE(AutocompleteService::filterCandidates(service.candidatesFor(prefix, index), prefix), whole);
  }

  // The limit of 4 is less than the five names starting with "a" in either case. The expected
  // order puts shorter names first: a, then A1, a1 and ab, so a10 is the one cut although it would
  // come before ab alphabetically.
  void variablesAreLookedUpByPrefix() {
    SheetNameIndex index;
    index.setVariables({{"b2", "1"}, {"a10", "2"}, {"A1", "3"}, {"a1", "4"}, {"a", "5"}, {"ab", "6"}});
    QStringList names;
    for (const SheetVariable& variable : index.variablesStartingWith(QStringLiteral("a"), 4))
      names << variable.name + QLatin1Char('=') + variable.value;
    QCOMPARE(names, (QStringList{"a=5", "A1=3", "a1=4", "ab=6"}));
    QVERIFY(index.variablesStartingWith(QStringLiteral("c"), 8).empty());
    // An empty answer must clear the names of the one before it, not leave them in place.
    index.setVariables({});
    QVERIFY(index.variablesStartingWith(QStringLiteral("a"), 8).empty());
  }

  // Names keep their case: "x = 3" and "X = 4" are two rows, the one in the case typed first, and
  // taking a row inserts its own spelling.
  void namesOfBothCasesAreTwoRows_data() {
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("upper case typed") << "X" << QStringList{"X = 4", "x = 3"};
    QTest::newRow("lower case typed") << "x" << QStringList{"x = 3", "X = 4"};
  }
  void namesOfBothCasesAreTwoRows() {
    QFETCH(QString, prefix);
    QFETCH(QStringList, rows);
    // X is given first in both rows, so the "x" row passes only if the order comes from the typed
    // case and not from the input.
    const std::vector<VariableDto> variables = {{"X", "4"}, {"x", "3"}};
    SheetNameIndex index;
    index.setVariables(variables);
    AutocompleteService service(AutocompleteSources{});
    // Runs the same check on the list from the index and on the one from the whole text, since
    // both must rank the two cases alike.
    for (const QList<AutocompleteItem>& list :
         {AutocompleteService::filterCandidates(service.candidatesFor(prefix, index), prefix),
          AutocompleteService::filterCandidates(
              service.getCandidates(QStringLiteral("x = 3\nX = 4"), variables), prefix)}) {
      QStringList shown;
      for (const AutocompleteItem& item : list) {
        // Other kinds of suggestion can match the same letter, so only variables are collected.
        if (item.type == AutocompleteType::variable)
          shown << item.insertText + QLatin1Char(' ') + item.description;
      }
      QCOMPARE(shown, rows);
    }
  }

  // One answer after another: what the index then gives is what a fresh index given only the
  // newest answer gives.
  void eachAnswerGivesWhatItGivesAlone_data() {
    QTest::addColumn<QStringList>("newer");
    // The same five pairs are written out again in the test as the first answer. Keep the two in
    // step, or rows such as "the same" and "one added" no longer describe the change they name.
    const QStringList older = {"a=1", "A=2", "ab=3", "b=4", "abc=5"};
    QTest::newRow("the same") << older;
    QTest::newRow("one value changed") << QStringList{"a=9", "A=2", "ab=3", "b=4", "abc=5"};
    QTest::newRow("every value changed") << QStringList{"a=6", "A=7", "ab=8", "b=9", "abc=10"};
    QTest::newRow("the value of a name hidden by an earlier one")
        << QStringList{"a=1", "A=8", "ab=3", "b=4", "abc=5"};
    QTest::newRow("a name renamed") << QStringList{"a=1", "A=2", "ac=3", "b=4", "abc=5"};
    // Same names and values with the first two in the other order, so a comparison by position
    // sees two changed names.
    QTest::newRow("names swapped") << QStringList{"A=2", "a=1", "ab=3", "b=4", "abc=5"};
    QTest::newRow("one added") << QStringList{"a=1", "A=2", "ab=3", "b=4", "abc=5", "ad=6"};
    QTest::newRow("one gone") << QStringList{"a=1", "A=2", "ab=3", "b=4"};
    QTest::newRow("none") << QStringList{};
  }
  void eachAnswerGivesWhatItGivesAlone() {
    QFETCH(QStringList, newer);
    // The prefixes overlap, so abc is listed under both "a" and "abc". The limit of 8 is above the
    // six variables of the longest row, so nothing is cut off.
    const auto shown = [](const SheetNameIndex& index) {
      QStringList names;
      for (const QString& prefix : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("abc")}) {
        for (const SheetVariable& variable : index.variablesStartingWith(prefix, 8))
          names << variable.name + QLatin1Char('=') + variable.value;
      }
      return names;
    };
    SheetNameIndex index;
    index.setVariables({{"a", "1"}, {"A", "2"}, {"ab", "3"}, {"b", "4"}, {"abc", "5"}});
    index.setVariables(variablesOf(newer));
    SheetNameIndex fresh;
    fresh.setVariables(variablesOf(newer));
    QCOMPARE(shown(index), shown(fresh));
    // And the next answer follows from there.
    std::vector<VariableDto> next = variablesOf(newer);
    // Appending a digit changes each value and no name: "a=1" becomes "a=10". Both indexes receive
    // this as a follow-up, one with a longer history than the other.
    for (VariableDto& variable : next) variable.value += "0";
    index.setVariables(next);
    fresh.setVariables(next);
    QCOMPARE(shown(index), shown(fresh));
  }

  // Each edit (offset, characters removed, text put in) of the text before it.
  void theFunctionsFollowEachEdit_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    // Offsets in the rows count from here: the first line break is at 8, g at 15 and its opening
    // parenthesis at 16, and the text is 44 long. An edit to this string shifts them all.
    const QString sheet = QStringLiteral("f(x) = x\n1 + 1\ng(a, b) = a * b\n\nh(t): t\nlast");
    QTest::newRow("a definition typed at the end") << sheet << int(sheet.size()) << 0 << "\nk(z) = z";
    QTest::newRow("a letter typed into a name") << sheet << 1 << 0 << "f";
    QTest::newRow("a name made no definition") << sheet << 16 << 1 << "";
    QTest::newRow("a line break before a definition") << sheet << 0 << 0 << "\n";
    QTest::newRow("a line break taken away joins two lines") << sheet << 8 << 1 << "";
    // Removes offsets 4 to 23, through the "=" of g. The first line becomes "f(x) a * b", so one
    // edit ends two definitions and leaves h.
    QTest::newRow("lines taken away") << sheet << 4 << 20 << "";
    QTest::newRow("lines pasted") << sheet << 15 << 0 << "\np(q) = q\n\nr(s) = s\n";
    // Breaks the first line into "f(x" and ") = x", neither of which is a full definition.
    QTest::newRow("a line split inside a definition") << sheet << 3 << 0 << "\n";
    QTest::newRow("the whole text replaced") << sheet << 0 << int(sheet.size()) << "m(n) = n";
    QTest::newRow("into an empty text") << "" << 0 << 0 << "e(x) = 1\nf(y) = 2";
    QTest::newRow("a definition made by the last letter") << "u(v) " << 5 << 0 << "=v";
  }
  void theFunctionsFollowEachEdit() {
    QFETCH(QString, before);
    QFETCH(int, position);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    SheetNameIndex index;
    index.resetText(before);
    QString after = before;
    after.replace(position, removed, inserted);
    // The splice takes the text as it is after the edit, plus the offset, the count removed and
    // the count inserted. It relies on the index holding the text from before, hence the resetText
    // above.
    index.spliceText(after, {position, removed, static_cast<int>(inserted.size())});
    SheetNameIndex fresh;
    fresh.resetText(after);
    QCOMPARE(functionNames(index), functionNames(fresh));
    // The edits go on from there: a second one lands where the first left the lines.
    const int end = static_cast<int>(after.size());
    const QString more = after + QStringLiteral("\nw(y) = y");
    // A pure insertion at the old end: nothing removed, 9 characters added.
    index.spliceText(more, {end, 0, static_cast<int>(more.size()) - end});
    fresh.resetText(more);
    QCOMPARE(functionNames(index), functionNames(fresh));
    // The comparisons with the fresh index would also pass if both found nothing, so this names
    // the expected function outright.
    QCOMPARE(functionNames(index, QStringLiteral("w")), QStringList{"w(y)"});
  }

  void anEditThatDoesNotFitReadsTheTextAnew() {
    SheetNameIndex index;
    index.resetText(QStringLiteral("f(x) = x"));
    // The numbers claim 40 characters put in at offset 5, but the text is 8 long before and after.
    // The index must then go by the text it is handed and drop f.
    index.spliceText(QStringLiteral("g(x) = x"), {5, 0, 40});
    QCOMPARE(functionNames(index), QStringList{"g(x)"});
  }
};

KIV_TEST_MAIN(SheetNameIndexTest)
#include "sheet_name_index_test.moc"
