#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "kiv/app/api/engine_binding.h"
#include "kiv/app/api/engine_error.h"
#include "kiv/codec/call_table.h"
#include "kiv/codec/wire_codec.h"

namespace kiv {

// An argument message being written straight into a buffer of the engine's allocator, which the
// call then hands over to the engine.
class ArgumentBuffer {
 public:
  // Throws std::runtime_error when the engine gives no buffer.
  explicit ArgumentBuffer(EngineBinding& binding);
  ~ArgumentBuffer();
  ArgumentBuffer(const ArgumentBuffer&) = delete;
  ArgumentBuffer& operator=(const ArgumentBuffer&) = delete;

  template <typename T>
  void write(const T& value) {
    wire::WireWriter encoded;
    wire::wire_write(encoded, value);
    append(encoded.bytes());
  }

  uint8_t* data() const { return m_data; }
  int32_t capacity() const { return m_capacity; }
  int32_t length() const { return m_length; }
  // The engine owns the buffer from now on.
  void release() { m_data = nullptr; }

 private:
  void append(std::span<const uint8_t> bytes);

  EngineBinding& m_binding;
  uint8_t* m_data = nullptr;
  int32_t m_capacity = 0;
  int32_t m_length = 0;
};

// What a result message's status byte says, read from `reader` positioned after it. None for
// success, with the reader left at the payload. Only the activity command has an error side.
std::optional<EngineError> failureOfStatus(uint8_t status, wire::WireReader& reader, bool hasErrorText,
                                           std::span<const uint8_t> wholeMessage);

// One synchronous engine call: encodes the arguments, calls the entry, reads the status and hands
// the payload to `decodeSuccess`, and always gives the result message back to the engine.
class EngineCaller {
 public:
  using ArgumentWriter = std::function<void(ArgumentBuffer&)>;
  using PayloadReader = std::function<void(wire::WireReader&)>;

  explicit EngineCaller(EngineBinding& binding) : m_binding(binding) {}

  template <typename T>
  EngineResult<T> call(wire::CallId id, const ArgumentWriter& writeArguments, bool hasErrorText = false) {
    std::optional<T> value;
    std::optional<EngineError> failure = run(
        id, writeArguments, [&value](wire::WireReader& reader) { value = wire::wire_read<T>(reader); },
        hasErrorText);
    if (failure) return unexpected(*failure);
    return std::move(*value);
  }

  // A call whose success carries no value.
  EngineStatus callForStatus(wire::CallId id, const ArgumentWriter& writeArguments);

 private:
  std::optional<EngineError> run(wire::CallId id, const ArgumentWriter& writeArguments,
                                 const PayloadReader& decodeSuccess, bool hasErrorText);
  std::optional<EngineError> readResult(KivSyncResult result, const PayloadReader& decodeSuccess,
                                        bool hasErrorText);

  EngineBinding& m_binding;
};

}  // namespace kiv
