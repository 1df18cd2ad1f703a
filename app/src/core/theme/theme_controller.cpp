/*
 * Holds the preferences and custom syntax colours and derives the current theme from them. Setters
 * that affect colours change their input, call deriveTheme() and then emit changed(), so listeners
 * read a finished theme. Preference setters also save to the store before the signal. initialize()
 * loads stored preferences silently, so call it before anything binds to the controller, or the
 * bound widgets keep the earlier look until the next change.
 */
#include "kiv/app/core/theme/theme_controller.h"

#include <algorithm>
#include <cmath>

#include "kiv/app/core/settings/settings_files.h"
#include "kiv/app/core/theme/toolkit_theme.h"
#include "kiv/app/core/theme/user_preferences.h"

namespace kiv {
namespace {

// The innermost ScopedInstance's controller, or null when the shared one is in force.
ThemeController* g_scopedInstance = nullptr;

// A value that is no number takes the lower bound rather than slipping through the clamp.
double clampNumber(double value, double low, double high) {
  // std::clamp compares with < and a NaN fails each comparison, so it would come back unchanged.
  return std::isnan(value) ? low : std::clamp(value, low, high);
}

}  // namespace

// m_preferences is declared before m_currentTheme and so is ready, with its default theme id, when
// getById reads it here.
ThemeController::ThemeController(UserPreferencesStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_currentTheme(AppThemeData::getById(m_preferences.themeId)) {
  deriveTheme();
}

ThemeController& ThemeController::instance() {
  if (g_scopedInstance) return *g_scopedInstance;
  // Never destroyed: windows read it while the application shuts down.
  static ThemeController* const shared = new ThemeController(PreferencesService::instance());
  return *shared;
}

// Remembers the controller it replaces, so scopes can nest; they must end in reverse order for the
// right one to return.
ThemeController::ScopedInstance::ScopedInstance(ThemeController& controller) : m_previous(g_scopedInstance) {
  g_scopedInstance = &controller;
}

ThemeController::ScopedInstance::~ScopedInstance() {
  g_scopedInstance = m_previous;
}

ToolkitTheme ThemeController::toolkitTheme() const {
  return buildToolkitTheme(m_currentTheme, m_preferences);
}

void ThemeController::initialize() {
  m_preferences = m_store.load();
  deriveTheme();
}

void ThemeController::setThemePreset(const QString& id) {
  m_preferences.themeId = id;
  deriveTheme();
  saveAndNotify();
}

// Finds the current preset by id and moves to the one after it; from the last preset it goes back
// to the first.
void ThemeController::cycleNextTheme() {
  const auto& presets = AppThemeData::presets();
  const auto current = std::find_if(presets.begin(), presets.end(), [&](const AppThemeData& preset) {
    return preset.id == m_preferences.themeId;
  });
  // An id that names no preset (say, from a later version) starts the cycle again.
  const bool wrap = current == presets.end() || std::next(current) == presets.end();
  // std::next(current) is evaluated only when wrap is false, so it points at a real preset. The
  // list must not be empty, as front() is read when wrapping.
  setThemePreset(wrap ? presets.front().id : std::next(current)->id);
}

void ThemeController::setCustomAccentColor(std::optional<Argb> color) {
  m_preferences.customAccentColor = color;
  deriveTheme();
  saveAndNotify();
}

void ThemeController::syncCustomSyntaxColors(const QMap<QString, Argb>& colors) {
  m_customSyntaxColors = colors;
  deriveTheme();
  emit changed();
}

void ThemeController::clearCustomSyntaxColors() {
  m_customSyntaxColors.clear();
  deriveTheme();
  emit changed();
}

// No deriveTheme() here or in the setters below: the derived theme depends only on theme id,
// accent and syntax colours. toolkitTheme() reads the other preferences directly.
void ThemeController::setFontFamily(const QString& family) {
  m_preferences.fontFamily = family;
  saveAndNotify();
}

void ThemeController::setFontSize(double size) {
  // A size of 30 is stored as 24 and a size of 8 as 11.
  m_preferences.fontSize = clampNumber(size, kMinFontSize, kMaxFontSize);
  saveAndNotify();
}

void ThemeController::setLineHeightMultiplier(double multiplier) {
  m_preferences.lineHeightMultiplier = clampNumber(multiplier, kMinLineHeight, kMaxLineHeight);
  saveAndNotify();
}

void ThemeController::setDecimalPrecision(int places) {
  m_preferences.decimalPrecision = std::clamp(places, 0, kMaxDecimalPrecision);
  saveAndNotify();
}

void ThemeController::setThousandsSeparator(bool enabled) {
  m_preferences.thousandsSeparator = enabled;
  saveAndNotify();
}

// Starts from the plain preset each time, so a cleared accent or syntax colour leaves no trace of
// its old value.
void ThemeController::deriveTheme() {
  AppThemeData theme = AppThemeData::getById(m_preferences.themeId);
  if (m_preferences.customAccentColor) {
    ThemeColorOverrides overrides;
    overrides.accent = colorFromArgb(*m_preferences.customAccentColor);
    theme = theme.copyWith(overrides);
  }
  // Applied after the accent, so a custom "result" colour wins over the custom accent.
  if (!m_customSyntaxColors.isEmpty()) theme = theme.applyCustomSyntaxColors(m_customSyntaxColors);
  m_currentTheme = theme;
}

// Saves first, so a slot that reads the store on changed() finds the new preferences already
// handed over.
void ThemeController::saveAndNotify() {
  m_store.save(m_preferences);
  emit changed();
}

}  // namespace kiv

#include "moc_theme_controller.cpp"
