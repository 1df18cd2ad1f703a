#pragma once

#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QWidget>

#include "kiv/app/core/i18n/app_language.h"

class QPainter;

namespace kiv {

// The country codes that have a flag of their own, in the order they are matched; any other code
// draws a neutral slate badge.
bool hasNationalFlag(const QString& countryCode);

// Draws the simplified flag of a country code (either case) filling the box, whatever its aspect
// ratio. Lengths are fractions of the box except the few given in pixels (the Slovak cross and
// shield corners, the Saudi bar corners), which keep their size at every scale.
void paintNationalFlag(QPainter& painter, const QRectF& box, const QString& countryCode);

// The badge as a picture: the flag clipped to a rounded box with a faint white border. The
// picture has room for the badge's drop shadow: kBadgeMargin around the box, one more below.
QPixmap flagBadgePixmap(const QString& countryCode, QSize size, double cornerRadius,
                        double devicePixelRatio = 1);

// A small national flag for an interface language, drawn by code.
class FlagBadge : public QWidget {
  Q_OBJECT

 public:
  static constexpr QSize kCompactSize{18, 12};
  static constexpr double kCompactRadius = 2;
  static constexpr QSize kLargeSize{32, 22};
  static constexpr double kLargeRadius = 4;
  static constexpr int kBadgeMargin = 1;

  FlagBadge(AppLanguage language, QSize size, double cornerRadius, QWidget* parent = nullptr);
  static FlagBadge* compact(AppLanguage language, QWidget* parent = nullptr);
  static FlagBadge* large(AppLanguage language, QWidget* parent = nullptr);

  AppLanguage language() const { return m_language; }
  void setLanguage(AppLanguage language);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AppLanguage m_language;
  QSize m_size;
  double m_radius;
};

}  // namespace kiv
