#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/util/rational_ball.h"

namespace kiv {

// The texts of the footer's read-outs, as pure functions of their values.
namespace footer_format {

// A sum or average: exponent notation with two decimals from a magnitude of 1,000,000, grouped
// digits for whole numbers, otherwise at most two decimals without trailing zeros (2.499 gives
// 2.5, 999.125 gives 999.13). Ties on the exact value go away from zero.
QString number(double value);
// The same of a sum or average the window holds exactly, or as a ball: an exact value is written
// from its exact digits; an inexact one has "≈" in front and only the digits it is sure of.
QString number(const RationalBall& value);
// "1023 B", "1.0 KB", "1024.0 KB", "1.0 MB".
QString bytes(uint64_t count);
// The font size as a share of 14.5, e.g. "110%".
QString zoomPercent(double fontSize);
// "Ln 3 of 12", or "Ln 3 • 12 (9 calc)" in the advanced bar.
QString linesValue(int activeLine, int totalLines, int calculatedLines, bool advanced);
QString linesTooltip(int activeLine, int totalLines, int calculatedLines);
// "1 error", "3 errors".
QString errorsValue(int errorLines);
// The platform mark, e.g. "Linux x64", from Qt's names of the kernel ("linux") and of the
// processor ("x86_64"); a name not known here is shown as Qt gives it.
QString platform(const QString& kernelType, const QString& cpuArchitecture);
// The platform mark of the machine the program runs on (QSysInfo).
QString currentPlatform();

// What the exchange-rate read-out shows for the last status read from the engine.
struct FxReadout {
  QString label;
  QString tooltip;
  bool fresh = false;
};

// The read-out for a status (none before the first good read) at the local time now; liveText and
// cachedText are the label bases in the interface language.
FxReadout fxReadout(const std::optional<FxStatusDto>& status, const QDateTime& now, const QString& liveText,
                    const QString& cachedText);

}  // namespace footer_format
}  // namespace kiv
