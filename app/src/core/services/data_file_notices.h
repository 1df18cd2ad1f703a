#pragma once

#include <QString>
#include <QStringList>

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

}  // namespace kiv
