// Plot lines evaluated through the bridge: every field of the engine's plot values reaches the
// application's line records, gaps (NaN samples) included, bit for bit.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "call_helpers.h"
#include "kiv/engine/core/units/units.h"
#include "kiv/engine/evaluator/sheet/document.h"

namespace kiv {
namespace {

using bridge_test::Answer;
using bridge_test::args;
using bridge_test::call;

// NaN never equals itself, so samples are compared by their bit patterns; this also tells 0.0 from
// -0.0.
std::vector<uint64_t> bits(const std::vector<double>& xs) {
  std::vector<uint64_t> out;
  for (double x : xs) out.push_back(std::bit_cast<uint64_t>(x));
  return out;
}

// Takes the braced lists of limits; the explicit vector sends the call to the overload above
// instead of back to this one.
std::vector<uint64_t> bits(std::initializer_list<double> xs) {
  return bits(std::vector<double>(xs));
}

void expect_same_plot(const wire::PlotDataDto& got, const wire::PlotDataDto& want, const std::string& line) {
  EXPECT_EQ(got.label, want.label) << line;
  EXPECT_EQ(bits(got.xs), bits(want.xs)) << line;
  EXPECT_EQ(bits(got.ys), bits(want.ys)) << line;
  // The loop below indexes both lists by one count, so unequal sizes must stop here. The assertion
  // leaves only this helper; the calling test goes on.
  ASSERT_EQ(got.series.size(), want.series.size()) << line;
  for (size_t i = 0; i < got.series.size(); ++i) {
    EXPECT_EQ(got.series[i].name, want.series[i].name) << line;
    EXPECT_EQ(bits(got.series[i].values), bits(want.series[i].values)) << line;
  }
  EXPECT_EQ(bits({got.x_min, got.x_max, got.y_min, got.y_max}),
            bits({want.x_min, want.x_max, want.y_min, want.y_max}))
      << line;
}

void expect_same_surface(const wire::Plot3dDataDto& got, const wire::Plot3dDataDto& want,
                         const std::string& line) {
  EXPECT_EQ(got.label, want.label) << line;
  EXPECT_EQ(bits(got.xs), bits(want.xs)) << line;
  EXPECT_EQ(bits(got.ys), bits(want.ys)) << line;
  EXPECT_EQ(bits(got.zs), bits(want.zs)) << line;
  EXPECT_EQ(got.rows, want.rows) << line;
  EXPECT_EQ(got.cols, want.cols) << line;
  EXPECT_EQ(bits({got.x_min, got.x_max, got.y_min, got.y_max, got.z_min, got.z_max}),
            bits({want.x_min, want.x_max, want.y_min, want.y_max, want.z_min, want.z_max}))
      << line;
}

TEST(PlotRecords, EveryPlotFieldCrossesTheWire) {
  const std::string sheet =
      "plot sqrt(x)\n"
      "plot x^2, 2x from -3 to 3\n"
      "plot cos(t), sin(t)\n"
      "plot3d membrane\n"
      "plot3d x*y\n"
      "plot3d cos(u)*sin(v), sin(u)*sin(v), cos(v)\n"
      "g(t, y) = -y\n"
      "ode(g, 1, 0, 1)\n";
  Answer answer(call(wire::CallId::EvaluateDocumentScoped, args(sheet, std::string("page_plots"))));
  ASSERT_EQ(answer.status(), 0);
  const auto result = answer.read<wire::DocumentEvaluationResultDto>();
  EXPECT_TRUE(answer.fully_read());

  // The same sheet evaluated without the bridge gives the expected values, so no sample has to be
  // written out here.
  const DocumentEvaluation direct =
      evaluate_document_text(engine_config_default(), engine_unit_registry(), sheet, {}, "direct");
  ASSERT_EQ(result.lines.size(), direct.lines.size());
  size_t plots = 0, surfaces = 0;
  for (size_t i = 0; i < direct.lines.size(); ++i) {
    const LineRecord& record = direct.lines[i];
    const wire::LineResultDto& line = result.lines[i];
    // A line without a value is passed over, so the loop alone could succeed having compared
    // nothing; the two counts after it rule that out.
    if (!record.value) continue;
    if (const auto* plot = record.value->get_if<Value::Plot>()) {
      ASSERT_TRUE(line.plot()) << record.raw;
      expect_same_plot(*line.plot(), *plot, record.raw);
      EXPECT_EQ(line.result, "plot " + plot->label);
      ++plots;
    }
    if (const auto* surface = record.value->get_if<Value::Plot3d>()) {
      ASSERT_TRUE(line.plot3d()) << record.raw;
      expect_same_surface(*line.plot3d(), *surface, record.raw);
      ++surfaces;
    }
  }
  // Three `plot` lines and the `ode` line make four plots; the three `plot3d` lines make the
  // surfaces.
  EXPECT_EQ(plots, 4u);
  EXPECT_EQ(surfaces, 3u);
  // The gaps arrive as gaps.
  ASSERT_TRUE(result.lines[0].plot());
  // `sqrt(x)` has no real value below zero, where the first sample lies.
  EXPECT_TRUE(std::isnan(result.lines[0].plot()->ys.front()));
  ASSERT_TRUE(result.lines[3].plot3d());
  EXPECT_TRUE(std::isnan(result.lines[3].plot3d()->zs.at(35)));
}

// The points of a curve whose minus stands before a power of its variable, as they reach the
// application: "plot e^(-x^2)" is a bell under 1 and "plot -x^2 + 4" opens downward.
TEST(PlotRecords, AMinusBeforeAPowerShapesTheCurve) {
  // With the minus taken into the square, the first curve would be e^(x^2) and reach about 8103 at
  // x = 3, and the second would be x^2 + 4, never below 4.
  const std::string sheet =
      "plot e^(-x^2) from -3 to 3\n"
      "f(x) = -x^2 + 4\n"
      "plot f";
  Answer answer(call(wire::CallId::EvaluateDocumentScoped, args(sheet, std::string("page_bell"))));
  ASSERT_EQ(answer.status(), 0);
  const auto result = answer.read<wire::DocumentEvaluationResultDto>();
  ASSERT_EQ(result.lines.size(), 3u);
  ASSERT_TRUE(result.lines[0].plot());
  const wire::PlotDataDto& bell = *result.lines[0].plot();
  EXPECT_LE(bell.y_max, 1.1);
  // The true peak is 1 at x = 0; the tolerance allows for samples that miss it slightly.
  EXPECT_NEAR(*std::max_element(bell.ys.begin(), bell.ys.end()), 1, 1e-3);
  ASSERT_TRUE(result.lines[2].plot());
  const wire::PlotDataDto& parabola = *result.lines[2].plot();
  // The first sample is 10 away from zero: -(10^2) + 4 = -96, where a squared minus would give
  // 104.
  EXPECT_EQ(parabola.ys.front(), -96);
  EXPECT_LE(parabola.y_max, 4);
}

}  // namespace
}  // namespace kiv
