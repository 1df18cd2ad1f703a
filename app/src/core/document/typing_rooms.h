#pragma once

#include <QString>
#include <cstddef>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "kiv/app/core/model/text_change.h"

namespace kiv {

// The room a text of `size` characters is written into: a small share more, rounded up to a step
// of about that share, so that the texts typing makes one after another (a few characters more or
// less each) ask the allocator for the same room, and each one freed is taken by the next. Rooms
// of nearly the same size would leave every freed one a little too small for the next, and the
// heap would grow by a text every few keys.
qsizetype typingRoomSize(qsizetype size);

// Copies of a long text, each in a room with its pages written, made off the interface thread
// while the sheet opens: the keys typed before its first answer are written into them in place
// instead of copying the whole text into fresh memory.
class TypingRooms {
 public:
  // The copies a key needs while the text before it is still held elsewhere: the key and the one
  // after it each find the text before them shared.
  static constexpr size_t kRooms = 2;

  TypingRooms() = default;
  // Waits for the copies being made.
  ~TypingRooms();
  TypingRooms(const TypingRooms&) = delete;
  TypingRooms& operator=(const TypingRooms&) = delete;

  // Starts making kRooms copies of `text` off the interface thread (the text is only read there).
  void makeInBackground(const QString& text);
  // A copy made and not yet taken (a null text when none is ready).
  QString takeReady();
  // Copies still being made.
  size_t coming() const;
  // Lets go of every copy (those being made are dropped when done).
  void clear();

 private:
  struct Made;
  std::shared_ptr<Made> m_made;
  std::thread m_maker;
};

// Earlier texts of the editor kept to write the next text into in place: each is the text as it
// was some edits ago, and once no one else holds it, those edits and the new one are made in it,
// costing what they change instead of a copy of the whole text.
class SpareTexts {
 public:
  // The texts kept: the text before the newest key and one more (a copy made ready, or the one
  // before it); each one the editor alone holds is a text's worth of memory.
  static constexpr size_t kMost = 2;
  // A text further behind than this costs more to bring up to date than a copy.
  static constexpr size_t kMostBehind = 4;

  size_t size() const { return m_spares.size(); }
  void clear() { m_spares.clear(); }
  // Whether a kept text is held by no one else, to be written into by the next edit.
  bool anyFree() const;
  // Keeps `text`, which `behind` (in order) would turn into the editor's text.
  void add(QString text, std::vector<TextChange> behind = {});
  // A text no one else holds brought up to date with `current` (its size `currentSize`), with room
  // for `size` characters; none when every one is held elsewhere.
  std::optional<QString> takeUpToDate(qsizetype currentSize, qsizetype size);
  // The editor's text `before` gave way to the text `edit` makes of it: it is kept, one edit behind,
  // and every other falls one edit further behind.
  void edited(const QString& before, const TextChange& edit);

 private:
  struct Spare {
    QString text;
    std::vector<TextChange> behind;
  };
  std::vector<Spare> m_spares;  // the nearest first
};

// A copy of `text` in a room of typingRoomSize, every page of it written.
QString typingRoomOf(const QString& text);

}  // namespace kiv
