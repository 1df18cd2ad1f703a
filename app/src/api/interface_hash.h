#pragma once

#include <cstdint>

#include "kiv/codec/call_table.h"

namespace kiv {

// The interface hash this application was built with. It is computed from the same call
// declarations as the engine's (kiv/codec/calls.h), so a library built from other declarations is
// refused at start-up.
inline constexpr uint32_t kAppInterfaceHash = wire::kInterfaceHash;

}  // namespace kiv
