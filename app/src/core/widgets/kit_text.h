#pragma once

#include <QString>

#include "kiv/app/core/i18n/translation_table.h"

namespace kiv {

// The interface text for an English text in the current language: the kit's own table (the
// title bar, the clipboard toast), then the texts that windows share; the English text itself
// when neither has it.
QString translatedKitText(const char* english);

// A text shown as it stands on a QAction or QAbstractButton, whose labels read "&" as the mark of
// a keyboard mnemonic: each "&" is doubled.
QString literalLabel(QString text);

// The kit's own table.
const TranslationTable& kitTranslations();

}  // namespace kiv
