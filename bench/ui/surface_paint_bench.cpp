// One paint of the 3-D studio's canvas: projection, quads, depth sort and the rasterised quads with
// their outlines, optionally with the box, contours, read-out and colour bar. The engine's usual
// 25 × 25 surface, a finer 50 × 50 sampling, a stack of four, and the largest grid the views accept
// (kPlot3dMaxPoints) show how the paint grows; drafts are the frames of a drag or the auto orbit,
// full paints the frame once the surface rests. The canvas is a premultiplied image, as the studio's
// own frame image is, so the surface is rasterised straight into it. A hover frame is the canvas
// itself painting while only the pointer moves over a surface at rest.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>
#include <cmath>
#include <stdexcept>

#include "kiv/app/features/plots/plot3d_studio.h"
#include "kiv/app/features/plots/surface_painter.h"

namespace {

using namespace kiv;

// The heights of a ripple; with sameShape the wave is stretched over a larger grid so the grid
// samples one surface more finely (as a finer sampling of one expression would), otherwise every
// grid step turns the wave as far as in the 25 × 25 grid, so a large grid is a steep, crowded sheet.
Plot3dDataDto benchSurface(size_t rows, size_t cols, bool sameShape) {
  Plot3dDataDto plot;
  plot.label = "bench";
  plot.rows = rows;
  plot.cols = cols;
  for (size_t k = 0; k < rows; ++k) plot.xs.push_back(static_cast<double>(k));
  for (size_t j = 0; j < cols; ++j) plot.ys.push_back(static_cast<double>(j));
  const double kScale = sameShape ? 25.0 / static_cast<double>(rows) : 1.0;
  const double jScale = sameShape ? 25.0 / static_cast<double>(cols) : 1.0;
  for (size_t j = 0; j < cols; ++j) {
    for (size_t k = 0; k < rows; ++k)
      plot.zs.push_back(std::sin(0.3 * kScale * static_cast<double>(k)) *
                        std::cos(0.2 * jScale * static_cast<double>(j)));
  }
  plot.x_max = static_cast<double>(rows - 1);
  plot.y_max = static_cast<double>(cols - 1);
  plot.z_min = -1;
  plot.z_max = 1;
  return plot;
}

void BM_PaintSurface(benchmark::State& state) {
  const size_t rows = static_cast<size_t>(state.range(0));
  const size_t cols = static_cast<size_t>(state.range(1));
  const Plot3dDataDto plot = benchSurface(rows, cols, state.range(3) != 0);
  const SurfacePaintQuality quality =
      state.range(4) != 0 ? SurfacePaintQuality::draft : SurfacePaintQuality::full;
  if (!checkedPlot3dGrid(plot)) {
    state.SkipWithError("grid refused");
    return;
  }
  QImage canvas(940, 600, QImage::Format_ARGB32_Premultiplied);
  Surface3dView view;
  // The third argument turns the decorations (box, axes, contours, colour bar, read-out) on.
  const bool decorated = state.range(2) != 0;
  view.showBox = view.showAxes = view.showColorbar = view.showContours = decorated;
  if (decorated) view.hoverPosition = QPointF(470, 300);
  for (auto _ : state) {
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    paintSurface3d(painter, canvas.size(), plot, view, quality);
    painter.end();
    view.yaw += 0.008;  // as one frame of the auto orbit
    benchmark::DoNotOptimize(canvas.constBits());
  }
  state.counters["quads"] = static_cast<double>((rows - 1) * (cols - 1));
}
// Arguments: rows, cols, decorated, same shape, draft. Full paints are what the canvas shows at
// rest; drafts what it shows on every frame of a drag or the auto orbit.
BENCHMARK(BM_PaintSurface)
    ->Args({25, 25, 0, 0, 0})
    ->Args({25, 25, 1, 0, 0})
    ->Args({50, 50, 1, 1, 0})
    ->Args({25, 100, 1, 0, 0})
    ->Args({200, 200, 1, 1, 0})
    ->Args({200, 200, 1, 0, 0})
    ->Args({25, 25, 1, 0, 1})
    ->Args({50, 50, 1, 1, 1})
    ->Args({200, 200, 0, 1, 1})
    ->Args({200, 200, 1, 1, 1})
    ->Args({200, 200, 1, 0, 1})
    ->Unit(benchmark::kMillisecond);

void BM_CanvasHoverFrame(benchmark::State& state) {
  const size_t rows = static_cast<size_t>(state.range(0));
  const size_t cols = static_cast<size_t>(state.range(1));
  const Plot3dDataDto plot = benchSurface(rows, cols, true);
  Plot3dStudioState studio;
  Plot3dCanvas canvas(plot, studio, [] {});
  canvas.resize(940, 600);
  QImage frame(canvas.size(), QImage::Format_ARGB32_Premultiplied);
  canvas.render(&frame);
  // The pointer comes on and its read-out fades fully in, as before any frame the user watches;
  // later moves keep it shown.
  qint64 now = 0;
  canvas.setClock([&now] { return now; });
  const QPointF first(440, 280);
  QMouseEvent enter(QEvent::MouseMove, first, first, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&canvas, &enter);
  now += Plot3dHoverFade::kDurationMs + 1;
  canvas.hoverFadeFrame();
  if (studio.view().hoverOpacity < 1) throw std::runtime_error("the read-out did not fade in");
  int step = 0;
  for (auto _ : state) {
    // The pointer moves a little between frames, from one grid point's read-out to another's.
    const QPointF at(440 + 6 * (step % 10), 280 + 4 * (step % 7));
    ++step;
    QMouseEvent move(QEvent::MouseMove, at, at, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&canvas, &move);
    canvas.render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.counters["quads"] = static_cast<double>((rows - 1) * (cols - 1));
}
// Arguments: rows, cols.
BENCHMARK(BM_CanvasHoverFrame)
    ->Args({25, 25})
    ->Args({50, 50})
    ->Args({200, 200})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  // KIV_BENCH_ONE_THREAD keeps the rasteriser's helper threads out of the timing on a busy machine.
  if (qEnvironmentVariableIsSet("KIV_BENCH_ONE_THREAD")) QThreadPool::globalInstance()->setMaxThreadCount(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
