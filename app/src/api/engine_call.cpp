/*
 * Builds argument messages in memory of the engine's allocator and turns result messages into a
 * decoded payload or an EngineError. ArgumentBuffer obtains, grows and, unless released, frees its
 * memory through entries of the binding, and reports trouble by throwing. On the way back
 * readResultMessage reads the status byte, lets failureOfStatus judge it and runs the decoder on
 * success, with failures returned as values.
 */
#include "kiv/app/api/engine_call.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "kiv/app/api/message_read_once.h"
#include "kiv/codec/records.h"
#include "kiv/codec/wire_error.h"

namespace kiv {
namespace {

constexpr int32_t kFirstCapacity = 8;

QString rawBytes(std::span<const uint8_t> bytes) {
  QStringList listed;
  for (uint8_t byte : bytes) listed << QString::number(byte);
  return QLatin1Char('[') + listed.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString fromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

ArgumentBuffer::ArgumentBuffer(EngineBinding& binding) : m_binding(binding) {
  auto bufferNew = binding.requiredEntry<KivBufferNewFn>("engine_buffer_new");
  m_data = bufferNew(kFirstCapacity);
  if (!m_data) throw std::runtime_error("the engine gave no argument buffer");
  m_capacity = kFirstCapacity;
}

ArgumentBuffer::~ArgumentBuffer() {
  // A buffer that never reached the engine goes back to it here.
  if (!m_data) return;
  // Uses entry and not requiredEntry, since an exception leaving a destructor would end the
  // process. The engine is told the capacity, not the length, so m_capacity must match the block
  // last obtained.
  EngineResult<KivBufferFreeFn> bufferFree = m_binding.entry<KivBufferFreeFn>("engine_buffer_free");
  if (bufferFree) bufferFree.value()(m_data, m_capacity);
}

void ArgumentBuffer::append(std::span<const uint8_t> bytes) {
  // Added in 64 bits so that the sum cannot wrap before it is compared with the 32-bit limit.
  const int64_t end = static_cast<int64_t>(m_length) + static_cast<int64_t>(bytes.size());
  if (end > std::numeric_limits<int32_t>::max()) throw std::runtime_error("argument message too long");
  // Exactly filling the buffer also makes it grow: with capacity 8 and length 5, 3 more bytes give
  // end 8 and a capacity of 16. A first argument of 20 bytes gives max(20, 16) = 20.
  if (end >= m_capacity) {
    const int64_t grown = std::min<int64_t>(std::max<int64_t>(end, 2 * int64_t{m_capacity}),
                                            std::numeric_limits<int32_t>::max());
    auto bufferResize = m_binding.requiredEntry<KivBufferResizeFn>("engine_buffer_resize");
    uint8_t* moved = bufferResize(m_data, m_capacity, static_cast<int32_t>(grown));
    // The members still hold the old block and its size at this point, so the destructor has a
    // matching pair to free after the throw.
    if (!moved) throw std::runtime_error("the engine could not grow the argument buffer");
    m_data = moved;
    m_capacity = static_cast<int32_t>(grown);
  }
  // An empty span may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (!bytes.empty()) std::memcpy(m_data + m_length, bytes.data(), bytes.size());
  m_length = static_cast<int32_t>(end);
}

int64_t EngineTransport::send(wire::CallId id, const ArgumentWriter& writeArguments, QObject*,
                              MessageReader readMessage, FailureHandler onFailure) {
  std::function<void()> answer;
  // The reader's answer is kept and run after exchange has returned, when the message is already
  // released, so it must own what it decoded. The lambda reports no failure of its own; what
  // exchange returns here concerns the sending or the transport.
  std::optional<EngineError> failure =
      exchange(id, writeArguments, [&readMessage, &answer](std::span<const uint8_t> message) {
        answer = readMessage(message);
        return std::optional<EngineError>();
      });
  if (answer) answer();
  if (failure) onFailure(*failure);
  return 0;
}

std::optional<EngineError> failureOfStatus(uint8_t status, wire::WireReader& reader, bool hasErrorText,
                                           std::span<const uint8_t> wholeMessage) {
  using Status = wire::ResultStatus;
  using Kind = EngineError::Kind;
  // A byte without a matching case leaves the switch and becomes UnsupportedStatus with its number
  // in the text. Panic reads its text whatever hasErrorText says.
  switch (static_cast<Status>(status)) {
    case Status::Success: return std::nullopt;
    case Status::Error:
      if (hasErrorText) return EngineError{Kind::ActivityError, fromUtf8(reader.text())};
      return EngineError{Kind::ErrorWithoutDecoder,
                         QStringLiteral("The engine answered an error to a call without an error decoder: ") +
                             rawBytes(wholeMessage)};
    case Status::StreamClosed:
      return EngineError{Kind::StreamClosed, QStringLiteral("The engine's stream is closed")};
    case Status::Panic: return EngineError{Kind::EnginePanic, fromUtf8(reader.text())};
  }
  return EngineError{Kind::UnsupportedStatus, QStringLiteral("Unsupported message (action=") +
                                                  QString::number(status) + QLatin1Char(')')};
}

std::optional<EngineError> readResultMessage(std::span<const uint8_t> message,
                                             const std::function<void(wire::WireReader&)>& decodeSuccess,
                                             bool hasErrorText) {
  // Covers the status byte, the error text and the payload, so a WireError from any of them
  // becomes a Decoding failure. Other exceptions pass through to the caller.
  try {
    wire::WireReader reader(message.data(), message.size());
    reader.release_passed(MessageReadOnce::passedPages(message));
    const uint8_t status = reader.u8();
    if (std::optional<EngineError> failure = failureOfStatus(status, reader, hasErrorText, message))
      return failure;
    decodeSuccess(reader);
    return std::nullopt;
  } catch (const wire::WireError& error) {
    return EngineError{EngineError::Kind::Decoding, QString::fromUtf8(error.what())};
  }
}

}  // namespace kiv
