#include "kiv/app/core/document/wire_splice.h"

#include <algorithm>

#include "kiv/app/core/util/common_ends.h"

namespace kiv {
namespace {

// Bytes of the UTF-8 form, as the whole text's conversion gives them for this stretch (its ends
// cut no surrogate pair).
// Counted, not converted: the stretch from the anchor may be a megabyte line.
uint64_t utf8Size(QStringView stretch) {
  uint64_t bytes = 0;
  const qsizetype size = stretch.size();
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t c = stretch[i].unicode();
    if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else if (QChar::isHighSurrogate(c) && i + 1 < size && QChar::isLowSurrogate(stretch[i + 1].unicode())) {
      bytes += 4;
      ++i;
    } else if (QChar::isSurrogate(c)) {
      bytes += 1;  // a lone surrogate is written as '?', as toUtf8 writes it
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

}  // namespace

Utf8Anchor anchorAt(const QString& text, const Utf8Anchor& anchor, qsizetype units) {
  const Utf8Anchor from = anchor.units <= text.size() ? anchor : Utf8Anchor{};
  units = std::clamp<qsizetype>(units, 0, text.size());
  const QStringView view(text);
  return {units, units >= from.units ? from.bytes + utf8Size(view.sliced(from.units, units - from.units))
                                     : from.bytes - utf8Size(view.sliced(units, from.units - units))};
}

WireSplice wireSplice(const QString& before, const Utf8Anchor& anchor, const QString& after,
                      KnownEnds known) {
  const Utf8Anchor from = anchor.units <= before.size() ? anchor : Utf8Anchor{};
  // The same text (often shared, then not even compared) is an empty edit at the anchor.
  const auto unchanged = [&from] {
    return WireSplice{.start = from.bytes, .removed = 0, .inserted = {}, .after = from};
  };
  if (before.constData() == after.constData() && before.size() == after.size()) return unchanged();
  const QStringView old(before);
  const QStringView now(after);
  qsizetype start = commonStart(old, now, known.start);
  if (start == old.size() && start == now.size()) return unchanged();
  WireSplice splice;
  if (start > 0 && old[start - 1].isHighSurrogate()) --start;
  qsizetype end = commonEnd(old, now, std::min(old.size(), now.size()) - start, known.end);
  if (end > 0 && old[old.size() - end].isLowSurrogate()) --end;

  splice.start = anchorAt(before, from, start).bytes;
  splice.removed = utf8Size(old.sliced(start, old.size() - end - start));
  const QByteArray inserted = now.sliced(start, now.size() - end - start).toUtf8();
  splice.inserted.assign(inserted.constData(), static_cast<size_t>(inserted.size()));
  splice.after = {now.size() - end, splice.start + splice.inserted.size()};
  return splice;
}

WireSplice wireSplice(const EarlierText& before, const Utf8Anchor& anchor, const QString& after) {
  const Utf8Anchor from = anchor.units <= before.size() ? anchor : Utf8Anchor{};
  const QStringView now(after);
  const QStringView middle(before.middle);
  const QStringView edited = before.middleOf(after);
  if (middle == edited) return WireSplice{.start = from.bytes, .removed = 0, .inserted = {}, .after = from};
  // The UTF-8 offset of the middle's start, counted from the anchor wherever in `before` it lies.
  uint64_t bytes = from.bytes;
  const qsizetype middleEnd = before.start + middle.size();
  if (from.units <= before.start) {
    bytes += utf8Size(now.sliced(from.units, before.start - from.units));
  } else if (from.units <= middleEnd) {
    bytes -= utf8Size(middle.first(from.units - before.start));
  } else {
    bytes -= utf8Size(middle) + utf8Size(now.sliced(now.size() - before.end, from.units - middleEnd));
  }
  WireSplice splice = wireSplice(before.middle, {0, bytes}, edited.toString());
  splice.after.units += before.start;
  return splice;
}

}  // namespace kiv
