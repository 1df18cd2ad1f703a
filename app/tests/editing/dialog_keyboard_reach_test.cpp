/*
 * Opens each of the window's dialogs by name and walks it with the Tab key. For each data row a
 * fresh editor is shown and focused, openerFor supplies the call that opens the dialog, and the
 * test collects the operable widgets under its barrier. It then presses Tab more than twice round,
 * checking at each stop that focus stays inside and that the focus ring fits, and lists the
 * controls that were not reached. Escape must finally delete the dialog and return focus to the
 * editor.
 */
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <functional>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/widgets/focus_ring.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/editor/results/badges/dice_badges.h"
#include "kiv/app/features/editor/results/badges/stream_chip.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "kiv/app/features/matrix/matrix_inspector_dialog.h"
#include "kiv/app/features/plots/plot3d_studio.h"
#include "kiv/app/features/plots/plot_viewer.h"
#include "kiv/app/features/settings/color_picker_dialog.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

using Opener = std::function<void(EditorScreen& screen, QWidget* context)>;

PlotDataDto curve() {
  PlotDataDto plot;
  plot.label = "sin(x)";
  plot.xs = {0, 1, 2};
  plot.ys = {0, 0.84, 0.91};
  plot.x_max = 2;
  plot.y_max = 1;
  return plot;
}

// The heights are stored row by row with y in the outer loop: 0 0 0, 0 1 2, 0 2 4. The count must
// equal rows times cols, and the largest value, 4, is the z_max set below.
Plot3dDataDto surface() {
  Plot3dDataDto plot;
  plot.label = "z = x*y";
  plot.rows = 3;
  plot.cols = 3;
  plot.xs = {0, 1, 2};
  plot.ys = {0, 1, 2};
  for (double y : plot.ys) {
    for (double x : plot.xs) plot.zs.push_back(x * y);
  }
  plot.x_max = 2;
  plot.y_max = 2;
  plot.z_max = 4;
  return plot;
}

// The names must match the data rows of the test: an unknown one yields an empty function, and
// calling that throws std::bad_function_call. Dialogs that the screen can open ignore the context;
// the others are given it along with small made-up data.
Opener openerFor(const QString& kind) {
  if (kind == QLatin1String("guide")) return [](EditorScreen& s, QWidget*) { s.openGuide(); };
  if (kind == QLatin1String("function studio"))
    return [](EditorScreen& s, QWidget*) { s.openFunctionStudio(); };
  if (kind == QLatin1String("export")) return [](EditorScreen& s, QWidget*) { s.openExportDialog(); };
  if (kind == QLatin1String("open file")) return [](EditorScreen& s, QWidget*) { s.openFile(); };
  if (kind == QLatin1String("about")) return [](EditorScreen& s, QWidget*) { s.openAbout(); };
  if (kind == QLatin1String("samples")) return [](EditorScreen& s, QWidget*) { s.openSamples(); };
  if (kind == QLatin1String("matrix builder"))
    return [](EditorScreen& s, QWidget*) { s.openMatrixBuilder(); };
  if (kind == QLatin1String("matrix inspector")) {
    return [](EditorScreen&, QWidget* context) {
      ExpandedMatrixDialog::show(context, QStringLiteral("m = [1, 2; 3, 4]"), QStringLiteral("[1, 2; 3, 4]"));
    };
  }
  if (kind == QLatin1String("roll history")) {
    return [](EditorScreen&, QWidget* context) {
      RollHistoryDto history;
      // The records and totals agree: 3 + 4 gives 7 and 1 + 4 gives 5, each rolled once and so
      // half of the rolls.
      history.records = {{"2d6", 7, {3, 4}}, {"2d6", 5, {1, 4}}};
      history.totals = {{"7", 1, 0.5}, {"5", 1, 0.5}};
      history.label = "6";
      showRollHistoryDialog(context, history);
    };
  }
  if (kind == QLatin1String("stream inspector")) {
    return [](EditorScreen&, QWidget* context) {
      StreamSummaryDto summary;
      summary.length = 30;
      summary.max = 30;
      summary.first_text = "1";
      summary.last_text = "30";
      // Stands in for the engine by handing out the numbers 1 to 30, cut off at the stream's
      // length: offset 25 with count 10 gives 26 to 30, and an offset of 30 or more gives an empty
      // list. It captures nothing, so a copy of it stays valid after the opener returns.
      auto slice = [](const QString&, int, uint64_t offset,
                      uint64_t count) -> EngineResult<std::vector<std::string>> {
        std::vector<std::string> items;
        for (uint64_t i = offset; i < std::min<uint64_t>(offset + count, 30); ++i)
          items.push_back(std::to_string(i + 1));
        return items;
      };
      StreamInspectorDialog::show(context, 0, QStringLiteral("s"), summary, slice);
    };
  }
  if (kind == QLatin1String("colour picker")) {
    return [](EditorScreen&, QWidget* context) {
      ColorPickerDialog::show(context, QColor(QStringLiteral("#3366cc")), QColor(QStringLiteral("#000000")),
                              QStringLiteral("Numbers"), [](std::optional<QColor>) {});
    };
  }
  if (kind == QLatin1String("plot viewer")) {
    return [](EditorScreen&, QWidget* context) { PlotViewer::open(context, curve()); };
  }
  if (kind == QLatin1String("3-D studio")) {
    return [](EditorScreen&, QWidget* context) { Plot3dStudio::open(context, surface()); };
  }
  return {};
}

// What a person operates: buttons, fields, lists of choices, sliders and anything drawn with the
// hand cursor.
bool operable(QWidget* widget) {
  // Tab passes over hidden and disabled widgets, so they must not be counted as controls to reach.
  if (!widget->isVisible() || !widget->isEnabled()) return false;
  // Scroll bars, and a field's own clear button (the keys clear a field).
  if (qobject_cast<QScrollBar*>(widget) || qobject_cast<QLineEdit*>(widget->parentWidget())) return false;
  if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
      qobject_cast<QComboBox*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
      qobject_cast<QAbstractSlider*>(widget))
    return true;
  // Read-only text is there to be read, so Tab need not stop on it.
  if (auto* text = qobject_cast<QTextEdit*>(widget)) return !text->isReadOnly();
  if (auto* text = qobject_cast<QPlainTextEdit*>(widget)) return !text->isReadOnly();
  // A widget without a cursor of its own reports its parent's. Without the attribute test, a plain
  // label inside a clickable card would count as a control too.
  return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

// Names a widget in failure messages by class, object name and button text, leaving out the parts
// that are empty.
QString describe(QWidget* widget) {
  QString text = QString::fromLatin1(widget->metaObject()->className());
  if (!widget->objectName().isEmpty()) text += QLatin1Char(' ') + widget->objectName();
  if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
    text += QStringLiteral(" \"%1\"").arg(button->text());
  return text;
}

}  // namespace

// Every dialog of the window can be worked from the keyboard alone: Tab reaches each of its
// controls, the control that has the keyboard wears the accent ring, and Escape hands the
// keyboard back to the sheet.
class DialogKeyboardReachTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before each data row, so one dialog can't leave state behind for the next. Focus is
  // granted asynchronously after the window is shown and activated, and the test needs the editor
  // to hold it first, since that is where Escape must return it.
  void init() {
    m_editor = std::make_unique<ScriptedEditor>();
    m_editor->screen->resize(1100, 760);
    m_editor->screen->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_editor->screen.get()));
    QApplication::setActiveWindow(m_editor->screen.get());
    editor().setFocus();
    QTRY_VERIFY(editor().hasFocus());
  }
  void cleanup() { m_editor.reset(); }

  void tabReachesEveryControlAndEscapeReturnsToTheSheet_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"guide", "function studio", "export", "open file", "about", "samples",
                             "matrix builder", "matrix inspector", "roll history", "stream inspector",
                             "colour picker", "plot viewer", "3-D studio"})
      QTest::newRow(kind) << QString::fromLatin1(kind);
  }

  void tabReachesEveryControlAndEscapeReturnsToTheSheet() {
    QFETCH(QString, kind);
    openerFor(kind)(*m_editor->screen, &editor());
    QPointer<ModalBarrier> barrier;
    // The assignment is repeated on each poll until a barrier turns up, as a dialog may open later
    // than the call that asks for it.
    QTRY_VERIFY((barrier = openBarrier()));
    QTRY_VERIFY(!editor().hasFocus());

    // A dialog may rebuild part of itself while Tab moves through it; the QPointers turn null for
    // widgets deleted on the way.
    QList<QPointer<QWidget>> controls;
    for (QWidget* widget : barrier->findChildren<QWidget*>()) {
      if (operable(widget)) controls << widget;
    }
    QVERIFY(!controls.isEmpty());

    QSet<QWidget*> reached;
    // Five controls give 14 steps: two rounds plus some slack for stops that operable() doesn't
    // count. The start doesn't matter, as focus may begin on any control.
    for (qsizetype i = 0; i < controls.size() * 2 + 4; ++i) {
      QWidget* focused = QApplication::focusWidget();
      QVERIFY(focused);
      // Tab must wrap inside the dialog and not leak into the sheet behind it.
      QVERIFY2(barrier->isAncestorOf(focused), qPrintable(describe(focused)));
      reached.insert(focused);
      // With this variable set, the run prints each stop, which shows the Tab order when a row
      // fails.
      if (qEnvironmentVariableIsSet("KIV_TRACE_TAB")) qInfo() << describe(focused);
      // The barrier itself may hold the focus, but it is no control and needs no ring.
      if (focused != barrier) checkRing(*barrier, *focused);
      // A failed check inside checkRing returns from that helper alone, so the loop has to stop
      // itself here.
      if (QTest::currentTestFailed()) return;
      QTest::keyClick(focused, Qt::Key_Tab);
    }
    QStringList missed;
    // A control the dialog replaced meanwhile (a result's buttons, built afresh) is not asked for.
    for (QWidget* control : controls) {
      if (control && control->isVisible() && !reached.contains(control)) {
        // The number is the Qt::FocusPolicy value: 0 means the widget takes no focus at all, 2
        // that it takes it by click but not by Tab.
        missed << describe(control) +
                      QStringLiteral(" (policy %1)").arg(static_cast<int>(control->focusPolicy()));
      }
    }
    QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));

    // The key goes to whichever control Tab stopped on last, so Escape has to work from there and
    // not just from the first control.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!barrier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(&editor()));
  }

 private:
  // The dialog opened last.
  ModalBarrier* openBarrier() const {
    ModalBarrier* found = nullptr;
    for (ModalBarrier* barrier : m_editor->screen->findChildren<ModalBarrier*>()) {
      // A closing barrier can still be a visible child, hence both tests. When several remain, the
      // last in findChildren's order wins; null lets the caller go on polling.
      if (barrier->isVisible() && !barrier->isClosing()) found = barrier;
    }
    return found;
  }
  // Checks that the ring belongs to the focused control and surrounds the part of it that can be
  // seen. The control must lie below the barrier, which the caller has checked, or the walk up the
  // parents would run into null.
  static void checkRing(ModalBarrier& barrier, QWidget& focused) {
    auto* ring = barrier.findChild<FocusRing*>();
    QVERIFY(ring);
    QCOMPARE(ring->target(), &focused);
    QVERIFY2(ring->isVisible(), qPrintable(describe(&focused)));
    QRect shown(focused.mapTo(&barrier, QPoint(0, 0)), focused.size());
    // Each ancestor clips the rectangle, all in barrier coordinates. A field from y 180 to 220 in
    // a view that ends at 200 leaves 180 to 200.
    for (QWidget* outer = focused.parentWidget(); outer != &barrier; outer = outer->parentWidget())
      shown &= QRect(outer->mapTo(&barrier, QPoint(0, 0)), outer->size());
    // An empty rest means the control took the focus while scrolled out of sight.
    QVERIFY2(!shown.isEmpty(), qPrintable(describe(&focused)));
    // A widget's geometry is relative to its parent, so this comparison relies on the ring being a
    // direct child of the barrier.
    QVERIFY(ring->geometry().contains(shown));
  }
  SplitEditorView& view() { return m_editor->screen->editorView(); }
  EditorTextField& editor() { return view().mainPane().editor(); }

  std::unique_ptr<ScriptedEditor> m_editor;
};

KIV_TEST_MAIN(DialogKeyboardReachTest)
#include "dialog_keyboard_reach_test.moc"
