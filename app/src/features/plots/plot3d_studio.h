#pragma once

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <vector>

#include "kiv/app/core/theme/user_preferences.h"
#include "kiv/app/features/plots/plot3d_hover_fade.h"
#include "kiv/app/features/plots/plot3d_studio_state.h"
#include "kiv/app/features/plots/plot_control_button.h"

class QLabel;
class QHBoxLayout;
class QMenu;

namespace kiv {

class ModalBarrier;

// The canvas of the studio: paints the surface and turns, tilts, pans (Shift) and zooms it with the
// mouse; a double click resets the camera; hovering shows the nearest point's read-out. The
// rasterised surface is kept and drawn again as it is while only the pointer or the read-out's fade
// changes; the read-out and the colour bar are painted over it on every frame.
class Plot3dCanvas : public QWidget {
  Q_OBJECT

 public:
  Plot3dCanvas(const Plot3dDataDto& plot, Plot3dStudioState& state, std::function<void()> changed,
               QWidget* parent = nullptr);

  // The clock of the read-out's fade-in (tests step it).
  void setClock(MillisClock clock) { m_hoverFade.setClock(std::move(clock)); }
  // One frame of the fade-in (the frame timer calls it while the fade runs).
  void hoverFadeFrame();
  bool hoverFadeRunning() const { return m_hoverFrames.isActive(); }

  // While the surface moves (a drag, the wheel, the auto orbit) frames are painted as drafts; a
  // full paint follows when it has rested for kRestMs.
  static constexpr int kRestMs = 150;
  void markMoving();
  bool drafting() const { return m_drafting; }
  // The surface has come to rest: paints in full again.
  void settle();
  bool settleTimerActive() const { return m_restTimer.isActive(); }

  // How many times the surface has been rasterised since the canvas was made.
  int surfaceRasterisations() const { return m_rasterisations; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  const Plot3dDataDto& m_plot;
  Plot3dStudioState& m_state;
  std::function<void()> m_changed;
  std::optional<QPointF> m_dragFrom;
  Plot3dHoverFade m_hoverFade;
  QTimer m_hoverFrames;
  bool m_drafting = false;
  QTimer m_restTimer;

  // Everything the kept surface depends on besides the record, which does not change while the
  // canvas lives: the view without the pointer and the fade, the canvas's pixels, draft or full,
  // and the theme and preferences that give its colours and fonts.
  struct SurfaceImageKey {
    Surface3dView view;
    QSize pixels;
    qreal ratio = 1;
    bool draft = false;
    AppThemeData theme;
    UserPreferences preferences;
    bool operator==(const SurfaceImageKey&) const = default;
  };
  SurfaceImageKey surfaceImageKey() const;
  void rasteriseSurface(const SurfaceImageKey& key);

  // The background, box and surface at the canvas's size; the rasteriser writes straight into it.
  QImage m_surface;
  std::optional<SurfaceImageKey> m_surfaceKey;
  // The projection m_surface was painted from, which the read-out picks its point in.
  std::optional<SurfaceScene> m_scene;
  int m_rasterisations = 0;
};

// The large interactive window of a 3-D surface: a header with the title, grid size, exports,
// fullscreen and close; a ribbon of style switches, colour maps, opacity, camera presets, auto orbit
// and reset; the canvas with floating zoom and camera buttons and a pill with the ranges. It writes
// nothing back into the sheet and forgets everything when closed.
class Plot3dStudio : public QFrame {
  Q_OBJECT

 public:
  // Writes a page and hands it to the browser; true when that worked.
  using HtmlOpener = std::function<bool(const QString& html, const QString& name)>;
  // The <script> element that loads the plotting library into an exported page.
  using ScriptTagSource = std::function<QString()>;

  explicit Plot3dStudio(Plot3dDataDto plot, HtmlOpener openHtml = {}, ScriptTagSource scriptTag = {},
                        QWidget* parent = nullptr);

  // Opens the studio of a record as a modal window over the window of context.
  static QPointer<ModalBarrier> open(QWidget* context, const Plot3dDataDto& plot);

  const Plot3dDataDto& plot() const { return m_plot; }
  Plot3dStudioState& state() { return m_state; }
  Plot3dCanvas* canvas() const { return m_canvas; }
  QString domainText() const;

  // One frame of the auto orbit (the frame timer calls it while the orbit runs).
  void orbitFrame();
  bool orbitTimerActive() const { return m_orbitFrames.isActive(); }
  void exportToHtml();
  void copyCoordinates();
  // Shows the state again after any change.
  void refresh();
  // The size the window wants inside a window of the given size.
  static QSize panelSizeFor(const QSize& window);
  // Where the window sits over a window of the given size: centred, 16 pixels from its edges, or
  // the whole of it in fullscreen.
  static QRect panelGeometryFor(const QSize& window, bool fullscreen);
  QWidget* header() const { return m_header; }

 private:
  QWidget* buildHeader();
  QWidget* buildRibbon();
  QWidget* buildFloatingControls(QWidget* parent);
  void closeStudio();
  void toggleFullscreen();
  void applyFrameStyle();
  void placeOverlays();
  bool eventFilter(QObject* watched, QEvent* event) override;

  Plot3dDataDto m_plot;
  Plot3dStudioState m_state;
  HtmlOpener m_openHtml;
  ScriptTagSource m_scriptTag;
  PlotControlButtons m_buttons{*this, [this] { refresh(); }};
  QTimer m_orbitFrames;
  QWidget* m_header = nullptr;
  Plot3dCanvas* m_canvas = nullptr;
  QWidget* m_canvasArea = nullptr;
  QWidget* m_floating = nullptr;
  QLabel* m_domainPill = nullptr;
  PlotControlButton* m_fullscreenButton = nullptr;
  PlotControlButton* m_opacityChip = nullptr;
  PlotControlButton* m_orbitChip = nullptr;
  std::vector<std::pair<PlotControlButton*, Plot3dRenderMode>> m_modeSegments;
  std::vector<std::pair<PlotControlButton*, Plot3dColormap>> m_mapChips;
  std::vector<std::pair<PlotControlButton*, bool Surface3dView::*>> m_switches;
};

}  // namespace kiv
