#pragma once

#include <QString>
#include <variant>

#include "kiv/app/core/util/expected.h"

namespace kiv {

// Why the engine could not be started or a call gave no value. The texts are for developers: the
// callers decide what, if anything, the user sees.
struct EngineError {
  enum class Kind {
    TwiceInitialised,     // the binding was asked to start a second time
    LoadFailed,           // the library file could not be opened
    MissingExport,        // an entry is not exported by the library
    InterfaceMismatch,    // the library was built from another interface description
    NotInitialised,       // a call before the engine was loaded
    CallAborted,          // the call could not be made on this side ("ENGINE_CALL_ABORT ...")
    EnginePanic,          // status 3: the engine's panic text
    ActivityError,        // status 1 of the activity command: the engine's own text
    ErrorWithoutDecoder,  // status 1 of a call that has no error side
    StreamClosed,         // status 2
    UnsupportedStatus,    // a status byte outside 0..3
    Decoding,             // the result bytes could not be read
  };

  Kind kind;
  QString message;
};

template <typename T>
using EngineResult = Expected<T, EngineError>;

// The result of a call that answers nothing but success.
using EngineStatus = EngineResult<std::monostate>;

inline Unexpected<EngineError> engineFailure(EngineError::Kind kind, QString message) {
  return unexpected(EngineError{kind, std::move(message)});
}

}  // namespace kiv
