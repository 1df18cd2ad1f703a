#pragma once

#include <QIcon>
#include <QMargins>
#include <QString>
#include <functional>

#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/text_label.h"

class QPushButton;
class QWidget;

namespace kiv {

// The roles of the interface's text buttons.
enum class ButtonRole {
  primary,    // the action a dialog exists for: an accent fill
  secondary,  // another action: a bordered box
  text,       // a quiet action: text without a box until hovered
  danger,     // an action that removes or overwrites
  link,       // a word or two in a text role's colour, without a box (see linkButton)
};

struct TextButtonOptions {
  QIcon icon{};
  QString objectName{};
  QString tooltip{};
  bool compact = false;
};

// The shared text button in a role's colours; onPressed none: disabled. The link role draws as
// text (use linkButton for its size and padding).
AppButton* textButton(const QString& text, ButtonRole role, std::function<void()> onPressed,
                      QWidget* parent = nullptr, const TextButtonOptions& options = {});

// The options of a text button drawn by a style sheet of its own.
struct PushButtonOptions {
  QIcon icon{};  // drawn in the colour of the text, also after a change of theme
  QString objectName{};
  bool muted = false;    // the text role in the muted colour of captions
  bool compact = false;  // less padding above and below, for a bar of fields
};

// A text button in a role's look for windows drawn by style sheets, as a QPushButton whose text and
// icon its window may change: the primary role fills with the theme's accent (the colour of the
// window's selected controls), the secondary role is a filled box with a hairline border, the text
// and danger roles are text that the hover fills; the focused button has a ring. Its look follows a
// change of theme. The link role draws as the text role (use linkButton).
QPushButton* pushTextButton(const QString& text, ButtonRole role, const PushButtonOptions& options = {},
                            QWidget* parent = nullptr);
// Gives a button of pushTextButton its own icon again (after a spinner stood in for it).
void restorePushButtonIcon(QPushButton& button);

// The box of a link: its padding, and a hover fill with rounded corners when set.
struct LinkLook {
  TextLook text{};
  QMargins padding{8, 4, 8, 4};
  bool hoverFill = false;
  bool takesFocus = true;
};

// A button of the link role: its text alone, in a text role's colour, shown as it stands (a "&"
// in it is never a mnemonic).
QPushButton* linkButton(const QString& text, TextRole role, const LinkLook& look, QWidget* parent = nullptr);

}  // namespace kiv
