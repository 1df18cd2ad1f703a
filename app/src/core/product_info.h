#pragma once

#include <QString>

namespace kiv {

// What the program says about itself: its version and the maker's site.
struct ProductInfo {
  static QString version() { return QStringLiteral("1.3.0"); }
  static QString siteDomain() { return QStringLiteral("kiv.app"); }
  static QString siteAddress() { return QStringLiteral("https://kiv.app"); }
};

}  // namespace kiv
