#pragma once

#include <stdexcept>
#include <string>

namespace kiv {

// A broken invariant inside the engine. It ends the current engine call; the bridge's call entry
// catches it and answers with the panic status and this text. Never thrown for bad user input:
// that is an EvalError.
class EnginePanic : public std::runtime_error {
 public:
  explicit EnginePanic(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace kiv
