#pragma once

class QWidget;

namespace kiv {

// Gives a floating panel a soft black shadow (opacity 0..1, blur radius and downward offset in
// pixels), drawn outside the panel over whatever lies under it.
void applyDropShadow(QWidget* panel, double opacity, double blur, double offsetDown);

}  // namespace kiv
