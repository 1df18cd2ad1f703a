#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include "kiv/app/core/theme/brand_colors.h"
#include "kiv/app/core/widgets/drop_down_box.h"

class QHBoxLayout;

namespace kiv {

// The indigo of the washes behind interactive notes, the same in every theme.
inline constexpr QColor kSettingsIndigoFill = kBrandIndigo;

class AppTokens;
struct ToastOptions;

// The options of an error toast (an error icon, the error look).
ToastOptions settingsErrorToast();

// The look of the settings window, drawn with the current theme's tokens. Widgets mark what they
// are with the dynamic property "kind" (chip, option_row, tab, card, box, badge, indigo, conflict);
// selected chips and tabs carry "selected". Its text buttons draw themselves (pushTextButton).
QString settingsStyleSheet(const AppTokens& tokens);

// Sets the "selected" look of a chip and restyles it.
void setSettingsSelected(QWidget* widget, bool selected);
// A chip button: secondary fill and hairline border, or the selected look.
QPushButton* settingsChip(const QString& text, const QString& objectName, QWidget* parent = nullptr);
// Paints the icons of the settings cards below root again in the current theme.
void retintSettingsIcons(QWidget& root);
// A font of the user's editor family at a pixel size and weight.
QFont settingsEditorFont(double pixelSize, int weight = 400);

// A drop-down list in the settings' look: the box of the style sheet with a chevron at its end.
class SettingsDropDown : public DropDownBox {
  Q_OBJECT

 public:
  using DropDownBox::DropDownBox;
};

// A row that reacts to a click anywhere on it (its switch reacts on its own).
class SettingsClickRow : public QFrame {
  Q_OBJECT

 public:
  explicit SettingsClickRow(QWidget* parent = nullptr);

 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The titled card every settings tab is built from: an icon, a title, an optional subtitle and
// trailing element in the title row, and the content below it.
class SettingsSectionCard : public QFrame {
  Q_OBJECT

 public:
  SettingsSectionCard(const QString& title, const QIcon& icon, const QString& subtitle, QWidget* trailing,
                      QWidget* child, QWidget* parent = nullptr);
  QLabel* titleLabel() const { return m_title; }
  void setTitle(const QString& title);
  void setTrailing(QWidget* trailing);

 private:
  QLabel* m_title;
  QHBoxLayout* m_row;
  QWidget* m_trailing = nullptr;
};

}  // namespace kiv
