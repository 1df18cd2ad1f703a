#include "kiv/app/core/document/text_steps.h"

#include <QStringView>
#include <algorithm>
#include <utility>

namespace kiv {

void TextSteps::record(uint64_t revision, const QString& before, const QString& after, KnownEnds known) {
  const qsizetype size = before.size();
  const qsizetype least = std::min(size, after.size());
  if (known.start == 0 && known.end == 0) {
    known.start = commonStart(before, after);
    known.end = commonEnd(before, after, least - known.start);
  }
  known.start = std::clamp<qsizetype>(known.start, 0, least);
  known.end = std::clamp<qsizetype>(known.end, 0, least - known.start);
  const qsizetype replaced = size - known.start - known.end;
  // Another text whole is held as it is, shared, not copied.
  m_steps.push_back(
      {revision, known,
       replaced == size ? before : QStringView(before).sliced(known.start, replaced).toString()});
  if (m_steps.size() > kMostSteps) m_steps.pop_front();
}

// Undone from the newest step back: `middle` holds the earlier text from where it first parts from
// `now` to where it last does; the stretches around it are now's own.
std::optional<EarlierText> TextSteps::textOf(uint64_t revision, uint64_t newest, const QString& now) const {
  const QStringView text(now);
  EarlierText earlier{now.size(), {}, 0};
  if (revision != newest) {
    if (revision == 0 || revision > newest || m_steps.empty() || m_steps.back().revision != newest ||
        m_steps.front().revision > revision + 1)
      return std::nullopt;
    qsizetype size = now.size();  // of the text after the step being undone
    bool first = true;
    for (auto step = m_steps.rbegin(); step != m_steps.rend() && step->revision > revision; ++step) {
      const qsizetype start = step->known.start;
      const qsizetype end = step->known.end;
      if (start + end > size) return std::nullopt;
      if (std::exchange(first, false)) {
        // The newest step's own stretch: nothing around it is copied.
        earlier = {start, text.sliced(start, size - end - start).toString(), end};
      }
      if (start < earlier.start) {
        earlier.middle.prepend(text.sliced(start, earlier.start - start));
        earlier.start = start;
      }
      if (end < earlier.end) {
        earlier.middle.append(text.sliced(now.size() - earlier.end, earlier.end - end));
        earlier.end = end;
      }
      earlier.middle.replace(start - earlier.start, size - end - start, step->replaced);
      size = start + step->replaced.size() + end;
    }
  }
  // Ends that cut no surrogate pair, so that an edit found in the middle cuts none either.
  if (earlier.start > 0 && text[earlier.start - 1].isHighSurrogate()) {
    earlier.middle.prepend(text[earlier.start - 1]);
    --earlier.start;
  }
  if (earlier.end > 0 && text[now.size() - earlier.end].isLowSurrogate()) {
    earlier.middle.append(text[now.size() - earlier.end]);
    --earlier.end;
  }
  return earlier;
}

void TextSteps::dropBefore(uint64_t revision) {
  while (!m_steps.empty() && m_steps.front().revision <= revision) m_steps.pop_front();
}

}  // namespace kiv
