/*
 * Keeps a per-thread stack of reading scopes, linked through m_outer, so a decoder can find the
 * innermost one from its bytes alone.
 */
#include "kiv/app/api/message_read_once.h"

namespace kiv {
namespace {

thread_local MessageReadOnce* t_readOnce = nullptr;

const uint8_t* bytesOf(const QByteArray& message) {
  return reinterpret_cast<const uint8_t*>(message.constData());
}

}  // namespace

MessageReadOnce::MessageReadOnce(const QByteArray& message)
    : m_passed(bytesOf(message)), m_outer(t_readOnce) {
  // For a shared message m_begin stays null, so passedPages finds nothing and the other holder's
  // bytes stay intact.
  if (message.isDetached()) {
    m_begin = bytesOf(message);
    m_size = static_cast<size_t>(message.size());
  }
  t_readOnce = this;
}

MessageReadOnce::~MessageReadOnce() {
  t_readOnce = m_outer;
}

wire::PassedPages* MessageReadOnce::passedPages(std::span<const uint8_t> bytes) {
  MessageReadOnce* const once = t_readOnce;
  if (!once || !once->m_begin || bytes.data() != once->m_begin || bytes.size() != once->m_size)
    return nullptr;
  return &once->m_passed;
}

}  // namespace kiv
