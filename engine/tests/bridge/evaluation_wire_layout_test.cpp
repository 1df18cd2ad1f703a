#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "call_helpers.h"

// An evaluation's answer read byte by byte as a client written from the documented layout reads it,
// with a reader of its own rather than the codec: little-endian numbers, i32 lengths and counts, a
// presence byte before an optional, and a highlight span as two u64 places and its category text.
namespace kiv::bridge_test {
namespace {

using wire::CallId;

class LayoutReader {
 public:
  explicit LayoutReader(const Bytes& bytes) : bytes_(bytes) {}
  uint8_t u8() { return take(1)[0]; }
  int32_t i32() { return static_cast<int32_t>(little_endian(4)); }
  uint64_t u64() { return little_endian(8); }
  double f64() {
    const uint64_t bits = little_endian(8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::string text() {
    const int32_t length = i32();
    if (length < 0) throw std::runtime_error("negative text length");
    const uint8_t* bytes = take(static_cast<size_t>(length));
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
  }
  bool present() { return u8() != 0; }
  bool at_end() const { return position_ == bytes_.size(); }

 private:
  const uint8_t* take(size_t count) {
    if (bytes_.size() - position_ < count) throw std::runtime_error("the message ends early");
    const uint8_t* at = bytes_.data() + position_;
    position_ += count;
    return at;
  }
  uint64_t little_endian(size_t width) {
    const uint8_t* bytes = take(width);
    uint64_t value = 0;
    for (size_t i = 0; i < width; ++i) value |= uint64_t{bytes[i]} << (8 * i);
    return value;
  }

  const Bytes& bytes_;
  size_t position_ = 0;
};

struct LayoutSpan {
  uint64_t start;
  uint64_t end;
  std::string category;
  bool operator==(const LayoutSpan&) const = default;
};

struct LayoutLine {
  uint64_t line_index = 0;
  std::string raw, result;
  std::optional<double> numeric_value;
  bool is_comment = false, is_blank = false, is_error = false;
  std::optional<std::string> error_message;
  std::vector<LayoutSpan> highlights;
  int attachments = 0;  // the optional records present (none for the lines read here)
};

// One line result in its documented field order. The thirteen optional records after the spans
// (plots, controls, dice, coin, activity, stream, piecewise) are absent for these lines.
LayoutLine read_line(LayoutReader& in) {
  LayoutLine line;
  line.line_index = in.u64();
  line.raw = in.text();
  line.result = in.text();
  if (in.present()) line.numeric_value = in.f64();
  if (in.present()) (void)in.text();  // detail
  line.is_comment = in.present();
  line.is_blank = in.present();
  line.is_error = in.present();
  if (in.present()) line.error_message = in.text();
  const int32_t spans = in.i32();
  for (int32_t i = 0; i < spans; ++i) {
    const uint64_t start = in.u64();
    const uint64_t end = in.u64();
    line.highlights.push_back({start, end, in.text()});
  }
  for (int optional = 0; optional < 13; ++optional) {
    if (in.present()) {
      ++line.attachments;
      break;  // its layout is not read here: the test fails on it
    }
  }
  (void)in.u8();  // skipInTotals
  return line;
}

TEST(EvaluationLayout, AClientReadingTheDocumentedLayoutReadsEveryField) {
  const std::string sheet = "x = 12 km\n# note\n\nx * 2\n1/0";
  const Bytes message = call(CallId::EvaluateDocument, args(sheet));
  LayoutReader in(message);
  ASSERT_EQ(in.u8(), 0);  // success
  const int32_t count = in.i32();
  ASSERT_EQ(count, 5);
  std::vector<LayoutLine> lines;
  for (int32_t i = 0; i < count; ++i) {
    lines.push_back(read_line(in));
    ASSERT_EQ(lines.back().attachments, 0) << "line " << i;
  }
  const uint64_t metrics[] = {in.u64(), in.u64(), in.u64(), in.u64(), in.u64(), in.u64(), in.u64()};
  const int32_t variables = in.i32();
  std::vector<std::pair<std::string, std::string>> bound;
  for (int32_t i = 0; i < variables; ++i) {
    std::string name = in.text();
    bound.emplace_back(std::move(name), in.text());
  }
  EXPECT_TRUE(in.at_end()) << "the answer holds bytes the layout does not account for";

  for (uint64_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].line_index, i);
  EXPECT_EQ(lines[0].raw, "x = 12 km");
  EXPECT_EQ(lines[0].result, "12 km");
  EXPECT_EQ(
      lines[0].highlights,
      (std::vector<LayoutSpan>{
          {0, 1, "identifier"}, {2, 3, "punctuation"}, {4, 6, "number"}, {7, 9, "unit"}, {9, 9, "eof"}}));
  EXPECT_TRUE(lines[1].is_comment);
  EXPECT_TRUE(lines[2].is_blank);
  EXPECT_EQ(lines[3].result, "24 km");
  EXPECT_EQ(lines[3].numeric_value, 24.0);
  EXPECT_EQ(lines[3].highlights.front(), (LayoutSpan{0, 1, "identifier"}));
  EXPECT_EQ(lines[3].highlights.back(), (LayoutSpan{5, 5, "eof"}));
  EXPECT_TRUE(lines[4].is_error);
  EXPECT_TRUE(lines[4].error_message.has_value());
  EXPECT_EQ(lines[4].highlights.size(), 4u);
  EXPECT_EQ(metrics[0], 5u);  // total lines
  // The sheet's own binding, beside any saved constants.
  EXPECT_NE(std::find(bound.begin(), bound.end(), std::pair<std::string, std::string>{"x", "12 km"}),
            bound.end());
}

// A span is its start and end as u64, then its category as a text: 8 + 8 + 4 + n bytes.
TEST(EvaluationLayout, AHighlightSpanIsTwoU64PlacesThenItsCategory) {
  const Bytes expected = {3, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 'u', 'n', 'i', 't'};
  EXPECT_EQ(args(wire::HighlightSpanDto{3, 7, "unit"}), expected);
  wire::WireReader reader(expected.data(), expected.size());
  const auto read = wire::wire_read<wire::HighlightSpanDto>(reader);
  EXPECT_EQ(read, (wire::HighlightSpanDto{3, 7, "unit"}));
  EXPECT_EQ(reader.remaining(), 0u);
  // A place past 32 bits, which no line reaches, reads as the last one rather than wrapping.
  const Bytes far = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  wire::WireReader far_reader(far.data(), far.size());
  const auto clamped = wire::wire_read<wire::HighlightSpanDto>(far_reader);
  EXPECT_EQ(clamped.start, UINT32_MAX);
  EXPECT_EQ(clamped.end, UINT32_MAX);
}

}  // namespace
}  // namespace kiv::bridge_test
