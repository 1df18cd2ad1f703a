#pragma once

#include <QByteArray>
#include <QList>
#include <QStringView>
#include <optional>

#include "kiv/app/core/model/scratchpad_page.h"

namespace kiv {

// The text of the workspace file for these sheets, the same bytes as
// encodeWorkspaceJson(workspaceToJson(...)) writes, made without passing the sheets' texts through
// the JSON library: a sheet of megabytes is escaped in one run over its text, a few milliseconds,
// where the library's writer takes a good part of a second. The text is written into room, the text
// of an earlier save that no one else holds any more: its memory is used again instead of taking
// fresh pages from the system, which in a process of many threads costs more than the encoding.
// Nothing when encoding fails.
std::optional<QByteArray> encodeWorkspaceText(const QList<ScratchpadPage>& pages, int activeIndex,
                                              const QList<ScratchpadPage>& closedTabs, QByteArray room = {});

// Appends text in UTF-8 as the JSON writer writes a string: in quotes, with quotes, backslashes and
// control characters escaped and every other character as it is.
void appendJsonString(QByteArray& out, QStringView text);

}  // namespace kiv
