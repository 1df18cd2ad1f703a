/*
 * Pins the byte layout that the wire codec writes and the errors its reader raises. Values go
 * through encoded(), which empties a fresh WireWriter, and come back through decoded(), which also
 * expects the read to use up the whole message. Layout tests compare against literal bytes, so a
 * changed field order or width shows up even when reader and writer change together and round
 * trips still pass. The decoding tests feed damaged bytes to read_failure() and match the text of
 * the WireError, because that wording is part of what is pinned here.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "kiv/codec/records.h"
#include "kiv/codec/wire_codec.h"
#include "kiv/codec/wire_error.h"

namespace kiv::wire {
namespace {

using Bytes = std::vector<uint8_t>;

template <class T>
Bytes encoded(const T& value) {
  WireWriter out;
  wire_write(out, value);
  return out.take();
}

// Leftover bytes are reported with EXPECT, so the value is still returned and the caller's own
// comparison runs as well. ASSERT could not be used here, since it returns without a value.
template <class T>
T decoded(const Bytes& bytes) {
  WireReader in(bytes.data(), bytes.size());
  T value = wire_read<T>(in);
  EXPECT_EQ(in.remaining(), 0u) << "bytes left after the value";
  return value;
}

// The text of the WireError that reading a T from `bytes` raises, or "<no error>".
template <class T>
std::string read_failure(const Bytes& bytes) {
  // Only a WireError turns into text. Another exception, such as a failed allocation, leaves this
  // function and fails the calling test.
  try {
    WireReader in(bytes.data(), bytes.size());
    // The value is dropped and leftover bytes are not checked, so "<no error>" means only that the
    // read itself did not throw.
    wire_read<T>(in);
  } catch (const WireError& failure) {
    return failure.what();
  }
  return "<no error>";
}

// The fullest line the tests use: with every optional part present, a round trip or a truncation
// passes through each attachment's fields. The values need not agree with one another; the line
// has a result and an error at once.
LineResultDto line_with_every_attachment() {
  LineResultDto line;
  line.line_index = 7;
  line.raw = "roll 2d6 → 𝑥";
  line.result = "9";
  line.numeric_value = 9;
  line.detail = "%";
  line.is_error = true;
  line.error_message = "Cannot divide by zero";
  // Spans are start, end and category. The last one is empty and sits at 12, the length of the raw
  // text in code points; the same text takes 17 bytes in UTF-8, because the arrow needs three and
  // the final letter four.
  line.highlights = {{0, 4, "keyword"}, {5, 8, "dice"}, {12, 12, "eof"}};
  line.attach().plot = PlotDataDto{"sin", {0, 1}, {0, 0.84}, {{"cos", {1, 0.54}}}, 0, 1, -1, 1};
  line.attach().plot3d = Plot3dDataDto{"peaks", {0, 1}, {0, 1}, {1, 2, 3, 4}, 2, 2, 0, 1, 0, 1, 1, 4};
  line.attach().slider = SliderDataDto{"speed", 0, 10, 0.5, 3};
  line.attach().stepper = StepperDataDto{"count", 1, 9, 1, 2};
  line.attach().toggle = ToggleDataDto{"on", true, "lights"};
  line.attach().choice = ChoiceDataDto{"size", {"S", "M", "L"}, "M"};
  line.attach().rating = RatingDataDto{"stars", 4, 5};
  line.attach().color = ColorDataDto{"paint", "#FF8800"};
  line.attach().dice_roll = DiceRollDataDto{"2d6", 2, 6, {4, 5}, {4, 5}, {}, 9, false, false};
  // The coin flip is a field of the line itself and not one of the attachments, so it is set
  // without attach().
  line.coin_flip = CoinFlipDataDto{true};
  line.attach().activity = ActivitySnapshotDto{
      "3", ActivityKind::Bag, "red", {"red"}, {{"blue", 1, 0.5}, {"red", 2, 1}}, 3, 2, 0, false, false, 0.25};
  line.attach().stream =
      StreamSummaryDto{1000, {0, 128, 255}, 1, 1000, "1", "1,000", "m", "1.00", "1000.00", "999.00"};
  line.attach().piecewise = PiecewiseStatusDto{true, false, "x > 0"};
  line.skip_in_totals = true;
  return line;
}

TEST(WirePrimitives, NumbersAreLittleEndianAndTextsCarryTheirByteLength) {
  EXPECT_EQ(encoded(uint32_t{0x01020304}), (Bytes{4, 3, 2, 1}));
  EXPECT_EQ(encoded(int32_t{-2}), (Bytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(encoded(uint64_t{0x0102030405060708}), (Bytes{8, 7, 6, 5, 4, 3, 2, 1}));
  // 1.0 has the bit pattern 0x3FF0000000000000, so its two non-zero bytes come last.
  EXPECT_EQ(encoded(1.0), (Bytes{0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));
  EXPECT_EQ(encoded(true), (Bytes{1}));
  // The length counts bytes and not characters: one letter, two bytes, prefix 2.
  EXPECT_EQ(encoded(std::string("é")), (Bytes{2, 0, 0, 0, 0xC3, 0xA9}));
  EXPECT_EQ(encoded(std::string()), (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(encoded(std::optional<double>()), (Bytes{0}));
  // A present but empty text is a presence byte followed by a zero length, which keeps it apart
  // from the single 0 of an absent one.
  EXPECT_EQ(encoded(std::optional<std::string>("")), (Bytes{1, 0, 0, 0, 0}));
  EXPECT_EQ(encoded(std::vector<uint32_t>{1, 2}), (Bytes{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));
  // The prefix of a list counts items, and byte items follow without padding.
  EXPECT_EQ(encoded(std::vector<uint8_t>{9, 8}), (Bytes{2, 0, 0, 0, 9, 8}));
  EXPECT_EQ(encoded(ActivityKind::Stopwatch), (Bytes{6, 0, 0, 0}));
}

// The writer stores fields behind a cursor and grows its buffer in steps: fields that straddle
// a step, a text longer than the room left, and a writer made with almost no room lose nothing.
TEST(WirePrimitives, AWriterThatGrowsManyTimesKeepsEveryByte) {
  for (size_t reserve : {size_t{0}, size_t{1}, size_t{70}}) {
    WireWriter out(reserve);
    Bytes expected;
    // One pass writes 4 + 4 + i % 97 + 1 bytes, so record sizes run from 9 to 105 and the 300
    // passes add up to 16704 bytes. The uneven sizes make fields fall at shifting offsets against
    // the buffer's growth steps.
    for (uint32_t i = 0; i < 300; ++i) {
      out.u32(i);
      // The expected bytes are built by shifting, lowest byte first, so they depend neither on the
      // codec nor on the byte order of the host.
      for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(i >> (8 * b)));
      const std::string text(i % 97, static_cast<char>('a' + i % 26));
      out.text(text);
      for (int b = 0; b < 4; ++b) expected.push_back(static_cast<uint8_t>(text.size() >> (8 * b)));
      expected.insert(expected.end(), text.begin(), text.end());
      out.u8(static_cast<uint8_t>(i));
      expected.push_back(static_cast<uint8_t>(i));
    }
    // bytes() is compared first because it leaves the content in the writer; take() then has to
    // hand over the same bytes.
    EXPECT_EQ(Bytes(out.bytes().begin(), out.bytes().end()), expected) << "reserve " << reserve;
    EXPECT_EQ(out.take(), expected) << "reserve " << reserve;
  }
}

// Category words held from several threads at once, more of them than one block of the table
// holds: each reads back as its word, the same word is the same category whichever thread held
// it, and different words differ; the empty word is the category made without one.
TEST(WirePrimitives, CategoryWordsHeldFromManyThreadsReadBackAsTheirWords) {
  constexpr int kThreads = 4;
  constexpr int kWords = 700;
  // Even numbers give a word common to all threads, such as "shared 4"; odd ones give a word of
  // one thread, such as "of thread 2 5". That makes 350 shared and 4 * 350 own words, 1750
  // different ones in total.
  const auto word = [](int thread, int i) {
    return (i % 2 == 0 ? std::string("shared ") : "of thread " + std::to_string(thread) + " ") +
           std::to_string(i);
  };
  std::vector<std::vector<SpanCategory>> held(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&held, &word, t] {
      // The outer vector has its full size before the first thread starts, and each thread appends
      // only to its own inner vector. No lock is needed here, so the threads meet only inside
      // SpanCategory.
      for (int i = 0; i < kWords; ++i) held[t].emplace_back(word(t, i));
    });
  }
  // The joins must come before the checks below, which read what the threads wrote.
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    for (int i = 0; i < kWords; ++i) {
      ASSERT_EQ(held[t][i].text(), word(t, i));
      // Equality is expected for shared words, and for thread 0 because it is compared with
      // itself. For t = 2 and i = 5 the words are "of thread 2 5" and "of thread 0 5", so the
      // categories must differ.
      EXPECT_EQ(held[t][i] == held[0][i], i % 2 == 0 || t == 0) << word(t, i);
      if (i > 0) {
        EXPECT_FALSE(held[t][i] == held[t][i - 1]) << word(t, i);
      }
    }
  }
  EXPECT_EQ(SpanCategory(""), SpanCategory());
  EXPECT_EQ(SpanCategory().text(), "");
}

TEST(WirePrimitives, AnyNonZeroByteReadsAsTrue) {
  EXPECT_FALSE(decoded<bool>({0}));
  EXPECT_TRUE(decoded<bool>({1}));
  EXPECT_TRUE(decoded<bool>({2}));
  EXPECT_TRUE(decoded<bool>({0xFF}));
  // The presence mark of an optional follows the same rule: 2 means present, and the value 5 is
  // read after it.
  EXPECT_EQ(decoded<std::optional<uint32_t>>({2, 5, 0, 0, 0}), 5u);
}

TEST(WirePrimitives, NonFiniteDoublesTravelBitForBit) {
  const double values[] = {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::bit_cast<double>(uint64_t{0x7FF8000000000123}), -0.0,
                           std::numeric_limits<double>::denorm_min()};
  for (double value : values) {
    // Comparing bits is necessary: a NaN is unequal even to itself, and -0.0 == 0.0 would hide a
    // lost sign. The bits also show whether the NaN kept its payload 0x123.
    EXPECT_EQ(std::bit_cast<uint64_t>(decoded<double>(encoded(value))), std::bit_cast<uint64_t>(value));
  }
}

TEST(WirePrimitives, TextOutsideTheBasicPlaneAndEmbeddedZerosPassUnchanged) {
  // The explicit length 3 keeps the zero and the "b"; built from the bare literal, the string
  // would end after "a".
  const std::string texts[] = {"", "plain", "€ 5", "😀 𝑥²", std::string("a\0b", 3)};
  for (const std::string& text : texts) EXPECT_EQ(decoded<std::string>(encoded(text)), text);
}

TEST(WireRecords, RoundTripFieldForField) {
  LineResultDto full = line_with_every_attachment();
  EXPECT_EQ(decoded<LineResultDto>(encoded(full)), full);
  // A default line covers the opposite extreme, with the optional parts absent and the texts
  // empty.
  EXPECT_EQ(decoded<LineResultDto>(encoded(LineResultDto{})), LineResultDto{});

  DocumentEvaluationResultDto document{
      {full, LineResultDto{}}, {2, 1, 0, 1, 0, 1234, 300}, {{"x", "5"}, {"y", "m"}}};
  EXPECT_EQ(decoded<DocumentEvaluationResultDto>(encoded(document)), document);

  RollHistoryDto history{{{"2d6", 7, {3, 4}}, {"2d6", 12, {6, 6}}}, {{"7", 1, 1}, {"12", 1, 1}}, "9.5"};
  EXPECT_EQ(decoded<RollHistoryDto>(encoded(history)), history);

  std::vector<UnitInfoDto> units = {{"meter", "m", "Length", {"meters", "metre"}}, {"gram", "g", "Mass", {}}};
  EXPECT_EQ(decoded<std::vector<UnitInfoDto>>(encoded(units)), units);

  FxStatusDto status{true, 1700000000, "Live", 160};
  EXPECT_EQ(decoded<FxStatusDto>(encoded(status)), status);
}

TEST(WireRecords, LineWithoutAttachmentsEndsInThirteenAbsentMarksAndTheTotalsFlag) {
  LineResultDto line;
  line.line_index = 1;
  line.raw = "x";
  line.result = "x";
  line.skip_in_totals = true;
  // The 42 bytes are 8 for the index, 5 for each text, one absent mark for each unset optional,
  // one byte per flag and 4 for the empty highlight count. The row of thirteen zeros covers the
  // twelve attachments and the coin flip, which travels among them although the line stores it
  // apart.
  const Bytes expected = {
      1, 0, 0, 0, 0,   0, 0, 0,  // lineIndex
      1, 0, 0, 0, 'x',           // raw
      1, 0, 0, 0, 'x',           // result
      0, 0,                      // numericValue, detail
      0, 0, 0,                   // isComment, isBlank, isError
      0,                         // errorMessage
      0, 0, 0, 0,                // highlights
      0, 0, 0, 0, 0,   0, 0, 0, 0, 0, 0, 0, 0,
      1,  // skipInTotals
  };
  EXPECT_EQ(encoded(line), expected);
}

// A line read from the wire gets its out-of-line attachments only when it carries one, each in
// its own place among the other fields.
TEST(WireRecords, AttachmentsAreMadeOnlyForLinesThatCarryOne) {
  // fill is a plain function pointer, so the lambdas in the table cannot capture anything.
  struct Case {
    const char* name;
    void (*fill)(LineResultDto&);
    bool attached;
  };
  // The cases put a value at the start of the run of optional fields, at the coin flip, just after
  // it and at the end. A coin flip alone must not create the attachments.
  const Case cases[] = {
      {"plain", [](LineResultDto&) {}, false},
      {"coin flip only", [](LineResultDto& l) { l.coin_flip = CoinFlipDataDto{true}; }, false},
      {"first attachment", [](LineResultDto& l) { l.attach().plot = PlotDataDto{}; }, true},
      {"after the coin flip", [](LineResultDto& l) { l.attach().activity = ActivitySnapshotDto{}; }, true},
      {"last attachment",
       [](LineResultDto& l) {
         l.attach().piecewise = PiecewiseStatusDto{true, true, "x"};
       },
       true},
  };
  for (const Case& c : cases) {
    LineResultDto line;
    line.raw = "x";
    // This flag is the last field on the wire, so reading it back as true shows that the marks
    // before it were consumed in the right number.
    line.skip_in_totals = true;
    c.fill(line);
    const LineResultDto read = decoded<LineResultDto>(encoded(line));
    EXPECT_EQ(read.attached.has_value(), c.attached) << c.name;
    EXPECT_EQ(read, line) << c.name;
    EXPECT_TRUE(read.skip_in_totals) << c.name;
  }
  // Attachments made and emptied again are as none.
  LineResultDto emptied;
  emptied.attach().slider = SliderDataDto{};
  // A slider that holds only default values is still present, so the lines differ until reset()
  // removes it.
  EXPECT_NE(emptied, LineResultDto{});
  emptied.attach().slider.reset();
  EXPECT_EQ(emptied, LineResultDto{});
  EXPECT_EQ(encoded(emptied), encoded(LineResultDto{}));
}

// A line's error message and unit are held boxed and still read as the optionals they travel as.
TEST(WireRecords, BoxedTextsReadAsOptionals) {
  LineResultDto line;
  EXPECT_EQ(line.error_message.value_or("none"), "none");
  EXPECT_TRUE(line.error_message == std::nullopt);
  EXPECT_TRUE(line.error_message == std::optional<std::string>());
  EXPECT_FALSE(line.error_message == "Unknown unit");
  line.error_message = std::string("Unknown unit");
  EXPECT_EQ(line.error_message.value_or("none"), "Unknown unit");
  EXPECT_TRUE(line.error_message == "Unknown unit");
  EXPECT_TRUE(line.error_message == std::optional<std::string>("Unknown unit"));
  // The whole text has to match; a mere prefix is not equal.
  EXPECT_FALSE(line.error_message == std::optional<std::string>("Unknown"));
  EXPECT_EQ(decoded<LineResultDto>(encoded(line)).error_message.optional(),
            std::optional<std::string>("Unknown unit"));
}

TEST(WireRecords, SliderAndStepperAreByteForByteAlike) {
  SliderDataDto slider{"v", 0, 10, 1, 5};
  StepperDataDto stepper{"v", 0, 10, 1, 5};
  EXPECT_EQ(encoded(slider), encoded(stepper));
  // Four length bytes, one letter and four doubles make 37 bytes.
  EXPECT_EQ(encoded(slider).size(), 4u + 1 + 4 * 8);
}

TEST(WireRecords, CoinFlipIsOneAbsentByteOrPresenceThenHeads) {
  EXPECT_EQ(encoded(std::optional<CoinFlipDataDto>()), (Bytes{0}));
  EXPECT_EQ(encoded(std::optional<CoinFlipDataDto>(CoinFlipDataDto{false})), (Bytes{1, 0}));
  EXPECT_EQ(encoded(std::optional<CoinFlipDataDto>(CoinFlipDataDto{true})), (Bytes{1, 1}));
}

TEST(WireRecords, ExchangeRateStatusLayout) {
  // The number 16 appears twice with different roles: first as the four-byte length of the text,
  // then as the eight-byte number that ends the record. The nine leading zeros are the false flag
  // and an eight-byte zero.
  const Bytes expected = {0,   0,   0,   0,   0,   0,   0,   0,   0,   16,  0,   0,   0,
                          'O', 'f', 'f', 'l', 'i', 'n', 'e', ' ', 'B', 'u', 'i', 'l', 't',
                          '-', 'i', 'n', 16,  0,   0,   0,   0,   0,   0,   0};
  EXPECT_EQ(encoded(FxStatusDto{false, 0, "Offline Built-in", 16}), expected);
}

TEST(WireRecords, TelemetryLayout) {
  EXPECT_EQ(encoded(EngineTelemetryDto{"0.1.0", 96}),
            (Bytes{5, 0, 0, 0, '0', '.', '1', '.', '0', 96, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(WireDecoding, TruncatedMessagesReportTheEndOfData) {
  const Bytes full = encoded(line_with_every_attachment());
  // The loop covers every proper prefix, the empty one included. No shorter message may pass for a
  // complete line, since even an absent field takes up a byte.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    Bytes truncated(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    std::string failure = read_failure<LineResultDto>(truncated);
    ASSERT_NE(failure.find("failed to fill whole buffer"), std::string::npos)
        << "cut at " << cut << ": " << failure;
  }
}

TEST(WireDecoding, FailuresNameTheirCause) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::string failure;
  };
  // The UTF-8 cases pin how far a bad sequence reaches. 0xC0 can start no valid sequence, and 0xED
  // allows no 0xA0 after it, so one byte is bad in each. 0xE2 0x82 is a good start broken by the
  // "a", so two bytes are bad. 0xF0 0x9F merely stops early and is reported as incomplete. "Valid
  // up to" counts the good bytes before the fault, 2 for "ok". The messages list bytes in decimal,
  // so 0x80 shows as 128.
  const std::vector<Case> cases = {
      {"text length -1", {0xFF, 0xFF, 0xFF, 0xFF}, "capacity overflow"},
      {"text longer than the message",
       {5, 0, 0, 0, 'a'},
       "unexpected end of data: failed to fill whole buffer"},
      {"three bytes of a u32", {1, 2, 3}, "unexpected end of data: failed to fill whole buffer"},
      {"lone continuation byte",
       {1, 0, 0, 0, 0x80},
       "text is not valid UTF-8: bytes [128], valid up to 0, bad sequence of 1 byte(s)"},
      {"overlong slash after valid bytes",
       {4, 0, 0, 0, 'o', 'k', 0xC0, 0xAF},
       "text is not valid UTF-8: bytes [111, 107, 192, 175], valid up to 2, bad sequence of 1 byte(s)"},
      {"encoded surrogate",
       {3, 0, 0, 0, 0xED, 0xA0, 0x80},
       "text is not valid UTF-8: bytes [237, 160, 128], valid up to 0, bad sequence of 1 byte(s)"},
      {"broken three-byte sequence",
       {3, 0, 0, 0, 0xE2, 0x82, 'a'},
       "text is not valid UTF-8: bytes [226, 130, 97], valid up to 0, bad sequence of 2 byte(s)"},
      {"sequence cut by the text's end",
       {2, 0, 0, 0, 0xF0, 0x9F},
       "text is not valid UTF-8: bytes [240, 159], valid up to 0, incomplete sequence at the end"},
  };
  for (const Case& c : cases) EXPECT_EQ(read_failure<std::string>(c.bytes), c.failure) << c.what;
}

TEST(WireDecoding, NegativeListCountsAndUnknownVariantsFail) {
  // Counts are signed: these bytes are -2, which is refused before any item is read. The variant
  // numbers below are signed too, so four 0xFF bytes are reported as -1.
  EXPECT_EQ(read_failure<std::vector<std::string>>({0xFE, 0xFF, 0xFF, 0xFF}), "capacity overflow");
  EXPECT_EQ(read_failure<std::vector<uint32_t>>({0xFF, 0xFF, 0xFF, 0xFF}), "capacity overflow");
  EXPECT_EQ(read_failure<ActivityCommand>({3, 0, 0, 0}),
            "internal error: entered unreachable code: Invalid variant for ActivityCommand: 3");
  EXPECT_EQ(read_failure<ActivityCommand>({0xFF, 0xFF, 0xFF, 0xFF}),
            "internal error: entered unreachable code: Invalid variant for ActivityCommand: -1");
  EXPECT_EQ(read_failure<ActivityKind>({7, 0, 0, 0}),
            "internal error: entered unreachable code: Invalid variant for ActivityKind: 7");
}

TEST(WireDecoding, HugeCountsFailAtTheEndOfDataWithoutReservingForThem) {
  // 2^31 - 1 items announced, a handful present.
  EXPECT_EQ(read_failure<std::vector<LineResultDto>>({0xFF, 0xFF, 0xFF, 0x7F, 0, 0}),
            "unexpected end of data: failed to fill whole buffer");
  // The count is the largest positive one, so it passes the check for negatives. Reserving for
  // that many doubles would ask for about 16 GiB, and a failed allocation would escape
  // read_failure(), which catches only WireError.
  EXPECT_EQ(read_failure<std::vector<double>>({0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3}),
            "unexpected end of data: failed to fill whole buffer");
}

TEST(WireDecoding, EndCheckShowsTheDataLengthThenTheReadPosition) {
  const Bytes bytes = {1, 2, 3, 4, 5};
  WireReader in(bytes.data(), bytes.size());
  in.u32();
  // expect_end() compares the length it is given with the read position, here 4 after one u32. It
  // passes although the reader still holds a fifth byte.
  EXPECT_NO_THROW(in.expect_end(4));
  try {
    in.expect_end(5);
    // Reached only when expect_end(5) does not throw; without it the test would pass silently.
    FAIL() << "no end-check failure";
  } catch (const WireError& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "assertion `data length == read position` failed: data length 5, read position 4");
  }
}

}  // namespace
}  // namespace kiv::wire
