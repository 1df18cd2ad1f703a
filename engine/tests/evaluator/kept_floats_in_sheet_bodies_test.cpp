#include <gtest/gtest.h>

#include <vector>

#include "sheet_support.h"

// Matrix and vector entries, range entries and totals of amounts keep what their floats keep in
// the body of a sheet, with names of both cases bound above and lines reading them below, in both
// modes: a size past a double's range, the part of a value its double leaves out, and the mark of
// an unsure value.

namespace kiv {
namespace {

const std::vector<test::SheetRow>& kept_body_rows() {
  static const std::vector<test::SheetRow> rows = {
      {{"x = exp(-1000)", "X = 2", "m = x * [1, X]", "M = transpose(m)", "M[2]", "m[1] * X", "det(m' * m)"},
       {"≈ 5.0760e-435", "2", "[≈ 5.0760e-435, ≈ 1.0152e-434]", "[≈ 5.0760e-435; ≈ 1.0152e-434]",
        "≈ 1.0152e-434", "≈ 1.0152e-434", "≈ 0"}},
      {{"a = exp(36.428)", "A = 6614231431412456", "d = det([a, 1; A, 1])", "D = d * 2",
        "inv([a, 0; 0, A])[1]"},
       {"≈ 6,614,231,431,412,456.6541", "6,614,231,431,412,456", "≈ 0.6541", "≈ 1.3082", "≈ 1.5119e-16"}},
      {{"r = (0 .. 2) + exp(36.428)", "R = 6614231431412456", "r - R", "sum(r - R)", "R - 1"},
       {"[≈ 6,614,231,431,412,457 -> ≈ 6,614,231,431,412,459 (3)]", "6,614,231,431,412,456",
        "[≈ 0.6541 -> ≈ 2.6541 (3)]", "≈ 4.9623", "6,614,231,431,412,455"}},
      // The sum above is the subtotal the grand total adds.
      {{"exp(1000) km", "exp(999) km", "s = sum", "S = s * 2", "1 km", "grand total"},
       {"≈ 1.9701e434 km", "≈ 7.2475e433 km", "≈ 2.6948e434 km", "≈ 5.3896e434 km", "1 km",
        "≈ 2.6948e434 km"}},
  };
  return rows;
}

TEST(KeptFloatsInSheetBodies, AboveAndBelowInBothModes) {
  test::expect_sheets(kept_body_rows());
  test::expect_sheets(kept_body_rows(), test::decimal_mode());
}

}  // namespace
}  // namespace kiv
