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
//
// A title or an id is capped the same way: a title is a tab's one line and an id goes with every
// call to the engine, so one of megabytes would hold the window as a large sheet does. A title past
// the cap is kept whole in a file of its own and the tab shows its start; an id past it is
// replaced by a new one (it names nothing the user wrote).
struct LargeSheets {
  static constexpr qsizetype kMaxCharacters = qsizetype{16} << 20;
  static constexpr qsizetype kMaxLines = 500000;
  // The most characters of a title (the rename field takes no more) and of an id.
  static constexpr qsizetype kMaxTitleCharacters = 1000;
  static constexpr qsizetype kMaxIdCharacters = 1000;
  // How much of a title past the cap the tab shows, before an ellipsis.
  static constexpr qsizetype kShownTitleCharacters = 100;

  static bool tooLarge(const QString& text);

  struct Outcome {
    // What to tell the user; none when no sheet was too large.
    std::optional<QString> notice;
    // A sheet's text could not be written to its own file: the workspace file, which still holds
    // it, must not be written over.
    bool keepWorkspaceFile = false;
  };
  // Moves the text of every too-large sheet of the workspace (open or closed) to a file in folder
  // and leaves a note in its place, with no undo history; does the same with a title past its cap,
  // and gives an id past its cap a new one (the same one wherever it stands).
  static Outcome setAside(Workspace& workspace, const QString& folder, const QDateTime& now);
};

}  // namespace kiv
