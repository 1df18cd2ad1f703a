#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "kiv/app/core/functions/saved_function.h"
#include "kiv/app/core/functions/studio_services.h"

namespace kiv {

// What the engine says of a saved function it keeps but cannot read, as a call of it on an empty
// sheet shows it ("The body of 'f' does not read here: …"), or of a saved constant whose value
// fails, which every sheet leaves out (its body's error); nothing when it reads or when the engine
// gives no answer. Asked right after the function is saved, so that the user is
// told where they saved it instead of at some later call.
std::optional<QString> engineRefusalOf(const SavedFunction& function, const ScopedEvaluation& evaluate);

// What the user is told where they saved a function the engine refused: its name and the
// engine's own words.
QString refusedFunctionNotice(const QString& name, const QString& refusal);

// How long that notice stays: long enough to read the engine's words.
inline constexpr std::chrono::milliseconds kRefusedFunctionNoticeDuration{8000};

}  // namespace kiv
