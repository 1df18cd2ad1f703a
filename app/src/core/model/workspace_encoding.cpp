#include "kiv/app/core/model/workspace_encoding.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "kiv/app/core/model/workspace.h"

namespace kiv {
namespace {

// The escapes of the JSON writer for the characters below a space; the others of them are written
// as \u00XX in lower-case hexadecimal.
constexpr std::array<char, 0x20> kShortEscapes = [] {
  std::array<char, 0x20> table{};
  table['\b'] = 'b';
  table['\t'] = 't';
  table['\n'] = 'n';
  table['\f'] = 'f';
  table['\r'] = 'r';
  return table;
}();

bool needsEscape(unsigned char byte) {
  return byte < 0x20 || byte == '"' || byte == '\\';
}

// Writes the escape of a byte that needsEscape at dst; returns the end of what it wrote.
char* writeEscape(char* dst, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  *dst++ = '\\';
  if (byte == '"' || byte == '\\') {
    *dst++ = static_cast<char>(byte);
  } else if (kShortEscapes[byte] != 0) {
    *dst++ = kShortEscapes[byte];
  } else {
    for (const char c : {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]}) *dst++ = c;
  }
  return dst;
}

// Writes units[i] (with units[i + 1] when the two are a surrogate pair) at dst as UTF-8, escaped;
// returns the end of what it wrote and moves i past what it read.
char* writeUnit(char* dst, const char16_t* units, qsizetype size, qsizetype& i) {
  const char16_t unit = units[i++];
  if (unit < 0x80) {
    if (needsEscape(static_cast<unsigned char>(unit)))
      return writeEscape(dst, static_cast<unsigned char>(unit));
    *dst++ = static_cast<char>(unit);
  } else if (unit < 0x800) {
    *dst++ = static_cast<char>(0xC0 | (unit >> 6));
    *dst++ = static_cast<char>(0x80 | (unit & 0x3F));
  } else if (QChar::isHighSurrogate(unit) && i < size && QChar::isLowSurrogate(units[i])) {
    const char32_t code = QChar::surrogateToUcs4(unit, units[i++]);
    *dst++ = static_cast<char>(0xF0 | (code >> 18));
    *dst++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    *dst++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    *dst++ = static_cast<char>(0x80 | (code & 0x3F));
  } else if (QChar::isSurrogate(unit)) {
    // A surrogate without its pair, as the toolkit's UTF-8 writes it.
    *dst++ = '?';
  } else {
    *dst++ = static_cast<char>(0xE0 | (unit >> 12));
    *dst++ = static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
    *dst++ = static_cast<char>(0x80 | (unit & 0x3F));
  }
  return dst;
}

// The most bytes one unit of UTF-16 becomes: an escape such as \u001f.
constexpr qsizetype kMostBytesPerUnit = 6;
// Units written between two checks of the room left.
constexpr qsizetype kUnitsPerStretch = 4096;

// A sheet's text stands in the library's encoding as a marker of its own: a control character,
// which the writer escapes, around the sheet's place in the list, so that the text the marker
// becomes is found and replaced by the sheet's text encoded here.
const QString kMarkerStem = QStringLiteral("\x01kiv-sheet-text-");

QString markerOf(int place) {
  return kMarkerStem + QString::number(place) + QChar(1);
}

QByteArray encodedMarkerOf(int place) {
  QByteArray marker;
  appendJsonString(marker, markerOf(place));
  return marker;
}

QList<ScratchpadPage> withMarkers(const QList<ScratchpadPage>& sheets, int firstPlace) {
  QList<ScratchpadPage> marked = sheets;
  for (qsizetype i = 0; i < marked.size(); ++i)
    marked[i].content = markerOf(firstPlace + static_cast<int>(i));
  return marked;
}

std::optional<QByteArray> encodedByLibrary(const QList<ScratchpadPage>& pages, int activeIndex,
                                           const QList<ScratchpadPage>& closedTabs) {
  const std::optional<std::string> text =
      encodeWorkspaceJson(workspaceToJson(pages, activeIndex, closedTabs));
  if (!text) return std::nullopt;
  return QByteArray::fromStdString(*text);
}

}  // namespace

void appendJsonString(QByteArray& out, QStringView text) {
  // Room for text in ASCII without escapes; anything more grows it.
  out.reserve(out.size() + text.size() + 2);
  out.append('"');
  const char16_t* const units = text.utf16();
  const qsizetype size = text.size();
  // Written through a pointer, a stretch at a time, into room for the most a stretch can become.
  qsizetype i = 0;
  while (i < size) {
    const qsizetype stretchEnd = std::min(size, i + kUnitsPerStretch);
    const qsizetype at = out.size();
    out.resize(at + (stretchEnd - i + 1) * kMostBytesPerUnit);
    char* const start = out.data() + at;
    char* dst = start;
    while (i < stretchEnd) dst = writeUnit(dst, units, size, i);
    out.resize(at + (dst - start));
  }
  out.append('"');
}

std::optional<QByteArray> encodeWorkspaceText(const QList<ScratchpadPage>& pages, int activeIndex,
                                              const QList<ScratchpadPage>& closedTabs, QByteArray room) {
  const QList<ScratchpadPage> allSheets = pages + closedTabs;
  const std::optional<std::string> frame = encodeWorkspaceJson(workspaceToJson(
      withMarkers(pages, 0), activeIndex, withMarkers(closedTabs, static_cast<int>(pages.size()))));
  if (!frame) return std::nullopt;
  const std::string_view text(*frame);
  // The markers stand in the sheets' order, one each; a title or an undo step holding text of a
  // marker's form would make that unsure, and the library then encodes the texts itself.
  QByteArray stem;
  appendJsonString(stem, kMarkerStem);
  stem.chop(1);
  const std::string_view markerStem(stem.constData(), static_cast<size_t>(stem.size()));
  qsizetype textSize = 0;
  for (const ScratchpadPage& sheet : allSheets) textSize += sheet.content.size();
  QByteArray out = std::move(room);
  out.resize(0);
  out.reserve(static_cast<qsizetype>(text.size()) + textSize + textSize / 8 +
              (kUnitsPerStretch + 1) * kMostBytesPerUnit);
  size_t copied = 0;
  qsizetype place = 0;
  for (size_t at = text.find(markerStem); at != std::string_view::npos; at = text.find(markerStem, copied)) {
    const QByteArray marker =
        place < allSheets.size() ? encodedMarkerOf(static_cast<int>(place)) : QByteArray();
    const std::string_view wanted(marker.constData(), static_cast<size_t>(marker.size()));
    if (wanted.empty() || text.substr(at, wanted.size()) != wanted)
      return encodedByLibrary(pages, activeIndex, closedTabs);
    out.append(text.data() + copied, static_cast<qsizetype>(at - copied));
    appendJsonString(out, allSheets[place].content);
    copied = at + wanted.size();
    ++place;
  }
  if (place != allSheets.size()) return encodedByLibrary(pages, activeIndex, closedTabs);
  out.append(text.data() + copied, static_cast<qsizetype>(text.size() - copied));
  return out;
}

}  // namespace kiv
