/*
 * Turns codec values into Qt texts: string lists, and enum values written as type name, dot and
 * value name. Both enum functions go through one template that looks the name up in a table
 * ordered by wire index, so each table must follow the codec's order.
 */
#include "kiv/app/api/bridge_records.h"

#include <array>

namespace kiv {
namespace {

// Indexed by the wire index of the value.
constexpr std::array<const char*, 7> kActivityKindNames = {
    "cards", "spinner", "eightBall", "bag", "shuffle", "countdown", "stopwatch",
};
constexpr std::array<const char*, 3> kActivityCommandNames = {"activate", "reset", "refresh"};

template <size_t N>
QString enumText(const char* enumName, const std::array<const char*, N>& names, int32_t index) {
  // An index outside the table, negative or past its end, is printed as a number and the table is
  // not read: kind 7 gives "ActivityKind.7".
  const QString name = index >= 0 && static_cast<size_t>(index) < N ? QString::fromLatin1(names[index])
                                                                    : QString::number(index);
  return QString::fromLatin1(enumName) + QLatin1Char('.') + name;
}

}  // namespace

QStringList qtTexts(const std::vector<std::string>& texts) {
  QStringList list;
  list.reserve(static_cast<qsizetype>(texts.size()));
  for (const std::string& text : texts) list << qtText(text);
  return list;
}

QString activityKindText(ActivityKind kind) {
  return enumText("ActivityKind", kActivityKindNames, static_cast<int32_t>(kind));
}

QString activityCommandText(ActivityCommand command) {
  return enumText("ActivityCommand", kActivityCommandNames, static_cast<int32_t>(command));
}

}  // namespace kiv
