#pragma once

#include <cstddef>
#include <span>
#include <string>

#include "kiv/engine/core/settings/engine_config.h"

namespace kiv {

// The display text of a matrix given by its shape and its elements in row order: elements written
// by format_number and joined by ", ", rows joined by "; ", all in brackets ("[1, 2; 3, 4]"). A
// matrix without rows, columns or elements is "[]".
std::string matrix_to_text(size_t rows, size_t cols, std::span<const double> data,
                           const EngineConfig& config);

}  // namespace kiv
