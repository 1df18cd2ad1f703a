#include "kiv/app/core/document/typing_rooms.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <utility>
#include <vector>

#include "kiv/codec/list_room.h"

namespace kiv {

// What the maker thread hands over: the rooms made, and how many it still makes.
struct TypingRooms::Made {
  std::mutex mutex;
  std::vector<QString> rooms;
  size_t coming = 0;
};

qsizetype typingRoomSize(qsizetype size) {
  const auto spare = wire::list_spare_room(static_cast<size_t>(size));
  const auto step = static_cast<qsizetype>(std::bit_floor(std::max<size_t>(spare, 1024)));
  const qsizetype room = size + static_cast<qsizetype>(spare);
  return (room + step - 1) / step * step;
}

QString typingRoomOf(const QString& text) {
  QString room;
  room.reserve(typingRoomSize(text.size()));
  room.append(QStringView(text));
  return room;
}

TypingRooms::~TypingRooms() {
  if (m_maker.joinable()) m_maker.join();
}

void TypingRooms::makeInBackground(const QString& text) {
  clear();
  if (m_maker.joinable()) m_maker.join();
  m_made = std::make_shared<Made>();
  m_made->coming = kRooms;
  // The thread holds its own share of the text and of what it hands over: the text is never
  // changed in place while shared, and the rooms outlive a controller that is gone.
  m_maker = std::thread([made = m_made, text] {
    for (size_t i = 0; i < kRooms; ++i) {
      QString room = typingRoomOf(text);
      const std::lock_guard<std::mutex> lock(made->mutex);
      made->rooms.push_back(std::move(room));
      --made->coming;
    }
  });
}

void TypingRooms::makeOne(const QString& text) {
  if (!m_made) m_made = std::make_shared<Made>();
  QString room = typingRoomOf(text);
  const std::lock_guard<std::mutex> lock(m_made->mutex);
  m_made->rooms.push_back(std::move(room));
}

QString TypingRooms::take(qsizetype size) {
  if (!m_made) return {};
  const std::lock_guard<std::mutex> lock(m_made->mutex);
  std::vector<QString>& rooms = m_made->rooms;
  const auto fits =
      std::find_if(rooms.begin(), rooms.end(), [size](const QString& room) { return room.capacity() >= size; });
  if (fits == rooms.end()) return {};
  QString room = std::move(*fits);
  rooms.erase(fits);
  return room;
}

size_t TypingRooms::count() const {
  if (!m_made) return 0;
  const std::lock_guard<std::mutex> lock(m_made->mutex);
  return m_made->rooms.size() + m_made->coming;
}

void TypingRooms::clear() {
  // A maker still running fills the list it was given, which no one reads any more.
  m_made.reset();
}

}  // namespace kiv
