/*
 * Checks the helpers that make labels, links and buttons by role: the text must show as given, the
 * colour must come from the theme's token for the role, and existing labels must follow a change
 * of theme. Colours are read from the polished palette or the button's own colours, so nothing is
 * painted. Each test opens a theme scope before making widgets, and a host widget owns those.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The colour a label draws its text in, once its style has been applied.
QColor drawnColor(QLabel& label) {
  // A style sheet reaches the palette only when the widget is polished, which otherwise waits
  // until it is first shown.
  label.ensurePolished();
  return label.palette().color(label.foregroundRole());
}

// What a button shows for its text: a lone "&" marks a mnemonic and is not drawn; "&&" draws one.
QString drawnButtonText(const QString& text) {
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Skips the marker and takes the next character as it is, so "R&&D" gives "R&D" and "R&D"
    // gives "RD". An "&" at the very end has nothing to mark and is kept.
    if (text.at(i) == u'&' && i + 1 < text.size()) ++i;
    shown += text.at(i);
  }
  return shown;
}

}  // namespace

class TextRolesTest : public QObject {
  Q_OBJECT

 private slots:
  void aLabelShowsItsTextAsItStandsInItsFont_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one ampersand") << "Tax & Payroll";
    QTest::newRow("ampersand before a letter") << "R&D";
    QTest::newRow("doubled") << "A && B";
    // Under QLabel's automatic format this would be taken for rich text and lose its tags.
    QTest::newRow("tag-like") << "<b>bold</b>";
    QTest::newRow("plain") << "Quick Math";
  }
  void aLabelShowsItsTextAsItStandsInItsFont() {
    QFETCH(QString, text);
    test::ThemeScope theme;
    QWidget host;
    QLabel* label = textLabel(text, TextRole::muted, {.size = 13, .weight = 600}, &host);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->textFormat(), Qt::PlainText);
    // A plain-text label with a buddy treats "&" as a mnemonic and hides it; without one the
    // character is drawn.
    QVERIFY(!label->buddy());
    QCOMPARE(label->font().weight(), QFont::DemiBold);
    // QFontInfo tells the size of the font really in use, not just the one requested.
    QCOMPARE(QFontInfo(label->font()).pixelSize(), 13);
    QVERIFY(!label->wordWrap());

    QPushButton* link = linkButton(text, TextRole::secondary, {.text = {.size = 12}}, &host);
    // The button's own text may hold doubled ampersands, so the comparison is with what it would
    // draw.
    QCOMPARE(drawnButtonText(link->text()), text);
  }

  void eachRoleTakesItsTokenAndFollowsTheTheme() {
    test::ThemeScope theme;
    QWidget host;
    // The order has to match the list of wanted colours below, since the two are paired by index.
    const std::vector<TextRole> roles = {TextRole::primary, TextRole::secondary,    TextRole::muted,
                                         TextRole::accent,  TextRole::indigo,       TextRole::error,
                                         TextRole::keyword, TextRole::mathOperator, TextRole::unit};
    std::vector<QLabel*> labels;
    for (TextRole role : roles) labels.push_back(textLabel(QStringLiteral("x"), role, {}, &host));
    auto expectTokens = [&] {
      // The tokens are read at each call, so the same check serves both before and after the theme
      // changes.
      const AppTokens tokens = AppTokens::current();
      const std::vector<QColor> wanted = {tokens.textPrimary(),
                                          tokens.textSecondary(),
                                          tokens.textMuted(),
                                          tokens.syntaxResult(),
                                          tokens.isDark() ? kLightIndigoText : kBrandIndigo,
                                          tokens.danger(),
                                          tokens.syntaxKeyword(),
                                          tokens.syntaxOperator(),
                                          tokens.syntaxUnit()};
      for (std::size_t i = 0; i < roles.size(); ++i) {
        QCOMPARE(drawnColor(*labels[i]), wanted[i]);
        QCOMPARE(labels[i]->property("role").toString(), textRoleName(roles[i]));
      }
    };
    expectTokens();
    const QColor darkPrimary = AppTokens::current().textPrimary();
    theme.theme().setThemePreset(QStringLiteral("clean_daylight"));
    // Without a real difference between the presets, the second check could pass on labels that
    // never changed.
    QVERIFY(AppTokens::current().textPrimary() != darkPrimary);
    // These are the same labels as before; none is made again for the new theme.
    expectTokens();
  }

  void anotherRoleRecoloursAndAStyleOfTheCallersOwnStays() {
    test::ThemeScope theme;
    QWidget host;
    QLabel* status = textLabel(QStringLiteral("Saved"), TextRole::accent, {}, &host);
    setTextRole(*status, TextRole::error);
    QCOMPARE(drawnColor(*status), AppTokens::current().danger());
    QCOMPARE(status->property("role").toString(), QStringLiteral("error"));

    // A label whose caller gave it a look of its own keeps that look through a change of theme.
    QLabel* tag = textLabel(QStringLiteral("CORE"), TextRole::accent, {}, &host);
    const QString own = QStringLiteral("QLabel { color: #123456; background: #654321; }");
    tag->setStyleSheet(own);
    theme.theme().setThemePreset(QStringLiteral("clean_daylight"));
    QCOMPARE(tag->styleSheet(), own);
    // The palette is checked as well as the sheet, so the caller's colour is the one that counts.
    QCOMPARE(drawnColor(*tag), QColor(0x12, 0x34, 0x56));
  }

  void eachButtonRoleDrawsInItsVariantsColours_data() {
    QTest::addColumn<int>("role");
    QTest::addColumn<int>("variant");
    auto row = [](const char* name, ButtonRole role, AppButtonVariant variant) {
      // The enums travel as int, which Qt Test can already store, and are cast back in the test.
      QTest::newRow(name) << static_cast<int>(role) << static_cast<int>(variant);
    };
    row("primary", ButtonRole::primary, AppButtonVariant::primary);
    row("secondary", ButtonRole::secondary, AppButtonVariant::secondary);
    // The one role whose variant has a different name.
    row("text", ButtonRole::text, AppButtonVariant::ghost);
    row("danger", ButtonRole::danger, AppButtonVariant::danger);
  }
  void eachButtonRoleDrawsInItsVariantsColours() {
    QFETCH(int, role);
    QFETCH(int, variant);
    test::ThemeScope theme;
    QWidget host;
    int pressed = 0;
    AppButton* button = textButton(QStringLiteral("Go & See"), static_cast<ButtonRole>(role),
                                   [&] { ++pressed; }, &host, {.objectName = QStringLiteral("go")});
    QCOMPARE(button->objectName(), QStringLiteral("go"));
    // The label option keeps the text as given, with a single ampersand.
    QCOMPARE(button->options().label, QStringLiteral("Go & See"));
    QCOMPARE(button->colors(),
             appButtonColors(static_cast<AppButtonVariant>(variant), true, AppTokens::current()));
    button->click();
    QCOMPARE(pressed, 1);
    AppButton* off = textButton(QStringLiteral("Off"), static_cast<ButtonRole>(role), {}, &host);
    // A button with no action to run is made disabled.
    QVERIFY(!off->isEnabled());
  }
};

KIV_TEST_MAIN(TextRolesTest)
#include "text_roles_test.moc"
