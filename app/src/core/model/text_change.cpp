#include "kiv/app/core/model/text_change.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <limits>

#include "kiv/app/core/util/common_ends.h"

namespace kiv {
namespace {

// The common start and end of two texts, the end never reaching into the start.
struct SharedEnds {
  qsizetype start = 0;
  qsizetype end = 0;
};

SharedEnds sharedEnds(QStringView a, QStringView b, KnownEnds known = {}) {
  const qsizetype start = commonStart(a, b, known.start);
  return {start, commonEnd(a, b, std::min(a.size(), b.size()) - start, known.end)};
}

// A text of pieces laid end to end, compared and copied from without joining them first: a step
// rebased over a run of typing spans the stretch between its edits, which may be most of a long
// sheet, and joining it would copy that stretch once more on every key.
struct JoinedPieces {
  std::array<QStringView, 3> parts;

  qsizetype size() const {
    qsizetype size = 0;
    for (const QStringView part : parts) size += part.size();
    return size;
  }
  // The characters [from, from + count), as one text.
  QString sliced(qsizetype from, qsizetype count) const {
    QString text;
    text.reserve(count);
    for (const QStringView part : parts) {
      if (count <= 0) break;
      if (from >= part.size()) {
        from -= part.size();
        continue;
      }
      const qsizetype taken = std::min(part.size() - from, count);
      text.append(part.sliced(from, taken));
      count -= taken;
      from = 0;
    }
    return text;
  }
};

// The common start and end of a text and pieces, the end never reaching into the start.
SharedEnds sharedEnds(QStringView text, const JoinedPieces& pieces) {
  SharedEnds shared;
  for (const QStringView part : pieces.parts) {
    const qsizetype limit = std::min(part.size(), text.size() - shared.start);
    const qsizetype same = commonStart(text.sliced(shared.start, limit), part.first(limit));
    shared.start += same;
    if (same < part.size()) break;
  }
  const qsizetype most = std::min(text.size(), pieces.size()) - shared.start;
  for (auto part = pieces.parts.rbegin(); part != pieces.parts.rend(); ++part) {
    const qsizetype limit = std::min(part->size(), most - shared.end);
    const qsizetype same = commonEnd(text.first(text.size() - shared.end), *part, limit);
    shared.end += same;
    if (same < part->size()) break;
  }
  return shared;
}

int asInt(qsizetype value) {
  return static_cast<int>(std::clamp<qsizetype>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

QString TextChange::appliedTo(const QString& text) const {
  return appliedInto(QString(), text);
}

QString TextChange::appliedInto(QString room, const QString& text) const {
  const qsizetype from = std::clamp<qsizetype>(start, 0, text.size());
  const qsizetype count = std::clamp<qsizetype>(removed, 0, text.size() - from);
  room.resize(0);
  room.reserve(text.size() - count + inserted.size());
  room.append(QStringView(text).first(from)).append(inserted).append(QStringView(text).sliced(from + count));
  return room;
}

TextChange TextChange::between(const QString& from, const QString& to, KnownEnds known) {
  const SharedEnds shared = sharedEnds(from, to, known);
  return {asInt(shared.start), asInt(from.size() - shared.start - shared.end),
          to.sliced(shared.start, to.size() - shared.start - shared.end)};
}

TextChange TextChange::undoneFrom(const QString& before) const {
  const qsizetype from = std::clamp<qsizetype>(start, 0, before.size());
  const qsizetype count = std::clamp<qsizetype>(removed, 0, before.size() - from);
  return {asInt(from), asInt(inserted.size()), before.sliced(from, count)};
}

// Both changes lie within one stretch of `before`; outside it the three texts agree (shifted by
// what the changes add or take away), so the rebased change replaces that stretch of `after` with
// the same stretch of this change's result, less what the two share at their ends.
TextChange TextChange::rebased(const QString& before, const TextChange& change, const QString& after) const {
  if (change.changesNothing()) return *this;
  if (changesNothing()) return change.undoneFrom(before);
  const qsizetype ownStart = std::clamp<qsizetype>(start, 0, before.size());
  const qsizetype ownEnd = ownStart + std::clamp<qsizetype>(removed, 0, before.size() - ownStart);
  const qsizetype lo = std::min<qsizetype>(ownStart, change.start);
  const qsizetype hiBefore = std::max<qsizetype>(ownEnd, qsizetype{change.start} + change.removed);
  const qsizetype hiAfter = hiBefore + change.inserted.size() - change.removed;
  const JoinedPieces result{{QStringView(before).sliced(lo, ownStart - lo), QStringView(inserted),
                             QStringView(before).sliced(ownEnd, hiBefore - ownEnd)}};
  const QStringView replaced = QStringView(after).sliced(lo, hiAfter - lo);
  const SharedEnds shared = sharedEnds(replaced, result);
  return {asInt(lo + shared.start), asInt(replaced.size() - shared.start - shared.end),
          result.sliced(shared.start, result.size() - shared.start - shared.end)};
}

Json TextChange::toJson() const {
  Json json = Json::object();
  json["at"] = start;
  json["remove"] = removed;
  json["insert"] = jsonString(inserted);
  return json;
}

std::optional<TextChange> TextChange::fromJson(const Json& object) {
  if (!object.is_object()) return std::nullopt;
  const auto count = [&object](const char* key) -> std::optional<int> {
    const auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer()) return std::nullopt;
    const auto value = found->get<long long>();
    if (value < 0 || value > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(value);
  };
  const std::optional<int> at = count("at");
  const std::optional<int> remove = count("remove");
  const auto insert = object.find("insert");
  if (!at || !remove || insert == object.end() || !insert->is_string()) return std::nullopt;
  return TextChange{*at, *remove, toQString(*insert)};
}

size_t qHash(const TextChange& edit, size_t seed) {
  return qHashMulti(seed, edit.start, edit.removed, edit.inserted);
}

}  // namespace kiv
