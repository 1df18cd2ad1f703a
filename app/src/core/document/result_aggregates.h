#pragma once

#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/model/result_lines_change.h"
#include "kiv/app/core/util/rational_ball.h"

namespace kiv {

// Sum and average of the numeric results of a sheet that count towards totals, each line worth
// what its shown result spells (shownResultBall): exact where every line is, else a ball that
// bounds the true value.
struct ResultAggregates {
  std::optional<RationalBall> avg;
  int numericCount = 0;
  std::optional<RationalBall> sum;

  // The nearest doubles, for the places that write a double.
  std::optional<double> avgDouble() const { return avg ? std::optional(avg->nearest()) : std::nullopt; }
  std::optional<double> sumDouble() const { return sum ? std::optional(sum->nearest()) : std::nullopt; }
  bool operator==(const ResultAggregates&) const = default;
};

// Comments, blank lines, errors, lines marked to skip totals and lines without a number do not count.
ResultAggregates computeAggregates(const AnswerLines& lines);

// The aggregates of a pane's result, kept as its lines change: the lines' shares in blocks that
// each keep their own sum, so that an answer that changes a few lines sums again only the blocks
// they are in and the blocks' sums, whatever the length of the sheet.
class RunningAggregates {
 public:
  // Every line read anew.
  ResultAggregates reset(const AnswerLines& lines);
  // `lines` are the lines last seen after `change`; a change that does not fit them reads every line.
  ResultAggregates follow(const AnswerLines& lines, const ResultLinesChange& change);

 private:
  // What one line adds: nothing when it does not count, a short decimal held in place (most
  // lines), else its ball.
  using Share = std::variant<std::monostate, ShortDecimal, std::shared_ptr<const RationalBall>>;
  struct Block {
    std::vector<Share> shares;
    RationalBall sum;
    int count = 0;
    bool stale = true;
  };
  static constexpr size_t kBlockLines = 512;

  static Share shareOf(const LineResultDto& line);

  // The block that holds line `line`, and the line's place in it.
  std::pair<size_t, size_t> find(size_t line) const;
  void replaceLines(const AnswerLines& lines, const ResultLinesChange& change);
  ResultAggregates total();

  std::vector<Block> m_blocks;
  size_t m_lines = 0;
};

}  // namespace kiv
