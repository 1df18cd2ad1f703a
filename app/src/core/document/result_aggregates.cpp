#include "kiv/app/core/document/result_aggregates.h"

namespace kiv {

ResultAggregates computeAggregates(const std::vector<LineResultDto>& lines) {
  int count = 0;
  double sum = 0.0;
  for (const LineResultDto& line : lines) {
    if (line.is_comment || line.is_blank || line.is_error || line.skip_in_totals || !line.numeric_value)
      continue;
    ++count;
    sum += *line.numeric_value;
  }
  if (count < 1) return {};
  return {sum / count, count, sum};
}

}  // namespace kiv
