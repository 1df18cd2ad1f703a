/*
 * Draws simplified national flags from fills, lines and polygons, with no image files. A country
 * code is looked up in kFlagCodes, and its index there picks the drawing in paintFlag, which works
 * through a FlagCanvas whose origin is the corner of the flag's box. The FlagBadge widget and
 * flagBadgePixmap both go through paintBadge, so they look the same: shadow first, then the flag
 * clipped to rounded corners, then the rim. The code table and the switch in paintFlag share their
 * numbering and have to change together.
 */
#include "kiv/app/core/widgets/flag_badge.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>
#include <numbers>

namespace kiv {
namespace {

// The badge's drop shadow (black at alpha 15 and 30) and its light rim, the same in every theme.
const QColor kFlagShadowSoft = QColor::fromRgba(0x0F000000);
const QColor kFlagShadow = QColor::fromRgba(0x1E000000);
const QColor kFlagRim = QColor::fromRgba(0x28FFFFFF);

// The position in this table is the design number that paintFlag switches on: "FR" stands at index
// 3 and case 3 draws its three columns. Append new codes at the end with a case of their own.
// Inserting one in the middle shifts every later flag, and a code without a case counts as having
// a flag but draws the neutral one.
constexpr std::array<const char*, 20> kFlagCodes = {"MA", "SA", "US", "FR", "DE", "ES", "RU",
                                                    "CN", "JP", "VN", "TH", "NL", "SE", "DK",
                                                    "FI", "NO", "SK", "PL", "CZ", "UA"};

const QColor kFlagWhite = QColor::fromRgba(0xFFFFFFFF);
const QColor kFlagBlack = QColor::fromRgba(0xFF000000);

QColor argb(quint32 value) {
  return QColor::fromRgba(value);
}

// Draws in a box whose top-left is the origin: x and y are fractions of its width and height.
struct FlagCanvas {
  // Borrowed, so a canvas must not outlive its painter. Being a reference, it also lets the const
  // methods below draw and change the pen and brush.
  QPainter& painter;
  double w;
  double h;

  // Takes the two edges, not an edge and a height: band(0.25, 0.75) in a box 12 high fills from y
  // 3 to y 9.
  void band(double top, double bottom, const QColor& color) const {
    painter.fillRect(QRectF(0, top * h, w, (bottom - top) * h), color);
  }
  void column(double left, double right, const QColor& color) const {
    painter.fillRect(QRectF(left * w, 0, (right - left) * w, h), color);
  }
  void field(const QColor& color) const { band(0, 1, color); }
  void horizontalTricolour(const QColor& a, const QColor& b, const QColor& c) const {
    // The 1.0 keeps the division in floating point; 1 / 3 would be 0 and leave this band empty.
    // Neighbouring bands use the same expression for their common edge, so they meet exactly.
    band(0, 1.0 / 3, a);
    band(1.0 / 3, 2.0 / 3, b);
    band(2.0 / 3, 1, c);
  }
  void verticalTricolour(const QColor& a, const QColor& b, const QColor& c) const {
    column(0, 1.0 / 3, a);
    column(1.0 / 3, 2.0 / 3, b);
    column(2.0 / 3, 1, c);
  }
  void horizontalBicolour(const QColor& a, const QColor& b) const {
    band(0, 0.5, a);
    band(0.5, 1, b);
  }
  // A cross whose bars run the full length: a vertical bar centred at x, a horizontal one at y.
  void cross(double centreX, double barWidth, double centreY, double barHeight, const QColor& color) const {
    // Each bar's thickness is a fraction of the side it is measured along. For nordicCross in an
    // 18 by 12 box the vertical bar runs from x 4.86 to 8.1, the horizontal one from y 4.68 to
    // 7.32.
    painter.fillRect(QRectF((centreX - barWidth / 2) * w, 0, barWidth * w, h), color);
    painter.fillRect(QRectF(0, (centreY - barHeight / 2) * h, w, barHeight * h), color);
  }
  void nordicCross(const QColor& fieldColor, const QColor& crossColor) const {
    field(fieldColor);
    cross(0.36, 0.18, 0.5, 0.22, crossColor);
  }
  // The radius is in painter units, not a fraction. Callers derive it from the height alone, which
  // keeps the disc round in a box of any aspect ratio.
  void disc(QPointF centre, double radius, const QColor& color) const {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(centre, radius, radius);
  }
  QPointF at(double x, double y) const { return QPointF(x * w, y * h); }
};

// Ten points, alternating between the radius and 0.42 of it, the first straight up.
void filledStar(QPainter& painter, QPointF centre, double radius, const QColor& color) {
  QPolygonF points;
  for (int i = 0; i < 10; ++i) {
    // Steps of 36 degrees. The quarter turn taken off makes the first point face up, because y
    // grows downwards; even points are the tips and odd ones the notches between them.
    const double angle = i * std::numbers::pi / 5 - std::numbers::pi / 2;
    const double r = i % 2 == 0 ? radius : 0.42 * radius;
    points << centre + QPointF(r * std::cos(angle), r * std::sin(angle));
  }
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPolygon(points);
}

// A pentagram: the five outer points joined in the order 0, 2, 4, 1, 3.
void starOutline(QPainter& painter, QPointF centre, double radius, const QPen& pen) {
  std::array<QPointF, 5> outer;
  for (int i = 0; i < 5; ++i) {
    const double angle = 2 * std::numbers::pi * i / 5 - std::numbers::pi / 2;
    outer[i] = centre + QPointF(radius * std::cos(angle), radius * std::sin(angle));
  }
  QPolygonF path;
  // drawPolygon closes the path from point 3 back to point 0, which supplies the fifth stroke.
  for (int i : {0, 2, 4, 1, 3}) path << outer[i];
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolygon(path);
}

void paintMorocco(const FlagCanvas& c) {
  c.field(argb(0xFFC1272D));
  // The stroke grows with the width but never gets thinner than 0.8: a box 18 wide gets 0.9 and
  // one 32 wide gets 1.6, while below 16 the lower limit applies. The miter join keeps the star's
  // tips pointed.
  QPen pen(argb(0xFF006233), std::max(0.8, 0.05 * c.w), Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
  starOutline(c.painter, c.at(0.5, 0.5), 0.3 * c.h, pen);
}

void paintSaudiArabia(const FlagCanvas& c) {
  c.field(argb(0xFF006C35));
  c.painter.setPen(Qt::NoPen);
  c.painter.setBrush(kFlagWhite);
  // Centred across the box, with its height given around centreY: the first call covers 0.175 to
  // 0.825 of the width and 0.39 to 0.51 of the height.
  auto bar = [&](double width, double height, double centreY) {
    c.painter.drawRoundedRect(
        QRectF((0.5 - width / 2) * c.w, (centreY - height / 2) * c.h, width * c.w, height * c.h), 1, 1);
  };
  bar(0.65, 0.12, 0.45);
  bar(0.55, 0.07, 0.68);
}

void paintUnitedStates(const FlagCanvas& c) {
  // Even stripes are red, so the first and the last of the seven both are.
  for (int i = 0; i < 7; ++i) c.band(i / 7.0, (i + 1) / 7.0, i % 2 == 0 ? argb(0xFFB22234) : kFlagWhite);
  // Four sevenths of the height, so the blue corner ends exactly on a stripe's edge. The star is
  // placed at half of its width and height.
  c.painter.fillRect(QRectF(0, 0, 0.42 * c.w, 4 * c.h / 7), argb(0xFF3C3B6E));
  filledStar(c.painter, QPointF(0.21 * c.w, 2 * c.h / 7), 0.8 * c.h / 7, kFlagWhite);
}

void paintSpain(const FlagCanvas& c) {
  const QColor red = argb(0xFFAA151B);
  c.band(0, 0.25, red);
  c.band(0.25, 0.75, argb(0xFFF1BF00));
  c.band(0.75, 1, red);
  // Drawn after the bands, as it lies on top of the middle one.
  c.disc(c.at(0.32, 0.5), 0.14 * c.h, red);
}

void paintChina(const FlagCanvas& c) {
  c.field(argb(0xFFDE2910));
  const QColor yellow = argb(0xFFFFDE00);
  filledStar(c.painter, c.at(0.22, 0.32), 0.22 * c.h, yellow);
  for (QPointF centre : {c.at(0.42, 0.16), c.at(0.48, 0.28), c.at(0.48, 0.44)}) {
    filledStar(c.painter, centre, 0.08 * c.h, yellow);
  }
}

void paintThailand(const FlagCanvas& c) {
  const QColor red = argb(0xFFA51931);
  c.band(0, 1.0 / 6, red);
  c.band(1.0 / 6, 2.0 / 6, kFlagWhite);
  c.band(2.0 / 6, 4.0 / 6, argb(0xFF2D2A4A));
  c.band(4.0 / 6, 5.0 / 6, kFlagWhite);
  c.band(5.0 / 6, 1, red);
}

void paintNorway(const FlagCanvas& c) {
  c.field(argb(0xFFBA0C2F));
  c.cross(0.36, 0.22, 0.5, 0.26, kFlagWhite);
  // The same centre with both bars at 0.55 of their size, painted over the white cross so that
  // white remains as an edge. In a box 32 wide the white bar is 7.04 wide and the blue one 3.87,
  // leaving about 1.6 on either side.
  c.cross(0.36, 0.22 * 0.55, 0.5, 0.26 * 0.55, argb(0xFF00205B));
}

void paintSlovakia(const FlagCanvas& c) {
  const QColor red = argb(0xFFEE1C25);
  c.horizontalTricolour(kFlagWhite, argb(0xFF0B4EA2), red);
  const QRectF shield(0.16 * c.w, 0.22 * c.h, 0.26 * c.w, 0.56 * c.h);
  c.painter.setPen(Qt::NoPen);
  // The same red as the bottom band, so the part of the shield below two thirds of the height
  // merges with it.
  c.painter.setBrush(red);
  c.painter.drawRoundedRect(shield, 2, 2);
  QPen pen(kFlagWhite, 1.2);
  c.painter.setPen(pen);
  const double x = shield.center().x();
  c.painter.drawLine(QPointF(x, shield.top() + 2), QPointF(x, shield.bottom() - 2));
  c.painter.drawLine(QPointF(x - 3, shield.top() + 5), QPointF(x + 3, shield.top() + 5));
  c.painter.drawLine(QPointF(x - 4, shield.top() + 8), QPointF(x + 4, shield.top() + 8));
}

void paintCzechia(const FlagCanvas& c) {
  c.horizontalBicolour(kFlagWhite, argb(0xFFD7141A));
  c.painter.setPen(Qt::NoPen);
  c.painter.setBrush(argb(0xFF11457E));
  // Painted over both bands: the whole left edge is its base and the centre of the box its tip.
  c.painter.drawPolygon(QPolygonF({c.at(0, 0), c.at(0.5, 0.5), c.at(0, 1)}));
}

// The case numbers are indexes into kFlagCodes. The -1 of an unknown code has no case and ends in
// the default, so something is drawn for every code.
void paintFlag(const FlagCanvas& c, int design) {
  switch (design) {
    case 0: return paintMorocco(c);
    case 1: return paintSaudiArabia(c);
    case 2: return paintUnitedStates(c);
    case 3: return c.verticalTricolour(argb(0xFF002395), kFlagWhite, argb(0xFFED2939));
    case 4: return c.horizontalTricolour(kFlagBlack, argb(0xFFDD0000), argb(0xFFFFCC00));
    case 5: return paintSpain(c);
    case 6: return c.horizontalTricolour(kFlagWhite, argb(0xFF0039A6), argb(0xFFD52B1E));
    case 7: return paintChina(c);
    case 8: c.field(kFlagWhite); return c.disc(c.at(0.5, 0.5), 0.3 * c.h, argb(0xFFBC002D));
    case 9:
      c.field(argb(0xFFDA251D));
      return filledStar(c.painter, c.at(0.5, 0.5), 0.38 * c.h, argb(0xFFFFFF00));
    case 10: return paintThailand(c);
    case 11: return c.horizontalTricolour(argb(0xFFAE1C28), kFlagWhite, argb(0xFF21468B));
    case 12: return c.nordicCross(argb(0xFF006AA7), argb(0xFFFECC00));
    case 13: return c.nordicCross(argb(0xFFC60C30), kFlagWhite);
    case 14: return c.nordicCross(kFlagWhite, argb(0xFF002F6C));
    case 15: return paintNorway(c);
    case 16: return paintSlovakia(c);
    case 17: return c.horizontalBicolour(kFlagWhite, argb(0xFFDC143C));
    case 18: return paintCzechia(c);
    case 19: return c.horizontalBicolour(argb(0xFF0057B7), argb(0xFFFFDD00));
    default: return c.horizontalBicolour(argb(0xFF1E293B), argb(0xFF334155));
  }
}

int flagDesign(const QString& countryCode) {
  // toUpper does not depend on the system's locale, so "fi" becomes "FI" under Turkish settings
  // too.
  const QString code = countryCode.toUpper();
  for (std::size_t i = 0; i < kFlagCodes.size(); ++i) {
    if (code == QLatin1String(kFlagCodes[i])) return static_cast<int>(i);
  }
  return -1;
}

// Leaves the antialiasing hint, pen and brush changed on the painter; both callers pass one made
// just for this drawing.
void paintBadge(QPainter& painter, const QRectF& box, const QString& countryCode, double radius) {
  painter.setRenderHint(QPainter::Antialiasing);
  // The drop shadow: black at alpha 30, one pixel down, softened by a second wider pass.
  painter.setPen(Qt::NoPen);
  painter.setBrush(kFlagShadowSoft);
  // Half a pixel wider on each side and one lower, this pass ends 1.5 pixels below the box. That
  // is why the badge has a margin and one more row at the bottom.
  painter.drawRoundedRect(box.translated(0, 1).adjusted(-0.5, -0.5, 0.5, 0.5), radius + 0.5, radius + 0.5);
  painter.setBrush(kFlagShadow);
  painter.drawRoundedRect(box.translated(0, 1), radius, radius);

  QPainterPath rounded;
  rounded.addRoundedRect(box, radius, radius);
  // The clip must be gone before the rim is drawn: the rim's stroke is centred on the outline, and
  // a clip to that outline would cut off its outer half.
  painter.save();
  painter.setClipPath(rounded);
  paintNationalFlag(painter, box, countryCode);
  painter.restore();
  painter.setPen(QPen(kFlagRim, 0.8));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(rounded);
}

}  // namespace

bool hasNationalFlag(const QString& countryCode) {
  // Uses the same lookup as the drawing, so the answer cannot differ from what paintNationalFlag
  // draws.
  return flagDesign(countryCode) >= 0;
}

void paintNationalFlag(QPainter& painter, const QRectF& box, const QString& countryCode) {
  // The translation and the pens and brushes of the flags are undone at the end, so the caller's
  // painter comes back as it was. No clip or antialiasing is set here; the caller's settings
  // apply.
  painter.save();
  painter.translate(box.topLeft());
  const FlagCanvas canvas{painter, box.width(), box.height()};
  paintFlag(canvas, flagDesign(countryCode));
  painter.restore();
}

QPixmap flagBadgePixmap(const QString& countryCode, QSize size, double cornerRadius,
                        double devicePixelRatio) {
  const int margin = FlagBadge::kBadgeMargin;
  // Size in device pixels: an 18 by 12 flag needs 20 by 15, which at a ratio of 2 makes 40 by 30.
  QPixmap pixmap(QSize(size.width() + 2 * margin, size.height() + 2 * margin + 1) * devicePixelRatio);
  // Set before the painter is opened, so that paintBadge can work in the same logical units as the
  // widget.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap has undefined content, and the corners and the margin are not fully painted over.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  paintBadge(painter, QRectF(margin, margin, size.width(), size.height()), countryCode, cornerRadius);
  return pixmap;
}

FlagBadge::FlagBadge(AppLanguage language, QSize size, double cornerRadius, QWidget* parent)
    : QWidget(parent), m_language(language), m_size(size), m_radius(cornerRadius) {
  setFixedSize(size.width() + 2 * kBadgeMargin, size.height() + 2 * kBadgeMargin + 1);
  // Clicks go to whatever lies under the badge, such as a button that contains it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

FlagBadge* FlagBadge::compact(AppLanguage language, QWidget* parent) {
  return new FlagBadge(language, kCompactSize, kCompactRadius, parent);
}

FlagBadge* FlagBadge::large(AppLanguage language, QWidget* parent) {
  return new FlagBadge(language, kLargeSize, kLargeRadius, parent);
}

void FlagBadge::setLanguage(AppLanguage language) {
  if (language == m_language) return;  // the same flag is not drawn again
  m_language = language;
  // The size does not depend on the language, so a repaint is enough and no layout has to run.
  update();
}

void FlagBadge::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  // The same offset and size as in flagBadgePixmap, within the fixed size set by the constructor.
  paintBadge(painter, QRectF(kBadgeMargin, kBadgeMargin, m_size.width(), m_size.height()),
             countryCode(m_language), m_radius);
}

}  // namespace kiv

#include "moc_flag_badge.cpp"
