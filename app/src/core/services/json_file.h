#pragma once

#include <QString>

#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/small_file.h"
#include "kiv/app/core/util/json.h"

namespace kiv {

// What reading one of the application's small JSON data files found.
struct JsonFileRead {
  enum class Status { Missing, Read, Unusable };
  Status status = Status::Missing;
  Json json;      // when Read
  QString error;  // when Unusable: the file could not be read, was too large or is not JSON
  // When Unusable because the JSON of an object breaks off or goes wrong part-way (a file cut
  // short): the members read whole before that point, and the key of the last of them. Null and
  // empty when no member was read whole.
  Json salvaged;
  QString brokenAfter;
  // The key of a number the text ends in, which the cut may have shortened: it is left out of
  // salvaged. Empty when the cut fell elsewhere.
  QString cutShort;
  // The places of numbers too large for a double ("decimalPrecision", "customRates.USD/MAD"),
  // read as null.
  QStringList hugeNumbers;

  bool read() const { return status == Status::Read; }
  bool unusable() const { return status == Status::Unusable; }
};

// Reads and parses a whole JSON file of at most maxBytes (text that is not UTF-8 is not JSON).
JsonFileRead readJsonFile(const QString& path, qint64 maxBytes = kMaxSmallFileBytes);

// Replaces the file with json in its compact form, atomically, before returning.
WriteOutcome writeJsonFileSync(const QString& path, const Json& json);

}  // namespace kiv
