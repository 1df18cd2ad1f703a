#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "kiv/app/core/model/scratchpad_page.h"
#include "kiv/app/core/util/expected.h"
#include "kiv/app/core/util/json.h"

namespace kiv {

// The open sheets in tab order (never empty once loaded), the active one and the closed-tab stack.
struct Workspace {
  int activeIndex = 0;
  QList<ScratchpadPage> closedTabs;
  QList<ScratchpadPage> pages;
  // Titles and ids taken out of the text unread (LongSheetNames), by the stand-in a sheet's title or
  // id holds until it is capped: empty once a workspace is put in place.
  QHash<QString, QByteArray> namesTakenOut = {};
};

// A workspace read from text, with the number of open sheets that could not be read.
struct ParsedWorkspace {
  Workspace workspace;
  int skippedPages = 0;
  // Open sheets and closed tabs opened with some fields at their defaults or with an id given to them
  // (none was usable, or another sheet held it), and closed tabs left out.
  int pagesReadInPart = 0;
  int droppedClosedTabs = 0;

  // Whether reading lost anything of the text.
  bool lostSomething() const { return skippedPages > 0 || pagesReadInPart > 0 || droppedClosedTabs > 0; }
};

// Why a workspace text is damaged.
struct WorkspaceFormatError {
  enum class Kind { InvalidJson, WrongType };
  Kind kind;
  QString detail;
};

// Empty or only white space.
bool isBlankText(const QByteArray& text);

// Reads a workspace text. Nothing for blank text, a value that is no object, or an object without
// one readable open sheet; an error for text that is no JSON or a top-level key of the wrong type.
// Unreadable sheets are skipped; now stands in for missing times. Every sheet, open or closed, has
// an id no other sheet holds: one that repeats an earlier sheet's is given a new one.
Expected<std::optional<ParsedWorkspace>, WorkspaceFormatError> parseWorkspace(const QByteArray& text,
                                                                              const QDateTime& now);

// The workspace file's object: "version", "activeIndex", "pages", "closedTabs", in that order.
Json workspaceToJson(const QList<ScratchpadPage>& pages, int activeIndex,
                     const QList<ScratchpadPage>& closedTabs);

// The text of the workspace file: indented by two spaces. Nothing when encoding fails.
std::optional<std::string> encodeWorkspaceJson(const Json& workspace);

}  // namespace kiv
