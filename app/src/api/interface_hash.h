#pragma once

#include <cstdint>

#include "kiv/codec/call_table.h"

namespace kiv {

// The interface hash this application was built with. It comes from the same call table as the
// engine's, so a library built from another description is refused at start-up.
inline constexpr uint32_t kAppInterfaceHash = wire::kInterfaceHash;

}  // namespace kiv
