#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace kiv {

// The pose of a die during a throw: extra rotations (radians), the offset (dy < 0 is up), the
// scale and the shadow's lift. At rest everything is zero, scale and lift 1.
struct DiePose {
  double rotateX = 0, rotateY = 0, rotateZ = 0;
  double dx = 0, dy = 0;
  double scaleX = 1, scaleY = 1;
  double lift = 1;
};

// The pose at a throw's progress for a die of size px; rolling false (or progress ≥ 1) rests.
DiePose diePose(bool rolling, double progress, double size);

// What a die shows.
struct DieLook {
  int face = 1;
  int sides = 6;
  double size = 20;
  bool rolling = false;
  double progress = 1;
  bool isCrit = false;
  bool isFumble = false;
};

// The value on the front: the face clamped to 1..sides (1..6 for a cube).
int dieShownValue(const DieLook& look);
// The values of the solid's faces in its face order: a cube [v, 7 − v, a, 7 − a, b, 7 − b], a gem
// [v, sides − v + 1].
std::vector<int> dieFaceValues(const DieLook& look);

// Draws the die in a size × size box whose top-left is at origin: its soft shadow, then the
// shaded solid (a cube with pips for six sides or fewer, else a hexagonal gem with the number on
// its caps), sorted back to front through a perspective transform.
void paintDie(QPainter& painter, const QPointF& origin, const DieLook& look);

}  // namespace kiv
