#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace kiv {

// What the user is to be told about data files that could not be used, gathered while the files
// are loaded; the window takes them when it shows and tells each once.
class DataFileNotices {
 public:
  DataFileNotices() = delete;

  static void add(const QString& notice);
  // The notices gathered so far, oldest first; later calls give only newer ones.
  static QStringList take();
};

// The two things the user may be told about an unusable data file: it was moved to a new name (the
// text holds "%1" for that name), or it stays in place and is not written.
struct UnusableFileTexts {
  const char* moved;
  const char* kept;
};

// A data file that exists but cannot be used (it cannot be read, is no regular file or does not
// parse) is never written over: it is moved aside when its folder allows, and the user is told
// once what became of it. True when it was moved; false when it stays and must not be written.
bool setUnusableFileAside(const QString& path, const UnusableFileTexts& texts);

// What was lost in reading a file of settings in part: the keys whose values could not be used and
// took their defaults, the last key read whole before the file breaks off (when it does), and keys
// that could not be used but took their values from another file instead of a default.
struct PartlyReadFile {
  QStringList badKeys;
  std::optional<QString> brokenAfter;
  QStringList keptKeys;

  bool whole() const { return badKeys.isEmpty() && !brokenAfter && keptKeys.isEmpty(); }
};

// What the user is told of a file read in part: the keys that could not be read (the text holds
// "%1" for them), or where the file breaks off ("%1" for the last key read). Either may be null
// for a file that cannot have that fault.
struct PartlyReadFileTexts {
  const char* badKeys;
  const char* brokenAfter;
  const char* keptKeys = nullptr;  // "%1" for the keys whose values came from another file
};

// A file of settings read in part: every key that read is in use, and the file as it was is moved
// aside all the same, so that what could not be read is kept. The user is told once which keys
// were lost and where the copy is. True when it was moved; false when it stays and must not be
// written.
bool setPartlyReadFileAside(const QString& path, const PartlyReadFile& lost,
                            const PartlyReadFileTexts& texts);

// A name read from a file, in quotation marks, cut to what a notice can show.
QString quotedForNotice(const QString& name);

// The sentence that ends a notice of a file read in part: the name the file as it was is kept
// under, or, with none, that the file stays as it was and changes are kept in memory only.
QString keptCopySentence(const std::optional<QString>& asideName);

// The notice of saved functions that could not be read and were left out, each named by its
// label (its quoted name, or "#" and its place in the file).
QString leftOutFunctionsNotice(const QStringList& labels, const std::optional<QString>& asideName);

}  // namespace kiv
