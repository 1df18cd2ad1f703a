#pragma once

#include <QScrollArea>
#include <QString>
#include <vector>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace kiv {

class ProgressSpinner;
class SettingsOptionButton;
class SyntaxTokenTile;
class SettingsController;
class SettingsSectionCard;

// One page of the settings window: a scrolling column of cards. The page builds its controls once
// and refreshes them from the settings on every change; refreshing blocks the controls' signals,
// so it never writes a value back.
class SettingsTabPage : public QScrollArea {
  Q_OBJECT

 public:
  explicit SettingsTabPage(SettingsController* controller, QWidget* parent = nullptr);
  virtual void refresh() = 0;

 protected:
  QVBoxLayout* column() const { return m_column; }
  void addCard(SettingsSectionCard* card);
  SettingsController* m_controller;

 private:
  QVBoxLayout* m_column;
};

class SettingsTabCalculation final : public SettingsTabPage {
  Q_OBJECT

 public:
  explicit SettingsTabCalculation(SettingsController& controller, QWidget* parent = nullptr);
  void refresh() override;

 private:
  QLabel* m_exactBadge;
  QCheckBox* m_exactSwitch;
  QLabel* m_exactHelp;
  QLabel* m_domainBadge;
  std::vector<SettingsOptionButton*> m_domainRows;
  QLabel* m_precisionBadge;
  std::vector<QPushButton*> m_presetChips;
  QComboBox* m_presetList;
  QSlider* m_precisionSlider;
  std::vector<SettingsOptionButton*> m_roundingBoxes;
  std::vector<QPushButton*> m_angleChips;
  std::vector<QPushButton*> m_widthChips;
  QCheckBox* m_orbitSwitch;
  QLabel* m_orbitHelp;
};

class SettingsTabFormatting final : public SettingsTabPage {
  Q_OBJECT

 public:
  explicit SettingsTabFormatting(SettingsController& controller, QWidget* parent = nullptr);
  void refresh() override;

 private:
  QWidget* m_conflict;
  QLabel* m_conflictText;
  std::vector<QLabel*> m_samples;
  std::vector<SettingsOptionButton*> m_thousandsChips;
  std::vector<SettingsOptionButton*> m_decimalChips;
};

class SettingsTabCurrency final : public SettingsTabPage {
  Q_OBJECT

 public:
  explicit SettingsTabCurrency(SettingsController& controller, QWidget* parent = nullptr);
  void refresh() override;
  void addCustomRate();

 private:
  QCheckBox* m_syncSwitch;
  std::vector<QPushButton*> m_frequencyChips;
  QPushButton* m_refresh;
  ProgressSpinner* m_spinner;
  QLabel* m_status;
  SettingsSectionCard* m_ratesCard;
  QPushButton* m_clearAll;
  QLineEdit* m_base;
  QLineEdit* m_rate;
  QLineEdit* m_target;
  QLabel* m_pinError;
  QLabel* m_empty;
  QWidget* m_list;
  QVBoxLayout* m_listColumn;
};

class SettingsTabAppearance final : public SettingsTabPage {
  Q_OBJECT

 public:
  explicit SettingsTabAppearance(SettingsController& controller, QWidget* parent = nullptr);
  void refresh() override;
  void openTokenColorPicker(const QString& key, const QString& label);
  // The font families offered, the fixed list of five whether installed here or not.
  static QStringList offeredFontFamilies();
  // The face the editor draws a family in: the family itself where it is installed, else the face
  // its fallback stack lands on.
  static QString editorFaceFor(const QString& family);
  // Where a family is not installed: which face stands in for it; empty where it is installed.
  static QString fallbackNote(const QString& family);
  // The font size of a slider position and the position nearest a size.
  static double fontSizeAt(int position);
  static int fontSizePosition(double size);

 private:
  std::vector<SettingsOptionButton*> m_presetTiles;
  QLabel* m_scaleChip;
  QPushButton* m_scaleReset;
  QComboBox* m_scaleList;
  QLabel* m_scaleReadout;
  QSlider* m_scaleSlider;
  QLabel* m_scaleDefaultCaption;
  QPushButton* m_resetTokens;
  std::vector<SyntaxTokenTile*> m_tokenTiles;
  QLabel* m_syntaxPreview;
  std::vector<QPushButton*> m_fontChips;
  QLabel* m_fontNote;
  QLabel* m_fontSizeReadout;
  QSlider* m_fontSizeSlider;
  QLabel* m_lineHeightReadout;
  QSlider* m_lineHeightSlider;
  QLabel* m_opacityReadout;
  QSlider* m_opacitySlider;
};

class SettingsTabEditor final : public SettingsTabPage {
  Q_OBJECT

 public:
  explicit SettingsTabEditor(SettingsController& controller, QWidget* parent = nullptr);
  void refresh() override;
  // Opens the edit dialog of one shortcut.
  void editKeybinding(const QString& id);

 private:
  QCheckBox* m_pairSwitch;
  QLabel* m_timingChip;
  QCheckBox* m_evaluateSwitch;
  QLabel* m_evaluateHelp;
  QWidget* m_delayRow;
  QSlider* m_delaySlider;
  std::vector<SettingsOptionButton*> m_copyOptions;
  std::vector<QPushButton*> m_keyChips;
};

class SettingsTabLanguage final : public SettingsTabPage {
  Q_OBJECT

 public:
  explicit SettingsTabLanguage(QWidget* parent = nullptr);
  void refresh() override;
  // The row of the first language the search lists; none when it lists none.
  QPushButton* firstListedLanguage() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  SettingsSectionCard* m_languageCard;
  QLabel* m_description;
  QLineEdit* m_search;
  QWidget* m_chip;
  SettingsSectionCard* m_listCard;
  QWidget* m_list;
  QVBoxLayout* m_listColumn;
  QLabel* m_previewLine;
  QLabel* m_previewSample;
  QWidget* m_previewFlag;
  QHBoxLayout* m_previewRow;
  QPushButton* m_copy;
};

class SettingsTabAbout final : public SettingsTabPage {
  Q_OBJECT

 public:
  explicit SettingsTabAbout(QWidget* parent = nullptr);
  void refresh() override {}
};

}  // namespace kiv
