#pragma once

#include <QString>
#include <QStringView>
#include <cstdint>
#include <string>

#include "kiv/app/core/util/common_ends.h"

namespace kiv {

// A place in a text whose offset in the text's UTF-8 form is known: offsets of places near it are
// counted from it, so that an edit costs what lies between it and the last one, not the text
// before it.
struct Utf8Anchor {
  qsizetype units = 0;  // UTF-16 code units
  uint64_t bytes = 0;   // bytes of UTF-8
};

// An edit of a text as the engine's splice call takes it: the bytes [start, start + removed) of the
// text's UTF-8 form give way to `inserted`. `after`: an anchor in the edited text.
struct WireSplice {
  uint64_t start = 0;
  uint64_t removed = 0;
  std::string inserted;
  Utf8Anchor after;
};

// An earlier text told by a later one, `now`: now's first `start` units, then `middle`, then now's
// last `end` units.
struct EarlierText {
  qsizetype start = 0;
  QString middle;
  qsizetype end = 0;
  qsizetype size() const { return start + middle.size() + end; }
  // The stretch of `now` that stands where the middle stood.
  QStringView middleOf(const QString& now) const {
    return QStringView(now).sliced(start, now.size() - start - end);
  }
};

// The place `units` of `text` (clamped to it), its bytes counted from `anchor`, a place in `text`
// (its start when it lies beyond it): the stretch between the two, not the text before it.
Utf8Anchor anchorAt(const QString& text, const Utf8Anchor& anchor, qsizetype units);

// The edit that turns `before` into `after`: the stretch between their longest common start and
// end, never cutting a surrogate pair. `anchor` is a place in `before` (the start when it lies
// beyond it). The same text shared by both costs nothing; so does what they are `known` to share.
WireSplice wireSplice(const QString& before, const Utf8Anchor& anchor, const QString& after,
                      KnownEnds known = {});
// The same for a `before` told by `after`: only its middle is compared, and only the stretch
// between the anchor and the edit is counted.
WireSplice wireSplice(const EarlierText& before, const Utf8Anchor& anchor, const QString& after);

}  // namespace kiv
