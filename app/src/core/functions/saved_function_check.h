#pragma once

#include <QString>
#include <chrono>
#include <optional>

#include "kiv/app/core/functions/saved_function.h"
#include "kiv/app/core/functions/studio_services.h"

class QWidget;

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

// Shows that notice over the window of `host`, as an error that stays that long.
void showRefusedFunctionNotice(QWidget* host, const QString& name, const QString& refusal);

// Asks the engine about a function just saved and shows the notice where it refuses it. Every way
// of adding saved functions (the editor, the studio's duplicate, a pack's import) calls it for
// each entry it saved.
void tellIfRefused(QWidget* host, const SavedFunction& function, const ScopedEvaluation& evaluate);

}  // namespace kiv
