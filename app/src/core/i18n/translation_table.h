#pragma once

#include <QString>
#include <array>
#include <optional>
#include <span>

#include "kiv/app/core/i18n/app_language.h"

namespace kiv {

// One interface text: its English form, which is also its key, and its text in each of the other
// nineteen languages in the order of AppLanguage (Arabic first, Ukrainian last).
struct TranslationRow {
  const char* english;
  std::array<const char*, kAppLanguageCount - 1> others;
};

// A window's texts, looked up by their English form. A text that is not in the table, or a table
// asked for English, gives the English text itself.
class TranslationTable {
 public:
  constexpr TranslationTable(const char* name, std::span<const TranslationRow> rows)
      : m_name(name), m_rows(rows) {}

  const char* name() const { return m_name; }
  std::span<const TranslationRow> rows() const { return m_rows; }

  const TranslationRow* find(const QString& english) const;
  // The text in that language; nothing when the table has no entry for it.
  std::optional<QString> lookup(const QString& english, AppLanguage language) const;
  QString text(const QString& english, AppLanguage language) const;

 private:
  const char* m_name;
  std::span<const TranslationRow> m_rows;
};

// The text of a row in a language (English for position 0).
QString rowText(const TranslationRow& row, AppLanguage language);

}  // namespace kiv
