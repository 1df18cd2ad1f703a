#pragma once

#include <gmpxx.h>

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

// One element of a float matrix as matrix_to_text writes it: past 2^53 in scientific notation, as a
// float matrix holds no exact entries; cut to the places, marked as a float result is.
std::string float_element_text(double x, const EngineConfig& config);

// The same for exact elements, each written as format_exact_number writes it ("[1/2, 3]").
std::string exact_matrix_to_text(size_t cols, std::span<const mpq_class> data, const EngineConfig& config);

}  // namespace kiv
