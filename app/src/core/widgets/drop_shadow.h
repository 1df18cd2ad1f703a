#pragma once

class QPainter;
class QRectF;
class QWidget;

namespace kiv {

// Gives a floating panel a soft black shadow (opacity 0..1, blur radius and downward offset in
// pixels), drawn outside the panel over whatever lies under it.
void applyDropShadow(QWidget* panel, double opacity, double blur, double offsetDown);

// The same shadow painted by the panel's parent under the panel's box (rounded by radius). Unlike
// applyDropShadow it never renders the panel through an effect, so a small repaint inside the panel
// (a caret's blink, a badge's tick under it) draws the panel as it is, also at the interface scale.
void paintSoftShadow(QPainter& painter, const QRectF& box, double radius, double opacity, double blur,
                     double offsetDown);

}  // namespace kiv
