#pragma once

#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/model/result_lines_change.h"

namespace kiv {

// Sum and average of the numeric results of a sheet that count towards totals.
struct ResultAggregates {
  std::optional<double> avg;
  int numericCount = 0;
  std::optional<double> sum;
  bool operator==(const ResultAggregates&) const = default;
};

// Comments, blank lines, errors, lines marked to skip totals and lines without a number do not count.
ResultAggregates computeAggregates(const std::vector<LineResultDto>& lines);

// The aggregates of a pane's result, kept as its lines change: each line's share and the running
// sum and count after each line, so that an answer that changes a few lines sums again from the
// first of them only (at the end of a sheet: that line alone) instead of reading every line's
// record. The figures are those of computeAggregates, summed in the same order.
class RunningAggregates {
 public:
  // Every line read anew.
  ResultAggregates reset(const std::vector<LineResultDto>& lines);
  // `lines` are the lines last seen after `change`; a change that does not fit them reads every line.
  ResultAggregates follow(const std::vector<LineResultDto>& lines, const ResultLinesChange& change);

 private:
  // Sums again from line `from` on.
  ResultAggregates sumFrom(size_t from);

  // What each line adds to the sum; none when it does not count.
  std::vector<std::optional<double>> m_shares;
  // The sum and count of the lines up to and with each line.
  std::vector<double> m_sums;
  std::vector<int> m_counts;
};

}  // namespace kiv
