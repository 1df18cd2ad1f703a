#include "kiv/app/features/settings/settings_tab_rows.h"

#include <numeric>

namespace kiv {
namespace {

// Whether the tabs [first, first + count) fit one row, each widened by extra.
bool tabRowFits(const std::vector<int>& naturals, size_t first, size_t count, int extra, int gap, int room) {
  if (count == 0) return true;
  long long width = static_cast<long long>(count - 1) * gap;
  for (size_t i = first; i < first + count; ++i) width += naturals[i] + extra;
  return width <= room;
}

// count tabs in rows rows, the first rows taking one more where they do not divide evenly.
std::vector<int> evenRowSizes(int count, int rows) {
  std::vector<int> sizes(static_cast<size_t>(rows), count / rows);
  for (int i = 0; i < count % rows; ++i) ++sizes[static_cast<size_t>(i)];
  return sizes;
}

bool rowsFit(const std::vector<int>& naturals, const std::vector<int>& sizes, int gap, int room) {
  size_t first = 0;
  for (const int size : sizes) {
    if (!tabRowFits(naturals, first, static_cast<size_t>(size), 0, gap, room)) return false;
    first += static_cast<size_t>(size);
  }
  return true;
}

}  // namespace

SettingsTabRows settingsTabRows(const std::vector<int>& naturals, int iconPart, int gap, int room) {
  const int count = static_cast<int>(naturals.size());
  if (count == 0) return {};
  if (tabRowFits(naturals, 0, naturals.size(), iconPart, gap, room)) return {true, {count}};
  for (int rows = 1; rows < count; ++rows) {
    std::vector<int> sizes = evenRowSizes(count, rows);
    if (rowsFit(naturals, sizes, gap, room)) return {false, std::move(sizes)};
  }
  return {false, std::vector<int>(static_cast<size_t>(count), 1)};
}

}  // namespace kiv
