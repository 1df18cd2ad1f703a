#pragma once

#include <QList>

#include "kiv/app/core/functions/saved_function.h"

namespace kiv {

// The library's built-in examples: thirty-five functions and constants, new records on every call.
class DefaultFunctions {
 public:
  DefaultFunctions() = delete;
  static QList<SavedFunction> all();
  // When every built-in was made: 1 January 2026, local time.
  static const QDateTime& epoch();
};

}  // namespace kiv
