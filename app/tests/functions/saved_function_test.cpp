/*
 * Checks how a saved function comes into being: parsed from one typed definition line, read back
 * from JSON, or supplied by the built-in list. The parser cases are data rows, and a single test
 * body compares the parsed fields with a compact expected string. The JSON tests start from
 * hand-made objects, one checking the written form and its round trip, the other what the reader
 * accepts when keys are missing or oddly typed. The slots share no members, so they can run alone
 * and in any order.
 */
#include <QTest>

#include "kiv/app/core/functions/default_functions.h"
#include "kiv/app/core/functions/saved_function.h"
#include "support/test_main.h"

using namespace kiv;

class SavedFunctionTest : public QObject {
  Q_OBJECT

 private slots:
  void definitionLinesAreParsed_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("expected");  // name|params|body|description, or empty for none
    QTest::newRow("comment") << "tip(bill, pct) = bill * (pct / 100) // tip amount"
                             << "tip|bill,pct|bill * (pct / 100)|tip amount";
    QTest::newRow("colon") << "g(x): x^2"
                           << "g|x|x^2|";
    // A lone "=" or ":" separates head from body, but these three longer operators are refused
    // rather than read as a separator with a stray sign left in the body.
    QTest::newRow(":=") << "g(x) := x"
                        << "";
    QTest::newRow("==") << "g(x) == x"
                        << "";
    QTest::newRow("=>") << "g(x) => x"
                        << "";
    // Parameter names that differ in case alone count as duplicates, so a and A cannot stand
    // together.
    QTest::newRow("case duplicates") << "f(a, A) = a"
                                     << "";
    // One comma after the last parameter is forgiven and adds no parameter. A gap at the start or
    // in the middle rejects the whole line, as the next two rows show.
    QTest::newRow("trailing comma") << "f(a, ) = a"
                                    << "f|a|a|";
    QTest::newRow("empty first") << "f(, a) = a"
                                 << "";
    QTest::newRow("empty middle") << "f(a,,b) = a"
                                  << "";
    QTest::newRow("constant") << "f() = 1"
                              << "f||1|";
    QTest::newRow("hash note") << "f(x) = x # note"
                               << "f|x|x|note";
    QTest::newRow("only a note") << "f(x) = # note"
                                 << "";
    QTest::newRow("line break") << "f(x) = x\n+ 1"
                                << "";
    QTest::newRow("bad name") << "1f(x) = x"
                              << "";
  }

  void definitionLinesAreParsed() {
    QFETCH(QString, line);
    QFETCH(QString, expected);
    const std::optional<SavedFunction> parsed = SavedFunction::tryParseDefinition(line);
    // This return has to come before the split: an empty text yields a single part, so parts[1] to
    // parts[3] would be out of range.
    if (expected.isEmpty()) {
      QVERIFY(!parsed);
      return;
    }
    QVERIFY(parsed);
    const QStringList parts = expected.split(QLatin1Char('|'));
    QCOMPARE(parsed->name, parts[0]);
    // Splitting an empty text gives a list holding one empty string, not an empty list, so the row
    // "f||1|" needs its own case to mean no parameters.
    QCOMPARE(parsed->parameters, parts[1].isEmpty() ? QStringList() : parts[1].split(QLatin1Char(',')));
    QCOMPARE(parsed->body, parts[2]);
    QCOMPARE(parsed->description, parts[3]);
    QCOMPARE(parsed->category, QStringLiteral("Custom"));
    // Just the two ends of the id are fixed, "fn_" and "_" plus the name; what lies between is
    // left open.
    QVERIFY(parsed->id.startsWith(QStringLiteral("fn_")) &&
            parsed->id.endsWith(QLatin1Char('_') + parsed->name));
  }

  void theJsonFormCarriesBothKeySets() {
    SavedFunction f{QStringLiteral("id1"),
                    QStringLiteral("k"),
                    {},
                    QStringLiteral("3"),
                    {},
                    QStringLiteral("Custom"),
                    false,
                    DefaultFunctions::epoch(),
                    DefaultFunctions::epoch()};
    const Json json = f.toJson();
    // The list comparison covers order as well as presence, so moving a key in toJson() fails here
    // even if a reader would not notice.
    QStringList keys;
    for (const auto& [key, value] : json.items()) keys << QString::fromStdString(key);
    QCOMPARE(keys, QStringList({"id", "name", "parameters", "params", "body", "description", "category",
                                "isBuiltIn", "is_starter", "is_constant", "createdAt", "created_at",
                                "updatedAt", "updated_at"}));
    // The empty parameter list is what makes this entry a constant; no field above says so
    // directly.
    QCOMPARE(json["is_constant"].get<bool>(), true);
    QVERIFY(json["parameters"].empty() && json["params"].empty());
    // The camel-case date is text with milliseconds and no zone, while its snake-case twin is a
    // number of whole seconds.
    QCOMPARE(toQString(json["createdAt"]), QStringLiteral("2026-01-01T00:00:00.000"));
    QCOMPARE(json["created_at"].get<qint64>(), DefaultFunctions::epoch().toSecsSinceEpoch());
    QVERIFY(SavedFunction::fromJson(json) == f);
  }

  void theReaderIsLenient() {
    // The number under "value" serves as the body, turned into the text "3". Parameters may be one
    // comma-separated text: "a, b," is trimmed to a and b, and the empty tail is dropped.
    const SavedFunction k =
        SavedFunction::fromJson(Json::parse(R"({"name": "k", "value": 3, "params": "a, b,"})"));
    QCOMPARE(k.body, QStringLiteral("3"));
    QCOMPARE(k.parameters, QStringList({"a", "b"}));
    const SavedFunction empty = SavedFunction::fromJson(Json::object());
    QCOMPARE(empty.name, QStringLiteral("untitled"));
    QCOMPARE(empty.category, QStringLiteral("General"));
    QVERIFY(empty.body.isEmpty() && empty.parameters.isEmpty() && !empty.isBuiltIn);
    QVERIFY(empty.createdAt.secsTo(QDateTime::currentDateTime()) < 5);
    QCOMPARE(
        SavedFunction::fromJson(Json::parse(R"({"created_at": 1700000000})")).createdAt.toSecsSinceEpoch(),
        qint64(1700000000));
    // The same instant given in milliseconds: 1700000000000 / 1000 is 1700000000, so the reader
    // has to tell the two units apart by size.
    QCOMPARE(
        SavedFunction::fromJson(Json::parse(R"({"created_at": 1700000000000})")).createdAt.toSecsSinceEpoch(),
        qint64(1700000000));
    QVERIFY(SavedFunction::fromJson(Json::parse(R"({"createdAt": "soon"})")).createdAt.isValid());
    QVERIFY(SavedFunction::fromJson(Json::parse(R"({"isBuiltIn": "TRUE"})")).isBuiltIn);
    // The text "TRUE" counts as true, but the number 1 does not.
    QVERIFY(!SavedFunction::fromJson(Json::parse(R"({"isBuiltIn": 1})")).isBuiltIn);
    // This number still fits a signed 64-bit integer, so it parses as JSON; the reader throws for
    // it instead of substituting a date.
    QVERIFY_THROWS_EXCEPTION(std::range_error,
                             SavedFunction::fromJson(Json::parse(R"({"created_at": 9000000000000000000})")));
  }

  void theBuiltInsAreThirtyFiveDistinctValidEntries() {
    const QList<SavedFunction> first = DefaultFunctions::all();
    QCOMPARE(first.size(), 35);
    QVERIFY(first == DefaultFunctions::all());
    QSet<QString> names;
    int constants = 0;
    for (const SavedFunction& f : first) {
      QVERIFY(SavedFunction::isValidIdentifier(f.name));
      QVERIFY(!f.body.isEmpty() && f.isBuiltIn);
      QCOMPARE(f.id, QStringLiteral("builtin_") + f.name);
      // Lower-casing first makes names that differ in case alone collapse in the set, which would
      // bring its size below 35.
      names.insert(f.name.toLower());
      constants += f.isConstant();
    }
    QCOMPARE(names.size(), 35);
    QCOMPARE(constants, 5);
    // The first and last entries fix the ends of the list's order, and the last shows that a
    // constant keeps its empty parentheses.
    QCOMPARE(first.first().signature(), QStringLiteral("roi(gain, cost)"));
    QCOMPARE(first.last().fullDefinition(), QStringLiteral("c_const() = 299792458"));
  }
};

// The moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
KIV_TEST_GUILESS_MAIN(SavedFunctionTest)
#include "saved_function_test.moc"
