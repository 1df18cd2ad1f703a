#include "kiv/engine/core/matrix/matrix_text.h"

#include <cmath>

#include "kiv/engine/core/math/number_format.h"
#include "kiv/engine/core/math/number_format_parts.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/engine_panic.h"

namespace kiv {
// An element past 2^53, whose whole digits would look exact, is written in scientific notation.
std::string float_element_text(double x, const EngineConfig& config) {
  if (std::isfinite(x) && std::fabs(x) >= kShortestDigitsLimit) return format_scientific(x, config);
  return format_float_result(x, config);
}

std::string matrix_to_text(size_t rows, size_t cols, std::span<const double> data,
                           const EngineConfig& config) {
  if (rows == 0 || cols == 0 || data.empty()) return "[]";
  if (data.size() / cols != rows || data.size() % cols != 0) {
    throw EnginePanic("matrix shape does not match its element count");
  }
  std::string text = "[";
  for (size_t i = 0; i < data.size(); ++i) {
    // A superseded evaluation stops writing a large matrix: its records, this text with them, are
    // dropped unread.
    if (i % 4096 == 4095 && evaluation_cancelled()) break;
    if (i > 0) text += (i % cols == 0) ? "; " : ", ";
    text += float_element_text(data[i], config);
  }
  text += ']';
  return text;
}

std::string exact_matrix_to_text(size_t cols, std::span<const mpq_class> data, const EngineConfig& config) {
  if (cols == 0 || data.empty()) return "[]";
  std::string text = "[";
  for (size_t i = 0; i < data.size(); ++i) {
    if (i % 1024 == 1023 && evaluation_cancelled()) break;
    if (i > 0) text += (i % cols == 0) ? "; " : ", ";
    text += format_exact_number(data[i], config);
  }
  text += ']';
  return text;
}

}  // namespace kiv
