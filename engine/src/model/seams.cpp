/*
 * Builds one message from a feature name and delivers it as a returned error or a thrown
 * exception.
 */
#include "kiv/engine/model/seams.h"

namespace kiv {
namespace {

std::string unavailable_text(Seam seam) {
  return "Not available yet: " + std::string(seam.feature);
}

}  // namespace

EvalError not_available_yet(Seam seam) {
  return EvalError::message(unavailable_text(seam));
}

void feature_unavailable(Seam seam) {
  throw FeatureUnavailable(unavailable_text(seam));
}

}  // namespace kiv
