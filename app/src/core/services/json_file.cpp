#include "kiv/app/core/services/json_file.h"

namespace kiv {

JsonFileRead readJsonFile(const QString& path, qint64 maxBytes) {
  const SmallFileRead file = readSmallFile(path, maxBytes);
  JsonFileRead result;
  switch (file.status) {
    case SmallFileRead::Status::Missing: return result;
    case SmallFileRead::Status::TooLarge:
    case SmallFileRead::Status::Failed:
      result.status = JsonFileRead::Status::Unusable;
      result.error = file.error;
      return result;
    case SmallFileRead::Status::Read: break;
  }
  result.json = Json::parse(file.bytes.begin(), file.bytes.end(), nullptr, false);
  if (result.json.is_discarded()) {
    result.status = JsonFileRead::Status::Unusable;
    result.error = QStringLiteral("not valid JSON");
    result.json = Json();
    return result;
  }
  result.status = JsonFileRead::Status::Read;
  return result;
}

WriteOutcome writeJsonFileSync(const QString& path, const Json& json) {
  return AtomicFileWriter::writeSync(path, QByteArray::fromStdString(dumpCompact(json)));
}

}  // namespace kiv
