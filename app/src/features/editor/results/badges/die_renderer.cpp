/*
 * Draws a small three-dimensional die with a plain QPainter: a cube with pips for up to six sides,
 * and a flat hexagonal gem with a number for more. The solids are built once in their own units,
 * as flat faces that each carry a frame and an outline. For each paint, paintDie takes the motion
 * from diePose and the numbers from dieFaceValues, turns the faces, leaves out those turned away,
 * and projects the rest into the painter's plane from back to front. The order of the faces in a
 * solid and the order of the values in dieFaceValues belong together, since a face finds its
 * number by index.
 */
#include "kiv/app/features/editor/results/badges/die_renderer.h"

#include <QLinearGradient>
#include <QMatrix4x4>
#include <QPainter>
#include <QPainterPath>
#include <QVector3D>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "kiv/app/features/editor/results/badges/badge_kit.h"

namespace kiv {
namespace {

// One flat face of a solid: its frame in the solid's space and its outline in the face's plane.
struct DieFace {
  QMatrix4x4 model;  // columns: tangent, bitangent, outward normal, centre
  QPolygonF outline;
  QRectF bounds;
  // Position in the list from dieFaceValues, not the number itself.
  int valueIndex = 0;
  // False for the gem's slanted side facets, which are shaded but carry no number.
  bool marked = true;
};

// Needs at least three vertices, the first three not in one line, all in one plane, on a convex
// solid around the origin. The outline is stored relative to the face's centre in the tangent and
// bitangent directions, so the model matrix puts it back in place.
DieFace faceFromVertices(const std::vector<QVector3D>& vertices, int valueIndex, bool marked) {
  QVector3D centre;
  for (const QVector3D& v : vertices) centre += v;
  centre /= static_cast<float>(vertices.size());
  const QVector3D e1 = vertices[1] - vertices[0];
  const QVector3D e2 = vertices[2] - vertices[0];
  QVector3D normal = QVector3D::crossProduct(e1, e2).normalized();
  // The solid surrounds the origin, so an outward normal points the same way as the centre.
  // Flipping it here means the vertices may be listed in either direction.
  if (QVector3D::dotProduct(normal, centre) < 0) normal = -normal;
  // Faces looking along z take the x axis as their tangent. The gem's first cap edge runs
  // vertically, and using it as the tangent would lay the number on its side.
  QVector3D tangent = std::abs(normal.z()) > 0.99f ? QVector3D(1, 0, 0) : e1;
  tangent.normalize();
  const QVector3D bitangent = QVector3D::crossProduct(normal, tangent);

  DieFace face;
  face.model = QMatrix4x4(tangent.x(), bitangent.x(), normal.x(), centre.x(),  //
                          tangent.y(), bitangent.y(), normal.y(), centre.y(),  //
                          tangent.z(), bitangent.z(), normal.z(), centre.z(),  //
                          0, 0, 0, 1);
  for (const QVector3D& v : vertices) {
    const QVector3D d = v - centre;
    face.outline << QPointF(QVector3D::dotProduct(d, tangent), QVector3D::dotProduct(d, bitangent));
  }
  face.bounds = face.outline.boundingRect();
  face.valueIndex = valueIndex;
  face.marked = marked;
  return face;
}

const std::vector<DieFace>& cube() {
  static const std::vector<DieFace> faces = [] {
    const std::array<QVector3D, 8> v = {QVector3D(-0.5f, -0.5f, 0.5f),  QVector3D(0.5f, -0.5f, 0.5f),
                                        QVector3D(0.5f, 0.5f, 0.5f),    QVector3D(-0.5f, 0.5f, 0.5f),
                                        QVector3D(-0.5f, -0.5f, -0.5f), QVector3D(0.5f, -0.5f, -0.5f),
                                        QVector3D(0.5f, 0.5f, -0.5f),   QVector3D(-0.5f, 0.5f, -0.5f)};
    // Opposite faces stand next to each other: front and back, right and left, then the two along
    // y. dieFaceValues lists its pairs in the same order, so opposite faces add up to 7.
    const int order[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {1, 5, 6, 2},
                             {4, 0, 3, 7}, {4, 5, 1, 0}, {3, 2, 6, 7}};
    std::vector<DieFace> built;
    for (int f = 0; f < 6; ++f) {
      built.push_back(
          faceFromVertices({v[order[f][0]], v[order[f][1]], v[order[f][2]], v[order[f][3]]}, f, true));
    }
    return built;
  }();
  return faces;
}

// Three hexagonal rings make the shape: two caps of radius 0.58 at z 0.24 and -0.24, and a wider
// girdle of 0.67 between them. That gives two marked caps with indexes 0 and 1, followed by twelve
// unmarked side facets. The static list is built on first use, and paintDie keeps pointers into it
// while drawing.
const std::vector<DieFace>& gem() {
  static const std::vector<DieFace> faces = [] {
    auto ring = [](float r, float z) {
      std::array<QVector3D, 6> points;
      for (int i = 0; i < 6; ++i) {
        const double angle = (60.0 * i - 30.0) * M_PI / 180.0;
        points[static_cast<size_t>(i)] =
            QVector3D(static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle)), z);
      }
      return points;
    };
    const auto a = ring(0.58f, 0.24f);
    const auto m = ring(0.67f, 0.0f);
    const auto c = ring(0.58f, -0.24f);
    std::vector<DieFace> built;
    built.push_back(faceFromVertices({a.begin(), a.end()}, 0, true));
    built.push_back(faceFromVertices({c.begin(), c.end()}, 1, true));
    int index = 2;
    for (size_t i = 0; i < 6; ++i) {
      const size_t j = (i + 1) % 6;
      built.push_back(faceFromVertices({a[i], a[j], m[j], m[i]}, index++, false));
      built.push_back(faceFromVertices({c[i], c[j], m[j], m[i]}, index++, false));
    }
    return built;
  }();
  return faces;
}

QColor mix(const QColor& a, const QColor& b, double t) {
  auto channel = [t](double x, double y) { return x + (y - x) * t; };
  return QColor::fromRgbF(
      static_cast<float>(channel(a.redF(), b.redF())), static_cast<float>(channel(a.greenF(), b.greenF())),
      static_cast<float>(channel(a.blueF(), b.blueF())), static_cast<float>(channel(a.alphaF(), b.alphaF())));
}

// Takes radians and hands Qt degrees. Each rotate call multiplies from the right, so a point is
// turned about z first, then y, then x.
QMatrix4x4 rotation(double x, double y, double z) {
  QMatrix4x4 r;
  r.rotate(static_cast<float>(x * 180 / M_PI), 1, 0, 0);
  r.rotate(static_cast<float>(y * 180 / M_PI), 0, 1, 0);
  r.rotate(static_cast<float>(z * 180 / M_PI), 0, 0, 1);
  return r;
}

// The 4 × 4 transform applied to 2-D points (x, y, 0, 1) as a projective 3 × 3 one.
QTransform planeTransform(const QMatrix4x4& m) {
  // The third column drops out because z is 0 for points in the plane, and the third row because
  // depth is not drawn. QTransform multiplies row vectors, so the entries go in transposed, with
  // the bottom row of the matrix as the projective part.
  return QTransform(m(0, 0), m(1, 0), m(3, 0), m(0, 1), m(1, 1), m(3, 1), m(0, 3), m(1, 3), m(3, 3));
}

void paintPips(QPainter& painter, double w, double h, int value, const QColor& ink, const QColor& shadow) {
  // A single pip is larger. For a width of 20 it would be 3.4 and is held at 3.2, while the other
  // values get 2.4.
  const double radius = std::clamp(value == 1 ? 0.17 * w : 0.12 * w, 1.5, 3.2);
  const double xs[3] = {0.28 * w, 0.5 * w, 0.72 * w};
  const double ys[3] = {0.28 * h, 0.5 * h, 0.72 * h};
  std::vector<std::pair<int, int>> pips;
  switch (value) {
    case 2: pips = {{0, 0}, {2, 2}}; break;
    case 3: pips = {{0, 0}, {1, 1}, {2, 2}}; break;
    case 4: pips = {{0, 0}, {2, 0}, {0, 2}, {2, 2}}; break;
    case 5: pips = {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}}; break;
    case 6: pips = {{0, 0}, {0, 1}, {0, 2}, {2, 0}, {2, 1}, {2, 2}}; break;
    // Covers 1 and also any value outside 2 to 6, so a face is not left blank.
    default: pips = {{1, 1}};
  }
  for (const auto& [col, row] : pips) {
    const QPointF c(xs[col], ys[row]);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(c + QPointF(0, 0.5), radius, radius);
    painter.setBrush(ink);
    painter.drawEllipse(c, radius, radius);
    QColor highlight = Qt::white;
    highlight.setAlphaF(0.35f);
    painter.setPen(QPen(highlight, 0.5));
    painter.setBrush(Qt::NoBrush);
    // From 0.1 rad clockwise through 0.8π along the lower edge (Qt's angles run the other way).
    painter.drawArc(QRectF(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius),
                    qRound(-0.1 * 180 / M_PI * 16), qRound(-0.8 * 180 * 16));
  }
}

void paintNumberedCap(QPainter& painter, double w, double h, int value, const QColor& top,
                      const QColor& bottom, const QColor& edge, const QColor& ink) {
  const QPointF c(w / 2, h / 2);
  std::array<QPointF, 6> corners;
  for (int i = 0; i < 6; ++i) {
    const double angle = (60.0 * i - 30.0) * M_PI / 180.0;
    corners[static_cast<size_t>(i)] = c + QPointF(0.48 * w * std::cos(angle), 0.48 * w * std::sin(angle));
  }
  QPolygonF hexagon(QList<QPointF>(corners.begin(), corners.end()));
  QLinearGradient gradient(0, 0, 0, h);
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.setPen(Qt::NoPen);
  painter.setBrush(gradient);
  painter.drawPolygon(hexagon);
  QColor facetEdge = edge;
  facetEdge.setAlphaF(edge.alphaF() * 0.45f);
  // Triangle i spans corners i and i + 1, beginning at -30 degrees with y pointing down. Numbers 0
  // and 1 lie to the right and lower right and are darkened, 4 and 5 lie along the top and are
  // lightened, and 2 and 3 keep the top colour.
  for (size_t i = 0; i < 6; ++i) {
    QColor fill = top;
    if (i <= 1) fill = mix(bottom, Qt::black, 0.2);
    if (i >= 4) fill = mix(top, Qt::white, 0.25);
    painter.setBrush(fill);
    painter.setPen(QPen(facetEdge, 0.8));
    painter.drawPolygon(QPolygonF({c, corners[i], corners[(i + 1) % 6]}));
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(edge, 1));
  painter.drawPolygon(hexagon);
  const QString text = QString::number(value);
  // Longer numbers get a smaller share of the width: at 20, two digits are set at 9.2, while three
  // digits come to 7.6 and are raised to the minimum of 8.
  const double size = std::clamp((text.size() <= 2 ? 0.46 : 0.38) * w, 8.0, 12.0);
  painter.setFont(monospaceFont(size, 900));
  QColor shadow = Qt::black;
  shadow.setAlphaF(0.8f);
  painter.setPen(shadow);
  painter.drawText(QRectF(0.5, 0.5, w, h), Qt::AlignCenter, text);
  painter.setPen(ink);
  painter.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, text);
}

}  // namespace

// Maps progress to a pose in five stages: shaking until 0.2, the throw until 0.56, a bounce until
// 0.72, a smaller one until 0.82, then settling. Each stage starts and ends with no offset and
// with angles that are zero or whole turns, so the stages join without a jump; a changed formula
// has to keep that. The size must be above zero because the lift divides by it.
DiePose diePose(bool rolling, double progress, double size) {
  DiePose pose;
  if (!rolling || progress >= 1) return pose;
  const double t = std::clamp(progress, 0.0, 1.0);
  const double s = size;
  if (t < 0.2) {
    const double tau = M_PI * t / 0.2;
    // The fast sine shakes the die, and the slow one fades the shaking in and out, reaching 0 at
    // both ends of the stage.
    const double w = std::sin(8 * tau) * std::sin(tau);
    pose.rotateY = 0.25 * w;
    pose.rotateZ = 0.3 * w;
    pose.dx = 0.18 * s * w;
    pose.dy = -0.06 * s * std::abs(w);
  } else if (t < 0.56) {
    const double p = (t - 0.2) / 0.36;
    const double e = easeOutCubic(p);
    // Two turns about x, three about y and one about z unwind to zero, so the die lands with its
    // shown face in front.
    pose.rotateX = 4 * M_PI * (1 - e);
    pose.rotateY = 6 * M_PI * (1 - e);
    pose.rotateZ = 2 * M_PI * (1 - e);
    pose.dx = -0.28 * s * std::sin(M_PI * p);
    // The parabola 4p(1 - p) peaks at 1 halfway through; a die of size 20 rises 15.6 there.
    // Negative values go up because y grows downwards.
    pose.dy = -0.78 * s * 4 * p * (1 - p);
  } else if (t < 0.72) {
    const double q = (t - 0.56) / 0.16;
    const double h = std::sin(M_PI * q);
    pose.rotateX = 0.65 * h;
    pose.rotateY = -0.4 * h;
    pose.rotateZ = 0.22 * std::sin(2 * M_PI * q);
    pose.dy = -0.26 * s * h;
  } else if (t < 0.82) {
    const double r = std::sin(M_PI * (t - 0.72) / 0.1);
    pose.rotateX = -0.2 * r;
    pose.rotateZ = -0.1 * r;
    pose.dy = -0.08 * s * r;
  } else {
    const double u = (t - 0.82) / 0.18;
    // The squash is over after the first 0.35 of the stage, and the minimum then holds the sine at
    // π, which is 0. At u = 0.175 it is strongest: 1.1 wide and 0.9 high. The small wobble about z
    // fades out over the whole stage.
    const double v = std::sin(M_PI * std::min(u / 0.35, 1.0));
    pose.rotateZ = 0.1 * std::sin(4 * M_PI * u) * (1 - u) * (1 - u);
    pose.dy = 0.05 * s * v;
    pose.scaleX = 1 + 0.1 * v;
    pose.scaleY = 1 - 0.1 * v;
  }
  // Shrinks with the distance from the rest position and scales the shadow's size and strength. At
  // the top of the throw 1 - 0.78 would give 0.22, so the lower limit of 0.4 applies.
  pose.lift = std::clamp(1 - std::abs(pose.dy) / s, 0.4, 1.0);
  return pose;
}

// Holds the face within what the solid can show. Dice with fewer than six sides still use the
// cube, so their upper limit is 6.
int dieShownValue(const DieLook& look) {
  const int top = look.sides > 6 ? look.sides : 6;
  return std::clamp(look.face, 1, top);
}

// The shown value comes first because face 0 is the one in front at rest. A cube showing 3 gets 3,
// 4, 1, 6, 2, 5: each pair adds up to 7, and the remaining pairs begin with the lowest number not
// yet used. A gem needs just its two caps, for example 17 and 4 on a die with 20 sides.
std::vector<int> dieFaceValues(const DieLook& look) {
  const int v = dieShownValue(look);
  if (look.sides > 6) return {v, look.sides - v + 1};
  auto lowestNotIn = [](std::initializer_list<int> taken) {
    for (int n = 1; n <= 6; ++n) {
      if (std::find(taken.begin(), taken.end(), n) == taken.end()) return n;
    }
    return 1;
  };
  const int a = lowestNotIn({v, 7 - v});
  const int b = lowestNotIn({v, 7 - v, a, 7 - a});
  return {v, 7 - v, a, 7 - a, b, 7 - b};
}

void paintDie(QPainter& painter, const QPointF& origin, const DieLook& look) {
  const bool isGem = look.sides > 6;
  const double s = look.size;
  const DiePose pose = diePose(look.rolling, look.progress, s);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(origin);

  // The soft shadow: a blurred stadium, drawn as a few widening translucent layers.
  const double shadowWidth = 0.9 * s * pose.lift;
  const double shadowHeight = 0.28 * s * pose.lift;
  const double blur = (look.rolling ? 0.18 : 0.1) * s;
  const QRectF shadow(s / 2 - shadowWidth / 2, s + 2 - shadowHeight, shadowWidth, shadowHeight);
  painter.setPen(Qt::NoPen);
  // Four layers, widest first, each with a quarter of the total alpha, overlap most in the middle
  // and so imitate a blur. They are painted before the pose is applied, so the shadow stays on the
  // ground while the die jumps.
  for (int layer = 3; layer >= 0; --layer) {
    const double grow = blur * layer / 3 + 0.015 * s;
    QColor color = Qt::black;
    color.setAlphaF(static_cast<float>(0.4 * pose.lift / 4));
    painter.setBrush(color);
    const QRectF box = shadow.adjusted(-grow, -grow, grow, grow);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  }

  // Moves the origin to the die's centre before scaling and back afterwards, so that the squash
  // works evenly about the centre.
  painter.translate(s / 2 + pose.dx, s / 2 + pose.dy);
  painter.scale(pose.scaleX, pose.scaleY);
  painter.translate(-s / 2, -s / 2);

  const QColor body = look.isCrit     ? badge_colors::amber()
                      : look.isFumble ? badge_colors::red()
                      : isGem         ? badge_colors::gemIndigo()
                                      : badge_colors::dieWhite();
  const QColor ink =
      (!isGem && !look.isCrit && !look.isFumble) ? badge_colors::dieInk() : badge_colors::dieWhite();
  const std::vector<int> values = dieFaceValues(look);
  const std::vector<DieFace>& faces = isGem ? gem() : cube();

  // The constant tilt is part of every pose. It lets the top and right faces show beside the front
  // one when the die is at rest.
  const QMatrix4x4 rotate = rotation(pose.rotateX - 0.28, pose.rotateY - 0.38, pose.rotateZ);
  QMatrix4x4 view;
  view.translate(static_cast<float>(s / 2), static_cast<float>(s / 2), 0);
  const float k = static_cast<float>((isGem ? 0.74 : 0.68) * s);
  view.scale(k, k, 1);
  QMatrix4x4 perspective;
  // Makes the divisor 1 - z / 5, which puts the eye at z = 5; a point at z = 0.5 is enlarged by
  // about 1.11. The visibility test below uses the same eye, so both must change together.
  perspective(3, 2) = -0.2f;
  view = view * perspective;

  struct Placed {
    const DieFace* face;
    QMatrix4x4 matrix;
    QVector3D normal;
    double depth;
  };
  std::vector<Placed> visible;
  for (const DieFace& face : faces) {
    const QMatrix4x4 placed = rotate * face.model;
    const QVector3D normal = placed.column(2).toVector3D();
    const QVector3D centre = placed.column(3).toVector3D();
    // Keeps a face if its outward normal points towards the eye. The small margin also leaves out
    // faces seen edge-on, which would shrink to a line when projected.
    if (QVector3D::dotProduct(normal, QVector3D(0, 0, 5) - centre) > 0.001f) {
      visible.push_back({&face, placed, normal, centre.z()});
    }
  }
  // Larger z is nearer to the eye and is painted later. Visible faces of a convex solid do not
  // cover each other, so the order mainly settles whose outline lies on top along a shared edge.
  std::stable_sort(visible.begin(), visible.end(),
                   [](const Placed& a, const Placed& b) { return a.depth < b.depth; });

  for (const Placed& placed : visible) {
    const double light = std::clamp(
        static_cast<double>(QVector3D::dotProduct(placed.normal, QVector3D(-0.4f, -0.55f, 0.73f))), 0.0, 1.0);
    // A face turned away from the light, which comes from the upper left in front, still keeps 46
    // percent of the body colour; one facing it gets the full colour.
    const QColor shade = mix(Qt::black, body, 0.46 + 0.54 * light);
    const QColor edge = mix(shade, Qt::white, 0.32);
    const DieFace& face = *placed.face;
    painter.save();
    painter.setTransform(planeTransform(view * placed.matrix), true);
    QLinearGradient gradient(face.bounds.topLeft(), face.bounds.bottomRight());
    gradient.setColorAt(0, mix(shade, Qt::white, 0.16));
    gradient.setColorAt(1, shade);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPolygon(face.outline);
    if (face.marked && face.valueIndex < static_cast<int>(values.size())) {
      painter.save();
      QPainterPath clip;
      clip.addPolygon(face.outline);
      painter.setClipPath(clip, Qt::IntersectClip);
      painter.translate(face.bounds.topLeft());
      // Stretches a square of s by s over the face's bounds, so the pips and numbers can be laid
      // out in the die's pixel size. For a cube of size 20, whose faces are 1 unit wide, the
      // factor is 0.05.
      painter.scale(face.bounds.width() / s, face.bounds.height() / s);
      const int value = values[static_cast<size_t>(face.valueIndex)];
      if (isGem) {
        paintNumberedCap(painter, s, s, value, shade, mix(shade, Qt::black, 0.4), edge, ink);
      } else {
        QColor shadowInk = Qt::black;
        shadowInk.setAlphaF(0.2f);
        paintPips(painter, s, s, value, ink, shadowInk);
      }
      painter.restore();
    }
    // The width is in the solid's units and is scaled with the face: on a cube of size 20 it comes
    // to about 0.3 pixels before perspective.
    QPen outline(edge, 0.022);
    outline.setJoinStyle(Qt::RoundJoin);
    painter.setPen(outline);
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(face.outline);
    painter.restore();
  }
  painter.restore();
}

}  // namespace kiv
