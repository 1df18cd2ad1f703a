/*
 * Builds the settings page for the thousands and decimal separators, with sample numbers and a
 * banner for clashing choices. A click on a chip only passes the option's id to the controller;
 * the chip's selected look, the samples and the banner are all worked out from the preferences in
 * refresh(). The constructor fills the sample and chip vectors in table order, and refresh()
 * depends on those positions.
 */
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/settings/settings_options.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/settings/settings_option_button.h"
#include "kiv/app/features/settings/settings_samples.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"

namespace kiv {
namespace {

// A separator chip: its name over a sample in the editor's font, both centred.
SettingsOptionButton::Look formattingChipLook() {
  // The description size is given twice, in descriptionPixels and within descriptionFont, so both
  // have to change together.
  SettingsOptionButton::Look look;
  look.titlePixels = 11;
  look.descriptionPixels = 9.5;
  look.gap = 2;
  look.alignment = Qt::AlignHCenter;
  look.descriptionFont = settingsEditorFont(9.5);
  return look;
}

// The symbol decides which formatter refresh() calls: the currency one when it is set, the plain
// number one when it is null.
struct FormattingSampleRow {
  const char* label;
  const char* symbol;  // null for a plain number
  double value;
};

// Between them the rows show grouping with a fraction, a value below one with six decimals, a
// whole number, and a negative one with three decimals. The second symbol lies outside Latin-1, so
// these strings are read as UTF-8.
constexpr FormattingSampleRow kFormattingRows[] = {
    {"Large Currency", "$", 1254390.5},
    {"Crypto Precision", "₿", 0.042851},
    {"Standard Integer", nullptr, 9876543},
    {"Negative Float", nullptr, -4321.875},
};

}  // namespace

SettingsTabFormatting::SettingsTabFormatting(SettingsController& controller, QWidget* parent)
    : SettingsTabPage(&controller, parent) {
  // The banner is created once and stays in the column; refresh() shows or hides it. Being added
  // before the cards, it appears above them.
  m_conflict = new QFrame(this);
  m_conflict->setObjectName(QStringLiteral("separator_conflict"));
  m_conflict->setProperty("kind", QStringLiteral("conflict"));
  auto* conflictRow = new QHBoxLayout(m_conflict);
  conflictRow->setContentsMargins(12, 12, 12, 12);
  auto* warn = new QLabel(m_conflict);
  warn->setPixmap(errorOutlineIcon().pixmap(18, 18));
  conflictRow->addWidget(warn);
  m_conflictText = textLabel({}, TextRole::error, {.size = 12, .weight = 600}, m_conflict);
  m_conflictText->setObjectName(QStringLiteral("separator_conflict_text"));
  m_conflictText->setWordWrap(true);
  conflictRow->addWidget(m_conflictText, 1);
  column()->addWidget(m_conflict);

  {
    auto* box = new QFrame();
    box->setProperty("kind", QStringLiteral("box"));
    auto* rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 12, 12, 12);
    rows->setSpacing(6);
    int index = 0;
    // Makes one label per table row, left empty for refresh() to fill. Their object names run from
    // format_sample_0 to format_sample_3 in the order of the table.
    for (const FormattingSampleRow& row : kFormattingRows) {
      auto* line = new QHBoxLayout();
      line->addWidget(textLabel(QString::fromUtf8(row.label), TextRole::muted, {.size = 12}, box));
      line->addStretch(1);
      QLabel* sample = textLabel({}, TextRole::accent, {.size = 13, .weight = 600}, box);
      sample->setFont(settingsEditorFont(12.5, 600));
      sample->setObjectName(QStringLiteral("format_sample_%1").arg(index++));
      line->addWidget(sample);
      rows->addLayout(line);
      m_samples.push_back(sample);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("LIVE FORMATTING PREVIEW"), numberedListIcon(),
        QStringLiteral("Real-time calculation display based on current locale settings."), nullptr, box));
  }
  {
    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    // An option's id is the separator as stored, since refresh() compares the two directly. The
    // object names are built from the position instead, giving thousands_0, thousands_1 and so on.
    for (const SettingsOption& option : SettingsOptions::thousandsSeparators()) {
      auto* chip = new SettingsOptionButton(option.label, option.description, formattingChipLook(),
                                            QStringLiteral("thousands_%1").arg(index), body);
      ++index;
      connect(chip, &QPushButton::clicked, this,
              [this, id = option.id] { m_controller->setThousandsSeparator(id); });
      row->addWidget(chip, 1);
      m_thousandsChips.push_back(chip);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("THOUSANDS SEPARATOR"), gridIcon(),
        QStringLiteral("Character used to group digit triplets in large numbers."), nullptr, body));
  }
  {
    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    // Nothing here holds back a choice equal to the thousands separator; refresh() reports the
    // clash in the banner.
    for (const SettingsOption& option : SettingsOptions::decimalSeparators()) {
      auto* chip = new SettingsOptionButton(option.label, option.description, formattingChipLook(),
                                            QStringLiteral("decimal_%1").arg(index), body);
      ++index;
      connect(chip, &QPushButton::clicked, this,
              [this, id = option.id] { m_controller->setDecimalSeparator(id); });
      row->addWidget(chip, 1);
      m_decimalChips.push_back(chip);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("DECIMAL SEPARATOR"), moreDotsIcon(),
        QStringLiteral("Radix point character separating whole and fractional parts."), nullptr, body));
  }
  column()->addStretch(1);
  // Comes last because it needs the banner, the samples and both rows of chips.
  refresh();
}

void SettingsTabFormatting::refresh() {
  const EditorPreferences& p = m_controller->preferences();
  // An empty thousands separator cannot clash with anything. A comma for both is a conflict; a
  // comma with a point is not.
  const bool conflict = !p.thousandsSeparator.isEmpty() && p.thousandsSeparator == p.decimalSeparator;
  m_conflict->setVisible(conflict);
  // The text is written even while the banner is hidden. Naming the decimal separator is enough,
  // since the two are equal whenever the message is seen.
  m_conflictText->setText(
      QStringLiteral("Conflict: Thousands separator and Decimal separator cannot be identical (\"") +
      p.decimalSeparator + QStringLiteral("\"). Please adjust one of them."));
  for (std::size_t i = 0; i < m_samples.size(); ++i) {
    // The index fits both sides because the constructor added exactly one label per table row.
    const FormattingSampleRow& row = kFormattingRows[i];
    // The first row carries "$" and goes through the currency formatter; the third has a null
    // symbol and goes through the number formatter.
    m_samples[i]->setText(
        row.symbol ? settings_samples::formatCurrencySample(p, QString::fromUtf8(row.symbol), row.value)
                   : settings_samples::formatNumberSample(p, row.value));
  }
  const auto& thousands = SettingsOptions::thousandsSeparators();
  // If the stored separator is not among the options, no chip looks selected.
  for (std::size_t i = 0; i < thousands.size(); ++i) {
    m_thousandsChips[i]->setSelectedLook(thousands[i].id == p.thousandsSeparator, {});
  }
  const auto& decimals = SettingsOptions::decimalSeparators();
  for (std::size_t i = 0; i < decimals.size(); ++i) {
    m_decimalChips[i]->setSelectedLook(decimals[i].id == p.decimalSeparator, {});
  }
}

}  // namespace kiv
