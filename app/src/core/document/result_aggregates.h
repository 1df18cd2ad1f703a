#pragma once

#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"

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

}  // namespace kiv
