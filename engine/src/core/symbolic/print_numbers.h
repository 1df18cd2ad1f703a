#pragma once

#include <gmpxx.h>

#include <optional>
#include <string>

namespace kiv {

// The texts of numbers shared by the symbolic printers.

// A whole double below 1e15 in magnitude as a signed integer ("-3", "0" for both zeros).
std::optional<std::string> whole_float_text(double x);

// "n" for a whole rational, else "n/d" with the sign on the numerator.
std::string rational_text(const mpq_class& q);

// The shortest digits that read back as the same double, written without an exponent
// ("0.1", "100000000000000000000"); "inf", "-inf", "NaN".
std::string plain_float_text(double x);

}  // namespace kiv
