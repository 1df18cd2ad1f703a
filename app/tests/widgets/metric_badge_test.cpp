/*
 * Checks a small chip of icon, label and value, first through the rectangles of its layout and
 * then by painting it into an image and reading pixels. init installs a theme controller for each
 * test, since the chip takes its fill from the current theme.
 */
#include <QImage>
#include <QTest>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/metric_badge.h"
#include "support/test_main.h"

using namespace kiv;

class MetricBadgeTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_theme = std::make_unique<ThemeController>(m_store);
    m_scope = std::make_unique<ThemeController::ScopedInstance>(*m_theme);
  }
  void cleanup() {
    // The scope refers to the controller, so it has to go first.
    m_scope.reset();
    m_theme.reset();
  }

  void iconLabelAndValueSitInARow() {
    MetricBadge badge(QStringLiteral("LATENCY"), QStringLiteral("412µs"), copyIcon(), Qt::green);
    const MetricBadgeLayout layout = badge.badgeLayout();
    QCOMPARE(layout.labelText, QStringLiteral("LATENCY: "));
    QCOMPARE(layout.iconRect.size(), QSize(12, 12));
    QVERIFY(layout.iconRect.right() < layout.labelRect.left());
    // QRect::right() is the last pixel inside the rectangle, so + 1 means that the value starts
    // right after the label with no gap. The space in "LATENCY: " does the spacing.
    QCOMPARE(layout.valueRect.left(), layout.labelRect.right() + 1);
    QVERIFY(layout.valueRect.width() > 0);
    QVERIFY(layout.size.width() > layout.valueRect.right());
    QCOMPARE(badge.sizeHint(), layout.size);
  }

  void aLongerValueWidensTheChip() {
    MetricBadge badge(QStringLiteral("LATENCY"), QStringLiteral("1µs"), QIcon(), Qt::green);
    const int before = badge.sizeHint().width();
    badge.setValue(QStringLiteral("123456µs"));
    QVERIFY(badge.sizeHint().width() > before);
    // An empty icon takes no place in the row.
    QVERIFY(badge.badgeLayout().iconRect.isNull());
  }

  void paintsTheThemeFillAndTheValueColour_data() {
    QTest::addColumn<QString>("preset");
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark theme") << "obsidian" << true;
    QTest::newRow("light theme") << "clean_daylight" << false;
  }
  void paintsTheThemeFillAndTheValueColour() {
    QFETCH(QString, preset);
    QFETCH(bool, dark);
    // Each row sets its own preset, because m_store lives on from test to test.
    m_theme->setThemePreset(preset);
    MetricBadge badge(QStringLiteral("N"), QStringLiteral("8888"), QIcon(), QColor(0, 255, 0));
    badge.resize(badge.sizeHint());
    QImage image(badge.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before the chip is drawn.
    image.fill(Qt::transparent);
    badge.render(&image);
    const MetricBadgeLayout layout = badge.badgeLayout();
    // The chip sits on the theme's surfaces: no dark pill in a light theme.
    const QColor fill = image.pixelColor(3, badge.height() / 2);
    QCOMPARE(fill, AppTokens::current().bgSecondary());
    // Guards against both themes giving the same kind of fill.
    QCOMPARE(fill.lightness() < 128, dark);
    bool valueDrawn = false;
    for (int x = layout.valueRect.left(); x <= layout.valueRect.right() && !valueDrawn; ++x) {
      for (int y = layout.valueRect.top(); y <= layout.valueRect.bottom() && !valueDrawn; ++y) {
        const QColor pixel = image.pixelColor(x, y);
        // Smoothed glyph edges mix with the fill, so one clearly green pixel within the value's
        // rectangle is enough.
        valueDrawn = pixel.green() > 200 && pixel.red() < 80;
      }
    }
    QVERIFY(valueDrawn);
  }

 private:
  InMemoryPreferencesStore m_store;
  std::unique_ptr<ThemeController> m_theme;
  std::unique_ptr<ThemeController::ScopedInstance> m_scope;
};

KIV_TEST_MAIN(MetricBadgeTest)
#include "metric_badge_test.moc"
