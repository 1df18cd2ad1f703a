#include <gtest/gtest.h>

#include <cstdint>
#include <span>

#include "sheet.h"

// A value of any kind that holds floats (a fold of arguments or of lines, a matrix or vector entry,
// a range element, a complex part, an amount, a percentage, a remainder) keeps what a plain float
// keeps: its size past a double's range, the part of its value its double leaves out, and whether
// it is sure. Checked in exact and Decimal mode, at 4 and 15 places; the references are the values
// at 60 digits (exp(36.428) is 6,614,231,431,412,456.654094198469804…).

namespace kiv {
namespace {

// A sheet and the text its last line shows at 4 and at 15 places, the same in both modes.
struct KeptCase {
  const char* sheet;
  const char* at_4;
  const char* at_15;
};

EngineConfig settings_with(uint8_t places, bool exact_mode) {
  EngineConfig settings = engine_config_default();
  settings.decimal_places = places;
  settings.exact_mode = exact_mode;
  return settings;
}

void expect_kept(std::span<const KeptCase> cases) {
  for (const KeptCase& row : cases) {
    for (const bool exact_mode : {true, false}) {
      const char* mode = exact_mode ? "exact mode" : "Decimal mode";
      EXPECT_EQ(test_support::last_line_text(row.sheet, settings_with(4, exact_mode)), row.at_4)
          << mode << ", 4 places, sheet: " << row.sheet;
      EXPECT_EQ(test_support::last_line_text(row.sheet, settings_with(15, exact_mode)), row.at_15)
          << mode << ", 15 places, sheet: " << row.sheet;
    }
  }
}

TEST(EveryKindKeepsItsFloats, FoldsOfArgumentsAndOfLines) {
  const KeptCase cases[] = {
      {"sum(exp(36.428), -6614231431412456)", "≈ 0.6541", "≈ 0.65409419847"},
      {"total(exp(36.428), -6614231431412456)", "≈ 0.6541", "≈ 0.65409419847"},
      {"sum([exp(36.428), -6614231431412456])", "≈ 0.6541", "≈ 0.65409419847"},
      {"max(exp(36.428) - 6614231431412456, 0.5)", "≈ 0.6541", "≈ 0.65409419847"},
      {"exp(36.428)\n-6614231431412456\nsum", "≈ 0.6541", "≈ 0.65409419847"},
      {"exp(39.709) km\n-175954177335144268 km\nsum", "≈ 0.5154 km", "≈ 0.515446662632 km"},
      // Past a double's range, below and above.
      {"avg(exp(-1000), exp(-1000))", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"median(exp(-1000), exp(-1000))", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"median(exp(-1000), 2 * exp(-1000), 1)", "≈ 1.0152e-434", "≈ 1.015191779510e-434"},
      {"max(exp(-1000), 2 * exp(-1000))", "≈ 1.0152e-434", "≈ 1.015191779510e-434"},
      {"min(exp(1000), exp(999))", "≈ 7.2475e433", "≈ 7.247486604926e433"},
      {"sum(exp(1000), exp(999))", "≈ 2.6948e434", "≈ 2.694819774510e434"},
      {"exp(-1000)\nexp(-1000)\nsum", "≈ 1.0152e-434", "≈ 1.015191779510e-434"},
      {"exp(-1000)\nexp(-1000)\naverage", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"exp(1000)\nexp(999)\nsum", "≈ 2.6948e434", "≈ 2.694819774510e434"},
      // Totals of amounts past a double's range, with names of both cases bound above and lines below.
      {"exp(1000) km\nexp(999) km\nsum", "≈ 2.6948e434 km", "≈ 2.694819774510e434 km"},
      {"exp(1000) km\nexp(999) m\nsum", "≈ 1.9708e437 m", "≈ 1.970795862678e437 m"},
      {"exp(-1000) km\nexp(-1000) km\nsum", "≈ 1.0152e-434 km", "≈ 1.015191779510e-434 km"},
      {"exp(1000) km\nexp(999) km\naverage", "≈ 1.3474e434 km", "≈ 1.347409887255e434 km"},
      {"x = exp(1000) km\nX = exp(999) km\nx\nX\nsum", "≈ 5.3896e434 km", "≈ 5.389639549019e434 km"},
      {"exp(1000) km\nexp(999) km\nsubtotal\nexp(998) km\nsubtotal\ngrand total", "≈ 2.9614e434 km",
       "≈ 2.961439906721e434 km"},
  };
  expect_kept(cases);
}

TEST(EveryKindKeepsItsFloats, MatrixAndVectorEntries) {
  const KeptCase cases[] = {
      {"[exp(36.428), 1] - [6614231431412456, 1]", "[≈ 0.6541, 0]", "[≈ 0.65409419847, 0]"},
      {"[6614231431412456, 1] - [exp(36.428), 1]", "[≈ -0.6541, 0]", "[≈ -0.65409419847, 0]"},
      {"[exp(36.428); 1] + [-6614231431412456; 1]", "[≈ 0.6541; 2]", "[≈ 0.65409419847; 2]"},
      {"dot([exp(33.898), 1], [1, -526883195770509])", "≈ 0.2211", "≈ 0.221051617365"},
      {"[exp(33.898), 1] * [1; -526883195770509]", "[≈ 0.2211]", "[≈ 0.221051617365]"},
      {"exp(-1000) * [1, 2]", "[≈ 5.0760e-435, ≈ 1.0152e-434]",
       "[≈ 5.075958897549e-435, ≈ 1.015191779510e-434]"},
      {"[1, 2] * exp(-1000)", "[≈ 5.0760e-435, ≈ 1.0152e-434]",
       "[≈ 5.075958897549e-435, ≈ 1.015191779510e-434]"},
      {"[1, 2] / exp(1000)", "[≈ 5.0760e-435, ≈ 1.0152e-434]",
       "[≈ 5.075958897549e-435, ≈ 1.015191779510e-434]"},
      {"sum(exp(-1000) * [1, 2])", "≈ 1.5228e-434", "≈ 1.522787669265e-434"},
      {"avg([exp(-1000), exp(-1000)])", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"max([exp(-1000), 2 * exp(-1000)])", "≈ 1.0152e-434", "≈ 1.015191779510e-434"},
      {"median([exp(1000), exp(999), exp(998)])", "≈ 7.2475e433", "≈ 7.247486604926e433"},
      // Elements moved, read and picked keep all they keep.
      {"transpose(exp(-1000) * [1, 2])", "[≈ 5.0760e-435; ≈ 1.0152e-434]",
       "[≈ 5.075958897549e-435; ≈ 1.015191779510e-434]"},
      {"(exp(-1000) * [1, 2])[1]", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"(exp(1000) * [1, 2; 3, 4])[1, 2]", "≈ 3.9401e434", "≈ 3.940142228034e434"},
      {"m = exp(1000) * [1, 2; 3, 4]\nM = 2\nreshape(m, 1, 4)[4] + M", "≈ 7.8803e434",
       "≈ 7.880284456068e434"},
      {"row(exp(1000) * [1, 2; 3, 4], 2)", "[≈ 5.9102e434, ≈ 7.8803e434]",
       "[≈ 5.910213342051e434, ≈ 7.880284456068e434]"},
      {"col(exp(-1000) * [1, 2; 3, 4], 2)", "[≈ 1.0152e-434; ≈ 2.0304e-434]",
       "[≈ 1.015191779510e-434; ≈ 2.030383559020e-434]"},
      {"diag(exp(-1000) * [1, 2])", "[≈ 5.0760e-435, 0; 0, ≈ 1.0152e-434]",
       "[≈ 5.075958897549e-435, 0; 0, ≈ 1.015191779510e-434]"},
      {"last(flatten(exp(-1000) * [1, 2; 3, 4]))", "≈ 2.0304e-434", "≈ 2.030383559020e-434"},
      // A large matrix read from a line above, by name, by its number or as the previous line.
      {"exp(-1000) * ones(130, 130)\nprev[16900]", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"exp(-1000) * ones(130, 130)\nline1[16900]", "≈ 5.0760e-435", "≈ 5.075958897549e-435"},
      {"m = exp(-1000) * ones(130, 130)\nM = 2\nm[16900] * M", "≈ 1.0152e-434", "≈ 1.015191779510e-434"},
      // Determinants, inverses, systems, powers and cross products computed from the kept floats.
      {"det([exp(36.428), 1; 6614231431412456, 1])", "≈ 0.6541", "≈ 0.65409419847"},
      {"det(exp(100) * [2, 1, 0; 1, 3, 1; 0, 1, 4])", "≈ 3.4964e131", "≈ 3.496367511434e131"},
      {"det(exp(-1000) * [2, 1; 1, 3])", "≈ 1.2883e-868", "≈ 1.288267936481e-868"},
      {"inv(exp(-1000) * [1, 0, 0; 0, 2, 0; 0, 0, 4])",
       "[≈ 1.9701e434, 0, 0; 0, ≈ 9.8504e433, 0; 0, 0, ≈ 4.9252e433]",
       "[≈ 1.970071114017e434, 0, 0; 0, ≈ 9.850355570085e433, 0; 0, 0, ≈ 4.925177785043e433]"},
      {"(exp(-1000) * [2, 0; 0, 1])^-1", "[≈ 9.8504e433, 0; 0, ≈ 1.9701e434]",
       "[≈ 9.850355570085e433, 0; 0, ≈ 1.970071114017e434]"},
      {"(exp(-1000) * [1, 1; 0, 1])^3", "[≈ 1.3078e-1303, ≈ 3.9235e-1303; 0, ≈ 1.3078e-1303]",
       "[≈ 1.307839018921e-1303, ≈ 3.923517056764e-1303; 0, ≈ 1.307839018921e-1303]"},
      {"[exp(40), 1; 0, 1]^2", "[≈ 5.5406e34, ≈ 2.3539e17; 0, 1]",
       "[≈ 5.540622384394e34, ≈ 2.353852668370e17; 0, 1]"},
      {"cross([exp(36.428), 1, 0], [6614231431412456, 1, 0])", "[0, 0, ≈ 0.6541]", "[0, 0, ≈ 0.65409419847]"},
      {"linsolve(exp(-1000) * [2, 0; 0, 4], [1; 1])", "[≈ 9.8504e433; ≈ 4.9252e433]",
       "[≈ 9.850355570085e433; ≈ 4.925177785043e433]"},
      {"trace(exp(1000) * [1, 2; 3, 4])", "≈ 9.8504e434", "≈ 9.850355570085e434"},
      {"norm(exp(1000) * [3, 4])", "≈ 9.8504e434", "≈ 9.850355570085e434"},
      {"inv(exp(-1000))", "≈ 1.9701e434", "≈ 1.970071114017e434"},
      // Singularity is what the balls say, not a pivot tolerance of the doubles.
      {"inv([exp(36.428), 1; 6614231431412456, 1])", "[≈ 1.5288, ≈ -1.5288; ≈ -1.0112e16, ≈ 1.0112e16]",
       "[≈ 1.528831783464, ≈ -1.528831783464; ≈ -1.011204723553e16, ≈ 1.011204723553e16]"},
      {"linsolve([exp(36.428), 1; 6614231431412456, 1], [1; 0])", "[≈ 1.5288; ≈ -1.0112e16]",
       "[≈ 1.528831783464; ≈ -1.011204723553e16]"},
      {"inv([pi, 1; pi, 1])",
       "Evaluation error: Matrix is singular (determinant is zero) and cannot be inverted",
       "Evaluation error: Matrix is singular (determinant is zero) and cannot be inverted"},
      {"linsolve([pi, 1; pi, 1], [1; 2])",
       "Evaluation error: Coefficient matrix A is singular; unique solution does not exist",
       "Evaluation error: Coefficient matrix A is singular; unique solution does not exist"},
      // A ball about 1 that no elimination makes a point is marked, however narrow.
      {"[exp(36.428), 1] / [exp(36.428), 1; 6614231431412456, 1]", "[≈ 1, ≈ 0]", "[≈ 1, ≈ 0]"},
      // Constants scaled past a double's digits beside the whole numbers they nearly are, exact
      // entries beside floats, and results whose double happens to end early, all marked.
      {"[sqrt(30) * 10^29, pi] - [547722557505166113456969782801, 1]", "[≈ -0.1979, ≈ 2.1416]",
       "[≈ -0.197866047255, ≈ 2.14159265359]"},
      {"[sin(pi/22) * 10^16, 1] - [1423148382732851, 1]", "[≈ 0.4044, 0]", "[≈ 0.404437926686, 0]"},
      {"dot([e * 10^28, 1], [1, -27182818284590452353602874714])", "≈ -0.4734", "≈ -0.473375022428"},
      {"dot([sqrt(23) * 10^23, 1], [1, -479583152331271954159744])", "≈ -0.1936", "≈ -0.193583730608"},
      {"det([pi^8 * 10^21, 9488531016070574007128576; 1, 1])", "≈ -0.4961", "≈ -0.496093234203"},
      {"det([exp(300/4) * 10^23, 0; 1, 1])", "≈ 3.7332e55", "≈ 3.733241996799e55"},
      {"ln(653) * [ln(61), 1]", "[≈ 26.6449, ≈ 6.4816]", "[≈ 26.644946019366, ≈ 6.481577129276]"},
      {"[pi, 1/3] * 3", "[≈ 9.4248, 1]", "[≈ 9.424777960769, 1]"},
      {"[pi, 1; 2, 3]^2", "[≈ 11.8696, ≈ 6.1416; ≈ 12.2832, 11]",
       "[≈ 11.869604401089, ≈ 6.14159265359; ≈ 12.28318530718, 11]"},
      // Rank, rref and eigenvalues take the entries at their own scale, past a double's range too.
      // A pivot is an entry whose ball is told from zero: a ball that holds zero leaves the rank
      // unsure, and the reduced form's entry as it is.
      {"rank(exp(-1000) * [1, 2; 2, 4])", "≈ 1", "≈ 1"},
      {"rref(exp(1000) * [1, 2; 2, 4])", "[1, ≈ 2; 0, ≈ 0]", "[1, ≈ 2; 0, ≈ 0]"},
      {"rank([exp(36.428), 1; 6614231431412456, 1])", "2", "2"},
      {"rref([exp(36.428), 1; 6614231431412456, 1])", "[1, 0; 0, 1]", "[1, 0; 0, 1]"},
      {"rank([pi, 1; pi, 1])", "≈ 1", "≈ 1"},
      {"rank([pi, 1, 2; 1, e, 0])", "2", "2"},
      {"rref([pi, 1, 2; 1, e, 0])", "[1, 0, ≈ 0.7211; 0, 1, ≈ -0.2653]",
       "[1, 0, ≈ 0.721055079179; 0, 1, ≈ -0.265261339582]"},
      {"rref([exp(-1000), 1; 0, exp(-1000)])", "[1, 0; 0, 1]", "[1, 0; 0, 1]"},
      {"eig(exp(-1000) * [2, 1; 1, 2])", "[≈ 1.5228e-434, ≈ 5.0760e-435]",
       "[≈ 1.522787669265e-434, ≈ 5.075958897549e-435]"},
      {"eig(exp(1000) * [2, 1, 0; 1, 3, 1; 0, 1, 4])", "[≈ 9.3225e434, ≈ 5.9102e434, ≈ 2.4980e434]",
       "[≈ 9.322476606052e434, ≈ 5.910213342051e434, ≈ 2.497950078050e434]"},
      // Balls enclose the eigenvalues the iteration finds, equal ones too.
      {"eig([pi, 1, 2; 1, e, 0; 2, 0, 1])", "[≈ 4.7177, ≈ 2.4326, ≈ -0.2905]",
       "[≈ 4.717681941746, ≈ 2.43264743641, ≈ -0.290454896107]"},
      {"eig([pi, 0; 0, pi])", "[≈ 3.1416, ≈ 3.1416]", "[≈ 3.14159265359, ≈ 3.14159265359]"},
      // Past the orders enclosed whole, a symmetric matrix's eigenvalues within the iteration's bound.
      {"eig(pi * ones(40, 40) + eye(40))[1]", "≈ 126.6637", "≈ 126.663706143592"},
      {"eig(pi * ones(40, 40) + eye(40))[40]", "≈ 1", "≈ 1"},
      {"eig(sqrt(2) * ones(100, 100))[1]", "≈ 141.4214", "≈ 141.42135623731"},
      {"eig(exp(1000) * (ones(34, 34) + 2 * eye(34)))[34]", "≈ 3.9401e434", "≈ 3.940142228034e434"},
      // Too large to reduce on balls: the rank is unsure, and the reduced form is refused.
      {"rank(pi * ones(300, 300))", "≈ 1", "≈ 1"},
      {"rref(pi * ones(300, 300))", "Evaluation error: Matrix too large to reduce with unsure entries",
       "Evaluation error: Matrix too large to reduce with unsure entries"},
      // Eigenvalues within their enclosures, marked; the rational one, 3·10^200, proven exact, shows
      // every digit as an exact whole number does.
      {"eig([2, 1, 0; 1, 3, 1; 0, 1, 4] * 1e200)",
       "[≈ 4.7321e200, "
       "300,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,"
       "000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,"
       "000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000, ≈ 1.2679e200]",
       "[≈ 4.732050807569e200, "
       "300,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,"
       "000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,"
       "000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000,000, ≈ 1.267949192431e200]"},
  };
  expect_kept(cases);
}

TEST(EveryKindKeepsItsFloats, RangesComplexPartsRemaindersAmountsAndPercentages) {
  const KeptCase cases[] = {
      {"(1 .. 3) * 1e-400", "[1.0000e-400 -> 3.0000e-400 (3)]",
       "[1.000000000000e-400 -> 3.000000000000e-400 (3)]"},
      {"sum((1 .. 3) * 1e-400)", "6.0000e-400", "6.000000000000e-400"},
      {"(1 .. 3) km * exp(-1000)", "[≈ 5.0760e-435 km -> ≈ 1.5228e-434 km (3)]",
       "[≈ 5.075958897549e-435 km -> ≈ 1.522787669265e-434 km (3)]"},
      // Every entry keeps the part of its value its double leaves out, not only those past the range.
      {"(0 .. 2) + exp(36.428) - 6614231431412456", "[≈ 0.6541 -> ≈ 2.6541 (3)]",
       "[≈ 0.65409419847 -> ≈ 2.65409419847 (3)]"},
      {"x = exp(36.428)\nX = 1\n(0 .. 2) * X + x - 6614231431412456", "[≈ 0.6541 -> ≈ 2.6541 (3)]",
       "[≈ 0.65409419847 -> ≈ 2.65409419847 (3)]"},
      {"sum((0 .. 2) + exp(36.428) - 6614231431412456)", "≈ 4.9623", "≈ 4.962282595409"},
      {"sum((1 .. 3) km * exp(1000))", "≈ 1.1820e435 km", "≈ 1.182042668410e435 km"},
      {"(exp(36.428) + 0i) - 6614231431412456", "≈ 0.6541", "≈ 0.65409419847"},
      {"exp(2.5) + 0i", "≈ 12.1825", "≈ 12.182493960703"},
      {"exp(40) mod 7", "≈ 0.4079", "≈ 0.407899910749"},
      {"-exp(40) mod 7", "≈ -0.4079", "≈ -0.407899910749"},
      {"exp(39.709) km - 175954177335144268 km", "≈ 0.5154 km", "≈ 0.515446662632 km"},
      {"175954177335144268 km - exp(39.709) km", "≈ -0.5154 km", "≈ -0.515446662632 km"},
      // Units of one kind meet by their exact factors: sure where the amount is, marked where not.
      {"(2^60 + 1) km * 3 ft", "≈ 1,054,231,423,812,500.8758 km²", "1,054,231,423,812,500.8757688 km²"},
      {"exp(36.428) km * 3 ft", "≈ 6,048,053,220,883.5504 km²", "≈ 6,048,053,220,883.550364503735 km²"},
      {"x = exp(36.428) km\nX = 3 ft\nx * X", "≈ 6,048,053,220,883.5504 km²",
       "≈ 6,048,053,220,883.550364503735 km²"},
      {"(2^60 + 1) km/h to m/s", "≈ 320,255,973,501,901,938.0556 m/s",
       "≈ 320,255,973,501,901,938.055555555556 m/s"},
      {"(2^60 + 1) km/min to m/s", "≈ 19,215,358,410,114,116,283.3333 m/s",
       "≈ 19,215,358,410,114,116,283.333333333333 m/s"},
      {"(1e400 m + 1 m) - 1e400 m", "1 m", "1 m"},
      {"(exp(1000) km) to m", "≈ 1.9701e437 m", "≈ 1.970071114017e437 m"},
      {"exp(1000)%", "≈ 1.9701e434%", "≈ 1.970071114017e434%"},
      {"exp(1000)% - exp(999)%", "≈ 1.2453e434%", "≈ 1.245322453524e434%"},
  };
  expect_kept(cases);
}

// Exact values stay exact and unmarked through the same folds and entries.
TEST(EveryKindKeepsItsFloats, ExactValuesStayExact) {
  struct ExactCase {
    const char* sheet;
    const char* exact;
    const char* decimal;
  };
  const ExactCase cases[] = {
      {"sum(1, 2, 3)", "6", "6"},
      {"1\n2\n3\nsum", "6", "6"},
      {"sum(0.1, 0.2)", "3/10", "0.3"},
      {"[1, 2] - [1/2, 1]", "[1/2, 1]", "[0.5, 1]"},
      {"dot([1, 2], [3, 4])", "11", "11"},
      {"[0.1, 0.2] * 10", "[1, 2]", "[1, 2]"},
      {"(1 .. 3) * 2", "[2 -> 6 (3)]", "[2 -> 6 (3)]"},
      {"10 EUR * 1.1 - 11 EUR", "0 EUR", "0 EUR"},
      {"175954177335144268 km - 175954177335144268 km", "0 km", "0 km"},
      {"175954177335144268 km", "175,954,177,335,144,268 km", "175,954,177,335,144,268 km"},
  };
  for (const uint8_t places : {uint8_t{4}, uint8_t{15}}) {
    for (const ExactCase& row : cases) {
      EXPECT_EQ(test_support::last_line_text(row.sheet, settings_with(places, true)), row.exact)
          << "exact mode, sheet: " << row.sheet;
      EXPECT_EQ(test_support::last_line_text(row.sheet, settings_with(places, false)), row.decimal)
          << "Decimal mode, sheet: " << row.sheet;
    }
  }
}

}  // namespace
}  // namespace kiv
