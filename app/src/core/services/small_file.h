#pragma once

#include <QByteArray>
#include <QString>

namespace kiv {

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

// Reads a whole file of at most maxBytes; never reads more than that, also from a file that grows
// while it is read.
SmallFileRead readSmallFile(const QString& path, qint64 maxBytes = kMaxSmallFileBytes);

}  // namespace kiv
