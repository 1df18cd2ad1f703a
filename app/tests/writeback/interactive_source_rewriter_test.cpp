#include <QTest>
#include <cmath>
#include <limits>

#include "kiv/app/core/text/interactive_source_rewriter.h"
#include "kiv/app/features/writeback/control_write_back.h"
#include "support/test_main.h"

using kiv::ControlKind;
using kiv::InteractiveSourceRewriter;

Q_DECLARE_METATYPE(kiv::ControlKind)

// Writing a control's new value back into its line: (line, control, value → line). The call is
// found by reading the line, so nested calls, several calls on a line and calls followed by
// brackets keep everything but the value.
class InteractiveSourceRewriterTest : public QObject {
  Q_OBJECT

  static QString rewrite(const QString& line, ControlKind kind, const QVariant& value) {
    const std::optional<kiv::LineRewrite> rewrite = kiv::controlRewrite(kind, value);
    return rewrite ? (*rewrite)(line) : line;
  }

  static void row(const char* name, const char* line, ControlKind kind, const QVariant& value,
                  const char* after) {
    QTest::newRow(name) << QString::fromUtf8(line) << kind << value << QString::fromUtf8(after);
  }

 private slots:
  void writesTheValueIntoTheCall_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<ControlKind>("kind");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("after");
    const ControlKind slider = ControlKind::slider, stepper = ControlKind::stepper,
                      toggle = ControlKind::toggle, choice = ControlKind::choice,
                      rating = ControlKind::rating, color = ControlKind::color;

    // Sliders and steppers: the value is the third argument; a step stays, whole numbers have no
    // point, others two decimals.
    row("slider whole", "x = slider(0, 100, 50)", slider, 75.0, "x = slider(0, 100, 75)");
    row("slider two decimals", "x = slider(0, 100, 50)", slider, 75.5, "x = slider(0, 100, 75.50)");
    row("slider keeps its step", "slider(0, 1, 0.5, 0.1)", slider, 0.7, "slider(0, 1, 0.70, 0.1)");
    row("slider ties away from zero", "slider(0, 1, 0.5, 0.005)", slider, 0.125, "slider(0, 1, 0.13, 0.005)");
    row("slider negative", "t = slider(-10, 10)", slider, -3.0, "t = slider(-10, 10, -3)");
    row("slide without a value", "slide(1, 9)", slider, 4.0, "slide(1, 9, 4)");
    row("slider with only its maximum", "slider(10)", slider, 4.0, "slider(0, 10, 4)");
    row("slider spaced and any case", "v = Slider ( 0 ,100 , 3 )", slider, 4.0, "v = Slider(0, 100, 4)");
    row("stepper", "counter(0, 10, 3)", stepper, 4.0, "counter(0, 10, 4)");
    row("stepper negative zero", "stepper(-5, 5, 1)", stepper, -0.0, "stepper(-5, 5, 0)");
    row("stepper with step", "n = stepper(0, 1, 0.3, 0.1)", stepper, 0.30000000000000004,
        "n = stepper(0, 1, 0.30, 0.1)");
    // Toggles: the state is the first argument, the caption stays.
    row("toggle with caption", "toggle(1, Lights)", toggle, false, "toggle(false, Lights)");
    row("switch empty", "switch()", toggle, true, "switch(true)");
    row("checkbox quoted caption with comma", "checkbox(false, \"Sound, loud\")", toggle, true,
        "checkbox(true, \"Sound, loud\")");
    row("toggle state written as text", "toggle(\"on\")", toggle, false, "toggle(false)");
    // Choices: options become one list, the selection its second argument.
    row("choice list number", "dropdown([1, 2, 3])", choice, QStringLiteral("2"), "dropdown([1, 2, 3], 2)");
    row("choice list text", "size = choice([\"A\", \"B\"], \"A\")", choice, QStringLiteral("B"),
        "size = choice([\"A\", \"B\"], \"B\")");
    row("choice separate options", "select(\"A\", \"B\")", choice, QStringLiteral("B"),
        "select([\"A\", \"B\"], \"B\")");
    row("choice option with comma", "picker([\"x, y\", \"z\"], \"z\")", choice, QStringLiteral("x, y"),
        "picker([\"x, y\", \"z\"], \"x, y\")");
    row("choice option with quote", "choice([\"say \\\"hi\\\"\", b])", choice, QStringLiteral("say \"hi\""),
        "choice([\"say \\\"hi\\\"\", b], \"say \\\"hi\\\"\")");
    row("choice decimal option", "choice([0.5, 1.5], 0.5)", choice, QStringLiteral("1.5"),
        "choice([0.5, 1.5], 1.5)");
    // Ratings: the maximum stays, the value is the second argument.
    row("stars", "stars(5, 2)", rating, 4, "stars(5, 4)");
    row("rating without value", "rating(10)", rating, 7, "rating(10, 7)");
    // Colours: the whole call becomes the hex text.
    row("color from channels", "c = color(255, 0, 0)", color, QStringLiteral("#00ff00"),
        "c = color(\"#00ff00\")");
    row("color from text", "color(\"#123456\")", color, QStringLiteral("#abcdef"), "color(\"#abcdef\")");

    // Calls followed by brackets or with calls as arguments keep them.
    row("brackets after the call", "y = slider(0, 100) * (2)", slider, 75.0, "y = slider(0, 100, 75) * (2)");
    row("call as the minimum", "slider(max(1, 2), 10)", slider, 5.0, "slider(max(1, 2), 10, 5)");
    row("calls in every argument", "s = slider(min(0, 1), max(5, 10), round(2.4), 1/2)", slider, 3.0,
        "s = slider(min(0, 1), max(5, 10), 3, 1/2)");
    row("list argument of a choice", "choice([min(1, 2), 3], 3)", choice, QStringLiteral("1"),
        "choice([min(1, 2), 3], 1)");
    row("text with a parenthesis", "toggle(0, \"a) b\") + 1", toggle, true, "toggle(true, \"a) b\") + 1");

    // Several controls on one line: the control's own kind is rewritten, the first of its calls.
    row("slider beside a stepper", "slider(0, stepper(0, 10, 5), 3)", slider, 4.0,
        "slider(0, stepper(0, 10, 5), 4)");
    row("stepper inside a slider", "slider(0, stepper(0, 10, 5), 3)", stepper, 6.0,
        "slider(0, stepper(0, 10, 6), 3)");
    row("two sliders: the first", "slider(0, 9, 1) + slider(0, 9, 2)", slider, 5.0,
        "slider(0, 9, 5) + slider(0, 9, 2)");
    row("toggle and rating", "toggle(1) * rating(5, 1)", rating, 3, "toggle(1) * rating(5, 3)");
    row("nested slider: the outer one", "slider(0, 100, slider(0, 10, 5))", slider, 20.0,
        "slider(0, 100, 20)");

    // Names that only end in a control's name, texts and comments are not calls.
    row("longer name", "myslider(0, 10, 2)", slider, 3.0, "myslider(0, 10, 2)");
    row("name in a text", "\"slider(0, 10, 2)\"", slider, 3.0, "\"slider(0, 10, 2)\"");
    row("name in a comment", "x = 2 // slider(0, 10, 2)", slider, 3.0, "x = 2 // slider(0, 10, 2)");
    row("number before the name", "2slider(0, 10, 2)", slider, 3.0, "2slider(0, 10, 3)");

    // What cannot be read or cannot hold the value stays.
    row("slider without its closing parenthesis", "slider(0, 10, 2", slider, 3.0, "slider(0, 10, 2");
    row("slider without arguments", "slider()", slider, 3.0, "slider()");
    row("slider infinite value", "slider(0, 10, 2)", slider, std::numeric_limits<double>::infinity(),
        "slider(0, 10, 2)");
    row("slider value not a number", "slider(0, 10, 2)", slider, QStringLiteral("3"), "slider(0, 10, 2)");
    row("choice without options", "choice( )", choice, QStringLiteral("a"), "choice( )");
    row("choice without its closing parenthesis", "choice([1, 2], 1", choice, QStringLiteral("2"),
        "choice([1, 2], 1");
    row("rating without arguments", "rating()", rating, 3, "rating()");
    row("color that is no colour", "color(1, 2, 3)", color, QStringLiteral("red\")"), "color(1, 2, 3)");
    row("no call of that kind", "x = 5", toggle, true, "x = 5");
  }
  void writesTheValueIntoTheCall() {
    QFETCH(QString, line);
    QFETCH(ControlKind, kind);
    QFETCH(QVariant, value);
    QFETCH(QString, after);
    QCOMPARE(rewrite(line, kind, value), after);
  }

  // The reading of a call that the rewrites share.
  void findsTheCallsEndAndItsTopLevelArguments() {
    QCOMPARE(InteractiveSourceRewriter::findCallEnd(QStringLiteral("f(a, (b), \")\")) + 1"), 1),
             std::optional<int>(13));
    QCOMPARE(InteractiveSourceRewriter::findCallEnd(QStringLiteral("f(a, (b)"), 1), std::nullopt);
    QCOMPARE(InteractiveSourceRewriter::splitTopLevelArguments(u" 1, [2, 3], {4, 5}, f(6, 7), \"8, 9\" "),
             (QStringList{"1", "[2, 3]", "{4, 5}", "f(6, 7)", "\"8, 9\""}));
    QCOMPARE(InteractiveSourceRewriter::splitTopLevelArguments(u"a,"), (QStringList{"a", ""}));
    QCOMPARE(InteractiveSourceRewriter::splitTopLevelArguments(u"   "), QStringList());
  }
};

KIV_TEST_GUILESS_MAIN(InteractiveSourceRewriterTest)
#include "interactive_source_rewriter_test.moc"
