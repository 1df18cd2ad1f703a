#pragma once

#include <QByteArray>
#include <cstdint>
#include <span>

#include "kiv/codec/page_release.h"

namespace kiv {

// A message that its one holder reads once, front to back, on this thread while the scope lasts.
// A sheet's answer runs to tens of megabytes and the records decoded from it take as much again,
// so the reader gives back the pages it has passed as it goes rather than when the message is
// freed. A message whose bytes are shared with another holder is read as it is.
class MessageReadOnce {
 public:
  explicit MessageReadOnce(const QByteArray& message);
  ~MessageReadOnce();
  MessageReadOnce(const MessageReadOnce&) = delete;
  MessageReadOnce& operator=(const MessageReadOnce&) = delete;

  // Where the pages passed in reading `bytes` go, when they are those of the message read once on
  // this thread; none otherwise.
  static wire::PassedPages* passedPages(std::span<const uint8_t> bytes);

 private:
  const uint8_t* m_begin = nullptr;
  size_t m_size = 0;
  wire::PassedPages m_passed;
  MessageReadOnce* m_outer;
};

}  // namespace kiv
