#pragma once

#include <QString>
#include <vector>

namespace kiv {

// One choice the settings window offers: the stored id, its label and its description.
struct SettingsOption {
  QString id;
  QString label;
  QString description;
};

// The offered choices of each setting, in the order the settings window lists them.
struct SettingsOptions {
  static const std::vector<SettingsOption>& roundingModes();
  static const std::vector<SettingsOption>& angleUnits();
  static const std::vector<SettingsOption>& thousandsSeparators();
  static const std::vector<SettingsOption>& decimalSeparators();
  static const std::vector<SettingsOption>& factorDomains();
  static const std::vector<SettingsOption>& resultClickCopies();
};

struct BitwiseWidthOption {
  int bits;
  QString label;
  QString description;
  static const std::vector<BitwiseWidthOption>& all();
};

struct UiScaleOption {
  double scale;
  QString label;
  QString description;
  static const std::vector<UiScaleOption>& all();
  // The nearest offered scale; a tie takes the smaller one, and NaN the default 100 %.
  static const UiScaleOption& fromScale(double scale);
};

}  // namespace kiv
