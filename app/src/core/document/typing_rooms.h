#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <thread>

namespace kiv {

// The room a text of `size` characters is written into: a small share more, rounded up to a step
// of about that share, so that the texts typing makes one after another (a few characters more or
// less each) ask the allocator for the same room, and each one freed is taken by the next. Rooms
// of nearly the same size would leave every freed one a little too small for the next, and the
// heap would grow by a text every few keys.
qsizetype typingRoomSize(qsizetype size);

// Rooms, each with its pages written, that the edits of a long text are written into instead of
// fresh memory. A long sheet's rooms are made off the interface thread while it opens, so that the
// keys typed before its first answer cost what they change and not a copy of the whole text.
class TypingRooms {
 public:
  // The rooms a key needs while the text before it is still held elsewhere: the key and the one
  // after it each write a whole text.
  static constexpr size_t kRooms = 2;

  TypingRooms() = default;
  // Waits for the rooms being made.
  ~TypingRooms();
  TypingRooms(const TypingRooms&) = delete;
  TypingRooms& operator=(const TypingRooms&) = delete;

  // Starts making kRooms rooms for `text` off the interface thread (the text is only read there).
  void makeInBackground(const QString& text);
  // Makes one room for `text` now.
  void makeOne(const QString& text);
  // A room that holds `size` characters, when one is ready (a null text otherwise).
  QString take(qsizetype size);
  // Rooms held or being made.
  size_t count() const;
  // Lets go of every room (the ones being made are dropped when done).
  void clear();

 private:
  struct Made;
  std::shared_ptr<Made> m_made;
  std::thread m_maker;
};

// A copy of `text` in a room of typingRoomSize, every page of it written.
QString typingRoomOf(const QString& text);

}  // namespace kiv
