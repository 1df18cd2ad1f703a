/*
 * Copies the unit table into transfer records, one per row, so the list owns its texts and keeps
 * the table's order.
 */
#include "kiv/engine/core/units/unit_table.h"
#include "kiv/engine/core/units/units.h"

namespace kiv {

std::vector<wire::UnitInfoDto> collect_unit_infos() {
  std::vector<wire::UnitInfoDto> infos;
  infos.reserve(unit_table().size());
  for (const UnitDef& row : unit_table()) {
    infos.push_back(
        wire::UnitInfoDto{row.name, row.symbol, std::string(unit_category_word(row.category)), row.aliases});
  }
  return infos;
}

}  // namespace kiv
