#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "kiv/app/core/model/workspace.h"

namespace kiv {

// Sheets too large for the editor to open at once: the window would stay black for a minute and
// hold gigabytes. The workspace opens without their text, which goes to a document file of its own
// in the data folder, and each such sheet keeps a note saying where: nothing is lost, and the rest
// of the workspace opens as usual.
struct LargeSheets {
  static constexpr qsizetype kMaxCharacters = qsizetype{16} << 20;
  static constexpr qsizetype kMaxLines = 500000;

  static bool tooLarge(const QString& text);

  struct Outcome {
    // What to tell the user; none when no sheet was too large.
    std::optional<QString> notice;
    // A sheet's text could not be written to its own file: the workspace file, which still holds
    // it, must not be written over.
    bool keepWorkspaceFile = false;
  };
  // Moves the text of every too-large sheet of the workspace (open or closed) to a file in folder
  // and leaves a note in its place, with no undo history.
  static Outcome setAside(Workspace& workspace, const QString& folder, const QDateTime& now);
};

}  // namespace kiv
