#pragma once

#include <QPainter>
#include <QTest>
#include <QWidget>

#include "kiv/app/core/widgets/global_scale_wrapper.h"

// Stands for the sheet under a dialog in tests of what shows through it: pure red, so any of it
// that shows is easy to find.
class RedSheet final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// A window of 700 by 820 as an interface scale shows it: its content, a red sheet, drawn through the
// scaling wrapper on a real display, to be read back from the screen.
struct ScaledSheetWindow {
  RedSheet* sheet = new RedSheet();
  kiv::GlobalScaleWrapper window{sheet};

  // Shows the window at that scale; false when it does not show or does not scale.
  bool show(double scale) {
    window.resize(700, 820);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    window.setScale(scale);
    return QTest::qWaitFor([this] { return window.isScaled(); });
  }
};
