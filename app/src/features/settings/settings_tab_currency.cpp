/*
 * Builds the settings page for exchange rates, with one card for automatic synchronization and one
 * for rates the user pins by hand. Handlers send changes to the settings controller, and refresh()
 * brings the widgets in line with the preferences and the state of a running rate update. The
 * frequency chips are created once and matched to their table by index, whereas the rows of pinned
 * rates are thrown away and rebuilt on each refresh(). Pinning takes a path of its own through
 * addCustomRate(), which checks the three inputs before anything reaches the controller.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/progress_spinner.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/core/widgets/toggle_switch.h"
#include "kiv/app/features/settings/settings_samples.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"

namespace kiv {
namespace {

// The id is what gets stored as the sync frequency and compared in refresh(); the label is only
// shown. Changing an id would leave preferences saved with the old one without a selected chip.
struct CurrencyFrequency {
  const char* id;
  const char* label;
};

// refresh() reads this table with the index of a chip, so the chips must be created in this order.
// It also looks for the id "manual" by name, so that entry cannot be renamed here alone.
constexpr CurrencyFrequency kCurrencyFrequencies[] = {
    {"15m", "Every 15 minutes"},
    {"1h", "Every 1 hour (recommended)"},
    {"6h", "Every 6 hours"},
    {"manual", "Manual sync only"},
};

// text is real content and hint shows only while the field is empty. The pin fields therefore
// start with values that can be submitted as they are, and the hint of the rate field appears once
// a successful pin has cleared it.
QLineEdit* currencyInput(const QString& text, const QString& hint, const QString& name, QWidget* parent) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(name);
  field->setPlaceholderText(hint);
  field->setFont(settingsEditorFont(12));
  return field;
}

}  // namespace

SettingsTabCurrency::SettingsTabCurrency(SettingsController& controller, QWidget* parent)
    : SettingsTabPage(&controller, parent) {
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    QLabel* caption =
        textLabel(QStringLiteral("SYNC FREQUENCY"), TextRole::muted, {.size = 11, .weight = 700}, body);
    col->addWidget(caption);
    // The chips wrap onto a second row in a narrow window rather than widen the page.
    auto* chipRow = new QWidget(body);
    auto* chips = new FlowLayout(chipRow, 6, 6);
    chips->setContentsMargins(0, 0, 0, 0);
    for (const CurrencyFrequency& frequency : kCurrencyFrequencies) {
      const QString id = QString::fromLatin1(frequency.id);
      QPushButton* chip =
          settingsChip(QString::fromUtf8(frequency.label), QStringLiteral("frequency_") + id, chipRow);
      // The handler owns a copy of id, since the local string is gone by the time the chip is
      // clicked.
      connect(chip, &QPushButton::clicked, this, [this, id] { m_controller->setSyncFrequency(id); });
      chips->addWidget(chip);
      m_frequencyChips.push_back(chip);
    }
    col->addWidget(chipRow);
    auto* refreshRow = new QHBoxLayout();
    // The button is created without a text because refresh() chooses between the idle and the busy
    // wording.
    m_refresh = pushTextButton({}, ButtonRole::primary,
                               {.icon = refreshIcon(), .objectName = QStringLiteral("force_refresh")}, body);
    // Maximum makes the size hint the upper limit of the width, so spare room in the row goes to
    // the status text and not to the button.
    m_refresh->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_refresh->setIconSize(QSize(14, 14));
    // While rates refresh the button turns a spinner where its icon was.
    m_spinner = new ProgressSpinner(14, 2, this);
    // Each frame overwrites the button's icon, so the original does not come back when the spinner
    // stops. refresh() has to restore it.
    connect(m_spinner, &ProgressSpinner::frameChanged, this, [this] {
      m_refresh->setIcon(m_spinner->frame(AppTokens::current().textMuted(), devicePixelRatioF()));
    });
    connect(m_refresh, &QPushButton::clicked, this, [this] { m_controller->forceRefreshFxRates(); });
    refreshRow->addWidget(m_refresh);
    refreshRow->addSpacing(12);
    m_status = textLabel({}, TextRole::accent, {.size = 11}, body);
    m_status->setObjectName(QStringLiteral("fx_status"));
    m_status->setWordWrap(true);
    refreshRow->addWidget(m_status, 1);
    refreshRow->addStretch(0);
    col->addLayout(refreshRow);
    m_syncSwitch = new ToggleSwitch(this);
    m_syncSwitch->setObjectName(QStringLiteral("sync_switch"));
    m_syncSwitch->setAccessibleName(QStringLiteral("Automatic exchange rate synchronization"));
    connect(m_syncSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_controller->setAutoCurrencySync(on); });
    addCard(new SettingsSectionCard(
        QStringLiteral("AUTOMATIC EXCHANGE RATE SYNCHRONIZATION"), refreshIcon(),
        QStringLiteral(
            "When enabled, requests live rates from the currency-api CDN over the internet. Cached and "
            "pinned rates remain available offline."),
        m_syncSwitch, body));
  }
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* editor = new QFrame(body);
    editor->setProperty("kind", QStringLiteral("box"));
    auto* editorColumn = new QVBoxLayout(editor);
    editorColumn->setContentsMargins(8, 8, 8, 8);
    auto* row = new QHBoxLayout();
    m_base = currencyInput(QStringLiteral("USD"), QStringLiteral("Base (USD)"), QStringLiteral("pin_base"),
                           editor);
    m_rate = currencyInput(QStringLiteral("10.0"), QStringLiteral("Rate (10.0)"), QStringLiteral("pin_rate"),
                           editor);
    m_target = currencyInput(QStringLiteral("MAD"), QStringLiteral("Target (MAD)"),
                             QStringLiteral("pin_target"), editor);
    row->addWidget(m_base, 1);
    row->addWidget(textLabel(QStringLiteral("="), TextRole::primary, {.size = 12, .weight = 700}, editor));
    row->addWidget(m_rate, 1);
    row->addWidget(m_target, 1);
    QPushButton* pin =
        pushTextButton(QStringLiteral("Pin"), ButtonRole::secondary,
                       {.icon = plusIcon(), .objectName = QStringLiteral("pin_button")}, editor);
    connect(pin, &QPushButton::clicked, this, &SettingsTabCurrency::addCustomRate);
    // Enter submits from the target field, the last of the three inputs; base and rate have no
    // such connection.
    connect(m_target, &QLineEdit::returnPressed, this, &SettingsTabCurrency::addCustomRate);
    row->addWidget(pin);
    editorColumn->addLayout(row);
    m_pinError = textLabel({}, TextRole::error, {.size = 11}, editor);
    m_pinError->setObjectName(QStringLiteral("pin_error"));
    m_pinError->hide();
    editorColumn->addWidget(m_pinError);
    col->addWidget(editor);
    // This text and the list below share one place on the card: refresh() shows the text when no
    // rate is pinned and the list otherwise.
    m_empty =
        textLabel(QStringLiteral("No offline overrides pinned. Calculations will use default live rates."),
                  TextRole::muted, {.size = 12}, body);
    m_empty->setObjectName(QStringLiteral("rates_empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(16, 16, 16, 16);
    col->addWidget(m_empty);
    m_list = new QFrame(body);
    m_list->setObjectName(QStringLiteral("rates_list"));
    m_list->setProperty("kind", QStringLiteral("box"));
    // Holds nothing but the rows and dividers made by refresh(), which empties it completely. A
    // widget added here by other code would vanish at the next update.
    m_listColumn = new QVBoxLayout(m_list);
    m_listColumn->setContentsMargins(0, 0, 0, 0);
    m_listColumn->setSpacing(0);
    col->addWidget(m_list);
    m_clearAll = pushTextButton(QStringLiteral("Clear All"), ButtonRole::danger,
                                {.objectName = QStringLiteral("rates_clear")}, this);
    connect(m_clearAll, &QPushButton::clicked, this, [this] { m_controller->clearCustomRates(); });
    m_ratesCard = new SettingsSectionCard(
        QStringLiteral("OFFLINE EXCHANGE RATE OVERRIDES"), gridIcon(),
        QStringLiteral(
            "Pin custom offline exchange rates (e.g. 1 USD = 10.0 MAD). Offline overrides take precedence "
            "over online rates."),
        m_clearAll, body);
    addCard(m_ratesCard);
  }
  column()->addStretch(1);
  refresh();
}

// Pins the rate in the input fields if checkPin() reports no error. On failure the controller is
// not called and the inputs keep their text, so the user can correct them.
void SettingsTabCurrency::addCustomRate() {
  const settings_samples::PinRequest request =
      settings_samples::checkPin(m_base->text(), m_rate->text(), m_target->text());
  if (request.error.isEmpty()) {
    m_pinError->clear();
    m_pinError->hide();
    // The fields were read into request beforehand, so clearing this one does not affect the
    // values passed on below. Base and target keep their text for the next pin.
    m_rate->clear();
    m_controller->setCustomRate(request.key, request.rate);
  } else {
    m_pinError->setText(request.error);
    m_pinError->show();
  }
}

void SettingsTabCurrency::refresh() {
  const EditorPreferences& p = m_controller->preferences();
  {
    const QSignalBlocker block(m_syncSwitch);
    m_syncSwitch->setChecked(p.autoCurrencySync);
  }
  for (std::size_t i = 0; i < m_frequencyChips.size(); ++i) {
    const QString id = QString::fromLatin1(kCurrencyFrequencies[i].id);
    // With automatic sync off, only the manual chip can be clicked. Selection is separate from
    // this: a stored "1h" stays marked as selected although its chip is disabled.
    m_frequencyChips[i]->setEnabled(p.autoCurrencySync || id == QLatin1String("manual"));
    setSettingsSelected(m_frequencyChips[i], id == p.syncFrequency);
  }
  const bool refreshing = m_controller->isRefreshingFx();
  m_refresh->setEnabled(!refreshing);
  // The isRunning() test limits the icon's restoration to the first update after a rate refresh
  // has ended. In other idle updates, such as the one from the constructor, the button still has
  // its own icon and is left alone.
  if (refreshing) {
    m_spinner->start();
  } else if (m_spinner->isRunning()) {
    m_spinner->stop();
    restorePushButtonIcon(*m_refresh);
  }
  m_refresh->setText(refreshing ? QStringLiteral("Refreshing...") : QStringLiteral("Force Refresh Now"));
  const std::optional<QString>& status = m_controller->fxStatusMessage();
  m_status->setVisible(status.has_value());
  if (status) {
    m_status->setText(*status);
    // Failure is recognised by the wording alone, and the match is case-sensitive: "Failed to
    // load" is shown as an error, "load failed" in the accent role. Status messages have to keep
    // to these two words.
    const bool failed = status->contains(QLatin1String("Error")) || status->contains(QLatin1String("Failed"));
    setSettingsSelected(m_status, failed);
    setTextRole(*m_status, failed ? TextRole::error : TextRole::accent);
  }
  m_clearAll->setVisible(!p.customRates.isEmpty());
  m_empty->setVisible(p.customRates.isEmpty());
  m_list->setVisible(!p.customRates.isEmpty());
  // takeAt() passes ownership of the layout item to the caller and returns null once the column is
  // empty, which ends the loop. Deleting the item does not delete its widget, so the two are
  // disposed of separately.
  while (QLayoutItem* item = m_listColumn->takeAt(0)) {
    if (QWidget* widget = item->widget()) {
      // deleteLater() waits for the event loop, so a row survives if this update runs inside the
      // click of its own delete button. Until then it is still a child of m_list, and hiding it
      // keeps it from showing beside the new rows.
      widget->hide();
      widget->deleteLater();
    }
    delete item;
  }
  bool first = true;
  for (auto it = p.customRates.cbegin(); it != p.customRates.cend(); ++it) {
    // A divider goes before each row except the first, so three rates give two dividers and five
    // widgets in the column.
    if (!first) {
      auto* divider = new QFrame(m_list);
      divider->setFixedHeight(1);
      divider->setProperty("kind", QStringLiteral("box"));
      m_listColumn->addWidget(divider);
    }
    first = false;
    auto* row = new QWidget(m_list);
    row->setObjectName(QStringLiteral("rate_row"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 8, 12, 8);
    QLabel* tag = textLabel(QStringLiteral("PINNED"), TextRole::accent, {.size = 9, .weight = 700}, row);
    line->addWidget(tag);
    line->addSpacing(8);
    QLabel* left = textLabel(settings_samples::pinnedRateLeft(it.key()), TextRole::secondary,
                             {.size = 12, .weight = 500}, row);
    left->setObjectName(QStringLiteral("rate_left"));
    left->setFont(settingsEditorFont(12, 500));
    line->addWidget(left);
    line->addStretch(1);
    QLabel* right = textLabel(settings_samples::pinnedRateRight(it.key(), it.value()), TextRole::accent,
                              {.size = 13, .weight = 600}, row);
    right->setObjectName(QStringLiteral("rate_right"));
    right->setFont(settingsEditorFont(12.5, 600));
    line->addWidget(right);
    line->addSpacing(12);
    QPushButton* remove = pushTextButton(
        {}, ButtonRole::text, {.icon = closeIcon(), .objectName = QStringLiteral("rate_delete")}, row);
    // The key is copied because the iterator is gone after the loop, while the button can be
    // clicked as long as the row exists.
    connect(remove, &QPushButton::clicked, this,
            [this, key = it.key()] { m_controller->removeCustomRate(key); });
    line->addWidget(remove);
    m_listColumn->addWidget(row);
  }
}

}  // namespace kiv
