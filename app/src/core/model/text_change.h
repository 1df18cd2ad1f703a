#pragma once

#include <QList>
#include <QString>

#include "kiv/app/core/util/common_ends.h"
#include "kiv/app/core/util/json.h"

namespace kiv {

// One change of a text: `removed` UTF-16 code units from `start` replaced by `inserted`. An undo
// step is kept as such a change rather than as a copy of the whole text, so a large sheet keeps
// many steps in little room.
struct TextChange {
  int start = 0;
  int removed = 0;
  QString inserted;

  bool changesNothing() const { return removed == 0 && inserted.isEmpty(); }

  // The text with this change made; a change that does not fit the text is cut to fit it.
  QString appliedTo(const QString& text) const;
  // The same, written into `room`'s memory when it has enough (its text is dropped).
  QString appliedInto(QString room, const QString& text) const;
  // The change that turns `from` into `to`: what they share at their start and end is kept.
  // `known`: what they are known to share, which is not compared again.
  static TextChange between(const QString& from, const QString& to, KnownEnds known = {});
  // The change that takes the result of this one, made to `before`, back to `before`.
  TextChange undoneFrom(const QString& before) const;
  // This change, made to `before`, given again for the text that `change` turns `before` into: the
  // result stays the same.
  TextChange rebased(const QString& before, const TextChange& change, const QString& after) const;

  // {"at": start, "remove": removed, "insert": inserted}; nothing read when the object differs.
  Json toJson() const;
  static std::optional<TextChange> fromJson(const Json& object);

  friend bool operator==(const TextChange&, const TextChange&) = default;
};

size_t qHash(const TextChange& edit, size_t seed = 0);

}  // namespace kiv
