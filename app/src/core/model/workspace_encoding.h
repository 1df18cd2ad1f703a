#pragma once

#include <QByteArray>
#include <QList>
#include <optional>

#include "kiv/app/core/model/scratchpad_page.h"

namespace kiv {

// The text of the workspace file for these sheets, the same bytes as
// encodeWorkspaceJson(workspaceToJson(...)) writes, made without passing the sheets' texts through
// the JSON library: a sheet of megabytes is escaped in one run over its bytes, a few milliseconds,
// where the library's writer takes a good part of a second. Nothing when encoding fails.
std::optional<QByteArray> encodeWorkspaceText(const QList<ScratchpadPage>& pages, int activeIndex,
                                              const QList<ScratchpadPage>& closedTabs);

// Appends text, valid UTF-8, as the JSON writer writes a string: in quotes, with quotes, backslashes
// and control characters escaped and every other character as it is.
void appendJsonString(QByteArray& out, const QByteArray& utf8);

}  // namespace kiv
