/*
 * Keeps the built-in colour themes as a table of plain constants and turns them into AppThemeData
 * when they are first asked for. presets() walks the table from top to bottom, fromRow converts
 * the packed colour numbers of each row, and the finished vector is kept for the rest of the run,
 * so callers share one list.
 */
#include "kiv/app/core/theme/app_theme_data.h"

namespace kiv {
namespace {

// Rows fill these fields by position, and nearly all of them have the type Argb, so two swapped
// values still compile and only show up as wrong colours. A new field needs a value in each row
// and an entry in fromRow.
struct PresetRow {
  // Read as Latin-1, while the name below is read as UTF-8, so an id should stay plain ASCII.
  const char* id;
  const char* name;
  bool isDark;
  Argb bgPrimary, bgSecondary, hairlineBorder, activeLine, surfaceHover, surfaceActive;
  Argb textPrimary, textSecondary, textMuted;
  Argb syntaxNumber, syntaxOperator, syntaxKeyword, syntaxVariable, syntaxFunction;
  Argb syntaxUnit, syntaxCurrency, syntaxComment, accent, syntaxNote;
};

// clang-format off
const PresetRow kPresetRows[] = {
  {"obsidian", "Obsidian Dark", true,
   0xFF121215, 0xFF18181C, 0xFF27272A, 0xFF1F1F26, 0xFF23232B, 0xFF2A2A34,
   0xFFF4F4F5, 0xFFA1A1AA, 0xFF818189,
   0xFFF4F4F5, 0xFF38BDF8, 0xFF38BDF8, 0xFFC084FC, 0xFF60A5FA,
   0xFFFBBF24, 0xFFFBBF24, 0xFF818187, 0xFF10B981, 0xFF71717A},
  {"catppuccin", "Catppuccin Mocha", true,
   0xFF1E1E2E, 0xFF181825, 0xFF313244, 0xFF262638, 0xFF2A2B3D, 0xFF36374D,
   0xFFCDD6F4, 0xFFA6ADC8, 0xFF848799,
   0xFFF9E2AF, 0xFF89B4FA, 0xFF89B4FA, 0xFFCBA6F7, 0xFF89DCEB,
   0xFFFAB387, 0xFFFAB387, 0xFF838695, 0xFFA6E3A1, 0xFF7F849C},
  {"tokyo_night", "Tokyo Night", true,
   0xFF1A1B26, 0xFF16161E, 0xFF292E42, 0xFF24283B, 0xFF282C40, 0xFF343B58,
   0xFFC0CAF5, 0xFF9AA5CE, 0xFF7B82A3,
   0xFFFF9E64, 0xFF7AA2F7, 0xFF7AA2F7, 0xFFBB9AF7, 0xFF7DCFFF,
   0xFFE0AF68, 0xFFE0AF68, 0xFF7E8398, 0xFF73DACA, 0xFF7982A9},
  {"nord", "Cyber Matrix / Nord", true,
   0xFF2E3440, 0xFF242933, 0xFF3B4252, 0xFF3B4252, 0xFF434C5E, 0xFF4C566A,
   0xFFECEFF4, 0xFFD8DEE9, 0xFF949CAE,
   0xFFB48EAD, 0xFF81A1C1, 0xFF88C0D0, 0xFFD08770, 0xFF88C0D0,
   0xFFEBCB8B, 0xFFEBCB8B, 0xFF979DA9, 0xFFA3BE8C, 0xFF707D98},
  {"clean_daylight", "Clean Daylight", false,
   0xFFFAFAFA, 0xFFFFFFFF, 0xFFE4E4E7, 0xFFF0F0F2, 0xFFF4F4F5, 0xFFE4E4E7,
   0xFF18181B, 0xFF52525B, 0xFF727279,
   0xFF18181B, 0xFF0284C7, 0xFF0284C7, 0xFF7C3AED, 0xFF0284C7,
   0xFFD97706, 0xFFD97706, 0xFF727279, 0xFF059669, 0xFF71717A},
};
// clang-format on

AppThemeData fromRow(const PresetRow& row) {
  // Filled by position as well, so this list has to follow the member order of AppThemeData.
  return AppThemeData{
      QString::fromLatin1(row.id),       QString::fromUtf8(row.name),       row.isDark,
      colorFromArgb(row.bgPrimary),      colorFromArgb(row.bgSecondary),    colorFromArgb(row.hairlineBorder),
      colorFromArgb(row.activeLine),     colorFromArgb(row.surfaceHover),   colorFromArgb(row.surfaceActive),
      colorFromArgb(row.textPrimary),    colorFromArgb(row.textSecondary),  colorFromArgb(row.textMuted),
      colorFromArgb(row.syntaxNumber),   colorFromArgb(row.syntaxOperator), colorFromArgb(row.syntaxKeyword),
      colorFromArgb(row.syntaxVariable), colorFromArgb(row.syntaxFunction), colorFromArgb(row.syntaxUnit),
      colorFromArgb(row.syntaxCurrency), colorFromArgb(row.syntaxComment),  colorFromArgb(row.accent),
      colorFromArgb(row.syntaxNote),
  };
}

}  // namespace

const std::vector<AppThemeData>& AppThemeData::presets() {
  // A function-local static is built once, even when several threads ask first at the same time,
  // and the returned reference stays valid until the program exits.
  static const std::vector<AppThemeData> presets = [] {
    std::vector<AppThemeData> built;
    for (const PresetRow& row : kPresetRows) built.push_back(fromRow(row));
    return built;
  }();
  return presets;
}

}  // namespace kiv
