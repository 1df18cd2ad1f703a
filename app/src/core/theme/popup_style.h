#pragma once

#include <QString>

class QComboBox;
class QMenu;

namespace kiv {

class AppTokens;
struct ToolkitTheme;

// One look for every popup of the application, menus and the drop-down lists of choice boxes: the
// secondary surface with a hairline border, rows in the primary text, the row under the pointer or
// the keyboard on the hover surface, muted disabled rows, hairline separators and thin scroll bars.
// Popups are windows of their own and take nothing of their parent's look, so each one is given it.
QString popupMenuStyleSheet(const AppTokens& tokens);
QString popupListStyleSheet(const AppTokens& tokens);

// Tooltips in the theme's tooltip look: its surface with a hairline border and rounded corners, the
// text in its colour. The toolkit draws a tooltip in its default colours whenever a widget it
// belongs to (or one around that) has a style sheet of its own, whatever palette it was given, so
// the look is given as a style sheet.
QString tooltipStyleSheet(const ToolkitTheme& theme);

// Keeps every tooltip of the application in the tooltip look of `theme`: the one on screen now and
// each one shown later. Called with each new theme.
void themeTooltips(const ToolkitTheme& theme);

// Keeps a menu in that look, now and after every theme change. extraRules, a style sheet of the
// menu's own (row heights, a corner radius), follow the shared rules and win over them.
void themePopupMenu(QMenu& menu, QString extraRules = {});

// Keeps the drop-down list of a choice box in that look, its frame included.
void themeDropDownList(QComboBox& box);

}  // namespace kiv
