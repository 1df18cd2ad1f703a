/*
 * Runs the studio widget with two callbacks supplied by the test: one receives the exported page
 * and its name, the other supplies the script tag. Private helpers find controls by object name
 * and send clicks, wheel turns, moves and drags; the tests then read the outcome from the studio's
 * state, its labels or its painted pixels. Fades, orbit frames and the end of drafting are stepped
 * by direct calls, so the tests need not wait for timers.
 */
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <cmath>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/plots/plot3d_studio.h"
#include "kiv/app/features/plots/plot_control_button.h"
#include "support/plot3d_records.h"
#include "support/plot_records.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// Gives 5 × 4 = 20 points of x*y with x and y in -1..1. The heights therefore span -1..1 too,
// which the domain pill and clipboard checks count on.
Plot3dDataDto studioSurface() {
  Plot3dDataDto plot = test::gridSurface("z = x*y", 5, 4, [](double x, double y) { return x * y; });
  return plot;
}

}  // namespace

// The 3-D studio driven through its controls, as a person would.
class Plot3dStudioTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    m_theme = std::make_unique<test::ThemeScope>();
    // QtTest uses one object for all test functions, so pages recorded by an earlier test would
    // otherwise be counted in the export test.
    m_opened.clear();
    m_studio = std::make_unique<Plot3dStudio>(
        studioSurface(),
        [this](const QString& html, const QString& name) {
          // The name is stored before the page, although the arguments come the other way round:
          // m_opened[0] is the name and m_opened[1] the HTML.
          m_opened << name << html;
          return true;
        },
        [] { return QStringLiteral("<script src=\"test-library.js\"></script>"); });
    m_studio->resize(940, 720);
    m_studio->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_studio.get()));
  }
  void cleanup() {
    // The studio is destroyed while its theme scope still stands, the reverse of the order in
    // init().
    m_studio.reset();
    m_theme.reset();
  }

  void headerShowsTitleAndGrid() {
    QCOMPARE(label("plot3d_title")->text(), QStringLiteral("z = x*y"));
    QCOMPARE(label("grid_badge")->text(), QStringLiteral("5×4 grid"));
    Plot3dDataDto tall = studioSurface();
    // Only the two counts change while the heights still number 20, so the badge text must come
    // from rows and cols.
    tall.rows = 32;
    tall.cols = 20;
    QCOMPARE(plot3dGridBadgeText(tall), QStringLiteral("32×20 grid"));
  }

  void zoomButtonsAndWheelMoveThePercentage() {
    for (int i = 0; i < 8; ++i) click("zoom_out_btn");
    QVERIFY(pill().endsWith(QStringLiteral("zoom: 25%")));
    // A press multiplies the zoom by 1.2, so thirty presses from 25 % would pass 5900 %. The 600 %
    // shown is therefore a ceiling, as 25 % is the floor.
    for (int i = 0; i < 30; ++i) click("zoom_in_btn");
    QVERIFY(pill().endsWith(QStringLiteral("zoom: 600%")));
    // Back to 100 % first, so that two presses give 1.2 × 1.2 = 1.44.
    click("reset_view_btn");
    click("zoom_in_btn");
    click("zoom_in_btn");
    QVERIFY2(pill().endsWith(QStringLiteral("zoom: 144%")), qPrintable(pill()));
    click("reset_view_btn");
    // Qt counts 120 for one notch of a common wheel, so this is a single step outwards.
    wheel(-120);  // towards the user
    QVERIFY(pill().endsWith(QStringLiteral("zoom: 92%")));
    QCOMPARE(pill(), QStringLiteral("x: [-1.0, 1.0]   y: [-1.0, 1.0]   z: [-1.00, 1.00]   zoom: 92%"));
  }

  void dragTurnsTiltsAndShiftDragPans() {
    Plot3dCanvas* canvas = m_studio->canvas();
    const QPoint start = canvas->rect().center();
    // The 5000 pixels upwards would tilt far past the limit, so the pitch must stop exactly on it.
    // The 100 pixels across turn the yaw by 0.8, which is 0.008 radians a pixel.
    drag(start, start + QPoint(100, -5000), Qt::NoModifier);
    // Refers to the live view, so the checks after later drags and resets see the new values
    // without fetching it again.
    const Surface3dView& view = m_studio->state().view();
    QCOMPARE(view.pitch, -Plot3dStudioState::kPitchLimit);
    QVERIFY(std::abs(view.yaw - (Plot3dStudioState::kRestYaw + 0.8)) < 1e-9);
    // With Shift held the surface moves by the pixels dragged, and the tilt must stay where the
    // first drag left it.
    drag(start, start + QPoint(30, 40), Qt::ShiftModifier);
    QCOMPARE(view.pan, QPointF(30, 40));
    QCOMPARE(view.pitch, -Plot3dStudioState::kPitchLimit);
    click("reset_btn");
    QCOMPARE(view.pan, QPointF());
    QCOMPARE(view.yaw, Plot3dStudioState::kRestYaw);
    QCOMPARE(view.pitch, Plot3dStudioState::kRestPitch);
  }

  void ribbonSwitchesChangeTheStyle() {
    const Surface3dView& view = m_studio->state().view();
    QVERIFY(button("mode_both")->isSelected());
    click("mode_wireframe");
    QCOMPARE(view.renderMode, Plot3dRenderMode::wireframe);
    QVERIFY(button("mode_wireframe")->isSelected());
    // Render modes exclude one another, as do the colour maps, so choosing one must also clear the
    // button chosen before. The contour and axes toggles are independent.
    QVERIFY(!button("mode_both")->isSelected());
    click("colormap_jet");
    QCOMPARE(view.colormap, Plot3dColormap::jet);
    QVERIFY(button("colormap_jet")->isSelected());
    QVERIFY(!button("colormap_viridis")->isSelected());
    QCOMPARE(button("colormap_hot")->text(), QStringLiteral("Hot"));
    click("toggle_contours");
    click("toggle_axes");
    QVERIFY(view.showContours);
    QVERIFY(!view.showAxes);
    QVERIFY(button("toggle_contours")->isSelected());
    QVERIFY(!button("toggle_axes")->isSelected());
  }

  void opacityChipSteps() {
    QStringList shown;
    for (int i = 0; i < 5; ++i) {
      // The text is read before the click, so five rounds record the starting value and the result
      // of four clicks; the last reading shows the wrap from 40 % to 100 %.
      shown << button("opacity_chip")->text();
      if (i == 1) QCOMPARE(button("opacity_chip")->toolTip(), QStringLiteral("Surface Opacity (80%)"));
      click("opacity_chip");
    }
    QCOMPARE(shown.join(u' '), QStringLiteral("100% 80% 60% 40% 100%"));
  }

  void presetsSetTheCameraAndKeepTheZoom() {
    const Surface3dView& view = m_studio->state().view();
    // A pan and a zoom are set up first; without them the test could not tell that a preset clears
    // the pan and keeps the zoom.
    drag(QPoint(100, 100), QPoint(130, 140), Qt::ShiftModifier);
    for (int i = 0; i < 6; ++i) click("zoom_in_btn");
    const double zoom = view.zoom;
    click("view_top");
    QCOMPARE(view.yaw, 0.0);
    // Slightly less than π/2 (about 1.571), so the top view stops just short of looking straight
    // down.
    QCOMPARE(view.pitch, 1.52);
    QCOMPARE(view.pan, QPointF());
    QCOMPARE(view.zoom, zoom);
    click("view_side");
    QCOMPARE(view.yaw, M_PI / 2);
    QCOMPARE(view.pitch, 0.0);
    click("view_front");
    QCOMPARE(view.yaw, 0.0);
    click("view_3d");
    QCOMPARE(view.yaw, Plot3dStudioState::kRestYaw);
    QCOMPARE(view.pitch, Plot3dStudioState::kRestPitch);
  }

  void autoOrbitAdvancesPerFrameAndStops() {
    QVERIFY(!m_studio->orbitTimerActive());
    QCOMPARE(button("auto_orbit_btn")->toolTip(), QStringLiteral("Enable Auto-Rotate"));
    click("auto_orbit_btn");
    QVERIFY(m_studio->orbitTimerActive());
    QCOMPARE(button("auto_orbit_btn")->toolTip(), QStringLiteral("Pause Auto-Rotate"));
    const double before = m_studio->state().view().yaw;
    // Ten frames add 0.08, so one frame turns the surface by 0.008 radians. No event loop runs
    // between these calls, so the timer cannot slip in a frame of its own.
    for (int i = 0; i < 10; ++i) m_studio->orbitFrame();
    QVERIFY(std::abs(m_studio->state().view().yaw - (before + 0.08)) < 1e-12);
    click("auto_orbit_btn");
    QVERIFY(!m_studio->orbitTimerActive());
    const double stopped = m_studio->state().view().yaw;
    // A frame that arrives after the switch-off must not move the camera.
    m_studio->orbitFrame();
    QCOMPARE(m_studio->state().view().yaw, stopped);
    // The yaw wraps past a full turn.
    Plot3dStudioState state;
    state.toggleAutoRotate();
    // One step of 0.008 from here passes the full turn by 0.007, and that remainder is the yaw
    // expected.
    state.view().yaw = 2 * M_PI - 0.001;
    state.orbitTick();
    QVERIFY(std::abs(state.view().yaw - 0.007) < 1e-12);
  }

  void hoverShowsTheReadOutAndLeavingClearsIt() {
    Plot3dCanvas* canvas = m_studio->canvas();
    QMouseEvent move(QEvent::MouseMove, QPointF(canvas->width() / 2.0, canvas->height() / 2.0),
                     canvas->mapToGlobal(QPointF(canvas->width() / 2.0, canvas->height() / 2.0)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    const std::optional<QPointF> hover = m_studio->state().view().hoverPosition;
    QVERIFY(hover);
    // Projects with the canvas's own plot, view and size, so the stored pointer position means the
    // same point here as on screen.
    const std::optional<SurfaceScene> scene =
        projectSurface(m_studio->plot(), m_studio->state().view(), canvas->size());
    const std::optional<SurfaceHover> readout = surfaceHoverAt(m_studio->plot(), *scene, *hover);
    QVERIFY(readout);
    QVERIFY(readout->text.startsWith(QStringLiteral("x: ")));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    QVERIFY(!m_studio->state().view().hoverPosition);
  }

  void theReadOutFadesInOver140Milliseconds() {
    qint64 now = 1000;
    Plot3dCanvas* canvas = m_studio->canvas();
    // Time stands still unless the test changes now, which is why the opacities can be compared
    // exactly.
    canvas->setClock([&now] { return now; });
    hoverAt(QPointF(canvas->width() / 2.0, canvas->height() / 2.0));
    QCOMPARE(m_studio->state().view().hoverOpacity, 0.0);
    QVERIFY(canvas->hoverFadeRunning());
    now += 70;
    canvas->hoverFadeFrame();
    // 70 of the 140 ms have passed, and the fade is linear: 70 / 140 = 0.5.
    QCOMPARE(m_studio->state().view().hoverOpacity, 0.5);
    // Moving over the canvas does not start the fade again.
    hoverAt(QPointF(canvas->width() / 3.0, canvas->height() / 2.0));
    QCOMPARE(m_studio->state().view().hoverOpacity, 0.5);
    now += 70;
    canvas->hoverFadeFrame();
    QCOMPARE(m_studio->state().view().hoverOpacity, 1.0);
    QVERIFY(!canvas->hoverFadeRunning());
    // Leaving removes it at once; coming back fades it in from nothing.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    QVERIFY(!m_studio->state().view().hoverPosition);
    QVERIFY(!canvas->hoverFadeRunning());
    hoverAt(QPointF(canvas->width() / 2.0, canvas->height() / 2.0));
    // The new fade starts at the clock's present value, so no time has passed yet and the opacity
    // is 0 again.
    QCOMPARE(m_studio->state().view().hoverOpacity, 0.0);
  }

  void aFadingReadOutIsPaintedFaintly() {
    const Plot3dDataDto plot = studioSurface();
    Surface3dView view;
    // The box and the colour bar are left out so that neither can fall on the pixel being read.
    view.showBox = view.showColorbar = false;
    const QSize size(400, 300);
    const std::optional<SurfaceScene> scene = projectSurface(plot, view, size);
    // The pointer is put exactly on a projected grid point, so the marker's place in the image is
    // known.
    const QPointF marker = scene->points[7].screen;
    view.hoverPosition = marker;
    // Captures the view by reference: each call sets its opacity and paints whatever hover
    // position the view holds at that moment. The last check relies on this, as it clears the
    // position between two calls.
    const auto markerColour = [&](double opacity) {
      view.hoverOpacity = opacity;
      QImage image(size, QImage::Format_ARGB32_Premultiplied);
      image.fill(Qt::black);
      QPainter painter(&image);
      paintSurface3d(painter, size, plot, view);
      painter.end();
      return image.pixelColor(marker.toPoint());
    };
    const QColor accent = AppTokens::current().syntaxResult();
    const QColor full = markerColour(1);
    // The small tolerance allows for rounding when the marker's colour is blended into the image.
    QVERIFY2(std::abs(full.red() - accent.red()) <= 2 && std::abs(full.green() - accent.green()) <= 2,
             qPrintable(full.name()));
    const QColor half = markerColour(0.5);
    QVERIFY(std::abs(half.green() - full.green()) > 20);
    // Fully faded, the read-out leaves the picture as it is without one.
    const QColor faded = markerColour(0);
    view.hoverPosition.reset();
    QCOMPARE(faded, markerColour(1));
  }

  void hoverRepaintsOnlyTheReadOutOverTheKeptSurface() {
    Plot3dCanvas* canvas = m_studio->canvas();
    qint64 now = 0;
    canvas->setClock([&now] { return now; });
    // A first paint fills the kept surface, so the count taken below starts from a finished
    // picture.
    canvas->repaint();
    const std::optional<SurfaceScene> scene =
        projectSurface(m_studio->plot(), m_studio->state().view(), canvas->size());
    const QPointF nearPoint = scene->points[7].screen + QPointF(2, 1);
    // Each step, then a paint: whether the surface had to be rasterised again for it.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"pointer comes on", [&] { hoverAt(nearPoint); }},
        {"fade frame", [&] { now += 70, canvas->hoverFadeFrame(); }},
        {"pointer moves", [&] { hoverAt(nearPoint + QPointF(30, 20)); }},
        {"fade ends", [&] { now += 70, canvas->hoverFadeFrame(); }},
        {"pointer back", [&] { hoverAt(nearPoint); }},
    };
    const int kept = canvas->surfaceRasterisations();
    for (const auto& [name, step] : steps) {
      step();
      // repaint() paints at once, where update() would only schedule it, so the counter is up to
      // date when it is checked. The name tells which step caused an extra rasterisation.
      canvas->repaint();
      QVERIFY2(canvas->surfaceRasterisations() == kept, name);
    }
    // The kept surface with the read-out over it is the picture of one whole paint.
    const Surface3dView& view = m_studio->state().view();
    // Two steps of 70 ms have completed the fade. A half-faded read-out would make the comparisons
    // below weaker.
    QCOMPARE(view.hoverOpacity, 1.0);
    const auto wholePaint = [&](const Surface3dView& painted) {
      QImage image(canvas->size(), QImage::Format_RGB32);
      image.fill(AppTokens::current().bgPrimary());
      QPainter painter(&image);
      paintSurface3d(painter, canvas->size(), m_studio->plot(), painted);
      return image;
    };
    const QImage shown = canvas->grab().toImage();
    // Laying the read-out over stored pixels may round differently from painting all in one go,
    // hence a gap of up to 2 per channel.
    QVERIFY(test::largestChannelGap(shown, wholePaint(view)) <= 2);
    Surface3dView withoutReadOut = view;
    withoutReadOut.hoverPosition.reset();
    // Shows that the read-out is really visible in the picture; otherwise the check above could
    // pass with both images lacking it.
    QVERIFY(test::largestChannelGap(shown, wholePaint(withoutReadOut)) > 100);
    // A change of the camera, the style, the size or the theme paints the surface anew, once.
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"zoom", [&] { click("zoom_in_btn"); }},
        {"contours", [&] { click("toggle_contours"); }},
        {"colour map", [&] { click("colormap_jet"); }},
        {"size", [&] { m_studio->resize(900, 700); }},
        {"theme", [&] { m_theme->theme().setThemePreset(QStringLiteral("clean_daylight")); }},
    };
    for (const auto& [name, change] : changes) {
      const int before = canvas->surfaceRasterisations();
      change();
      // The first repaint has to rasterise the surface and the second has to reuse it, so the
      // counter rises by exactly one. The starting count is taken anew for each change.
      canvas->repaint();
      canvas->repaint();
      QVERIFY2(canvas->surfaceRasterisations() == before + 1, name);
    }
  }

  void movingPaintsDraftsAndRestingPaintsInFull() {
    Plot3dCanvas* canvas = m_studio->canvas();
    QVERIFY(!canvas->drafting());
    const QPoint start = canvas->rect().center();
    drag(start, start + QPoint(40, 10), Qt::NoModifier);
    QVERIFY(canvas->drafting());
    QVERIFY(canvas->settleTimerActive());
    // Called directly instead of waiting for the settle timer, which the line above has shown to
    // be running.
    canvas->settle();
    QVERIFY(!canvas->drafting());
    wheel(120);
    QVERIFY(canvas->drafting());
    canvas->settle();
    click("auto_orbit_btn");
    // Frames of the automatic orbit count as movement, just like a drag or a wheel turn. The orbit
    // is switched off before settling so that no further frame starts a new draft.
    m_studio->orbitFrame();
    QVERIFY(canvas->drafting());
    click("auto_orbit_btn");
    canvas->settle();
    QVERIFY(!canvas->drafting());
  }

  void fullscreenSquaresTheCornersAndSurvivesAResize() {
    QWidget window;
    window.resize(1200, 900);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QPointer<ModalBarrier> barrier = Plot3dStudio::open(&window, studioSurface());
    QVERIFY(barrier);
    auto* studio = qobject_cast<Plot3dStudio*>(barrier->panel());
    QVERIFY(studio);
    // 0.92 × 1200 by 0.88 × 900 would be 1104 by 792, so here the size is capped at 940 by 720.
    // Centring gives (1200 - 940) / 2 = 130 and (900 - 720) / 2 = 90.
    QCOMPARE(studio->geometry(), QRect(130, 90, 940, 720));
    QVERIFY(studio->header()->styleSheet().contains(QStringLiteral("border-top-left-radius: 12px")));

    QTest::mouseClick(studio->findChild<PlotControlButton*>(QStringLiteral("fullscreen_btn")),
                      Qt::LeftButton);
    QCOMPARE(studio->geometry(), QRect(0, 0, 1200, 900));
    QVERIFY(studio->header()->styleSheet().contains(QStringLiteral("border-top-left-radius: 0px")));
    QVERIFY(studio->styleSheet().contains(QStringLiteral("border-radius: 0px")));
    QCOMPARE(studio->findChild<PlotControlButton*>(QStringLiteral("fullscreen_btn"))->toolTip(),
             QStringLiteral("Exit Fullscreen"));

    // The window changes size: the studio still fills it.
    window.resize(1000, 700);
    QCOMPARE(studio->geometry(), QRect(0, 0, 1000, 700));
    QVERIFY(studio->state().fullscreen());

    QTest::mouseClick(studio->findChild<PlotControlButton*>(QStringLiteral("fullscreen_btn")),
                      Qt::LeftButton);
    QVERIFY(studio->header()->styleSheet().contains(QStringLiteral("border-top-left-radius: 12px")));
    // Back to its usual size for the new window: 0.92 × 1000 wide, 0.88 × 700 high, centred.
    QCOMPARE(studio->geometry().size(), QSize(920, 616));
    QCOMPARE(studio->geometry().center(), QRect(0, 0, 1000, 700).center());
    window.resize(600, 400);
    // The same fractions apply: 0.92 × 600 = 552 and 0.88 × 400 = 352, which leaves 24 on each
    // side.
    QCOMPARE(studio->geometry(), QRect(24, 24, 552, 352));
    barrier->close();
  }

  void theColourBarKeepsClearOfTheFloatingButtons() {
    Plot3dCanvas* canvas = m_studio->canvas();
    // Room to spare: the bar stands centred at the right edge.
    const QSizeF roomy = canvas->size();
    const SurfaceColorbarLayout centred = surfaceColorbarLayout(roomy);
    // The room reserved below must not shift the bar while the canvas is large enough for both.
    QCOMPARE(surfaceColorbarLayout(roomy, m_studio->state().view().colorbarRoomBelow).top, centred.top);
    // In a window of 700 by 600 the centred bar would run behind the buttons; it stands above them.
    m_studio->resize(Plot3dStudio::panelSizeFor(QSize(700, 600)));
    // Qt layouts place widgets through posted events, so these are handled before any button
    // position is read.
    QCoreApplication::processEvents();
    const SurfaceColorbarLayout bar =
        surfaceColorbarLayout(canvas->size(), m_studio->state().view().colorbarRoomBelow);
    QRect buttons;
    for (const char* name : {"zoom_in_btn", "zoom_out_btn", "reset_view_btn", "camera_presets_btn"}) {
      PlotControlButton* control = button(name);
      // Brings each button into the canvas's coordinates and joins it to the others; the rectangle
      // starts out null, which adds nothing to the union.
      buttons |= QRect(canvas->mapFromGlobal(control->mapToGlobal(QPoint(0, 0))), control->size());
    }
    // Proves the case is a real one: without the reserved room, the bar would overlap the buttons
    // at this size.
    QVERIFY(surfaceColorbarLayout(canvas->size()).panel().intersects(buttons));
    QVERIFY(!bar.panel().intersects(buttons));
    QVERIFY(bar.panel().top() >= 0);
    // The bar gives way by moving up, not by shrinking.
    QCOMPARE(bar.height, surfaceColorbarLayout(canvas->size()).height);
  }

  void copyPutsTheGridOnTheClipboard() {
    click("copy_csv_btn");
    const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
    QCOMPARE(lines[0], QStringLiteral("# 3D Surface Data: z = x*y"));
    QCOMPARE(lines[1], QStringLiteral("# X: [-1.0, 1.0], Y: [-1.0, 1.0], Z: [-1.0, 1.0]"));
    QCOMPARE(lines[2], QStringLiteral("x,y,z"));
    QCOMPARE(lines[3], QStringLiteral("-1.0,-1.0,1.0"));
    // Three header lines, 20 points, and one empty entry after the final line break, since split()
    // keeps empty parts here.
    QCOMPARE(lines.size(), 3 + 20 + 1);
  }

  void exportHandsThePageToTheBrowser() {
    // The style is changed before exporting, so the page must carry the studio's present view and
    // not the defaults. One click on the chip takes the opacity from 100 % to 80 %, written as
    // 0.8.
    click("colormap_plasma");
    click("opacity_chip");
    click("export_html_btn");
    // Two entries, a name and a page, mean that the callback ran exactly once.
    QCOMPARE(m_opened.size(), 2);
    QCOMPARE(m_opened[0], QStringLiteral("z = x*y"));
    QVERIFY(m_opened[1].contains(QStringLiteral("colorscale: \"Plasma\", opacity: 0.8")));
    QVERIFY(m_opened[1].contains(QStringLiteral("<script src=\"test-library.js\"></script>")));
  }

 private:
  QLabel* label(const char* name) { return m_studio->findChild<QLabel*>(QLatin1String(name)); }
  PlotControlButton* button(const char* name) {
    auto* found = m_studio->findChild<PlotControlButton*>(QLatin1String(name));
    // Callers use the result without checking it, so a missing button ends the run here, with its
    // name in the message.
    if (!found) qFatal("no button %s", name);
    return found;
  }
  void click(const char* name) { QTest::mouseClick(button(name), Qt::LeftButton); }
  QString pill() { return label("domain_pill")->text(); }
  void hoverAt(QPointF at) {
    Plot3dCanvas* canvas = m_studio->canvas();
    // Carries no pressed button, so the canvas sees a hover, not a drag.
    QMouseEvent move(QEvent::MouseMove, at, canvas->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
  }
  void wheel(int angle) {
    Plot3dCanvas* canvas = m_studio->canvas();
    const QPointF at(canvas->width() / 2.0, canvas->height() / 2.0);
    // The pixel delta is left empty and the turn goes into the angle delta, as with an ordinary
    // wheel.
    QWheelEvent event(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &event);
  }
  void drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers) {
    Plot3dCanvas* canvas = m_studio->canvas();
    QTest::mousePress(canvas, Qt::LeftButton, modifiers, from);
    // Built by hand to carry the held left button and the modifiers. The whole distance comes in
    // one event, so a drag amounts to a single jump.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), canvas->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, modifiers);
    QApplication::sendEvent(canvas, &move);
    QTest::mouseRelease(canvas, Qt::LeftButton, modifiers, to);
  }

  std::unique_ptr<test::ThemeScope> m_theme;
  std::unique_ptr<Plot3dStudio> m_studio;
  QStringList m_opened;
};

KIV_TEST_MAIN(Plot3dStudioTest)
#include "plot3d_studio_test.moc"
