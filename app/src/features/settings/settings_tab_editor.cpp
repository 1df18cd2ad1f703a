/*
 * Builds the settings page for bracket pairing, evaluation timing, result clicks and shortcuts,
 * and fills it from the stored preferences. The constructor creates the cards once and ends with
 * refresh(), which copies the preferences into the controls. User actions travel the other way: a
 * handler calls a setter on m_controller. The copy options and key chips sit in vectors whose
 * positions match the option and shortcut tables, so filling and refreshing must walk those tables
 * in the same order. A key chip opens editKeybinding(), a modal dialog that checks the typed
 * combination before anything is stored.
 */
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "kiv/app/core/services/editor_keys.h"
#include "kiv/app/core/services/shortcut_service.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/settings/settings_options.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/core/widgets/toggle_switch.h"
#include "kiv/app/features/settings/settings_option_button.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"

namespace kiv {
namespace {

// Both strings are read with fromLatin1, so entries have to stay within Latin-1. The first becomes
// the chip's text, the second its tooltip.
struct EditorPair {
  const char* pair;
  const char* name;
};

constexpr EditorPair kEditorPairs[] = {
    {"()", "Parentheses"},     {"[]", "Brackets"},      {"{}", "Braces"},
    {"\"\"", "Double Quotes"}, {"''", "Single Quotes"},
};

// True when the stored rebinding of the shortcut is one the shortcut table ignores (its default,
// or its default of earlier versions).
bool editorBindingIgnored(const QString& id, const QMap<QString, QString>& keybindings) {
  // With no stored entry there is nothing to ignore, so the answer is false before the table is
  // asked.
  if (!keybindings.contains(id)) return false;
  // An override that takes effect is listed under its shortcut's id. A stored id that is absent
  // from this list has therefore been dropped by the table.
  for (const auto& [key, keys] : ShortcutService::effectiveOverrides(keybindingsFrom(keybindings))) {
    if (key == id) return false;
  }
  return true;
}

}  // namespace

// The controls are made without their stored values; refresh() at the end supplies them. Signals
// are already connected by then, which is why refresh() has to block them.
SettingsTabEditor::SettingsTabEditor(SettingsController& controller, QWidget* parent)
    : SettingsTabPage(&controller, parent) {
  {
    m_pairSwitch = new ToggleSwitch(this);
    m_pairSwitch->setObjectName(QStringLiteral("pair_switch"));
    m_pairSwitch->setAccessibleName(QStringLiteral("Auto-pair brackets and quotes"));
    // clicked is emitted for the user's clicks but not for setChecked(), so this handler does not
    // answer to refresh().
    connect(m_pairSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_controller->setAutoPairBrackets(on); });
    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Each chip gets the same stretch of 1, so the pairs share the width of the card evenly.
    for (const EditorPair& pair : kEditorPairs) {
      QLabel* chip =
          textLabel(QString::fromLatin1(pair.pair), TextRole::primary, {.size = 12, .weight = 600}, body);
      chip->setFont(settingsEditorFont(12, 600));
      chip->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(AppTokens::current().syntaxOperator())));
      chip->setAlignment(Qt::AlignCenter);
      chip->setToolTip(QString::fromLatin1(pair.name));
      chip->setProperty("kind", QStringLiteral("box"));
      chip->setContentsMargins(0, 6, 0, 6);
      row->addWidget(chip, 1);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("AUTO-PAIR BRACKETS & QUOTES"), editIcon(),
        QStringLiteral(
            "Automatically inserts closing brackets and quotation marks when typing opening pairs."),
        m_pairSwitch, body));
  }
  {
    m_timingChip = textLabel({}, TextRole::accent, {.size = 11, .weight = 600}, this);
    m_timingChip->setObjectName(QStringLiteral("timing_chip"));
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto* row = new SettingsClickRow(body);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout();
    texts->addWidget(
        textLabel(QStringLiteral("Evaluate on Type"), TextRole::primary, {.size = 12, .weight = 500}, row));
    m_evaluateHelp = textLabel({}, TextRole::muted, {.size = 11}, row);
    texts->addWidget(m_evaluateHelp);
    line->addLayout(texts, 1);
    m_evaluateSwitch = new ToggleSwitch(row);
    m_evaluateSwitch->setObjectName(QStringLiteral("evaluate_switch"));
    m_evaluateSwitch->setAccessibleName(QStringLiteral("Evaluate on Type"));
    line->addWidget(m_evaluateSwitch);
    // The switch hands over the state it has just taken. A click on the row around it carries no
    // state, so the handler below stores the opposite of the current preference instead.
    connect(m_evaluateSwitch, &QCheckBox::clicked, this,
            [this](bool on) { m_controller->setEvaluateOnType(on); });
    connect(row, &SettingsClickRow::clicked, this,
            [this] { m_controller->setEvaluateOnType(!m_controller->preferences().evaluateOnType); });
    col->addWidget(row);
    // The slider and its two end labels share one widget, so that refresh() can hide them together
    // when evaluation on typing is off.
    m_delayRow = new QWidget(body);
    m_delayRow->setObjectName(QStringLiteral("delay_row"));
    auto* delay = new QHBoxLayout(m_delayRow);
    delay->setContentsMargins(0, 0, 0, 0);
    delay->addWidget(textLabel(QStringLiteral("0ms (Instant)"), TextRole::muted, {.size = 11}, m_delayRow));
    m_delaySlider = new QSlider(Qt::Horizontal, m_delayRow);
    m_delaySlider->setObjectName(QStringLiteral("delay_slider"));
    // The slider counts steps of 10 ms: positions 0 to 20 stand for 0 to 200 ms, and position 7
    // stores 70. The range, the factor in the handler and the clamp and division in refresh() have
    // to change together.
    m_delaySlider->setRange(0, 20);
    connect(m_delaySlider, &QSlider::valueChanged, this,
            [this](int step) { m_controller->setDebounceDelayMs(step * 10); });
    delay->addWidget(m_delaySlider, 1);
    delay->addWidget(textLabel(QStringLiteral("200ms"), TextRole::muted, {.size = 11}, m_delayRow));
    col->addWidget(m_delayRow);
    addCard(new SettingsSectionCard(
        QStringLiteral("EVALUATION TIMING & DEBOUNCE"), tuneIcon(),
        QStringLiteral("Controls whether calculations execute on every keystroke or after a debounce delay."),
        m_timingChip, body));
  }
  {
    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    // Chips are appended in table order, so m_copyOptions[i] belongs to entry i. refresh() relies
    // on this when it marks the selected one.
    for (const SettingsOption& option : SettingsOptions::resultClickCopies()) {
      SettingsOptionButton::Look look;
      look.mark = SettingsOptionMark::checkCircle;
      look.markDiameter = 16;
      look.gap = 2;
      auto* chip = new SettingsOptionButton(option.label, option.description, look,
                                            QStringLiteral("copy_") + option.id, body);
      // The id is copied into the handler, which runs long after the loop variable is gone.
      connect(chip, &QPushButton::clicked, this,
              [this, id = option.id] { m_controller->setCopyFormatOnResultClick(id); });
      row->addWidget(chip, 1);
      m_copyOptions.push_back(chip);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("RESULT CLICK BEHAVIOR"), checkIcon(),
        QStringLiteral("Choose format copied to clipboard when clicking a calculation result pill."), nullptr,
        body));
  }
  {
    QPushButton* reset =
        pushTextButton(QStringLiteral("Reset Defaults"), ButtonRole::text,
                       {.icon = resetIcon(), .objectName = QStringLiteral("keys_reset")}, this);
    connect(reset, &QPushButton::clicked, this, [this] { m_controller->resetKeybindings(); });
    auto* body = new QFrame();
    body->setProperty("kind", QStringLiteral("box"));
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // One row is made for each shortcut in the table, and its chip goes into m_keyChips at the
    // same position. The chips have no text until refresh() writes their keys.
    for (const CustomizableShortcut& shortcut : ShortcutService::customizableShortcuts()) {
      auto* row = new QWidget(body);
      auto* line = new QHBoxLayout(row);
      line->setContentsMargins(12, 8, 12, 8);
      auto* texts = new QVBoxLayout();
      // In a narrow window the description wraps and the title is cut, so the key chip stays whole.
      texts->addWidget(
          ellipsisTextLabel(shortcut.title, TextRole::primary, {.size = 12, .weight = 500}, row));
      texts->addWidget(textLabel(shortcut.description, TextRole::muted, {.size = 11, .wrap = true}, row));
      line->addLayout(texts, 1);
      QPushButton* chip =
          pushTextButton({}, ButtonRole::secondary,
                         {.icon = editIcon(), .objectName = QStringLiteral("keys_") + shortcut.id}, row);
      chip->setFont(settingsEditorFont(12, 600));
      // Only the id is kept; editKeybinding() looks the definition up again at the time of the
      // click.
      connect(chip, &QPushButton::clicked, this, [this, id = shortcut.id] { editKeybinding(id); });
      line->addWidget(chip);
      col->addWidget(row);
      m_keyChips.push_back(chip);
    }
    addCard(new SettingsSectionCard(
        QStringLiteral("KEYBOARD SHORTCUTS"), keyboardIcon(),
        QStringLiteral(
            "Click a shortcut to change it. Undo (Ctrl+Z) and Redo (Ctrl+Y) use the standard editor keys."),
        reset, body));
  }
  // Takes up the spare height, so the cards stay at the top of a tall window.
  column()->addStretch(1);
  // Has to come last: it uses the controls made above and indexes both chip vectors without
  // checking their length.
  refresh();
}

// Copies the preferences into the existing controls. It creates no widgets, so it can run any
// number of times.
void SettingsTabEditor::refresh() {
  const EditorPreferences& p = m_controller->preferences();
  {
    // The slider reports changes made by code as well as by the user. Without the blocker a stored
    // delay of 75 would move it to position 7, and its handler would write 70 back to the
    // preferences. The blockers last until the end of this block.
    const QSignalBlocker b1(m_pairSwitch), b2(m_evaluateSwitch), b3(m_delaySlider);
    m_pairSwitch->setChecked(p.autoPairBrackets);
    m_evaluateSwitch->setChecked(p.evaluateOnType);
    // Values are clamped before the integer division: 350 becomes 200 and then position 20, while
    // 75 becomes position 7.
    m_delaySlider->setValue(std::clamp(p.debounceDelayMs, 0, 200) / 10);
  }
  // Shows the stored delay itself, not the slider's step, so 75 reads "75 ms". When evaluation
  // waits for Enter the delay plays no part and is not shown.
  m_timingChip->setText(p.evaluateOnType ? QStringLiteral("%1 ms").arg(p.debounceDelayMs)
                                         : QStringLiteral("Manual (Enter)"));
  m_evaluateHelp->setText(p.evaluateOnType ? QStringLiteral("Calculates asynchronously with zero UI stutter")
                                           : QStringLiteral("Calculates only when pressing Enter or blur"));
  m_delayRow->setVisible(p.evaluateOnType);
  const auto& copies = SettingsOptions::resultClickCopies();
  // Relies on the table having the same entries as when the chips were made. If no id equals the
  // stored one, no chip is marked.
  for (std::size_t i = 0; i < copies.size(); ++i) {
    m_copyOptions[i]->setSelectedLook(copies[i].id == p.copyFormatOnResultClick,
                                      AppTokens::current().syntaxResult());
  }
  const Keybindings bindings = keybindingsFrom(p.keybindings);
  const auto& shortcuts = ShortcutService::customizableShortcuts();
  for (std::size_t i = 0; i < shortcuts.size(); ++i) {
    // keysFor gives the keys in force, which can differ from the stored text when the table
    // ignores a rebinding.
    m_keyChips[i]->setText(ShortcutService::keysFor(shortcuts[i].id, bindings));
  }
}

// Lets the user type a new combination for one shortcut. An unknown id opens nothing. The
// preference changes only after submit has passed both of its checks; Cancel just closes the
// dialog.
void SettingsTabEditor::editKeybinding(const QString& id) {
  const CustomizableShortcut* shortcut = ShortcutService::definitionFor(id);
  if (!shortcut) return;
  auto* panel = new DialogSurface();
  panel->setObjectName(QStringLiteral("keybinding_dialog"));
  // The panel is not created as a child of this page, so the style sheet is set on it directly.
  panel->setStyleSheet(settingsStyleSheet(AppTokens::current()));
  panel->setFixedWidth(420);
  auto* col = new QVBoxLayout(panel);
  col->setContentsMargins(18, 16, 18, 16);
  col->addWidget(textLabel(QStringLiteral("Shortcut for ") + shortcut->title, TextRole::primary,
                           {.size = 14, .weight = 600}, panel));
  QLabel* hint = textLabel(
      QStringLiteral("Enter key combination (e.g. Ctrl+Alt+K). Default: ") + shortcut->defaultCombination,
      TextRole::secondary, {.size = 12}, panel);
  hint->setWordWrap(true);
  col->addWidget(hint);
  // Starts from the keys in force, so the user edits the present combination rather than an empty
  // field.
  auto* field = new QLineEdit(
      ShortcutService::keysFor(id, keybindingsFrom(m_controller->preferences().keybindings)), panel);
  field->setObjectName(QStringLiteral("keybinding_field"));
  field->setFont(settingsEditorFont(13));
  col->addWidget(field);
  QLabel* error = textLabel({}, TextRole::error, {.size = 11}, panel);
  error->setObjectName(QStringLiteral("keybinding_error"));
  error->setWordWrap(true);
  // Stays hidden until submit has a reason to refuse the input.
  error->hide();
  col->addWidget(error);
  auto* actions = new QHBoxLayout();
  actions->addStretch(1);
  QPushButton* cancel = pushTextButton(QStringLiteral("Cancel"), ButtonRole::text,
                                       {.objectName = QStringLiteral("keybinding_cancel")}, panel);
  QPushButton* save = pushTextButton(QStringLiteral("Save"), ButtonRole::primary,
                                     {.objectName = QStringLiteral("keybinding_save")}, panel);
  actions->addWidget(cancel);
  actions->addWidget(save);
  col->addLayout(actions);
  ModalBarrierOptions options;
  options.maxPanelSize = QSize(420, 320);
  // The handlers below outlive this call, and the guarded pointer turns null if the barrier is
  // destroyed meanwhile. A null result here means there is no dialog to connect.
  QPointer<ModalBarrier> barrier = ModalBarrier::show(this, panel, options);
  if (!barrier) return;
  field->setFocus();
  connect(cancel, &QPushButton::clicked, barrier, [barrier] { barrier->close(); });
  // Runs after editKeybinding() has returned, so the id and title are copied rather than referred
  // to.
  const auto submit = [this, barrier, field, error, id, title = shortcut->title] {
    const QString text = field->text().trimmed();
    // An unreadable combination leaves the dialog open with its text untouched, so it can be
    // corrected.
    const std::optional<KeyActivator> keys = ShortcutService::parseCombination(text);
    if (!keys) {
      error->setText(
          QStringLiteral("Use a modifier with a key, e.g. Ctrl+Alt+K, or a function key like F9."));
      error->show();
      return;
    }
    // The editor sees its keys before any window-wide shortcut, so a rebinding to one of them would
    // never run. One the shortcut table ignores anyway is stored and explained below.
    const std::optional<QString> taken = editorKeyUse(*keys);
    // Asks the table about this one candidate alone. An empty result means the table would ignore
    // it, so the clash with the editor's key does not matter and the text goes on to be stored.
    if (taken && !ShortcutService::effectiveOverrides({{id, text}}).isEmpty()) {
      error->setText(text + QStringLiteral(" is already the editor's key for ") + *taken +
                     QStringLiteral(". Choose another combination."));
      error->show();
      return;
    }
    // Taken before the barrier closes, because the page may be gone once close() returns. In that
    // case nothing is stored.
    QPointer<SettingsTabEditor> self(this);
    barrier->close();
    if (!self) return;
    // Stores the trimmed text as typed; the parsed keys served only for the checks.
    m_controller->setKeybinding(id, text);
    // Read after the setter, so that the check below sees the new binding.
    const QMap<QString, QString>& stored = m_controller->preferences().keybindings;
    if (editorBindingIgnored(id, stored)) {
      // The table ignores a rebinding to a default of the shortcut; say so rather than confirm it.
      AppToast::show(this,
                     QStringLiteral("No effect: ") + text + QStringLiteral(" is a default of ") + title +
                         QStringLiteral(", so ") + ShortcutService::keysFor(id, keybindingsFrom(stored)) +
                         QStringLiteral(" stays in force"),
                     settingsErrorToast());
    }
  };
  // Save and Enter in the field run the same checks. With the barrier as context object, both
  // connections end when it is destroyed.
  connect(save, &QPushButton::clicked, barrier, submit);
  connect(field, &QLineEdit::returnPressed, barrier, submit);
}

}  // namespace kiv
