/*
 * Checks matrix_to_text, which lays out a flat list of elements as bracketed rows under a given
 * shape. The tests move from layout, through number settings applied to each element, to empty
 * shapes and a shape that does not fit its data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kiv/engine/core/matrix/matrix_text.h"
#include "kiv/engine/model/engine_panic.h"
#include "test_settings.h"

namespace kiv {
namespace {

// The data is row by row: {1, 2, 3, 4} as 2 by 2 reads "[1, 2; 3, 4]".
struct MatrixRow {
  size_t rows;
  size_t cols;
  std::vector<double> data;
  EngineConfig config;
  std::string expected;
};

TEST(MatrixToText, RowsAreSeparatedBySemicolonsAndElementsByCommas) {
  const MatrixRow rows[] = {
      {2, 2, {1, 2, 3, 4}, {}, "[1, 2; 3, 4]"},
      {1, 3, {1, 2, 3}, {}, "[1, 2, 3]"},
      {3, 1, {1, 2, 3}, {}, "[1; 2; 3]"},
      {1, 1, {5}, {}, "[5]"},
      {2, 3, {1, -2, 3, 4.5, -0.0, 6}, {}, "[1, -2, 3; 4.5, 0, 6]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(matrix_to_text(row.rows, row.cols, row.data, row.config), row.expected);
  }
}

// The ≈ mark belongs to a single element and appears where rounding changed its value, so 1234567
// stays unmarked beside -0.5, which becomes -1. The element separator stays a comma and a space
// even when the decimal separator is a comma.
TEST(MatrixToText, ElementsFollowTheNumberSettings) {
  const MatrixRow rows[] = {
      {1, 2, {1.0 / 3, 2.0 / 3}, {}, "[≈ 0.3333, ≈ 0.6667]"},
      {1, 2, {1.5, 2.25}, Settings().thousands(".").decimal(","), "[1,5, 2,25]"},
      {2, 1, {1234567, -0.5}, Settings().places(0), "[1,234,567; ≈ -1]"},
      {1, 2, {1e20, 0.125}, Settings().places(2).mode("halfeven"), "[1.00e20, ≈ 0.12]"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(matrix_to_text(row.rows, row.cols, row.data, row.config), row.expected);
  }
}

// Emptiness wins over a mismatch: 0 by 7 with three elements and 3 by 1 with none both give "[]"
// and do not throw.
TEST(MatrixToText, NoRowsColumnsOrElementsShowEmptyBrackets) {
  const std::vector<double> some{1, 2, 3};
  EXPECT_EQ(matrix_to_text(0, 0, {}, {}), "[]");
  EXPECT_EQ(matrix_to_text(0, 7, some, {}), "[]");
  EXPECT_EQ(matrix_to_text(1, 0, {}, {}), "[]");
  EXPECT_EQ(matrix_to_text(3, 1, {}, {}), "[]");
}

TEST(MatrixToText, AShapeThatDisagreesWithTheElementsIsAnInternalFault) {
  const std::vector<double> three{1, 2, 3};
  EXPECT_THROW((void)matrix_to_text(2, 2, three, {}), EnginePanic);
}

}  // namespace
}  // namespace kiv
