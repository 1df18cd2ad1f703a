/*
 * Holds editor settings in memory and emits changed() after each setter, so that listeners can
 * read the new values through the getters. Size and typing delay are forced into their bounds
 * before they are stored; nothing here writes to disk.
 */
#include "kiv/app/core/settings/editor_settings.h"

#include <algorithm>

namespace kiv {
namespace {

constexpr double kMinFontSize = 11;
constexpr double kMaxFontSize = 24;
constexpr int kMaxDebounceDelayMs = 200;

}  // namespace

void InMemoryEditorSettings::setFontSize(double size) {
  // A size of 30 is stored as 24. The signal follows even when the stored value stays the same.
  m_fontSize = std::clamp(size, kMinFontSize, kMaxFontSize);
  emit changed();
}

void InMemoryEditorSettings::setEvaluateOnType(bool on) {
  m_evaluateOnType = on;
  emit changed();
}

void InMemoryEditorSettings::setDebounceDelayMs(int delayMs) {
  m_debounceDelayMs = std::clamp(delayMs, 0, kMaxDebounceDelayMs);
  emit changed();
}

void InMemoryEditorSettings::setEngineSettingsText(const QString& text) {
  m_engineSettingsText = text;
  emit changed();
}

// The engine settings message of the default settings record.
QString InMemoryEditorSettings::defaultEngineSettingsText() {
  return QStringLiteral(
      R"({"decimal_places":4,"rounding_mode":"half_up","thousands_separator":",","decimal_separator":".",)"
      R"("angle_unit":"deg","bitwise_width":32,"auto_currency_sync":true,"sync_interval_mins":60,)"
      R"("custom_rates":{},"exact_mode":false,"factor_domain":"complex"})");
}

}  // namespace kiv

#include "moc_editor_settings.cpp"
