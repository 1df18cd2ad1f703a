#include "kiv/app/core/document/typing_rooms.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <optional>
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
  // The thread holds its own share of the text and of what it hands over: a shared text is never
  // changed in place, and the copies outlive a controller that is gone.
  m_maker = std::thread([made = m_made, text] {
    for (size_t i = 0; i < kRooms; ++i) {
      QString room = typingRoomOf(text);
      const std::lock_guard<std::mutex> lock(made->mutex);
      made->rooms.push_back(std::move(room));
      --made->coming;
    }
  });
}

QString TypingRooms::takeReady() {
  if (!m_made) return {};
  const std::lock_guard<std::mutex> lock(m_made->mutex);
  if (m_made->rooms.empty()) return {};
  QString room = std::move(m_made->rooms.back());
  m_made->rooms.pop_back();
  return room;
}

size_t TypingRooms::coming() const {
  if (!m_made) return 0;
  const std::lock_guard<std::mutex> lock(m_made->mutex);
  return m_made->coming;
}

void TypingRooms::clear() {
  // A maker still running fills the list it was given, which no one reads any more.
  m_made.reset();
}

void SpareTexts::add(QString text, std::vector<TextChange> behind) {
  if (behind.size() > kMostBehind) return;
  m_spares.push_back({std::move(text), std::move(behind)});
  std::stable_sort(m_spares.begin(), m_spares.end(),
                   [](const Spare& a, const Spare& b) { return a.behind.size() < b.behind.size(); });
  if (m_spares.size() > kMost) m_spares.resize(kMost);
}

bool SpareTexts::anyFree() const {
  return std::any_of(m_spares.begin(), m_spares.end(),
                     [](const Spare& spare) { return spare.text.isDetached(); });
}

std::optional<QString> SpareTexts::takeUpToDate(qsizetype currentSize, qsizetype size) {
  const auto free = std::find_if(m_spares.begin(), m_spares.end(),
                                 [](const Spare& spare) { return spare.text.isDetached(); });
  if (free == m_spares.end()) return std::nullopt;
  QString text = std::move(free->text);
  const std::vector<TextChange> behind = std::move(free->behind);
  m_spares.erase(free);
  // Grown by doubling, the texts would soon each hold room for a second sheet.
  qsizetype most = std::max({text.size(), currentSize, size});
  for (qsizetype at = text.size(); const TextChange& edit : behind) {
    at += edit.inserted.size() - edit.removed;
    most = std::max(most, at);
  }
  if (most > text.capacity()) text.reserve(typingRoomSize(most));
  for (const TextChange& edit : behind) text.replace(edit.start, edit.removed, edit.inserted);
  return text;
}

void SpareTexts::edited(const QString& before, const TextChange& edit) {
  for (Spare& spare : m_spares) spare.behind.push_back(edit);
  std::erase_if(m_spares, [](const Spare& spare) { return spare.behind.size() > kMostBehind; });
  add(before, {edit});
}

}  // namespace kiv
