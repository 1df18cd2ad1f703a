/*
 * Builds one self-contained HTML page for a 2-D plot by joining fixed markup, the style, the
 * plot's values as a script constant and the drawing script. Text from the plot takes one of two
 * paths: htmlEscaped() for markup, jsonStringLiteral() for the script, and the two are not
 * interchangeable. The element ids and data keys written here are the ones the page's script looks
 * up, so they have to change together.
 */
#include "kiv/app/features/plots/plot_page.h"

#include <cmath>

#include "kiv/app/core/util/number_text.h"
#include "kiv/app/features/plots/plot_page_script.h"

namespace kiv {
namespace {

QString hex4(uint code) {
  return QStringLiteral("\\u%1").arg(code, 4, 16, QLatin1Char('0'));
}

// Writes the curves as objects with title and yPoints, the two keys the script reads from each
// series.
QString seriesArray(const PlotDataDto& plot) {
  QString json = QStringLiteral("[");
  const auto add = [&json](const QString& title, const std::vector<double>& values) {
    // The text starts as "[" alone, so a length above 1 means an entry is already there and a
    // comma is due.
    if (json.size() > 1) json += QLatin1Char(',');
    json += QStringLiteral("{\"title\":") + jsonStringLiteral(title) + QStringLiteral(",\"yPoints\":") +
            jsonNumberArray(values) + QLatin1Char('}');
  };
  // A plot without named series becomes a single curve from ys, titled with the label. Once series
  // exist, ys is not written.
  if (plot.series.empty()) {
    add(qtText(plot.label), plot.ys);
  } else {
    for (const PlotSeriesDto& series : plot.series) add(qtText(series.name), series.values);
  }
  return json + QLatin1Char(']');
}

}  // namespace

// Works in one pass over the input, so the "&" of an entity just written is not escaped again:
// "a<b" becomes "a&lt;b".
QString htmlEscaped(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '&': escaped += QStringLiteral("&amp;"); break;
      case '<': escaped += QStringLiteral("&lt;"); break;
      case '>': escaped += QStringLiteral("&gt;"); break;
      case '"': escaped += QStringLiteral("&quot;"); break;
      case '\'': escaped += QStringLiteral("&#39;"); break;
      case '/': escaped += QStringLiteral("&#47;"); break;
      default: escaped += c;
    }
  }
  return escaped;
}

QString jsonStringLiteral(const QString& text) {
  QString json = QStringLiteral("\"");
  for (const QChar c : text) {
    // Goes by UTF-16 units: both halves of a surrogate pair reach the default case and are copied
    // in order, so characters beyond the basic plane stay whole.
    const char16_t u = c.unicode();
    switch (u) {
      case '"': json += QStringLiteral("\\\""); break;
      case '\\': json += QStringLiteral("\\\\"); break;
      case '\n': json += QStringLiteral("\\n"); break;
      case '\r': json += QStringLiteral("\\r"); break;
      case '\t': json += QStringLiteral("\\t"); break;
      case '\b': json += QStringLiteral("\\b"); break;
      case '\f': json += QStringLiteral("\\f"); break;
      default:
        // "<" could close the script element; U+2028 and U+2029 end a line in older scripts.
        if (u < 0x20 || u == '<' || u == 0x2028 || u == 0x2029) {
          json += hex4(u);
        } else {
          json += c;
        }
    }
  }
  return json + QLatin1Char('"');
}

QString jsonNumberArray(const std::vector<double>& values) {
  QString json = QStringLiteral("[");
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) json += QLatin1Char(',');
    // JSON has no NaN or infinity. Writing null instead of leaving the value out keeps each index
    // paired with its x, and the script breaks the curve there.
    json += std::isfinite(values[i]) ? shortestDoubleText(values[i]) : QStringLiteral("null");
  }
  return json + QLatin1Char(']');
}

QString generateStandalonePlotHtml(const PlotDataDto& plot) {
  // The unescaped label is kept as well, because the script data needs it without entities.
  const QString label = qtText(plot.label);
  const QString escaped = htmlEscaped(label);
  QString page;
  page += QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"UTF-8\">\n");
  page += QStringLiteral("<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n");
  page += QStringLiteral("<title>Kiv Plot — ") + escaped + QStringLiteral("</title>\n");
  page +=
      QStringLiteral("<style>") + QString::fromUtf8(kPlotPageStyle) + QStringLiteral("</style>\n</head>\n");
  page += QStringLiteral("<body>\n<header>\n<div class=\"title\"><span class=\"badge\">KIV PLOT</span><h1>") +
          escaped + QStringLiteral("</h1></div>\n");
  // The script finds these buttons by id, and "active" on Linear matches the scale mode it starts
  // with.
  page += QStringLiteral(
      "<div class=\"actions\"><button id=\"btn-lin\" class=\"active\">Linear</button>"
      "<button id=\"btn-log\">Log</button><button id=\"btn-reset\">Reset 100%</button></div>\n</header>\n");
  page += QStringLiteral(
      "<div class=\"card\">\n<div id=\"legend-bar\"></div>\n<div id=\"canvas-container\">"
      "<canvas id=\"chart-canvas\"></canvas><div id=\"tooltip\"></div></div>\n");
  // Two decimals are for reading only; the script gets the bounds at full precision below. The
  // point count is the number of x values.
  page += QStringLiteral("<footer><span id=\"domain-info\">Domain: x ∈ [") + fixedDecimals(plot.x_min, 2) +
          QStringLiteral(", ") + fixedDecimals(plot.x_max, 2) + QStringLiteral("]</span><span>") +
          QString::number(plot.xs.size()) +
          QStringLiteral(" points • Kiv Desktop Engine</span></footer>\n</div>\n");
  // A browser does not decode entities inside a script element, so the label goes in as a JSON
  // literal; the HTML-escaped form would show "&amp;" in the title.
  page += QStringLiteral("<script>\nconst data = {\"title\":") + jsonStringLiteral(label);
  page += QStringLiteral(",\"xPoints\":") + jsonNumberArray(plot.xs);
  page += QStringLiteral(",\"series\":") + seriesArray(plot);
  page += QStringLiteral(",\"xMin\":") + shortestDoubleText(plot.x_min);
  page += QStringLiteral(",\"xMax\":") + shortestDoubleText(plot.x_max);
  page += QStringLiteral(",\"yMin\":") + shortestDoubleText(plot.y_min);
  page += QStringLiteral(",\"yMax\":") + shortestDoubleText(plot.y_max) + QStringLiteral("};\n");
  // The script runs as soon as it is parsed, so it has to follow both the elements it looks up and
  // the data constant it reads.
  page += QString::fromUtf8(kPlotPageScript);
  page += QStringLiteral("</script>\n</body>\n</html>\n");
  return page;
}

}  // namespace kiv
