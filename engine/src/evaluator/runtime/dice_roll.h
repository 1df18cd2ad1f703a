#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "kiv/engine/model/roll_state.h"

namespace kiv {

// Which faces of a roll count. Drop-lowest wins over keep-highest when both are given; keeping the
// lowest face alone is how a disadvantage roll chooses.
struct DiceSelection {
  std::optional<uint64_t> drop_lowest;
  std::optional<uint64_t> keep_highest;
  bool keep_lowest_one = false;
};

// The record of a roll whose faces are known: kept and dropped faces in rolling order, the total
// of the kept faces, the critical and fumble flags and the label ("d20", "4d6"). At least one face
// is always kept. `faces` must not be empty.
RollState settle_roll(std::vector<uint32_t> faces, uint32_t sides, const DiceSelection& selection);

// The record of a line's dice: none without a roll, the roll itself for one dice term, and for
// several ("2d6 + d4", "d6 - d6") one record of them all: the labels joined with " + ", or " - "
// before a term that is subtracted (`subtracted`, one flag per term, false where missing), every
// face in rolling order, the kept and dropped faces of every term, the terms' totals added or
// subtracted as the terms are, the count of all dice and the largest number of faces; critical
// when every face shows its own die's highest face, a fumble when every face is 1.
std::optional<RollState> line_roll_record(const std::vector<RollState>& terms,
                                          const std::vector<bool>& subtracted = {});

// The number of dice and of faces a node asks for, from the numeric views of its count and sides:
// rounded half away from zero and clamped to 1..100 dice and 1..100000 faces; NaN gives 1.
uint32_t dice_count_from(double count);
uint32_t dice_sides_from(double sides);

}  // namespace kiv
