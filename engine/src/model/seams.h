#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "kiv/engine/model/eval_error.h"

// The engine's seams: each entry is a feature this engine does not have yet, with what replaces it.
// A line that needs one evaluates to the error "Not available yet: <feature>" (not_available_yet);
// an engine call that needs one answers the panic status with the same text (feature_unavailable).
// Nothing is faked. Building a feature deletes its entry here; for the declared ones the compiler
// then points at every place that used the stand-in. The list sits in the bottom layer so that
// every layer can name its seams.
namespace kiv {

struct Seam {
  std::string_view feature;  // as the message names it
};

namespace seams {

// No feature is missing at present.

}  // namespace seams

// The error of a line that needs a missing feature: "Not available yet: <feature>".
EvalError not_available_yet(Seam seam);

// An engine call whose state is missing: ends the call with the panic status and its text.
class FeatureUnavailable : public std::runtime_error {
 public:
  explicit FeatureUnavailable(const std::string& what) : std::runtime_error(what) {}
};

// Throws FeatureUnavailable("Not available yet: <feature>").
[[noreturn]] void feature_unavailable(Seam seam);

}  // namespace kiv
