#pragma once

#include <span>

#include "kiv/engine/core/units/unit_def.h"

namespace kiv {

// The fixed unit table, the ten categories one after another. Row order decides which row wins a key
// two rows share, and it is the order of the supported-units list.
std::span<const UnitDef> unit_table();

}  // namespace kiv
