#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QtMath>

#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/features/functions/studio/function_studio_window.h"
#include "support/plot_records.h"
#include "support/scaled_sheet_window.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The hairline colour laid over the panel's colour.
QColor hairlineOver(const QColor& panel) {
  const QColor line = AppTokens::current().hairlineBorder();
  const double alpha = line.alphaF();
  const auto mix = [alpha](int top, int bottom) { return qRound(top * alpha + bottom * (1 - alpha)); };
  return QColor(mix(line.red(), panel.red()), mix(line.green(), panel.green()),
                mix(line.blue(), panel.blue()));
}

// Whether every device pixel the rule touches lies within what the colours one pixel before and
// after it (the panel, or a mark beside the rule) and the hairline over them make when they share
// a pixel; anything else shows what lies beneath the panel.
bool onlyPanelAndRule(const QImage& picture, const QRect& touched, bool across) {
  for (int y = touched.top(); y <= touched.bottom(); ++y) {
    for (int x = touched.left(); x <= touched.right(); ++x) {
      const QColor before =
          across ? picture.pixelColor(x, touched.top() - 1) : picture.pixelColor(touched.left() - 1, y);
      const QColor after =
          across ? picture.pixelColor(x, touched.bottom() + 1) : picture.pixelColor(touched.right() + 1, y);
      const QList<QColor> span = {before, after, hairlineOver(before), hairlineOver(after)};
      const QColor pixel = picture.pixelColor(x, y);
      for (int (QColor::*channel)() const : {&QColor::red, &QColor::green, &QColor::blue}) {
        int low = 255;
        int high = 0;
        for (const QColor& color : span) {
          low = std::min(low, (color.*channel)());
          high = std::max(high, (color.*channel)());
        }
        const int value = (pixel.*channel)();
        if (value < low - 6 || value > high + 6) return false;
      }
    }
  }
  return true;
}

}  // namespace

// The function studio's horizontal and vertical rules drawn at the interface scales of 125 % and
// 150 %, in every theme: the panel around them paints beneath them, so no line of the sheet under
// the panel shows beside a rule.
class StudioRulesAtFractionalScaleTest : public QObject {
  Q_OBJECT

 private slots:
  void nothingBeneathShowsBesideARule_data() {
    QTest::addColumn<QString>("preset");
    QTest::addColumn<double>("scale");
    for (const AppThemeData& preset : AppThemeData::presets()) {
      for (const double scale : {1.25, 1.5})
        QTest::newRow(qPrintable(QStringLiteral("%1 at %2").arg(preset.id).arg(scale))) << preset.id << scale;
    }
  }
  void nothingBeneathShowsBesideARule() {
    QFETCH(QString, preset);
    QFETCH(double, scale);
    test::ThemeScope theme;
    theme.theme().setThemePreset(preset);
    // The window as the interface scale shows it, read back from the screen.
    ScaledSheetWindow scaled;
    QVERIFY(scaled.show(scale));
    QWidget* sheet = scaled.sheet;
    GlobalScaleWrapper& window = scaled.window;
    StudioRig rig;
    rig.window.hide();  // only the scaled window shows on the display
    FunctionStudioWindow* studio = FunctionStudioWindow::show(sheet, rig.services(), rig.recorder());
    QVERIFY(studio);
    QTest::qWait(500);
    QCoreApplication::processEvents();
    const QImage picture = window.screen()->grabWindow(window.winId()).toImage();
    // Every rule of the studio (a visible child one pixel thin) and two device pixels on each side
    // of it across its length.
    int rules = 0;
    for (QWidget* child : studio->findChildren<QWidget*>()) {
      const bool across = child->height() == 1 && child->width() > 1;
      const bool down = child->width() == 1 && child->height() > 1;
      // The rules are plain widgets; scroll bars, tab marks and the like are not.
      if (child->metaObject() != &QWidget::staticMetaObject || !child->isVisible() || !(across || down))
        continue;
      ++rules;
      const QRectF box(QPointF(child->mapTo(sheet, QPoint(0, 0))) * scale, QSizeF(child->size()) * scale);
      // The device pixels the rule covers in full or in part, short of its ends.
      const QRect touched = across ? QRect(QPoint(qCeil(box.left()) + 1, qFloor(box.top())),
                                           QPoint(qFloor(box.right()) - 2, qCeil(box.bottom()) - 1))
                                   : QRect(QPoint(qFloor(box.left()), qCeil(box.top()) + 1),
                                           QPoint(qCeil(box.right()) - 1, qFloor(box.bottom()) - 2));
      QVERIFY2(onlyPanelAndRule(picture, touched, across),
               qPrintable(QStringLiteral("what lies beneath shows along the rule at %1, %2")
                              .arg(touched.x())
                              .arg(touched.y())));
    }
    QVERIFY(rules >= 3);
    studio->close();
  }
};

KIV_TEST_MAIN(StudioRulesAtFractionalScaleTest)
#include "studio_rules_at_fractional_scale_xvfb_test.moc"
