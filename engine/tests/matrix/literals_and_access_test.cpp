/*
 * Evaluates short sheets and compares the exact text their last line shows, whether a result or an
 * error message. Tables of sheet and expected text go through expect_lines, which evaluates each
 * row as a document of its own, so a name assigned in one row is unknown to the next. Streams of
 * records can't be typed, so that test binds values into one Sheet and evaluates its lines there.
 */
#include <gtest/gtest.h>

#include <string>

#include "kiv/engine/model/stream.h"
#include "matrix_support.h"

namespace kiv::matrix_tests {
namespace {

TEST(MatrixLiterals, RowsOfNumbers) {
  // Shown text includes number formatting: 2^10 reads 1,024 and 50% reads 0.5. The two nesting
  // failures come from different stages: a bare number beside a nested row is a syntax error,
  // while a name holding a 1 x 2 matrix fails only on evaluation.
  const LineCase cases[] = {
      {"[1, 2; 3, 4]", "[1, 2; 3, 4]"},
      {"[1, 2, 3]", "[1, 2, 3]"},
      {"[1; 2; 3]", "[1; 2; 3]"},
      {"[5]", "[5]"},
      {"[]", "[]"},
      {"[1/2, 2^10; -3, 50%]", "[0.5, 1,024; -3, 0.5]"},
      {"x = 4\n[x, x + 1]", "[4, 5]"},
      // A 1 x 1 matrix reads as its element, so it nests as a number.
      {"v = [1]\n[v, 2]", "[1, 2]"},
      {"v = [1, 2]\n[v, 3]", "Evaluation error: Matrix elements must evaluate to numbers"},
      {"[[1], 2]", "Syntax error: Missing closing ']' in nested matrix literal"},
      {"[[1, 2], [3, 4]]", "[1, 2; 3, 4]"},
      {"[1, 2; 3]",
       "Evaluation error: Inconsistent row length in matrix: row 1 has 2 columns, but row 2 has 1"},
      {"[1, 2; 3, 4, 5]",
       "Evaluation error: Inconsistent row length in matrix: row 1 has 2 columns, but row 2 has 3"},
      {"[1, \"a\"]", "Evaluation error: Matrix elements must evaluate to numbers"},
      {"[1, 1/0]", "Cannot divide by zero"},
  };
  expect_lines(cases);
}

// "[1, 1, …]" of `count` elements in one row (separator ", ") or one column ("; ").
std::string literal_of_ones(size_t count, const char* separator) {
  // The first element is written before the loop, so a count of 3 with ", " gives "[1, 1, 1]", and
  // a count of 0 would still give "[1]".
  std::string text = "[1";
  for (size_t i = 1; i < count; ++i) text.append(separator).append("1");
  return text + "]";
}

// A literal past the size limit names the limit, however many elements it holds, and before any
// of them is evaluated.
TEST(MatrixLiterals, PastTheLimitNamesTheLimit) {
  // Dropping the first two characters, "[1", leaves 99,999 further elements to put after another
  // opening. An unknown name in front must still give the size message, which shows that no
  // element was evaluated. "[1; 1" in front makes rows of 1 and 100,000 elements, where the limit
  // must be named before the unequal lengths.
  const std::string one_row = literal_of_ones(100000, ", ");
  // The sheets are built at run time, so each row owns its string; the plain pointer in LineCase
  // would outlive the temporary it points into.
  const struct {
    std::string sheet;
    const char* shown;
  } cases[] = {
      {"size(" + literal_of_ones(1000, ", ") + ")", "[1, 1,000]"},
      {literal_of_ones(5000, ", "),
       "Evaluation error: Matrix dimensions 1x5000 exceed maximum supported dimension of 1000"},
      {one_row, "Evaluation error: Matrix dimensions 1x100000 exceed maximum supported dimension of 1000"},
      {literal_of_ones(100000, "; "),
       "Evaluation error: Matrix dimensions 100000x1 exceed maximum supported dimension of 1000"},
      {"[nosuchname" + one_row.substr(2),
       "Evaluation error: Matrix dimensions 1x100000 exceed maximum supported dimension of 1000"},
      {"[1; 1" + one_row.substr(2),
       "Evaluation error: Matrix dimensions 2x100000 exceed maximum supported dimension of 1000"},
  };
  for (const auto& row : cases) {
    // The longest sheet has 300,000 characters, so a failure prints only the first 40.
    EXPECT_EQ(last_line_text(row.sheet), row.shown) << "sheet: " << row.sheet.substr(0, 40);
  }
}

// In [1, 2; 3, 4] index 3 is the first element of the second row, 3; counting down columns would
// give 2. An index of 10^30 does not fit 64 bits and is reported as 2^64 - 1, out of bounds like
// m[5].
TEST(MatrixIndexing, OneIndexCountsRowMajor) {
  const LineCase cases[] = {
      {"m = [1, 2; 3, 4]\nm[1]", "1"},
      {"m = [1, 2; 3, 4]\nm[3]", "3"},
      {"m = [1, 2; 3, 4]\nm[5]",
       "Evaluation error: Matrix element index [5] out of bounds for matrix with 4 elements"},
      {"m = [1, 2; 3, 4]\nm[0]", "Evaluation error: Matrix index must be a positive 1-based integer"},
      {"m = [1, 2; 3, 4]\nm[1.5]", "Evaluation error: Matrix index must be a positive 1-based integer"},
      {"m = [1, 2; 3, 4]\nm[-1]", "Evaluation error: Matrix index must be a positive 1-based integer"},
      {"m = [1, 2; 3, 4]\nm[\"a\"]", "Evaluation error: Matrix index must be a number"},
      {"m = [1, 2; 3, 4]\nm[10^30]",
       "Evaluation error: Matrix element index [18446744073709551615] out of bounds for matrix with 4 "
       "elements"},
      {"[]\n[][1]", "Evaluation error: Matrix element index [1] out of bounds for matrix with 0 elements"},
  };
  expect_lines(cases);
}

// The row comes first: A[2, 1] is 3 and A[1, 2] is 2. The transposed A'[1, 2] is 3 again, so the
// quote applies before the index.
TEST(MatrixIndexing, RowAndColumn) {
  const LineCase cases[] = {
      {"A = [1, 2; 3, 4]\nA[2, 1]", "3"},
      {"A = [1, 2; 3, 4]\nA[1, 2]", "2"},
      {"A = [1, 2; 3, 4]\nA[3, 1]", "Evaluation error: Matrix index [3, 1] out of bounds for 2x2 matrix"},
      {"A = [1, 2; 3, 4]\nA[1, 0]",
       "Evaluation error: Matrix row and column indices must be positive 1-based integers"},
      {"A = [1, 2; 3, 4]\nA[\"r\", 1]", "Evaluation error: Matrix row index must be a number"},
      {"A = [1, 2; 3, 4]\nA[1, \"c\"]", "Evaluation error: Matrix column index must be a number"},
      {"A = [1, 2; 3, 4]\nA[1, 1, 1]", "Evaluation error: Matrix index expects 1 or 2 indices, got 3"},
      {"A = [1, 2; 3, 4]\nA[]", "Evaluation error: Matrix index expects 1 or 2 indices, got 0"},
      {"A = [1, 2; 3, 4]\nA'[1, 2]", "3"},
      {"5[1]", "Evaluation error: Indexing is only supported on matrices, vectors, and streams"},
  };
  expect_lines(cases);
}

// Both ends of the range are tested, 1 and 3 on a stream of three. Zero fails as an index before
// any length matters, while 4 is reported with the length.
TEST(StreamIndexing, OneBasedWithinTheLength) {
  const LineCase cases[] = {
      {"s = 1..3\ns[1]", "1"},
      {"s = 1..3\ns[3]", "3"},
      {"s = 1..3\ns[4]", "Evaluation error: Stream index out of bounds: 4 for stream of length 3"},
      {"s = 1..3\ns[0]", "Evaluation error: Stream index must be a positive 1-based integer"},
      {"s = 1..3\ns[\"a\"]", "Evaluation error: Stream index must be a number"},
      {"s = 1..3\ns[1, 2]", "Evaluation error: Stream index expects 1 index, got 2"},
  };
  expect_lines(cases);
}

// Fields show by name, not in the order written, and a repeated key keeps its last value. Lookup
// is case-sensitive, so Price does not find price. An error in a field's value replaces the whole
// record.
TEST(RecordLiterals, KeysAndValues) {
  const LineCase cases[] = {
      {"{ x: 1, y: 2 }", "{ x: 1, y: 2 }"},
      {"{ y: 2, x: 1 }", "{ x: 1, y: 2 }"},
      {"{ x: 1, x: 2 }", "{ x: 2 }"},
      {"{}", "{  }"},
      {"{ x: 1/0 }", "Cannot divide by zero"},
      {"r = { price: 3, qty: 4 }\nr.price * r.qty", "12"},
      {"r = { price: 3 }\nr.cost", "Evaluation error: Field 'cost' not found in record"},
      {"r = { price: 3 }\nr.Price", "Evaluation error: Field 'Price' not found in record"},
      {"r = { inner: { depth: 7 } }\nr.inner.depth", "7"},
      {"r = { grid: [1, 2; 3, 4] }\nr.grid[2, 2]", "4"},
      {"x = 5\nx.price", "Evaluation error: Cannot access property 'price' on value"},
  };
  expect_lines(cases);
}

TEST(StreamFields, ColumnsOfRecordStreams) {
  Sheet sheet;
  // Values are held by column: {4, 5, 6} is the weight of three records, so orders[2].weight takes
  // its second entry with the unit, 5 kg.
  sheet.bind("orders", make_stream_value(Stream::Records{
                           {"price", "weight"}, {{1, 2, 3}, {4, 5, 6}}, {std::nullopt, std::string("kg")}}));
  // The middle element is a bare number without fields. Asking for price must still give a stream
  // of three, running from 2 to 4, not an error.
  sheet.bind(
      "mixed",
      make_stream_value(Stream::Values{{Value(Value::Record{{{"price", Value::number(2)}}}), Value::number(5),
                                        Value(Value::Record{{{"price", Value::number(4)}}})}}));
  sheet.bind("plain", make_stream_value(Stream::Numeric{{1, 2}, std::nullopt}));
  const LineCase cases[] = {
      {"orders.price", "[1 -> 3 (3)]"},
      {"orders.weight", "[4 kg -> 6 kg (3)]"},
      {"sum(orders.price)", "6"},
      {"orders[2].weight", "5 kg"},
      {"orders.colour", "Evaluation error: Field 'colour' not found in record stream"},
      {"mixed.price", "[2 -> 4 (3)]"},
      {"plain.price", "Evaluation error: Cannot access property 'price' on non-record stream"},
  };
  // All rows share the bindings above, which expect_lines would not see. No row assigns a name, so
  // their order does not matter.
  for (const LineCase& row : cases) EXPECT_EQ(sheet.text(row.sheet), row.shown) << row.sheet;
}

}  // namespace
}  // namespace kiv::matrix_tests
