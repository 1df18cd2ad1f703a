/*
 * Offers the interface's text styles by name, each built when it is asked for. The named shortcuts
 * all go through style(), which reads the controller's current theme and preferences and passes
 * them to the static build(). Since nothing is kept between calls, a caller that stores a style
 * has to ask again after a theme or preference change.
 */
#pragma once

#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/text_style.h"
#include "kiv/app/core/theme/user_preferences.h"

namespace kiv {

// A forward declaration is enough here because the class only holds a reference; the members that
// call into the controller are defined in the source file.
class ThemeController;

// A new name also needs a row in the source file's style table, or it is drawn as button.
enum class TextStyleName {
  button,
  buttonCompact,
  caption,
  codeSnippet,
  editorCode,
  label,
  labelMuted,
  lineResult,
  lineResultEmpty,
  lineResultError,
  telemetry,
  telemetryLabel,
  title,
  tooltip,
  windowTitle,
};

// The named text styles of the interface, built from the current theme and preferences on read.
class AppTypography {
 public:
  explicit AppTypography(const ThemeController& controller) : m_controller(controller) {}
  // The styles of ThemeController::instance().
  static AppTypography current();

  TextStyle style(TextStyleName name) const;
  // Takes everything it depends on as arguments, so equal arguments give equal styles whatever the
  // controller's state.
  static TextStyle build(TextStyleName name, const AppThemeData& theme, const UserPreferences& preferences);

  TextStyle button() const { return style(TextStyleName::button); }
  TextStyle buttonCompact() const { return style(TextStyleName::buttonCompact); }
  TextStyle caption() const { return style(TextStyleName::caption); }
  TextStyle codeSnippet() const { return style(TextStyleName::codeSnippet); }
  TextStyle editorCode() const { return style(TextStyleName::editorCode); }
  TextStyle label() const { return style(TextStyleName::label); }
  TextStyle labelMuted() const { return style(TextStyleName::labelMuted); }
  TextStyle lineResult() const { return style(TextStyleName::lineResult); }
  TextStyle lineResultEmpty() const { return style(TextStyleName::lineResultEmpty); }
  TextStyle lineResultError() const { return style(TextStyleName::lineResultError); }
  TextStyle telemetry() const { return style(TextStyleName::telemetry); }
  TextStyle telemetryLabel() const { return style(TextStyleName::telemetryLabel); }
  TextStyle title() const { return style(TextStyleName::title); }
  TextStyle tooltip() const { return style(TextStyleName::tooltip); }
  TextStyle windowTitle() const { return style(TextStyleName::windowTitle); }

 private:
  // Not owned: the controller has to outlive this object.
  const ThemeController& m_controller;
};

// The red of errors, the same in every theme.
QColor errorRed();

}  // namespace kiv
