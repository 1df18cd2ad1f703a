#include "kiv/app/core/document/result_aggregates.h"

#include <algorithm>

#include "kiv/codec/list_room.h"

namespace kiv {
namespace {

std::optional<double> shareInTotals(const LineResultDto& line) {
  if (line.is_comment || line.is_blank || line.is_error || line.skip_in_totals) return std::nullopt;
  return line.numeric_value;
}

ResultAggregates aggregatesOf(double sum, int count) {
  if (count < 1) return {};
  return {sum / count, count, sum};
}

}  // namespace

ResultAggregates computeAggregates(const std::vector<LineResultDto>& lines) {
  int count = 0;
  double sum = 0.0;
  for (const LineResultDto& line : lines) {
    const std::optional<double> share = shareInTotals(line);
    if (!share) continue;
    ++count;
    sum += *share;
  }
  return aggregatesOf(sum, count);
}

ResultAggregates RunningAggregates::reset(const std::vector<LineResultDto>& lines) {
  m_shares.clear();
  m_shares.reserve(lines.size());
  for (const LineResultDto& line : lines) m_shares.push_back(shareInTotals(line));
  m_sums.assign(lines.size(), 0.0);
  m_counts.assign(lines.size(), 0);
  return sumFrom(0);
}

ResultAggregates RunningAggregates::follow(const std::vector<LineResultDto>& lines,
                                           const ResultLinesChange& change) {
  const size_t held = m_shares.size();
  if (change.whole || change.spliceAt > held || change.removed > held - change.spliceAt ||
      held - change.removed + change.inserted != lines.size() ||
      (!change.changed.empty() && change.changed.back() >= lines.size()))
    return reset(lines);
  const size_t inserted = change.inserted;
  // A line edited in place moves none below it: in the middle of a long sheet, taking it out and
  // putting it back would move half the lists twice.
  if (change.removed != inserted) {
    const auto splice = [&](auto& list) {
      wire::erase_list_records(list, change.spliceAt, change.spliceAt + change.removed);
      wire::insert_list_records(list, change.spliceAt, inserted);
    };
    splice(m_shares);
    splice(m_sums);
    splice(m_counts);
  }
  for (size_t i = change.spliceAt; i < change.spliceAt + inserted; ++i) m_shares[i] = shareInTotals(lines[i]);
  for (const size_t i : change.changed) m_shares[i] = shareInTotals(lines[i]);
  // The lines below a splice that moved them keep their shares, but their running sums start anew.
  size_t from = lines.size();
  if (change.removed != 0 || inserted != 0) from = change.spliceAt;
  if (!change.changed.empty()) from = std::min(from, change.changed.front());
  return sumFrom(from);
}

ResultAggregates RunningAggregates::sumFrom(size_t from) {
  const size_t count = m_shares.size();
  from = std::min(from, count);
  double sum = from == 0 ? 0.0 : m_sums[from - 1];
  int counted = from == 0 ? 0 : m_counts[from - 1];
  for (size_t i = from; i < count; ++i) {
    if (const std::optional<double>& share = m_shares[i]) {
      ++counted;
      sum += *share;
    }
    m_sums[i] = sum;
    m_counts[i] = counted;
  }
  if (count == 0) return {};
  return aggregatesOf(m_sums[count - 1], m_counts[count - 1]);
}

}  // namespace kiv
