/*
 * Turns faces that are already rolled into roll records. kept_faces marks the faces that count,
 * settle_roll splits and totals them by those marks, and line_roll_record merges the records of a
 * line's terms into one. The count and sides helpers bring a node's numbers into range; nothing
 * here draws a random number.
 */
#include "kiv/engine/evaluator/runtime/dice_roll.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "kiv/engine/core/display/value_display_parts.h"

namespace kiv {
namespace {

constexpr double kMaxDice = 100;
constexpr double kMaxSides = 100000;

// Marks, walking the faces in rolling order, the earliest faces that match the first `take` faces
// of the sorted copy: among equal faces the earliest rolled are the ones marked.
template <class Order>
std::vector<bool> mark_earliest(const std::vector<uint32_t>& faces, size_t take, Order order) {
  std::vector<uint32_t> sorted = faces;
  std::sort(sorted.begin(), sorted.end(), order);
  sorted.resize(take);
  std::vector<bool> marked(faces.size(), false);
  for (size_t i = 0; i < faces.size(); ++i) {
    auto found = std::find(sorted.begin(), sorted.end(), faces[i]);
    if (found == sorted.end()) continue;
    // Each match uses up its entry, so equal faces are marked no more often than they were taken:
    // for 3, 1, 1, 5 with the lowest one taken, sorted is {1} and only the first 1 is marked.
    sorted.erase(found);
    marked[i] = true;
  }
  return marked;
}

// True for each face that counts.
std::vector<bool> kept_faces(const std::vector<uint32_t>& faces, const DiceSelection& selection) {
  const size_t n = faces.size();
  if (selection.keep_lowest_one) return mark_earliest(faces, 1, std::less<uint32_t>());
  if (selection.drop_lowest) {
    // The cap at n - 1 leaves one face standing: dropping 5 of 3 dice drops 2.
    const size_t drop = static_cast<size_t>(std::min<uint64_t>(*selection.drop_lowest, n - 1));
    std::vector<bool> dropped = mark_earliest(faces, drop, std::less<uint32_t>());
    dropped.flip();
    return dropped;
  }
  if (selection.keep_highest) {
    const size_t keep = static_cast<size_t>(std::min<uint64_t>(*selection.keep_highest, n));
    return mark_earliest(faces, keep, std::greater<uint32_t>());
  }
  return std::vector<bool>(n, true);
}

uint32_t rounded_and_clamped(double x, double max) {
  // NaN has to be caught first: the clamp cannot bring it into range, and converting it to an
  // integer is undefined.
  if (std::isnan(x)) return 1;
  return static_cast<uint32_t>(std::clamp(std::round(x), 1.0, max));
}

}  // namespace

RollState settle_roll(std::vector<uint32_t> faces, uint32_t sides, const DiceSelection& selection) {
  RollState roll;
  roll.count = static_cast<uint32_t>(faces.size());
  roll.sides = sides;
  const std::vector<bool> keep = kept_faces(faces, selection);
  for (size_t i = 0; i < faces.size(); ++i) {
    if (keep[i]) {
      roll.kept.push_back(faces[i]);
      roll.total += static_cast<double>(faces[i]);
    } else {
      roll.dropped.push_back(faces[i]);
    }
  }
  // A lone die is flagged only from 20 faces up, so a 6 on a d6 is not critical. Several dice are
  // flagged at any size, and dropped faces are tested too.
  if (faces.size() == 1) {
    roll.critical = sides >= 20 && faces.front() == sides;
    roll.fumble = sides >= 20 && faces.front() == 1;
  } else {
    roll.critical = std::all_of(faces.begin(), faces.end(), [&](uint32_t f) { return f == sides; });
    roll.fumble = std::all_of(faces.begin(), faces.end(), [](uint32_t f) { return f == 1; });
  }
  const std::string sides_text = "d" + plain_decimal(sides);
  roll.expression =
      faces.size() == 1 ? sides_text : plain_decimal(static_cast<int64_t>(faces.size())) + sides_text;
  roll.rolls = std::move(faces);
  return roll;
}

std::optional<RollState> line_roll_record(const std::vector<RollState>& terms,
                                          const std::vector<bool>& subtracted) {
  if (terms.empty()) return std::nullopt;
  // A lone term keeps its own total and flags, whatever its subtracted flag says.
  if (terms.size() == 1) return terms.front();
  RollState line;
  line.critical = true;
  line.fumble = true;
  for (size_t i = 0; i < terms.size(); ++i) {
    const RollState& term = terms[i];
    const bool minus = i < subtracted.size() && subtracted[i];
    if (!line.expression.empty()) {
      line.expression += minus ? " - " : " + ";
    } else if (minus) {
      // A leading minus is written without spaces: a subtracted d6 showing 4 and then a d4 showing
      // 3 give "-d6 + d4" with total -1.
      line.expression += "-";
    }
    line.expression += term.expression;
    line.count += term.count;
    line.sides = std::max(line.sides, term.sides);
    line.rolls.insert(line.rolls.end(), term.rolls.begin(), term.rolls.end());
    line.kept.insert(line.kept.end(), term.kept.begin(), term.kept.end());
    line.dropped.insert(line.dropped.end(), term.dropped.begin(), term.dropped.end());
    line.total += minus ? -term.total : term.total;
    for (uint32_t face : term.rolls) {
      // Compared with the term's own sides, not the line's largest: 6 on a d6 with 4 on a d4 is
      // critical.
      line.critical = line.critical && face == term.sides;
      line.fumble = line.fumble && face == 1;
    }
  }
  return line;
}

uint32_t dice_count_from(double count) {
  return rounded_and_clamped(count, kMaxDice);
}

uint32_t dice_sides_from(double sides) {
  return rounded_and_clamped(sides, kMaxSides);
}

}  // namespace kiv
