#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

class TooltipLookStore final : public UserPreferencesStore {
 public:
  UserPreferences load() override { return {}; }
  void save(const UserPreferences&) override {}
};

// The toolkit's tooltip window on screen, if any.
QWidget* shownTooltip() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->inherits("QTipLabel") && window->isVisible()) return window;
  }
  return nullptr;
}

// The colour the tooltip paints inside its border, beside its text.
QColor tooltipFill(QWidget& tip) {
  const QImage picture = tip.grab().toImage();
  return picture.pixelColor(picture.width() - 4, picture.height() / 2);
}

}  // namespace

// A tooltip takes the theme's tooltip surface and text colour, in a dark theme and a light one
// alike, also over a control that has a style sheet of its own (where the toolkit would draw it in
// its default colours), and takes a new theme while it is on screen.
class TooltipLookTest : public QObject {
  Q_OBJECT

 private slots:
  void tooltipsTakeTheThemeAndFollowItsChanges() {
    TooltipLookStore store;
    ThemeController theme(store);
    theme.initialize();
    ThemeController::ScopedInstance scoped(theme);
    QWidget window;
    new ThemeBinding(window, theme);
    auto* column = new QVBoxLayout(&window);
    auto* button = new QPushButton(QStringLiteral("Settings"), &window);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    column->addWidget(button);
    window.resize(300, 120);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    for (const QString& preset : {QStringLiteral("obsidian"), QStringLiteral("clean_daylight")}) {
      theme.setThemePreset(preset);
      QToolTip::showText(button->mapToGlobal(QPoint(4, 4)), QStringLiteral("Settings Center (Ctrl+,)"),
                         button);
      QWidget* tip = shownTooltip();
      QVERIFY(tip);
      const AppTokens tokens(theme);
      QCOMPARE(tooltipFill(*tip), tokens.surfaceActive());
      QCOMPARE(tip->palette().color(QPalette::WindowText), tokens.textPrimary());
      QToolTip::hideText();
    }

    // A change of theme while a tooltip shows reaches it.
    theme.setThemePreset(QStringLiteral("obsidian"));
    QToolTip::showText(button->mapToGlobal(QPoint(4, 4)), QStringLiteral("Settings Center (Ctrl+,)"), button);
    QWidget* tip = shownTooltip();
    QVERIFY(tip);
    theme.setThemePreset(QStringLiteral("clean_daylight"));
    QCOMPARE(tooltipFill(*tip), AppTokens(theme).surfaceActive());
    QToolTip::hideText();
  }
};

KIV_TEST_MAIN(TooltipLookTest)
#include "tooltip_look_test.moc"
