#pragma once

#include <stdexcept>
#include <string>

namespace kiv::wire {

// A message that cannot be read or written: too short, a negative count, a text that is not UTF-8,
// an index outside an enumeration, bytes left over. The engine answers it with the panic status;
// the application reports it to the caller of the call.
class WireError : public std::runtime_error {
 public:
  explicit WireError(const std::string& what) : std::runtime_error(what) {}
};

}  // namespace kiv::wire
