#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

namespace kiv {

// What opening a file to read it found.
struct FileOpen {
  enum class Status { Missing, Opened, Unusable };
  Status status = Status::Missing;
  QString error;  // when Unusable

  bool opened() const { return status == Status::Opened; }
};

// Opens the file to read it only when it is a regular file (a link to one counts), and never waits:
// a pipe, a device or a socket in its place is refused at once, as a file that cannot be read.
// Every reader of the application's data files opens them through here.
FileOpen openRegularFile(QFile& file, const QString& path);

// The largest settings, preference, language or marker file read; a larger one is taken for a
// damaged file, so that a huge file cannot hold up the start.
inline constexpr qint64 kMaxSmallFileBytes = qint64{1} << 20;

// What reading one of the application's small files found.
struct SmallFileRead {
  enum class Status { Missing, Read, TooLarge, Failed };
  Status status = Status::Missing;
  QByteArray bytes;  // when Read
  QString error;     // when TooLarge or Failed

  bool read() const { return status == Status::Read; }
};

// The whole of a regular file, whatever its size; nothing when it is missing or cannot be read.
std::optional<QByteArray> readWholeRegularFile(const QString& path);

// Reads a whole file of at most maxBytes; never reads more than that, also from a file that grows
// while it is read.
SmallFileRead readSmallFile(const QString& path, qint64 maxBytes = kMaxSmallFileBytes);

}  // namespace kiv
