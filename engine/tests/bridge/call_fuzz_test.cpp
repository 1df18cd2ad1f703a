#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "call_helpers.h"

namespace kiv::bridge_test {
namespace {

constexpr uint64_t kSeed = 20240611;
constexpr int kRounds = 4000;

// A short sheet of random pieces of lines, so that evaluation calls run the evaluator on odd input.
std::string random_sheet(std::mt19937_64& random) {
  static const char* const pieces[] = {"1",  "2.5",   " + ",  " * ",  " / ",    "(",  ")",
                                       "x",  " = ",   "km",   " in ", "%",      "..", "\n",
                                       "# ", "total", "sum(", ",",    "\"é😀\"", "-"};
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> length(0, 24);
  std::string sheet;
  for (int i = length(random); i > 0; --i) sheet += pieces[piece(random)];
  return sheet;
}

// A random sheet in the layout of the evaluation calls (a scope or a stream window after it).
Bytes sheet_arguments(std::mt19937_64& random, int32_t call_id) {
  std::uniform_int_distribution<uint64_t> small(0, 6);
  switch (static_cast<wire::CallId>(call_id)) {
    case wire::CallId::EvaluateDocument: return args(random_sheet(random));
    case wire::CallId::GetStreamSlice:
      return args(random_sheet(random), small(random), small(random), small(random));
    default: return args(random_sheet(random), std::string("fuzz"));
  }
}

// Random bytes, often opened by a plausible prefix (a small text length, a text, a u64) or laid
// out as a sheet for the evaluation calls, so that decoding gets past the first field and into the
// later ones and the bodies.
Bytes random_arguments(std::mt19937_64& random, int32_t call_id) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> choice(0, 7);
  Bytes bytes;
  switch (choice(random)) {
    case 0: break;
    case 1: bytes = args(std::string("{}")); break;
    case 2: bytes = args(std::string("abc"), uint64_t{2}); break;
    case 3: bytes = args(std::string(R"({"decimal_places":3})")); break;
    case 4:
    case 5: bytes = sheet_arguments(random, call_id); break;
    default: {
      std::uniform_int_distribution<size_t> length(0, 48);
      bytes.resize(length(random));
      for (uint8_t& b : bytes) b = static_cast<uint8_t>(byte(random));
    }
  }
  // Mostly whole, sometimes cut short, sometimes with stray bytes after the arguments.
  std::uniform_int_distribution<int> ending(0, 3);
  switch (ending(random)) {
    case 0:
      if (!bytes.empty()) bytes.resize(std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(random));
      break;
    case 1: {
      std::uniform_int_distribution<size_t> tail(1, 12);
      for (size_t i = tail(random); i > 0; --i) bytes.push_back(static_cast<uint8_t>(byte(random)));
      break;
    }
    default: break;
  }
  return bytes;
}

TEST(CallFuzz, RandomMessagesToEveryIdAnswerAWellFormedResultAndFreeEverything) {
  std::mt19937_64 random(kSeed);
  std::uniform_int_distribution<int32_t> id(-2, 25);
  std::uniform_int_distribution<int32_t> spare(0, 3);
  int64_t before = live_engine_buffers();
  int evaluations = 0;
  for (int round = 0; round < kRounds; ++round) {
    int32_t call_id = id(random);
    Bytes arguments = random_arguments(random, call_id);
    KivSyncResult result = dispatch_sync_call(call_id, engine_arguments(arguments, spare(random)));
    ASSERT_NE(result.data, nullptr) << "round " << round;
    ASSERT_GT(result.length, 0) << "round " << round;
    Answer answer(Bytes(result.data, result.data + result.length));
    free_result_buffer(result);
    uint8_t status = answer.status();
    ASSERT_TRUE(status == 0 || status == 1 || status == 3) << "round " << round << " id " << call_id;
    if (status == 3) {
      answer.read<std::string>();
      EXPECT_TRUE(answer.fully_read()) << "round " << round;
    } else if (status == 0 && (call_id == 4 || call_id == 5)) {
      answer.read<wire::DocumentEvaluationResultDto>();
      EXPECT_TRUE(answer.fully_read()) << "round " << round;
      ++evaluations;
    } else if (status == 0 && call_id == 10) {
      answer.read<std::vector<std::string>>();
      EXPECT_TRUE(answer.fully_read()) << "round " << round;
      ++evaluations;
    }
  }
  EXPECT_EQ(live_engine_buffers(), before);
  EXPECT_GT(evaluations, 50);  // the evaluation calls did run on many sheets
}

// Pieces of plot lines, plots within plots among them, glued at random into lines of a sheet.
std::string random_plot_line(std::mt19937_64& random) {
  static const char* const pieces[] = {
      "plot ", "plot3d ", "plot 3d ", "plot ",     " from ", " to ",    ", ",      "x",    "y", "t",
      "theta", "u",       "v",        "X",         "x = 5",  "f(a) = ", "f(2)",    "(",    ")", " * ",
      " + ",   "^2",      "sin(",     "cos(",      "prior",  " then ",  " until ", "3",    "0", "1",
      "-pi",   "pi",      "median(",  "(1 .. 10)", "sum(",   "heart",   "sphere",  "r = ", "="};
  std::uniform_int_distribution<size_t> piece(0, std::size(pieces) - 1);
  std::uniform_int_distribution<size_t> plot_word(0, 3);  // the first four pieces
  std::uniform_int_distribution<int> length(1, 10);
  // Most lines are plots, and many plot a plot at once.
  std::string line = std::bernoulli_distribution(0.8)(random) ? pieces[plot_word(random)] : "";
  if (std::bernoulli_distribution(0.3)(random)) line += pieces[plot_word(random)];
  for (int i = length(random); i > 0; --i) line += pieces[piece(random)];
  return line;
}

// How many lines of random plots to evaluate, and from which seed: KIV_PLOT_FUZZ_LINES and
// KIV_PLOT_FUZZ_SEED raise them for a long run by hand.
uint64_t fuzz_knob(const char* name, uint64_t otherwise) {
  const char* text = std::getenv(name);
  return text ? std::strtoull(text, nullptr, 10) : otherwise;
}

TEST(CallFuzz, SheetsOfNestedPlotWordsAnswerEveryLineWithoutAPanic) {
  std::mt19937_64 random(fuzz_knob("KIV_PLOT_FUZZ_SEED", kSeed));
  const uint64_t lines = fuzz_knob("KIV_PLOT_FUZZ_LINES", 3000);
  std::uniform_int_distribution<int> sheet_lines(1, 6);
  uint64_t plots_of_plots = 0;
  for (uint64_t done = 0; done < lines;) {
    std::string sheet;
    for (int i = sheet_lines(random); i > 0; --i, ++done) sheet += random_plot_line(random) + "\n";
    sheet += "1 + 1";
    Answer answer(call(wire::CallId::EvaluateDocument, args(sheet)));
    ASSERT_EQ(answer.status(), 0) << sheet << "\n" << panic_text(answer.bytes);
    const auto evaluation = answer.read<wire::DocumentEvaluationResultDto>();
    ASSERT_FALSE(evaluation.lines.empty()) << sheet;
    EXPECT_EQ(evaluation.lines.back().result, "2") << sheet;
    for (const wire::LineResultDto& line : evaluation.lines) {
      if (line.error_message && (*line.error_message).ends_with("A plot cannot be plotted")) ++plots_of_plots;
    }
  }
  EXPECT_GT(plots_of_plots, lines / 100);  // the sheets did plot plots
}

}  // namespace
}  // namespace kiv::bridge_test
