#pragma once

#include <QString>

namespace kiv {

class AppTokens;

// The application's thin scroll bar as a style sheet fragment for any scroll area: a narrow
// transparent groove without arrow buttons, a rounded thumb in the hairline colour that turns
// to the muted text colour under the pointer or while dragged. Append it to a widget's sheet;
// it restyles every scroll bar below that widget.
QString thinScrollBarStyleSheet(const AppTokens& tokens);

}  // namespace kiv
