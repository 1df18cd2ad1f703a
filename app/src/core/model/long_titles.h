#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace kiv {

// Sheet titles far past any title's cap, taken out of a workspace text before it is parsed: the
// JSON reader builds, copies and converts every character of a string, which for a title of 50 MB
// holds the first frame for seconds. Each such title of a sheet (a string of more than
// kMinBytes under the key "title" of an object inside a top-level array) is replaced by a stand-in
// title, unique to this reading, and kept as UTF-8 for the file it goes to. A title that is no valid
// JSON string is left in place, for the parser to refuse as before.
struct LongTitles {
  // Even written as escapes of six bytes each, a title this long is past the cap of a title.
  static constexpr qsizetype kMinBytes = qsizetype{64} << 10;

  QByteArray text;                    // the workspace text, each long title replaced
  QHash<QString, QByteArray> titles;  // stand-in -> the whole title, UTF-8

  static LongTitles takeOut(const QByteArray& text);
};

}  // namespace kiv
