#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "kiv/app/api/engine_binding.h"
#include "kiv/app/api/engine_error.h"
#include "kiv/codec/call_table.h"
#include "kiv/codec/wire_codec.h"

class QObject;

namespace kiv {

// Where an argument message is written, one argument after the other.
class ArgumentSink {
 public:
  virtual ~ArgumentSink() = default;

  template <typename T>
  void write(const T& value) {
    wire::WireWriter encoded;
    wire::wire_write(encoded, value);
    append(encoded.bytes());
  }

 protected:
  virtual void append(std::span<const uint8_t> bytes) = 0;
};

// An argument message being written straight into a buffer of the engine's allocator, which the
// call then hands over to the engine. It grows, before each argument that would reach its end, to
// the larger of the need and twice its capacity.
class ArgumentBuffer final : public ArgumentSink {
 public:
  // Throws std::runtime_error when the engine gives no buffer.
  explicit ArgumentBuffer(EngineBinding& binding);
  ~ArgumentBuffer() override;
  ArgumentBuffer(const ArgumentBuffer&) = delete;
  ArgumentBuffer& operator=(const ArgumentBuffer&) = delete;

  uint8_t* data() const { return m_data; }
  int32_t capacity() const { return m_capacity; }
  int32_t length() const { return m_length; }
  // The engine owns the buffer from now on.
  void release() { m_data = nullptr; }

 protected:
  void append(std::span<const uint8_t> bytes) override;

 private:
  EngineBinding& m_binding;
  uint8_t* m_data = nullptr;
  int32_t m_capacity = 0;
  int32_t m_length = 0;
};

// The bytes of one call: what the engine library does, or a stand-in in tests.
class EngineTransport {
 public:
  using ArgumentWriter = std::function<void(ArgumentSink&)>;
  // Reads a whole result message, status byte first; the failure it finds, if any.
  using ResultReader = std::function<std::optional<EngineError>(std::span<const uint8_t> message)>;
  // Reads the whole result message of a call sent without waiting, on whatever thread it arrives,
  // and answers what to do with what it read on the receiver's thread: a long answer is decoded
  // away from the interface thread.
  using MessageReader = std::function<std::function<void()>(std::span<const uint8_t> message)>;
  using FailureHandler = std::function<void(const EngineError& failure)>;

  virtual ~EngineTransport() = default;

  // Sends call `id` with the arguments `writeArguments` writes, hands the result message to
  // `readResult` and then releases it. A failure to send comes back without reading anything.
  virtual std::optional<EngineError> exchange(wire::CallId id, const ArgumentWriter& writeArguments,
                                              const ResultReader& readResult) = 0;

  // Sends call `id` without waiting for it: its result message goes to `readMessage` later, and
  // what that answers runs on `receiver`'s thread, only while the receiver lives, unless the
  // request is abandoned first; a failure to send goes to `onFailure`, possibly before this
  // returns. Answers the request's ticket. This default makes the call synchronously through
  // exchange and answers before returning, as a stand-in engine does.
  virtual int64_t send(wire::CallId id, const ArgumentWriter& writeArguments, QObject* receiver,
                       MessageReader readMessage, FailureHandler onFailure);

  // Drops the answer of a request that has not answered yet; the engine learns of it from the
  // newer request of the same scope that supersedes it.
  virtual void abandon(int64_t ticket) { (void)ticket; }
};

// What a result message's status byte says, read from `reader` positioned after it. None for
// success, with the reader left at the payload. Only a call with an error side reads its text.
std::optional<EngineError> failureOfStatus(uint8_t status, wire::WireReader& reader, bool hasErrorText,
                                           std::span<const uint8_t> wholeMessage);

// Reads a result message: its status, then on success the payload through `decodeSuccess`. Bytes
// after the payload are ignored.
std::optional<EngineError> readResultMessage(std::span<const uint8_t> message,
                                             const std::function<void(wire::WireReader&)>& decodeSuccess,
                                             bool hasErrorText);

}  // namespace kiv
