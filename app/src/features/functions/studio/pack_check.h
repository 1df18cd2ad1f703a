#pragma once

#include <QString>
#include <optional>

#include "kiv/app/core/functions/function_store.h"

namespace kiv {

// The import tab's check of a pasted text, made before anything is imported: none while the
// text is blank, else the status line and whether the text may be imported.
struct PackCheck {
  std::optional<QString> status;
  bool valid = false;
};
PackCheck checkPackText(const QString& text);

// The status line after an import that reported errors: the count and the first three.
QString importErrorSummary(const QStringList& errors);

}  // namespace kiv
