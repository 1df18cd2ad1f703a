#include "kiv/app/core/i18n/bidi_runs.h"

namespace kiv {
namespace {

const QChar kLeftToRightIsolate(0x2066);
const QChar kPopDirectionalIsolate(0x2069);

bool isRightToLeftLetter(QChar c) {
  const QChar::Direction direction = c.direction();
  return direction == QChar::DirR || direction == QChar::DirAL;
}

// A character that belongs to a left-to-right run: a left-to-right letter, a digit or a number
// sign such as "⅓".
bool anchorsRun(QChar c) {
  const QChar::Direction direction = c.direction();
  return direction == QChar::DirL || direction == QChar::DirEN || direction == QChar::DirAN ||
         c.category() == QChar::Number_Other;
}

QString isolated(QStringView run) {
  return kLeftToRightIsolate + run.toString() + kPopDirectionalIsolate;
}

}  // namespace

QString isolateLeftToRightRuns(const QString& text) {
  bool anyRightToLeft = false;
  bool anyAnchor = false;
  for (const QChar c : text) {
    anyRightToLeft = anyRightToLeft || isRightToLeftLetter(c);
    anyAnchor = anyAnchor || anchorsRun(c);
  }
  if (!anyAnchor) return text;
  if (!anyRightToLeft) return isolated(text);
  QString out;
  out.reserve(text.size() + 8);
  qsizetype at = 0;
  while (at < text.size()) {
    // The stretch up to the next right-to-left letter, and within it the span from its first to
    // its last character of a left-to-right run.
    qsizetype end = at;
    while (end < text.size() && !isRightToLeftLetter(text.at(end))) ++end;
    qsizetype first = at;
    while (first < end && !anchorsRun(text.at(first))) ++first;
    if (first == end) {
      out += QStringView(text).mid(at, end - at);
    } else {
      qsizetype last = end - 1;
      while (!anchorsRun(text.at(last))) --last;
      out += QStringView(text).mid(at, first - at);
      out += isolated(QStringView(text).mid(first, last + 1 - first));
      out += QStringView(text).mid(last + 1, end - last - 1);
    }
    // The right-to-left letters that follow.
    at = end;
    while (at < text.size() && isRightToLeftLetter(text.at(at))) out += text.at(at++);
  }
  return out;
}

}  // namespace kiv
