#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace kiv {

// Moves a data file that cannot be used out of the way, so that nothing ever writes over it: it
// becomes the file's name followed by ".unreadable-" and the time in milliseconds (and "-n" when
// that name is taken; never over another file). A link moves as the link. The new path, or
// nothing when the file could not be moved.
std::optional<QString> setFileAside(const QString& path, const QDateTime& now);

}  // namespace kiv
