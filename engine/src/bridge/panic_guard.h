#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace kiv {

// Stands for a panic whose payload carries no text.
inline constexpr std::string_view kOpaquePanicText = "opaque panic";

// Runs one call's wire routine and returns its result message. Anything thrown out of it becomes
// the panic message: status 3, the exception's text (kOpaquePanicText for one that has none) and,
// directly behind it, the stack trace recorded on this thread for it, when there is one.
std::vector<uint8_t> run_guarded(const std::function<std::vector<uint8_t>()>& routine);

}  // namespace kiv
