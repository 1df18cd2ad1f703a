/*
 * Keeps the program's one FeatureWindows, built with its hooks empty.
 */
#include "kiv/app/core/services/feature_windows.h"

namespace kiv {

FeatureWindows& featureWindows() {
  static FeatureWindows windows;
  return windows;
}

}  // namespace kiv
