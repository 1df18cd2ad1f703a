#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace kiv {

// Sheet titles and ids far past their caps, taken out of a workspace text before it is parsed: the
// JSON reader builds, copies and converts every character of a string, which for a title of 50 MB
// holds the first frame for seconds. Each such title or id of a sheet (a string of more than
// kMinBytes under the key "title" or "id" of an object in an array of the top-level object) is
// replaced by a stand-in, unique to this reading, and kept as UTF-8: a title for the file it goes
// to, an id to be replaced (the same id has the same stand-in wherever it stands). A string that is
// no valid JSON string is left in place, for the parser to refuse as before.
struct LongSheetNames {
  // Even written as escapes of six bytes each, a string this long is past the cap of a title or id.
  static constexpr qsizetype kMinBytes = qsizetype{64} << 10;

  QByteArray text;                   // the workspace text, each long title and id replaced
  QHash<QString, QByteArray> names;  // stand-in -> the whole title or id, UTF-8

  static LongSheetNames takeOut(const QByteArray& text);
};

}  // namespace kiv
