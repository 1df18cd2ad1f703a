#pragma once

#include <QString>

#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/i18n/translation_table.h"

namespace kiv {

// The settings window's translated texts, keyed by their English form.
const TranslationTable& settingsTranslations();
// A text of that table in the current interface language.
QString settingsText(const char* english);

}  // namespace kiv
