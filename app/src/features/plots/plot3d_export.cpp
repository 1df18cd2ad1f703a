/*
 * Writes a 3D surface out in two forms: a commented x,y,z text list, and an HTML page that draws
 * the surface with Plotly. Both accept coordinates given per point or as one list per axis. The
 * text form copes with short or inconsistent lists by stopping early, while the page is refused
 * unless checkedPlot3dGrid accepts the data. The page is built from top to bottom, with the script
 * tag in the head ahead of the script that uses it, and each surface becomes a JavaScript constant
 * that the data array then names.
 */
#include "kiv/app/features/plots/plot3d_export.h"

#include <cmath>

#include "kiv/app/core/plots/plot3d_grid.h"
#include "kiv/app/core/util/number_text.h"
#include "kiv/app/features/plots/plot_page.h"

namespace kiv {
namespace {

// Rows of values as a compact JSON array of arrays.
QString plot3dJsonRows(const std::vector<std::vector<double>>& rows) {
  // The values carry no line breaks or spaces between rows, which keeps a large page smaller: the
  // rows 1 2 and 3 4 are joined as one array holding two arrays.
  QStringList parts;
  parts.reserve(static_cast<qsizetype>(rows.size()));
  for (const std::vector<double>& row : rows) parts << jsonNumberArray(row);
  return QLatin1Char('[') + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace

QString plot3dCoordinatesText(const Plot3dDataDto& plot) {
  QString text = QStringLiteral("# 3D Surface Data: ") + qtText(plot.label) + QLatin1Char('\n');
  text += QStringLiteral("# X: [") + shortestDoubleText(plot.x_min) + QStringLiteral(", ") +
          shortestDoubleText(plot.x_max) + QStringLiteral("], Y: [") + shortestDoubleText(plot.y_min) +
          QStringLiteral(", ") + shortestDoubleText(plot.y_max) + QStringLiteral("], Z: [") +
          shortestDoubleText(plot.z_min) + QStringLiteral(", ") + shortestDoubleText(plot.z_max) +
          QStringLiteral("]\n");
  text += QStringLiteral("x,y,z\n");
  const auto point = [&text](double x, double y, double z) {
    text += shortestDoubleText(x) + QLatin1Char(',') + shortestDoubleText(y) + QLatin1Char(',') +
            shortestDoubleText(z) + QLatin1Char('\n');
  };
  // Counts past the cap are not read: the text stays bounded whatever the record claims.
  const uint64_t points =
      plot.rows <= kPlot3dMaxPoints && plot.cols <= kPlot3dMaxPoints ? plot.rows * plot.cols : 0;
  // This is the form with one x and one y for each point. The product is formed only after both
  // counts have passed the cap, so huge counts give 0 and fall through to the axis form below. If
  // zs is shorter than the grid, the list ends with its last value.
  if (points != 0 && points <= kPlot3dMaxPoints && plot.xs.size() == points && plot.ys.size() == points) {
    for (size_t n = 0; n < points && n < plot.zs.size(); ++n) point(plot.xs[n], plot.ys[n], plot.zs[n]);
    return text;
  }
  const size_t xCount = plot.xs.size();
  for (size_t i = 0; i < plot.ys.size(); ++i) {
    for (size_t j = 0; j < xCount; ++j) {
      // Here xs and ys are axes, and zs runs through all x values for one y before the next y.
      // With three x values, i = 1 and j = 2 give n = 5. The return leaves both loops at once when
      // the values run out or the cap is reached.
      const size_t n = xCount * i + j;
      if (n >= plot.zs.size() || n >= kPlot3dMaxPoints) return text;
      point(plot.xs[j], plot.ys[i], plot.zs[n]);
    }
  }
  return text;
}

QString plot3dPageColorscale(Plot3dColormap map) {
  // Some maps go out under another name: coolwarm as Picnic, emerald as Greens and parula as
  // Viridis. The return after the switch covers a value that is none of the enumerators.
  switch (map) {
    case Plot3dColormap::viridis: return QStringLiteral("Viridis");
    case Plot3dColormap::coolwarm: return QStringLiteral("Picnic");
    case Plot3dColormap::plasma: return QStringLiteral("Plasma");
    case Plot3dColormap::emerald: return QStringLiteral("Greens");
    case Plot3dColormap::magma: return QStringLiteral("Magma");
    case Plot3dColormap::turbo: return QStringLiteral("Turbo");
    case Plot3dColormap::sunset: return QStringLiteral("Sunset");
    case Plot3dColormap::parula: return QStringLiteral("Viridis");
    case Plot3dColormap::jet: return QStringLiteral("Jet");
    case Plot3dColormap::hot: return QStringLiteral("Hot");
  }
  return QStringLiteral("Viridis");
}

QString plot3dPageName(const Plot3dDataDto& plot) {
  // A label of nothing but spaces counts as empty after the trim, so the name is never blank.
  const QString label = qtText(plot.label).trimmed();
  return label.isEmpty() ? QStringLiteral("surface_plot") : label;
}

std::optional<QString> generatePlot3dHtml(const Plot3dDataDto& plot, const Surface3dView& view,
                                          const QString& scriptTag) {
  // Everything below relies on this check: the loops index zs, and for a full grid xs and ys,
  // without testing their sizes.
  const std::optional<Plot3dGrid> grid = checkedPlot3dGrid(plot);
  if (!grid) return std::nullopt;
  // Escaped once for both places where it is inserted, the title and the heading, so that a label
  // such as x<y shows as text and does not open a tag.
  const QString label = htmlEscaped(qtText(plot.label));
  QString page;
  const auto line = [&page](const QString& text) { page += text + QLatin1Char('\n'); };
  line(QStringLiteral("<!DOCTYPE html>"));
  line(QStringLiteral("<html lang=\"en\">"));
  line(QStringLiteral("<head>"));
  line(QStringLiteral("<meta charset=\"utf-8\">"));
  line(QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"));
  line(QStringLiteral("<title>") + label + QStringLiteral(" — Kiv 3D Interactive Studio</title>"));
  // Inserted as markup, without escaping. It has to make Plotly available before the script in the
  // body runs, since that script calls Plotly.newPlot directly.
  line(scriptTag);
  // The exported page keeps its own fixed dark palette whatever the app's theme: it is viewed on its own.
  line(QStringLiteral(
      "<style>body{margin:0;background:#0f111a;color:#f8fafc;font-family:system-ui,-apple-system,'Segoe UI',"
      "sans-serif;overflow:hidden}header{height:50px;background:#161a26;border-bottom:1px solid #283046;"
      "display:flex;align-items:center;justify-content:space-between;padding:0 24px}header h1{font-size:15px;"
      "font-weight:600;color:#38bdf8;font-family:ui-monospace,monospace;margin:0}.badge{font-size:11.5px;"
      "color:#94a3b8;background:#20273a;padding:4px 10px;border-radius:6px;border:1px solid #334155}"
      "#plot{width:100vw;height:calc(100vh - 50px)}</style>"));
  line(QStringLiteral("</head>"));
  line(QStringLiteral("<body>"));
  line(QStringLiteral("<header><h1>") + label + QStringLiteral("</h1><span class=\"badge\">") +
       QString::number(grid->rows) + QStringLiteral("×") + QString::number(grid->cols) +
       QStringLiteral(" Grid &bull; Kiv 3D Engine</span></header>"));
  line(QStringLiteral("<div id=\"plot\"></div>"));
  line(QStringLiteral("<script>"));

  // A stacked grid holds several surfaces side by side in its columns: three times
  // kPlot3dStackLines columns give three surfaces of kPlot3dStackLines lines each. A stacked grid
  // needs at least that many columns, or the next division would be by zero.
  const size_t surfaces = grid->stacked ? grid->cols / kPlot3dStackLines : 1;
  const size_t linesPerSurface = grid->cols / surfaces;
  // Infinities are turned into NaN, so that every height that is not finite reaches
  // jsonNumberArray in the same form.
  const auto finite = [](double value) { return std::isfinite(value) ? value : std::nan(""); };
  QStringList traces;
  for (size_t s = 0; s < surfaces; ++s) {
    std::vector<std::vector<double>> xs, ys, zs;
    for (size_t j = s * linesPerSurface; j < (s + 1) * linesPerSurface; ++j) {
      std::vector<double> xRow, yRow, zRow;
      for (size_t k = 0; k < grid->rows; ++k) {
        // Each inner array is one grid column, with k running along its rows. With 4 rows, j = 2
        // and k = 1 give n = 9. Since j continues from one surface to the next, the index needs no
        // offset per surface.
        const size_t n = grid->rows * j + k;
        zRow.push_back(finite(plot.zs[n]));
        if (grid->fullGrid) {
          xRow.push_back(plot.xs[n]);
          yRow.push_back(plot.ys[n]);
        } else {
          // Without a coordinate for every point, x follows k and y follows j along the axes.
          // Where an axis list is too short, the index itself serves as the coordinate.
          xRow.push_back(k < plot.xs.size() ? plot.xs[k] : static_cast<double>(k));
          yRow.push_back(j < plot.ys.size() ? plot.ys[j] : static_cast<double>(j));
        }
      }
      xs.push_back(std::move(xRow));
      ys.push_back(std::move(yRow));
      zs.push_back(std::move(zRow));
    }
    const QString name = QStringLiteral("trace") + QString::number(s);
    traces << name;
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    // Only the first trace shows a colour scale, so stacked surfaces do not draw several bars over
    // each other. Colormap, opacity, contours and floor projection come from the view and are the
    // same for all traces.
    line(QStringLiteral("const ") + name + QStringLiteral(" = {type: \"surface\", x: ") + plot3dJsonRows(xs) +
         QStringLiteral(", y: ") + plot3dJsonRows(ys) + QStringLiteral(", z: ") + plot3dJsonRows(zs) +
         QStringLiteral(", colorscale: \"") + plot3dPageColorscale(view.colormap) +
         QStringLiteral("\", opacity: ") + shortestDoubleText(view.opacity) +
         QStringLiteral(", showscale: ") + flag(s == 0) + QStringLiteral(", contours: {z: {show: ") +
         flag(view.showContours) + QStringLiteral(", usecolormap: true, project: {z: ") +
         flag(view.showFloor) + QStringLiteral("}}}};"));
  }
  line(QStringLiteral("const data = [") + traces.join(QStringLiteral(", ")) + QStringLiteral("];"));
  line(QStringLiteral(
      "const layout = {paper_bgcolor: \"#0f111a\", plot_bgcolor: \"#0f111a\", margin: {l: 0, r: 0, b: 0, t: "
      "0}, "
      "scene: {xaxis: {title: \"X\", color: \"#94a3b8\", gridcolor: \"#232938\", zerolinecolor: "
      "\"#38bdf8\"}, "
      "yaxis: {title: \"Y\", color: \"#94a3b8\", gridcolor: \"#232938\", zerolinecolor: \"#10b981\"}, "
      "zaxis: {title: \"Z\", color: \"#94a3b8\", gridcolor: \"#232938\", zerolinecolor: \"#818cf8\"}, "
      "camera: {eye: {x: 1.5, y: 1.5, z: 1.25}}}};"));
  line(QStringLiteral("const config = {responsive: true, displayModeBar: true, displaylogo: false};"));
  // newPlot returns a promise. Once it resolves, the body's plotReady data attribute holds the
  // number of traces as text, so a page with three surfaces carries "3", and its absence means
  // that drawing has not finished.
  line(QStringLiteral(
      "Plotly.newPlot(\"plot\", data, layout, config).then(function () { document.body.dataset.plotReady = "
      "String(data.length); });"));
  line(QStringLiteral("</script>"));
  line(QStringLiteral("</body>"));
  line(QStringLiteral("</html>"));
  return page;
}

}  // namespace kiv
