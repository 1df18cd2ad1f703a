/*
 * Builds the window around a 3-D surface and paints the surface itself. Buttons, menu and mouse
 * all change one state object, which the studio owns and the canvas holds by reference; refresh
 * then carries that state into the buttons, the pill and the overlays and asks the canvas to
 * repaint. On a paint the canvas compares a key made from the state with the key of its kept image
 * and rasterises again only when the two differ. Separate timers drive the orbit, the read-out's
 * fade and the return from draft to full painting.
 */
#include "kiv/app/features/plots/plot3d_studio.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "kiv/app/core/plots/plot3d_icons.h"
#include "kiv/app/core/plots/plot_icons.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/popup_style.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/dialog_parts.h"
#include "kiv/app/core/widgets/drop_shadow.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/widgets/popup_placement.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/plots/plot3d_export.h"
#include "kiv/app/features/plots/plot3d_library.h"
#include "kiv/app/features/plots/plot_control_button.h"

namespace kiv {
namespace {

constexpr int kStudioRadius = 12;
constexpr int kStudioOverlayMargin = 12;

// The colour goes into the label's palette because a QFont carries none.
void setStudioTextStyle(QLabel& label, TextStyle style, double size, int weight, const QColor& color) {
  style.size = size;
  style.weight = weight;
  style.color = color;
  label.setFont(style.font());
  QPalette palette = label.palette();
  palette.setColor(QPalette::WindowText, color);
  label.setPalette(palette);
}

QWidget* studioSeparator() {
  QWidget* bar = dialog_parts::hairlineRule();
  bar->setFixedSize(1, 16);
  return bar;
}

// Room around the floating panel's box for its shadow, which the panel paints itself: a shadow
// effect would not show in a window drawn at an interface scale other than 100 %, and would take
// the panel with it.
const QMargins kFloatingShadowRoom(8, 6, 8, 10);

// The widget is larger than the box it shows, by kFloatingShadowRoom on each side. Whoever lays
// out its content or places it has to count that room, as buildFloatingControls and placeOverlays
// do.
class StudioFloatingPanel final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const AppTokens tokens = AppTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1-pixel pen on pixel centres, so the border stays sharp. A
    // widget 50 wide gets a box from 8.5 to 41.5.
    const QRectF box = QRectF(rect().marginsRemoved(kFloatingShadowRoom)).adjusted(0.5, 0.5, -0.5, -0.5);
    paintSoftShadow(painter, box, 8, 60 / 255.0, 8, 2);
    painter.setPen(tokens.hairlineBorder());
    painter.setBrush(withAlpha(tokens.bgSecondary(), 220));
    painter.drawRoundedRect(box, 8, 8);
  }
};

}  // namespace

// ---- canvas ----

Plot3dCanvas::Plot3dCanvas(const Plot3dDataDto& plot, Plot3dStudioState& state, std::function<void()> changed,
                           QWidget* parent)
    : QWidget(parent), m_plot(plot), m_state(state), m_changed(std::move(changed)) {
  setObjectName(QStringLiteral("surface_canvas"));
  // Without tracking, Qt sends move events only while a button is held, and hovering would show no
  // read-out.
  setMouseTracking(true);
  setCursor(Qt::OpenHandCursor);
  setMinimumSize(120, 120);
  // At 16 ms a tick the 140 ms fade takes about nine frames.
  m_hoverFrames.setInterval(16);
  connect(&m_hoverFrames, &QTimer::timeout, this, &Plot3dCanvas::hoverFadeFrame);
  m_restTimer.setSingleShot(true);
  m_restTimer.setInterval(kRestMs);
  connect(&m_restTimer, &QTimer::timeout, this, &Plot3dCanvas::settle);
}

// Each call starts the single-shot timer afresh, so settle runs only after 150 ms without
// movement; an orbit ticking every 16 ms keeps pushing it back. No repaint is requested here, so
// callers follow with m_changed or refresh.
void Plot3dCanvas::markMoving() {
  m_drafting = true;
  m_restTimer.start();
}

// Clearing the draft flag changes the image key, and that is what makes the requested paint
// rasterise again in full quality. If nothing was drafted, the kept image is already a full one
// and no paint is needed.
void Plot3dCanvas::settle() {
  m_restTimer.stop();
  if (!m_drafting) return;
  m_drafting = false;
  update();
}

// The opacity is left out of the image key, so these frames draw the kept surface again and
// repaint only what lies over it.
void Plot3dCanvas::hoverFadeFrame() {
  m_state.view().hoverOpacity = m_hoverFade.opacity();
  if (m_hoverFade.finished()) m_hoverFrames.stop();
  update();
}

// Anything new that alters the painted surface must find its way into this key, through the view
// or as a field of its own; otherwise the canvas goes on showing the old image.
Plot3dCanvas::SurfaceImageKey Plot3dCanvas::surfaceImageKey() const {
  SurfaceImageKey key;
  key.view = m_state.view();
  // Pointer and fade get fixed values here, or every mouse move would yield a different key and
  // rasterise the whole surface.
  key.view.hoverPosition.reset();
  key.view.hoverOpacity = 1;
  key.ratio = devicePixelRatioF();
  // Rounded up so that the image covers the widget at fractional ratios: 401 wide at 1.25 is
  // 501.25, which becomes 502 pixels.
  key.pixels = QSize(static_cast<int>(std::ceil(width() * key.ratio)),
                     static_cast<int>(std::ceil(height() * key.ratio)));
  key.draft = m_drafting;
  const ThemeController& theme = ThemeController::instance();
  key.theme = theme.currentTheme();
  key.preferences = theme.userPreferences();
  return key;
}

// The key is stored before the projection is tried. A grid that gives no scene therefore leaves a
// plain background and is not tried again until the key changes.
void Plot3dCanvas::rasteriseSurface(const SurfaceImageKey& key) {
  ++m_rasterisations;
  m_surfaceKey = key;
  // The buffer is used again while the pixel size stays the same, so turning the surface does not
  // allocate an image per frame.
  if (m_surface.size() != key.pixels) m_surface = QImage(key.pixels, QImage::Format_RGB32);
  // With the ratio set, a painter on the image works in the widget's logical coordinates, which is
  // why size() and not key.pixels is passed on below.
  m_surface.setDevicePixelRatio(key.ratio);
  // Filled before the early return, since a new image has undefined pixels and a kept one still
  // shows the last surface.
  m_surface.fill(AppTokens::current().bgPrimary());
  m_scene = projectSurface(m_plot, key.view, size());
  if (!m_scene) return;
  QPainter painter(&m_surface);
  paintSurfaceBody(painter, size(), m_plot, *m_scene, key.view,
                   key.draft ? SurfacePaintQuality::draft : SurfacePaintQuality::full);
}

void Plot3dCanvas::paintEvent(QPaintEvent* /*event*/) {
  const SurfaceImageKey key = surfaceImageKey();
  // Before the first paint m_surfaceKey is empty, and an empty optional equals no key, so the
  // first paint rasterises.
  if (key != m_surfaceKey) rasteriseSurface(key);
  QPainter painter(this);
  // The canvas's own direction, also when the window is drawn through a scaling view whose painter
  // carries the window's.
  painter.setLayoutDirection(layoutDirection());
  painter.drawImage(QPointF(0, 0), m_surface);
  // The overlay takes the live view, because the key's copy has lost the pointer position and the
  // fade.
  if (m_scene) paintSurfaceOverlay(painter, size(), m_plot, *m_scene, m_state.view());
}

void Plot3dCanvas::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragFrom = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void Plot3dCanvas::mouseMoveEvent(QMouseEvent* event) {
  // Both are tested because m_dragFrom stays set when a release does not reach the canvas; without
  // the button test a later hover would turn the scene.
  if (m_dragFrom && (event->buttons() & Qt::LeftButton)) {
    const QPointF delta = event->position() - *m_dragFrom;
    // The start point follows the pointer, so each event passes on only its own step: x going from
    // 100 to 104 to 110 gives 4 and then 6.
    m_dragFrom = event->position();
    m_state.drag(delta.x(), delta.y(), event->modifiers() & Qt::ShiftModifier);
    markMoving();
    m_changed();
    return;
  }
  Surface3dView& view = m_state.view();
  if (!view.hoverPosition) {
    // The read-out fades in when the pointer comes onto the canvas.
    m_hoverFade.start();
    // Written at once, because the view still holds the opacity at which the last hover ended and
    // the next frame would flash it.
    view.hoverOpacity = m_hoverFade.opacity();
    m_hoverFrames.start();
  }
  view.hoverPosition = event->position();
  update();
}

void Plot3dCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_dragFrom.reset();
  setCursor(Qt::OpenHandCursor);
}

// Qt sends this event in place of the second press, so m_dragFrom stays empty and moving on with
// the button held does not start a drag.
void Plot3dCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  m_state.resetView();
  m_changed();
}

void Plot3dCanvas::wheelEvent(QWheelEvent* event) {
  // Accepted so that the event does not travel on to a parent widget.
  event->accept();
  // Only the direction counts, not the distance: 120 and 240 upwards both pass -1, and a turn
  // downwards passes 1.
  m_state.wheel(event->angleDelta().y() > 0 ? -1.0 : 1.0);
  markMoving();
  m_changed();
}

// The emptied position is also the sign by which the next mouseMoveEvent knows that the pointer
// has come back and starts a new fade.
void Plot3dCanvas::leaveEvent(QEvent* /*event*/) {
  // Leaving removes the read-out at once.
  m_state.view().hoverPosition.reset();
  m_hoverFrames.stop();
  update();
}

// ---- studio ----

Plot3dStudio::Plot3dStudio(Plot3dDataDto plot, HtmlOpener openHtml, ScriptTagSource scriptTag,
                           QWidget* parent)
    : QFrame(parent),
      m_plot(std::move(plot)),
      m_openHtml(std::move(openHtml)),
      m_scriptTag(std::move(scriptTag)) {
  setObjectName(QStringLiteral("plot3d_studio"));
  // Calling an empty std::function throws, so both missing sources get a default here and
  // exportToHtml can call them untested.
  if (!m_openHtml) {
    m_openHtml = [](const QString& html, const QString& name) {
      return WindowService::instance().openHtmlInBrowser(html, name);
    };
  }
  if (!m_scriptTag) m_scriptTag = plotlyScriptTag;
  const AppTokens tokens = AppTokens::current();
  auto* column = new QVBoxLayout(this);
  // One pixel on each side keeps the children off the border that applyFrameStyle gives the frame.
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);
  column->addWidget(buildHeader());
  column->addWidget(buildRibbon());

  m_canvasArea = new QWidget(this);
  auto* areaLayout = new QVBoxLayout(m_canvasArea);
  areaLayout->setContentsMargins(0, 0, 0, 0);
  // The canvas refers to the studio's own record and state instead of copying them, so its next
  // paint sees whatever a button has changed.
  m_canvas = new Plot3dCanvas(
      m_plot, m_state, [this] { refresh(); }, m_canvasArea);
  // The scene and its colour bar read left to right in every language: numbers keep their minus
  // sign in front.
  m_canvas->setLayoutDirection(Qt::LeftToRight);
  areaLayout->addWidget(m_canvas);
  m_floating = buildFloatingControls(m_canvasArea);
  m_domainPill = new QLabel(m_canvasArea);
  m_domainPill->setObjectName(QStringLiteral("domain_pill"));
  setStudioTextStyle(*m_domainPill, AppTypography::current().codeSnippet(), 10.5, 400, tokens.textMuted());
  m_domainPill->setStyleSheet(
      QStringLiteral("#domain_pill { background: %1; border: 1px solid %2; border-radius: "
                     "6px; padding: 4px 8px; }")
          .arg(cssColor(withAlpha(tokens.bgSecondary(), 220)), cssColor(tokens.hairlineBorder())));
  // Installed once the floating buttons and the pill exist, because placeOverlays uses both
  // without a null test.
  m_canvasArea->installEventFilter(this);
  column->addWidget(m_canvasArea, 1);

  // The auto orbit advances by a fixed step on every frame of this timer.
  m_orbitFrames.setInterval(16);
  connect(&m_orbitFrames, &QTimer::timeout, this, &Plot3dStudio::orbitFrame);
  // Has to come last: refresh uses the chips, the pill and the canvas without testing for null.
  refresh();
}

QPointer<ModalBarrier> Plot3dStudio::open(QWidget* context, const Plot3dDataDto& plot) {
  // Made without a parent, as the barrier is to take that place; toggleFullscreen and closeStudio
  // look for it in parentWidget().
  auto* studio = new Plot3dStudio(plot);
  // Placed anew on every change of the window's size, so fullscreen stays fullscreen.
  ModalBarrierOptions options;
  // The QPointer turns null once the studio is deleted, and the placement then counts as not
  // fullscreen.
  options.placePanel = [studio = QPointer<Plot3dStudio>(studio)](const QSize& window) {
    return panelGeometryFor(window, studio && studio->state().fullscreen());
  };
  return ModalBarrier::show(context, studio, std::move(options));
}

// A share of the window up to a fixed cap, with fractions cut off: 905 by 705 gives 832 by 620,
// while 1920 by 1080 reaches both caps and gives 940 by 720.
QSize Plot3dStudio::panelSizeFor(const QSize& window) {
  return {std::min(static_cast<int>(0.92 * window.width()), 940),
          std::min(static_cast<int>(0.88 * window.height()), 720)};
}

QRect Plot3dStudio::panelGeometryFor(const QSize& window, bool fullscreen) {
  if (fullscreen) return QRect(QPoint(0, 0), window);
  ModalBarrierOptions options;
  options.panelSize = panelSizeFor(window);
  options.insets = QMargins(16, 16, 16, 16);
  return ModalBarrier::panelGeometry(window, {}, options);
}

QWidget* Plot3dStudio::buildHeader() {
  const AppTokens tokens = AppTokens::current();
  auto* header = new QWidget(this);
  header->setObjectName(QStringLiteral("plot3d_header"));
  // Stored before applyFrameStyle runs, which skips the header's style while m_header is null.
  m_header = header;
  applyFrameStyle();
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(14, 8, 10, 8);
  row->setSpacing(8);
  auto* icon = new QLabel(header);
  icon->setPixmap(tintedPixmap(cubeIcon(), 16, tokens.syntaxResult(), devicePixelRatioF()));
  row->addWidget(icon);
  auto* title = new QLabel(qtText(m_plot.label), header);
  title->setObjectName(QStringLiteral("plot3d_title"));
  setStudioTextStyle(*title, AppTypography::current().title(), 14.5, 600, tokens.textPrimary());
  row->addWidget(title);
  auto* badge = new QLabel(plot3dGridBadgeText(m_plot), header);
  badge->setObjectName(QStringLiteral("grid_badge"));
  setStudioTextStyle(*badge, AppTypography::current().codeSnippet(), 11, 600, tokens.syntaxResult());
  badge->setStyleSheet(
      QStringLiteral("#grid_badge { background: %1; border: 1px solid %2; border-radius: 4px; "
                     "padding: 1px 6px; }")
          .arg(cssColor(withAlpha(tokens.syntaxResult(), 25)),
               cssColor(withAlpha(tokens.syntaxResult(), 80))));
  row->addWidget(badge);
  row->addStretch(1);
  m_buttons
      .add(*row, QStringLiteral("export_html_btn"), {}, openInBrowserIcon(),
           QStringLiteral("Open interactive 3D WebGL in browser"), [this] { exportToHtml(); })
      ->setSquare(28);
  m_buttons
      .add(*row, QStringLiteral("copy_csv_btn"), {}, copyIcon(), QStringLiteral("Copy coordinates as CSV"),
           [this] { copyCoordinates(); })
      ->setSquare(28);
  m_fullscreenButton = m_buttons.add(*row, QStringLiteral("fullscreen_btn"), {}, maximizeIcon(),
                                     QStringLiteral("Fullscreen"), [this] { toggleFullscreen(); });
  m_fullscreenButton->setSquare(28);
  m_buttons
      .add(*row, QStringLiteral("close_btn"), {}, closeIcon(), QStringLiteral("Close (Esc)"),
           [this] { closeStudio(); })
      ->setSquare(28);
  return header;
}

// The actions here only change the state and do not call refresh themselves; m_buttons was given
// refresh when it was made. Buttons whose look follows the state are kept next to the value or
// flag they stand for, so that refresh can work out which are selected.
QWidget* Plot3dStudio::buildRibbon() {
  const AppTokens tokens = AppTokens::current();
  auto* strip = new QWidget();
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(12, 6, 12, 6);
  row->setSpacing(4);

  row->addWidget(textLabel(QStringLiteral("Mode:"), TextRole::muted, {.size = 11.5, .weight = 500}));
  const std::pair<const char*, Plot3dRenderMode> modes[] = {{"Surface", Plot3dRenderMode::surface},
                                                            {"Wireframe", Plot3dRenderMode::wireframe},
                                                            {"Both", Plot3dRenderMode::both}};
  for (const auto& [text, mode] : modes) {
    const QString label = QLatin1String(text);
    m_modeSegments.emplace_back(m_buttons.add(*row, QStringLiteral("mode_") + label.toLower(), label, {}, {},
                                              [this, mode = mode] { m_state.view().renderMode = mode; }),
                                mode);
  }
  row->addWidget(studioSeparator());
  row->addWidget(textLabel(QStringLiteral("Palette:"), TextRole::muted, {.size = 11.5, .weight = 500}));
  for (Plot3dColormap map : kAllColormaps) {
    PlotControlButton* chip =
        m_buttons.add(*row, QStringLiteral("colormap_") + colormapName(map), colormapTitle(map), {}, {},
                      [this, map] { m_state.view().colormap = map; });
    // The same sample of the map, at 0.6, that refresh uses as the chip's selected colour; change
    // both together.
    chip->setDot(getColormapColor(map, 0.6).toRgb());
    m_mapChips.emplace_back(chip, map);
  }
  row->addWidget(studioSeparator());
  // Pointers to members let one loop build all the toggles, and refresh reads the same flags
  // through them. A new switch needs only a bool in Surface3dView and a row here.
  const std::pair<const char*, bool Surface3dView::*> switches[] = {
      {"Axes", &Surface3dView::showAxes},
      {"Box", &Surface3dView::showBox},
      {"Contours", &Surface3dView::showContours},
      {"Floor", &Surface3dView::showFloor},
      {"Bar", &Surface3dView::showColorbar}};
  for (const auto& [text, member] : switches) {
    const QString label = QLatin1String(text);
    m_switches.emplace_back(m_buttons.add(*row, QStringLiteral("toggle_") + label.toLower(), label, {}, {},
                                          [this, member = member] {
                                            bool& on = m_state.view().*member;
                                            on = !on;
                                          }),
                            member);
  }
  // Text and tooltip are left empty because refresh fills them from the current opacity.
  m_opacityChip = m_buttons.add(*row, QStringLiteral("opacity_chip"), {}, opacityIcon(), {},
                                [this] { m_state.stepOpacity(); });
  row->addWidget(studioSeparator());
  row->addWidget(textLabel(QStringLiteral("View:"), TextRole::muted, {.size = 11.5, .weight = 500}));
  const std::pair<const char*, const char*> presets[] = {
      {"3D", "3d"}, {"Top", "top"}, {"Front", "front"}, {"Side", "side"}};
  for (const auto& [text, name] : presets) {
    m_buttons.add(*row, QStringLiteral("view_") + QLatin1String(name), QLatin1String(text), {}, {},
                  [this, name = QString::fromLatin1(name)] { m_state.setCameraPreset(name); });
  }
  m_orbitChip = m_buttons.add(*row, QStringLiteral("auto_orbit_btn"), QStringLiteral("Auto Orbit"),
                              orbitIcon(), {}, [this] {
                                // Toggled first, so the timer follows the new value and runs only
                                // while the orbit is on.
                                m_state.toggleAutoRotate();
                                if (m_state.autoRotate()) {
                                  m_orbitFrames.start();
                                } else {
                                  m_orbitFrames.stop();
                                }
                              });
  m_buttons.add(*row, QStringLiteral("reset_btn"), QStringLiteral("Reset"), resetZoomIcon(),
                QStringLiteral("Reset 3D Camera View (Double-click canvas)"),
                [this] { m_state.resetView(); });
  row->addStretch(1);

  QScrollArea* scroller = scrollingButtonStrip(*strip, QStringLiteral("plot3d_ribbon"), 8, this);
  scroller->setStyleSheet(
      QStringLiteral(
          "#plot3d_ribbon { background: %1; border-bottom: 1px solid %2; }"
          "#plot3d_ribbon QScrollBar:horizontal { height: 4px; background: transparent; margin: 0; }"
          "#plot3d_ribbon QScrollBar::handle:horizontal { background: %2; border-radius: 2px; }"
          "#plot3d_ribbon QScrollBar::add-line, #plot3d_ribbon QScrollBar::sub-line { width: 0; }")
          .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.hairlineBorder())));
  // QScrollArea switches on the background fill of the widget it is given, which would hide the
  // ribbon's own colour. It is therefore switched off after the strip has gone into the scroller.
  strip->setAutoFillBackground(false);
  return scroller;
}

QWidget* Plot3dStudio::buildFloatingControls(QWidget* parent) {
  auto* panel = new StudioFloatingPanel(parent);
  panel->setObjectName(QStringLiteral("plot3d_floating"));
  auto* column = new QVBoxLayout(panel);
  // The shadow's room is added to the 3-pixel padding, giving margins of 11, 9, 11 and 13. With
  // 28-pixel buttons the panel is 50 wide and its visible box 34.
  column->setContentsMargins(kFloatingShadowRoom + QMargins(3, 3, 3, 3));
  column->setSpacing(2);
  const auto add = [&](const QString& key, const QIcon& icon, const QString& tooltip,
                       std::function<void()> action) {
    PlotControlButton* button = m_buttons.add(*column, key, {}, icon, tooltip, std::move(action));
    button->setSquare(28);
    return button;
  };
  add(QStringLiteral("zoom_in_btn"), plusIcon(), QStringLiteral("Zoom In (+)"), [this] { m_state.zoomIn(); });
  add(QStringLiteral("zoom_out_btn"), minusIcon(), QStringLiteral("Zoom Out (-)"),
      [this] { m_state.zoomOut(); });
  add(QStringLiteral("reset_view_btn"), focusIcon(), QStringLiteral("Reset View"),
      [this] { m_state.resetView(); });
  // The action is empty because the click is connected below to open the menu.
  PlotControlButton* camera = add(QStringLiteral("camera_presets_btn"), videoCameraIcon(),
                                  QStringLiteral("Camera View Presets"), [] {});
  auto* menu = new QMenu(panel);
  menu->setObjectName(QStringLiteral("camera_presets_menu"));
  themePopupMenu(*menu);
  const std::pair<const char*, const char*> presets[] = {{"Isometric (3D)", "3d"},
                                                         {"Top View (XY)", "top"},
                                                         {"Front View (XZ)", "front"},
                                                         {"Side View (YZ)", "side"}};
  for (const auto& [text, name] : presets) {
    // Menu entries do not go through m_buttons, so they have to call refresh themselves.
    menu->addAction(QLatin1String(text), this, [this, name = QString::fromLatin1(name)] {
      m_state.setCameraPreset(name);
      refresh();
    });
  }
  // Beside the button, inside the window.
  connect(camera, &QAbstractButton::clicked, menu, [menu, camera] {
    QWidget* window = camera->window();
    // The wanted place is left of the button with a gap of 4: a menu 160 wide starts 164 pixels to
    // the left of the button's edge.
    menu->popup(popupPositionInside(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()),
                                    menu->sizeHint(),
                                    camera->mapToGlobal(QPoint(-menu->sizeHint().width() - 4, 0))));
  });
  return panel;
}

// The buttons and the pill are in no layout of the canvas area, so its resize is the moment to
// move them. The event is passed on and the area still lays out its canvas.
bool Plot3dStudio::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_canvasArea && event->type() == QEvent::Resize) placeOverlays();
  return QFrame::eventFilter(watched, event);
}

// In an area of 800 by 500 a panel of 50 by 200 goes to x = 800 - 50 + 8 - 12 = 746 and y = 500 -
// 200 + 10 - 12 = 298. Its box then ends at 788 and 488, which is 12 from each edge.
void Plot3dStudio::placeOverlays() {
  if (!m_canvasArea) return;
  const QSize area = m_canvasArea->size();
  m_floating->adjustSize();
  // Its box, inside the room for its shadow, 12 from the canvas's right and bottom edges.
  m_floating->move(
      area.width() - m_floating->width() + kFloatingShadowRoom.right() - kStudioOverlayMargin,
      area.height() - m_floating->height() + kFloatingShadowRoom.bottom() - kStudioOverlayMargin);
  m_floating->raise();
  // The colour bar keeps clear of the buttons' box.
  const double roomBelow = area.height() - (m_floating->y() + kFloatingShadowRoom.top());
  // The value is part of the view and so of the image key; a change costs a new rasterisation, and
  // an unchanged one needs no repaint.
  if (m_state.view().colorbarRoomBelow != roomBelow) {
    m_state.view().colorbarRoomBelow = roomBelow;
    m_canvas->update();
  }
  m_domainPill->adjustSize();
  m_domainPill->move(kStudioOverlayMargin, area.height() - m_domainPill->height() - kStudioOverlayMargin);
  m_domainPill->raise();
}

QString Plot3dStudio::domainText() const {
  return m_state.domainText(m_plot);
}

// Marking every step as movement keeps the orbit's frames drafts. After the last step the rest
// timer runs out and brings the full paint.
void Plot3dStudio::orbitFrame() {
  if (!m_state.autoRotate()) return;
  m_state.orbitTick();
  m_canvas->markMoving();
  refresh();
}

// Works out each button's look from the state instead of flipping it, so the buttons also follow
// changes made by the mouse, the camera menu or a reset.
void Plot3dStudio::refresh() {
  const AppTokens tokens = AppTokens::current();
  const QColor accent = tokens.syntaxResult();
  const Surface3dView& view = m_state.view();
  for (const auto& [button, mode] : m_modeSegments) button->setSelected(view.renderMode == mode, accent);
  for (const auto& [chip, map] : m_mapChips)
    chip->setSelected(view.colormap == map, getColormapColor(map, 0.6).toRgb());
  for (const auto& [button, member] : m_switches) button->setSelected(view.*member, accent);
  m_opacityChip->setText(QString::number(m_state.opacityPercent()) + QLatin1Char('%'));
  m_opacityChip->setToolTip(m_state.opacityTooltip());
  // The margin below 1 keeps a small rounding error from marking a full opacity as changed.
  m_opacityChip->setSelected(view.opacity < 0.99, accent);
  m_orbitChip->setIcon(m_state.autoRotate() ? pauseIcon() : orbitIcon());
  m_orbitChip->setSelected(m_state.autoRotate(), accent);
  m_orbitChip->setToolTip(m_state.autoRotate() ? QStringLiteral("Pause Auto-Rotate")
                                               : QStringLiteral("Enable Auto-Rotate"));
  m_fullscreenButton->setIcon(m_state.fullscreen() ? restoreIcon() : maximizeIcon());
  m_fullscreenButton->setToolTip(m_state.fullscreen() ? QStringLiteral("Exit Fullscreen")
                                                      : QStringLiteral("Fullscreen"));
  m_domainPill->setText(domainText());
  // Comes after setText, because the pill's size follows its text and its top edge is placed from
  // its height.
  placeOverlays();
  m_canvas->update();
}

void Plot3dStudio::exportToHtml() {
  // A grid that cannot be drawn exports nothing.
  const std::optional<QString> page = generatePlot3dHtml(m_plot, m_state.view(), m_scriptTag());
  if (!page) return;
  const bool opened = m_openHtml(*page, plot3dPageName(m_plot));
  // The page has already been handed over at this point; only the message is dropped when the
  // studio is not on screen.
  if (!isVisible()) return;
  ToastOptions options;
  options.duration = AppToast::kDefaultDuration;
  if (opened) {
    options.icon = openInBrowserIcon();
    AppToast::show(this, QStringLiteral("Opened 3D interactive plot in browser"), std::move(options));
  } else {
    options.isError = true;
    AppToast::show(this, QStringLiteral("Could not open browser"), std::move(options));
  }
}

void Plot3dStudio::copyCoordinates() {
  ClipboardService::copy(this, plot3dCoordinatesText(m_plot), QStringLiteral("3D grid coordinates"));
}

// The state flips first, since both the frame's style and the barrier's placement callback read
// it. Without a barrier as parent only the style changes.
void Plot3dStudio::toggleFullscreen() {
  m_state.toggleFullscreen();
  applyFrameStyle();
  // Over the barrier the window fills the whole window; back out it takes its usual size in the
  // middle again.
  if (auto* barrier = qobject_cast<ModalBarrier*>(parentWidget())) barrier->relayout();
}

void Plot3dStudio::applyFrameStyle() {
  // Square corners in fullscreen, for the window and for its header's top.
  const int radius = m_state.fullscreen() ? 0 : kStudioRadius;
  const AppTokens tokens = AppTokens::current();
  // The first arg call fills %1 and %2 together and leaves %3, which the second call fills with
  // the radius.
  setStyleSheet(
      QStringLiteral("#plot3d_studio { background: %1; border: 1px solid %2; border-radius: %3px; }")
          .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.hairlineBorder()))
          .arg(radius));
  if (!m_header) return;
  // One radius fills both %3 marks, as arg replaces every occurrence of the lowest number left.
  // The header needs the rounding too, or its square corners would cover the frame's round ones.
  m_header->setStyleSheet(QStringLiteral("#plot3d_header { background: %1; border-bottom: 1px solid %2; "
                                         "border-top-left-radius: %3px; border-top-right-radius: %3px; }")
                              .arg(cssColor(tokens.bgSecondary()), cssColor(tokens.hairlineBorder()))
                              .arg(radius));
}

// The orbit stops first, so that no further frame is started while the window goes away. Under a
// barrier it is the barrier that must close, since it is the modal layer around the studio;
// without one the studio closes as a plain widget.
void Plot3dStudio::closeStudio() {
  m_orbitFrames.stop();
  if (auto* barrier = qobject_cast<ModalBarrier*>(parentWidget())) {
    barrier->close();
  } else {
    close();
  }
}

}  // namespace kiv

#include "moc_plot3d_studio.cpp"
