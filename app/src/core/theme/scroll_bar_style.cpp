/*
 * Builds the scroll bar rules as text from two theme tokens, one for the thumb at rest and one for
 * the thumb hovered or pressed. The colours are fixed into the string, so a widget needs a fresh
 * string after a theme change.
 */
#include "kiv/app/core/theme/scroll_bar_style.h"

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"

namespace kiv {

QString thinScrollBarStyleSheet(const AppTokens& tokens) {
  // The same thumb as the editor's overlay scroll bar: the hairline colour at rest, the muted
  // text colour at 60 % while the pointer is over it.
  const QString rest = cssColor(withAlpha(tokens.hairlineBorder(), 255));
  const QString hover = cssColor(withAlpha(tokens.textMuted(), 153));
  // The groove is 10px wide and the thumb keeps a 2px margin on both sides, which leaves 6px; the
  // 3px radius is half of that, so the ends come out fully round. The leading space keeps the
  // fragment apart from the sheet it is appended to.
  return QStringLiteral(
             " QScrollBar:vertical { width: 10px; background: transparent; border: none; margin: 0; }"
             " QScrollBar:horizontal { height: 10px; background: transparent; border: none; margin: 0; }"
             " QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px;"
             " margin: 2px; }"
             " QScrollBar::handle:horizontal { background: %1; border-radius: 3px; min-width: 24px;"
             " margin: 2px; }"
             " QScrollBar::handle:hover, QScrollBar::handle:pressed { background: %2; }"
             " QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none;"
             " background: transparent; }"
             " QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }"
             " QScrollBar::up-arrow, QScrollBar::down-arrow, QScrollBar::left-arrow,"
             " QScrollBar::right-arrow { width: 0; height: 0; background: transparent; }")
      .arg(rest, hover);
}

}  // namespace kiv
