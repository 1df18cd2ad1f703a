/*
 * Turns a sheet's result lines into their count, sum and average, either in one pass or from
 * shares kept between answers. The kept form cuts the lines into blocks. A change first splices
 * the shares so that they line up with the new lines, then reads the touched lines again and marks
 * their blocks stale. The total then sums the stale blocks anew and adds up the block sums. Both
 * ways decide by the same test which lines count.
 */
#include "kiv/app/core/document/result_aggregates.h"

#include <algorithm>

namespace kiv {
namespace {

// Callers dereference numeric_value right after this test, so the check for a number has to stay
// in it.
bool countsInTotals(const LineResultDto& line) {
  return !line.is_comment && !line.is_blank && !line.is_error && !line.skip_in_totals && line.numeric_value;
}

std::optional<RationalBall> shareInTotals(const LineResultDto& line) {
  if (!countsInTotals(line)) return std::nullopt;
  return shownResultBall(QString::fromStdString(line.result), *line.numeric_value);
}

// With no counting line, sum and average stay empty instead of zero, and nothing is divided by
// zero.
ResultAggregates aggregatesOf(const RationalBall& sum, int count) {
  if (count < 1) return {};
  return {dividedBy(sum, count), count, sum};
}

// mantissa × 10^-decimals.
mpq_class decimalSum(__int128 mantissa, int decimals) {
  const bool negative = mantissa < 0;
  // Negated as unsigned, since negating the lowest __int128 would overflow.
  const unsigned __int128 magnitude = negative ? -static_cast<unsigned __int128>(mantissa) : mantissa;
  // The number is built from its upper and lower 64 bits: mantissa -1234 with 2 decimals becomes
  // -1234/100, then -617/50 in lowest terms.
  mpz_class whole(static_cast<unsigned long>(magnitude >> 64));
  whole <<= 64;
  whole += static_cast<unsigned long>(magnitude & ~uint64_t{0});
  if (negative) whole = -whole;
  mpz_class tens;
  mpz_ui_pow_ui(tens.get_mpz_t(), 10, static_cast<unsigned long>(decimals));
  mpq_class value(whole, tens);
  // GMP's rational arithmetic and comparisons expect lowest terms.
  value.canonicalize();
  return value;
}

}  // namespace

RunningAggregates::Share RunningAggregates::shareOf(const LineResultDto& line) {
  if (!countsInTotals(line)) return std::monostate();
  const QString shown = QString::fromStdString(line.result);
  if (const std::optional<ShortDecimal> plain = shownShortDecimal(shown, *line.numeric_value)) return *plain;
  return std::make_shared<const RationalBall>(shownResultBall(shown, *line.numeric_value));
}

ResultAggregates computeAggregates(const AnswerLines& lines) {
  int count = 0;
  RationalBall sum;
  for (const LineResultDto& line : lines) {
    const std::optional<RationalBall> share = shareInTotals(line);
    if (!share) continue;
    ++count;
    sum += *share;
  }
  return aggregatesOf(sum, count);
}

ResultAggregates RunningAggregates::reset(const AnswerLines& lines) {
  m_blocks.clear();
  m_lines = lines.size();
  for (size_t first = 0; first < lines.size(); first += kBlockLines) {
    Block block;
    const size_t end = std::min(lines.size(), first + kBlockLines);
    block.shares.reserve(end - first);
    for (size_t i = first; i < end; ++i) block.shares.push_back(shareOf(lines[i]));
    m_blocks.push_back(std::move(block));
  }
  return total();
}

std::pair<size_t, size_t> RunningAggregates::find(size_t line) const {
  for (size_t b = 0; b < m_blocks.size(); ++b) {
    if (line < m_blocks[b].shares.size()) return {b, line};
    line -= m_blocks[b].shares.size();
  }
  return {m_blocks.size(), 0};
}

// Takes out the spliced-out lines and puts the spliced-in ones in their place, in the block where
// the splice starts (a block grown past twice its size is split), then reads the changed lines.
void RunningAggregates::replaceLines(const AnswerLines& lines, const ResultLinesChange& change) {
  // Equal counts shift no line, so the old shares are simply overwritten below.
  if (change.removed != change.inserted) {
    if (m_blocks.empty()) m_blocks.emplace_back();
    auto [b, at] = find(change.spliceAt);
    // A splice just past the last line appends to the last block.
    if (b == m_blocks.size()) {
      b = m_blocks.size() - 1;
      at = m_blocks[b].shares.size();
    }
    size_t toRemove = change.removed;
    // The removal may run over several blocks: 20 lines from place 500 of a 512-line block take 12
    // there and 8 from the start of the next.
    for (size_t from = b, start = at; toRemove > 0 && from < m_blocks.size(); ++from, start = 0) {
      auto& shares = m_blocks[from].shares;
      const size_t taken = std::min(toRemove, shares.size() - start);
      shares.erase(shares.begin() + static_cast<std::ptrdiff_t>(start),
                   shares.begin() + static_cast<std::ptrdiff_t>(start + taken));
      m_blocks[from].stale = true;
      toRemove -= taken;
    }
    Block& block = m_blocks[b];
    // Empty shares hold the places until the new lines are read below.
    block.shares.insert(block.shares.begin() + static_cast<std::ptrdiff_t>(at), change.inserted, Share());
    block.stale = true;
    if (block.shares.size() > 2 * kBlockLines) {
      Block tail;
      tail.shares.assign(std::make_move_iterator(block.shares.begin() + kBlockLines),
                         std::make_move_iterator(block.shares.end()));
      block.shares.resize(kBlockLines);
      // Inserting may move the blocks in memory, so `block` must not be used after this.
      m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(b + 1), std::move(tail));
    }
    // Dropped only now, because erasing earlier could shift the block that b points to.
    std::erase_if(m_blocks, [](const Block& each) { return each.shares.empty(); });
    m_lines = lines.size();
  }
  const auto read = [&](size_t line) {
    const auto [b, at] = find(line);
    if (b == m_blocks.size()) return;
    m_blocks[b].shares[at] = shareOf(lines[line]);
    m_blocks[b].stale = true;
  };
  // Both loops use line numbers as they are after the splice, so they must follow it.
  for (size_t i = change.spliceAt; i < change.spliceAt + change.inserted; ++i) read(i);
  for (const size_t i : change.changed) read(i);
}

ResultAggregates RunningAggregates::follow(const AnswerLines& lines, const ResultLinesChange& change) {
  const size_t held = m_lines;
  // Subtracting from held only after spliceAt is known to fit keeps the unsigned arithmetic from
  // wrapping. With 10 lines held, removing 2 and inserting 3 must leave 11.
  if (change.whole || change.spliceAt > held || change.removed > held - change.spliceAt ||
      held - change.removed + change.inserted != lines.size() ||
      (!change.changed.empty() && change.changed.back() >= lines.size()))
    return reset(lines);
  replaceLines(lines, change);
  return total();
}

ResultAggregates RunningAggregates::total() {
  RationalBall sum;
  int count = 0;
  for (Block& block : m_blocks) {
    if (block.stale) {
      block.sum = RationalBall();
      block.count = 0;
      // Short decimals are summed per count of decimals in 128 bits (a block's 512 mantissas of
      // 18 digits stay far inside), and only those sums become rationals.
      __int128 byDecimals[19] = {};
      for (const Share& share : block.shares) {
        if (const auto* plain = std::get_if<ShortDecimal>(&share)) {
          byDecimals[plain->decimals] += plain->mantissa;
        } else if (const auto* ball = std::get_if<std::shared_ptr<const RationalBall>>(&share)) {
          block.sum += **ball;
        } else {
          // A line that does not count skips the increment below.
          continue;
        }
        ++block.count;
      }
      for (int decimals = 0; decimals < 19; ++decimals)
        if (byDecimals[decimals] != 0) block.sum.mid += decimalSum(byDecimals[decimals], decimals);
      block.stale = false;
    }
    sum += block.sum;
    count += block.count;
  }
  return aggregatesOf(sum, count);
}

}  // namespace kiv
