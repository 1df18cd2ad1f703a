#pragma once

#include <QString>

#include "kiv/app/seams.h"

namespace kiv {

// The interface text for an English text; every text of the kit goes through here.
inline QString translatedKitText(const char* english) {
  return englishText(english);
}

}  // namespace kiv
