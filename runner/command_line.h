#pragma once

#include <QString>
#include <QStringList>

namespace kiv {

// Longest argument text handed on, in UTF-16 units; longer ones are cut there.
inline constexpr qsizetype maxArgumentLength = 32767;

// The arguments after the program's own path, in order (see StartOptions for those the program reads).
QStringList commandLineArguments(int argc, const char* const* argv);
// One argument as text: bytes that are not UTF-8 give the empty text; a long text is cut at
// maxArgumentLength without splitting a character.
QString argumentText(const char* bytes);

}  // namespace kiv
