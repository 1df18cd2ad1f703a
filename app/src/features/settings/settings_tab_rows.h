#pragma once

#include <vector>

namespace kiv {

// How the settings window's tab buttons share its tab bar: with their icons when every whole label
// and its icon fit in one row, else without icons in one row when the labels fit, else in the
// fewest rows of near equal counts (the first rows taking one more) in which every label fits
// whole. Only a label wider than the whole bar is cut, alone on its row.
struct SettingsTabRows {
  bool icons = false;
  std::vector<int> rowSizes;  // how many tabs each row holds, in tab order

  bool operator==(const SettingsTabRows&) const = default;
};

// naturals: each tab's width with its whole label and its frame, without the icon; iconPart: what
// an icon adds; gap: the space between two tabs of a row; room: the width of a row.
SettingsTabRows settingsTabRows(const std::vector<int>& naturals, int iconPart, int gap, int room);

}  // namespace kiv
