/*
 * Checks that roots, sines, cosines and complex powers at exact angles come out as exact text,
 * both inside simplify and on plain lines.
 */
#include <gtest/gtest.h>

#include "line_table.h"

namespace kiv {
namespace {

using test_support::expect_lines;
using test_support::LineCase;

// A bare 45 is read as degrees and pi/4 as radians, so both squared sines give 1/2. simplify
// writes roots as sqrt(2), plain lines with the root sign.
TEST(SimplifyExactTrigonometry, ExactSinesAndCosinesFinishToNumbers) {
  const LineCase cases[] = {
      {"simplify(sin(pi/4)^2)", "1/2"},
      {"simplify(sin(pi/3)^2 + cos(pi/3)^2)", "1"},
      {"simplify(sin(pi/6)^2 + cos(pi/6)^2)", "1"},
      {"simplify(tan(pi/6)^2)", "1/3"},
      {"simplify(cos(pi/4)*sin(pi/4))", "1/2"},
      {"simplify(sqrt(2)/2 + sqrt(2)/2)", "sqrt(2)"},
      {"sin(45)^2", "1/2"},
      {"(1/sqrt(2))^2", "1/2"},
      {"1/sqrt(2)", "\u221a2/2"},
      {"3/sqrt(3)", "\u221a3"},
      {"1/sqrt(2) - sqrt(2)/2", "0"},
  };
  expect_lines(cases);
}

// An angle of pi/5 stays symbolic under simplify, while the plain line shows cos 36° and sin 36°
// rounded.
TEST(SimplifyExactTrigonometry, EulersFormulaAtExactAngles) {
  const LineCase cases[] = {
      {"simplify(e^(i*pi))", "-1"},
      {"e^(i*pi)", "-1"},
      {"simplify(e^(-i*pi))", "-1"},
      {"simplify(e^(2*i*pi))", "1"},
      {"simplify(e^(i*pi/2))", "i"},
      {"simplify(e^(i*pi/3))", "1/2 + 1/2 * sqrt(3) * i"},
      // Off the exact angles the power stays as written, or is the complex number on a line.
      {"simplify(e^(i*pi/5))", "e^(1/5 * i * \u03c0)"},
      {"e^(i*pi/5)", "≈ 0.809 + 0.5878i"},
      {"simplify(e^(x*pi))", "e^(\u03c0 * x)"},
  };
  expect_lines(cases);
}

}  // namespace
}  // namespace kiv
