#include "kiv/app/core/model/workspace_encoding.h"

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

void appendEscape(QByteArray& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.append('\\');
  if (byte == '"' || byte == '\\') {
    out.append(static_cast<char>(byte));
  } else if (kShortEscapes[byte] != 0) {
    out.append(kShortEscapes[byte]);
  } else {
    const char code[] = {'u', '0', '0', kHex[byte >> 4], kHex[byte & 0xF]};
    out.append(code, sizeof code);
  }
}

// A sheet's text stands in the library's encoding as a marker of its own: a control character,
// which the writer escapes, around the sheet's place in the list, so that the text the marker
// becomes is found and replaced by the sheet's text encoded here.
const QString kMarkerStem = QStringLiteral("\x01kiv-sheet-text-");

QString markerOf(int place) {
  return kMarkerStem + QString::number(place) + QChar(1);
}

QByteArray encodedMarkerOf(int place) {
  QByteArray marker;
  appendJsonString(marker, markerOf(place).toUtf8());
  return marker;
}

QList<ScratchpadPage> withMarkers(const QList<ScratchpadPage>& sheets, int firstPlace) {
  QList<ScratchpadPage> marked = sheets;
  for (qsizetype i = 0; i < marked.size(); ++i) marked[i].content = markerOf(firstPlace + static_cast<int>(i));
  return marked;
}

std::optional<QByteArray> encodedByLibrary(const QList<ScratchpadPage>& pages, int activeIndex,
                                           const QList<ScratchpadPage>& closedTabs) {
  const std::optional<std::string> text = encodeWorkspaceJson(workspaceToJson(pages, activeIndex, closedTabs));
  if (!text) return std::nullopt;
  return QByteArray::fromStdString(*text);
}

}  // namespace

void appendJsonString(QByteArray& out, const QByteArray& utf8) {
  out.reserve(out.size() + utf8.size() + utf8.size() / 8 + 2);
  out.append('"');
  const char* const bytes = utf8.constData();
  const qsizetype size = utf8.size();
  qsizetype runStart = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!needsEscape(byte)) continue;
    out.append(bytes + runStart, i - runStart);
    appendEscape(out, byte);
    runStart = i + 1;
  }
  out.append(bytes + runStart, size - runStart);
  out.append('"');
}

std::optional<QByteArray> encodeWorkspaceText(const QList<ScratchpadPage>& pages, int activeIndex,
                                              const QList<ScratchpadPage>& closedTabs) {
  const QList<ScratchpadPage> allSheets = pages + closedTabs;
  const std::optional<std::string> frame = encodeWorkspaceJson(workspaceToJson(
      withMarkers(pages, 0), activeIndex, withMarkers(closedTabs, static_cast<int>(pages.size()))));
  if (!frame) return std::nullopt;
  const std::string_view text(*frame);
  // The markers stand in the sheets' order, one each; a title or an undo step holding text of a
  // marker's form would make that unsure, and the library then encodes the texts itself.
  QByteArray stem;
  appendJsonString(stem, kMarkerStem.toUtf8());
  stem.chop(1);
  const std::string_view markerStem(stem.constData(), static_cast<size_t>(stem.size()));
  qsizetype textSize = 0;
  for (const ScratchpadPage& sheet : allSheets) textSize += sheet.content.size();
  QByteArray out;
  out.reserve(static_cast<qsizetype>(text.size()) + textSize + textSize / 8);
  size_t copied = 0;
  qsizetype place = 0;
  for (size_t at = text.find(markerStem); at != std::string_view::npos; at = text.find(markerStem, copied)) {
    const QByteArray marker = place < allSheets.size() ? encodedMarkerOf(static_cast<int>(place)) : QByteArray();
    const std::string_view wanted(marker.constData(), static_cast<size_t>(marker.size()));
    if (wanted.empty() || text.substr(at, wanted.size()) != wanted) return encodedByLibrary(pages, activeIndex, closedTabs);
    out.append(text.data() + copied, static_cast<qsizetype>(at - copied));
    appendJsonString(out, allSheets[place].content.toUtf8());
    copied = at + wanted.size();
    ++place;
  }
  if (place != allSheets.size()) return encodedByLibrary(pages, activeIndex, closedTabs);
  out.append(text.data() + copied, static_cast<qsizetype>(text.size() - copied));
  return out;
}

}  // namespace kiv
