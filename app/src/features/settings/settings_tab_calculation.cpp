/*
 * Builds the settings page for calculation behaviour and keeps its widgets in step with the stored
 * preferences. The constructor lays out cards of controls whose handlers pass the chosen value to
 * the settings controller and leave the widgets alone. refresh() works in the other direction: it
 * reads the preferences and writes selections, badges and help texts into the widgets. The two
 * halves meet through parallel sequences, since chips and rows are stored in the order of their
 * option tables and refresh() indexes both with the same number. refresh() dereferences widgets
 * from several cards, so the constructor calls it last.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/settings/settings_options.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/core/widgets/toggle_switch.h"
#include "kiv/app/features/settings/settings_option_button.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"

namespace kiv {
namespace {

// The order is shared: index 1 means 6 digits here, in m_presetChips and in the items of
// m_presetList. Values belong within the slider's range of 0 to 15, otherwise the slider would
// stop at its end while a chip shows a larger number.
constexpr int kCalcPresets[] = {4, 6, 10, 15};

// A switch row: a title, a help text under it, and a switch at the right.
QCheckBox* calcSwitchRow(QWidget* parent, QVBoxLayout* into, const QString& title, QLabel*& help,
                         const QString& name, SettingsClickRow*& row) {
  // row and help are output references. The caller needs row just long enough to connect its
  // click, while help goes into a member and starts empty because its wording depends on the state
  // that refresh() reads.
  row = new SettingsClickRow(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout();
  texts->addWidget(textLabel(title, TextRole::primary, {.size = 12, .weight = 500}, row));
  help = textLabel({}, TextRole::muted, {.size = 11}, row);
  help->setWordWrap(true);
  texts->addWidget(help);
  line->addLayout(texts, 1);
  auto* toggle = new ToggleSwitch(row);
  toggle->setObjectName(name);
  // The switch is created without a text of its own, so the title doubles as the name that
  // assistive tools announce.
  toggle->setAccessibleName(title);
  line->addWidget(toggle);
  into->addWidget(row);
  return toggle;
}

// Returns the frame that goes into the card and hands out the label inside it through the
// reference. The label is created as a child of the frame, which is how refresh() gets from
// m_exactBadge back to the frame when the kind has to change.
QWidget* calcBadge(QLabel*& label, const char* kind, TextRole role, QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setProperty("kind", QString::fromLatin1(kind));
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(8, 3, 8, 3);
  label = textLabel({}, role, {.size = 12, .weight = 600}, frame);
  label->setFont(settingsEditorFont(11.5, 600));
  layout->addWidget(label);
  return frame;
}

}  // namespace

SettingsTabCalculation::SettingsTabCalculation(SettingsController& controller, QWidget* parent)
    : SettingsTabPage(&controller, parent) {
  // Exact mode.
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    SettingsClickRow* row = nullptr;
    m_exactSwitch = calcSwitchRow(body, col, QStringLiteral("Exact Mathematics Mode"), m_exactHelp,
                                  QStringLiteral("exact_switch"), row);
    // clicked comes from a user's action and not from setChecked(), so an update by refresh() does
    // not return here. The argument is the state after the click.
    connect(m_exactSwitch, &QCheckBox::clicked, this, [this](bool on) { m_controller->setExactMode(on); });
    // A click on the row brings no state with it, so the new value is the opposite of the stored
    // preference: exactMode true leads to setExactMode(false). The switch itself is not touched
    // here and follows at the next refresh().
    connect(row, &SettingsClickRow::clicked, this,
            [this] { m_controller->setExactMode(!m_controller->preferences().exactMode); });
    addCard(new SettingsSectionCard(
        QStringLiteral("EXACT MATHEMATICS ENGINE"), functionsIcon(),
        QStringLiteral(
            "Evaluates expressions with arbitrary-precision rational fractions, exact radicals and "
            "symbolic forms."),
        calcBadge(m_exactBadge, "indigo", TextRole::indigo, this), body));
    // The label exists only after calcBadge() has run as an argument of the card above, so it
    // cannot be named any earlier.
    m_exactBadge->setObjectName(QStringLiteral("exact_badge"));
  }
  // Factorisation domain.
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    for (const SettingsOption& option : SettingsOptions::factorDomains()) {
      SettingsOptionButton::Look look;
      look.mark = SettingsOptionMark::radio;
      look.markDiameter = 16;
      look.framed = false;
      auto* rowButton = new SettingsOptionButton(option.label, option.description, look,
                                                 QStringLiteral("domain_") + option.id, body);
      // The id is copied into the handler because option is a reference that ends with its loop
      // pass, while the click comes later.
      connect(rowButton, &QPushButton::clicked, this,
              [this, id = option.id] { m_controller->setFactorDomain(id); });
      col->addWidget(rowButton);
      m_domainRows.push_back(rowButton);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("ALGEBRAIC FACTORIZATION DOMAIN"), insightsIcon(),
        QStringLiteral("Controls allowed coefficient domains for polynomial factorization (factor())."),
        calcBadge(m_domainBadge, "indigo", TextRole::indigo, this), body));
    m_domainBadge->setObjectName(QStringLiteral("domain_badge"));
  }
  // Decimal precision.
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto* presets = new QHBoxLayout();
    presets->addWidget(textLabel(QStringLiteral("Precision Preset:"), TextRole::muted, {.size = 11}, body));
    for (const int preset : kCalcPresets) {
      QPushButton* chip =
          settingsChip(QString::number(preset), QStringLiteral("precision_chip_%1").arg(preset), body);
      connect(chip, &QPushButton::clicked, this,
              [this, preset] { m_controller->setDecimalPrecision(preset); });
      presets->addWidget(chip);
      m_presetChips.push_back(chip);
    }
    presets->addStretch(1);
    m_presetList = new SettingsDropDown(body);
    m_presetList->setObjectName(QStringLiteral("precision_list"));
    // The number travels as item data, so the handler below reads 10 directly and never has to
    // parse "10 digits".
    for (const int preset : kCalcPresets)
      m_presetList->addItem(QStringLiteral("%1 digits").arg(preset), preset);
    // activated reports a user's pick. currentIndexChanged would also fire when the first item is
    // added or when refresh() sets the index, and would then store a precision nobody chose.
    connect(m_presetList, &QComboBox::activated, this, [this](int index) {
      const QVariant value = m_presetList->itemData(index);
      if (value.isValid()) m_controller->setDecimalPrecision(value.toInt());
    });
    presets->addWidget(m_presetList);
    col->addLayout(presets);
    auto* sliderRow = new QHBoxLayout();
    sliderRow->addWidget(textLabel(QStringLiteral("0"), TextRole::muted, {.size = 11}, body));
    m_precisionSlider = new QSlider(Qt::Horizontal, body);
    m_precisionSlider->setObjectName(QStringLiteral("precision_slider"));
    m_precisionSlider->setRange(0, 15);
    // Unlike clicked and activated, valueChanged also fires when code moves the slider, which is
    // why refresh() has to block it. With Qt's default tracking it fires during a drag as well, so
    // the preference is set repeatedly before the handle is released.
    connect(m_precisionSlider, &QSlider::valueChanged, this,
            [this](int value) { m_controller->setDecimalPrecision(value); });
    sliderRow->addWidget(m_precisionSlider, 1);
    sliderRow->addWidget(textLabel(QStringLiteral("15"), TextRole::muted, {.size = 11}, body));
    col->addLayout(sliderRow);
    addCard(new SettingsSectionCard(QStringLiteral("DECIMAL PRECISION"), gridIcon(),
                                    QStringLiteral("Maximum number of digits after the decimal point."),
                                    calcBadge(m_precisionBadge, "badge", TextRole::accent, this), body));
    m_precisionBadge->setObjectName(QStringLiteral("precision_badge"));
  }
  // Rounding mode.
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    for (const SettingsOption& option : SettingsOptions::roundingModes()) {
      SettingsOptionButton::Look look;
      look.mark = SettingsOptionMark::radio;
      look.markDiameter = 14;
      auto* box = new SettingsOptionButton(option.label, option.description, look,
                                           QStringLiteral("rounding_") + option.id, body);
      connect(box, &QPushButton::clicked, this,
              [this, id = option.id] { m_controller->setRoundingMode(id); });
      col->addWidget(box);
      m_roundingBoxes.push_back(box);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("ROUNDING MODE"), tuneIcon(),
        QStringLiteral("Determines algorithm when truncating precision beyond limit."), nullptr, body));
  }
  // Angle unit.
  {
    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    for (const SettingsOption& option : SettingsOptions::angleUnits()) {
      QPushButton* chip = settingsChip(option.label, QStringLiteral("angle_") + option.id, body);
      connect(chip, &QPushButton::clicked, this, [this, id = option.id] { m_controller->setAngleUnit(id); });
      row->addWidget(chip, 1);
      m_angleChips.push_back(chip);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("TRIGONOMETRIC ANGLE UNIT"), tuneIcon(),
        QStringLiteral("Default unit for sin(), cos(), tan(), and inverse trig functions."), nullptr, body));
  }
  // Bitwise word size.
  {
    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    for (const BitwiseWidthOption& option : BitwiseWidthOption::all()) {
      QPushButton* chip = settingsChip(option.label, QStringLiteral("width_%1").arg(option.bits), body);
      chip->setFont(settingsEditorFont(12));
      connect(chip, &QPushButton::clicked, this,
              [this, bits = option.bits] { m_controller->setBitwiseWordSize(bits); });
      row->addWidget(chip, 1);
      m_widthChips.push_back(chip);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("BITWISE WORD SIZE"), gridIcon(),
        QStringLiteral("Word size bit-mask applied during bitwise AND, OR, XOR, NOT operations."), nullptr,
        body));
  }
  // 3-D plotting.
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    SettingsClickRow* row = nullptr;
    m_orbitSwitch = calcSwitchRow(body, col, QStringLiteral("Auto-Orbit in Side Panel"), m_orbitHelp,
                                  QStringLiteral("orbit_switch"), row);
    connect(m_orbitSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_controller->setOrbit3dSidePanel(on); });
    connect(row, &SettingsClickRow::clicked, this,
            [this] { m_controller->setOrbit3dSidePanel(!m_controller->preferences().orbit3dSidePanel); });
    addCard(new SettingsSectionCard(
        QStringLiteral("3D PLOTTING & VISUALIZATION"), insightsIcon(),
        QStringLiteral("Configure real-time 3D model rendering and side panel animations."), nullptr, body));
  }
  // The stretch takes up spare height below the last card, so the cards stay together at the top
  // of a tall window.
  column()->addStretch(1);
  refresh();
}

// Derives the whole display from the preferences and keeps no state of its own, so it can be
// repeated at will. A new control needs its update here as well as its handler in the constructor.
void SettingsTabCalculation::refresh() {
  const EditorPreferences& p = m_controller->preferences();
  // The blockers last until the function returns, so they also cover the orbit switch near the
  // end. The slider needs its blocker most: without it setValue() would call setDecimalPrecision()
  // from inside the update.
  const QSignalBlocker b1(m_exactSwitch), b2(m_orbitSwitch), b3(m_precisionSlider), b4(m_presetList);
  m_exactSwitch->setChecked(p.exactMode);
  m_exactBadge->setText(p.exactMode ? QStringLiteral("⅓ Exact Active")
                                    : QStringLiteral("0.00 Decimal Active"));
  setTextRole(*m_exactBadge, p.exactMode ? TextRole::indigo : TextRole::secondary);
  // The frame takes the same kind as in the constructor while exact mode is on and the plain badge
  // kind otherwise, so its look changes together with the text and role of the label.
  m_exactBadge->parentWidget()->setProperty("kind",
                                            p.exactMode ? QStringLiteral("indigo") : QStringLiteral("badge"));
  setSettingsSelected(m_exactBadge->parentWidget(), p.exactMode);
  setSettingsSelected(m_exactBadge, p.exactMode);
  m_exactHelp->setText(
      p.exactMode
          ? QStringLiteral("Calculations retain exact rational fractions (e.g. 1/3, 5/8) and symbolic "
                           "forms without floating-point inaccuracy.")
          : QStringLiteral("Calculations evaluate immediately to decimal representations (e.g. "
                           "0.333333)."));
  const auto& domains = SettingsOptions::factorDomains();
  QString domainLabel = domains.back().label;  // an unknown id reads as complex
  // The list must keep the length and order it had when the constructor made the rows, because i
  // indexes both. An unknown id changes only the badge text, which falls back to the last label;
  // no row is marked as selected.
  for (std::size_t i = 0; i < domains.size(); ++i) {
    if (domains[i].id == p.factorDomain) domainLabel = domains[i].label;
    m_domainRows[i]->setSelectedLook(domains[i].id == p.factorDomain,
                                     textRoleColor(TextRole::indigo, AppTokens::current()));
  }
  m_domainBadge->setText(domainLabel);
  m_precisionBadge->setText(QStringLiteral("%1 places").arg(p.decimalPrecision));
  // Stays at -1 when the precision matches no preset. With 6, the second chip is selected and
  // presetIndex becomes 1; with 8, no chip is selected and the drop-down has no current item.
  int presetIndex = -1;
  for (std::size_t i = 0; i < m_presetChips.size(); ++i) {
    const bool on = kCalcPresets[i] == p.decimalPrecision;
    if (on) presetIndex = static_cast<int>(i);
    setSettingsSelected(m_presetChips[i], on);
  }
  // A combo box shows its placeholder while the index is -1, so a precision of 8 chosen with the
  // slider still reads "8 digits" although the list has no such item.
  m_presetList->setPlaceholderText(QStringLiteral("%1 digits").arg(p.decimalPrecision));
  m_presetList->setCurrentIndex(presetIndex);
  // Only the handle is limited: a stored 20 would put it at 15 while the badge reads "20 places".
  // As signals are blocked, the limited value is not written back to the preferences.
  m_precisionSlider->setValue(std::clamp(p.decimalPrecision, 0, 15));
  // Rounding modes, angle units and word sizes have no fallback. A stored value that matches no
  // option leaves its whole group unselected.
  const auto& modes = SettingsOptions::roundingModes();
  for (std::size_t i = 0; i < modes.size(); ++i)
    m_roundingBoxes[i]->setSelectedLook(modes[i].id == p.roundingMode, AppTokens::current().syntaxResult(),
                                        TextRole::primary);
  const auto& units = SettingsOptions::angleUnits();
  for (std::size_t i = 0; i < units.size(); ++i)
    setSettingsSelected(m_angleChips[i], units[i].id == p.angleUnit);
  const auto& widths = BitwiseWidthOption::all();
  for (std::size_t i = 0; i < widths.size(); ++i) {
    setSettingsSelected(m_widthChips[i], widths[i].bits == p.bitwiseWordSize);
  }
  m_orbitSwitch->setChecked(p.orbit3dSidePanel);
  m_orbitHelp->setText(p.orbit3dSidePanel
                           ? QStringLiteral("Continuously rotates 3D surface models in the results panel")
                           : QStringLiteral("Static isometric preview (conserves battery/CPU)"));
}

}  // namespace kiv
