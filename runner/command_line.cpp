#include "command_line.h"

#include <QStringDecoder>
#include <cstring>

namespace kiv {

QStringList commandLineArguments(int argc, const char* const* argv) {
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << argumentText(argv[i]);
  return arguments;
}

QString argumentText(const char* bytes) {
  if (bytes == nullptr) return {};
  // An argument is decoded on its own and keeps a leading byte-order mark as it is.
  QStringDecoder decoder(QStringDecoder::Utf8,
                         QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
  QString text = decoder.decode(QByteArrayView(bytes, qsizetype(std::strlen(bytes))));
  if (decoder.hasError()) return {};
  if (text.size() <= maxArgumentLength) return text;
  qsizetype length = maxArgumentLength;
  // A cut between the two halves of a surrogate pair would leave half a character.
  if (text.at(length - 1).isHighSurrogate()) --length;
  text.truncate(length);
  return text;
}

}  // namespace kiv
