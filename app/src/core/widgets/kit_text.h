#pragma once

#include <QString>

namespace kiv {

// The interface text for an English text. English only until the language controller exists;
// every text of the kit goes through here so that translating it is one change.
inline QString translatedKitText(const char* english) {
  return QString::fromUtf8(english);
}

}  // namespace kiv
