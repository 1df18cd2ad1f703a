/*
 * Shows and edits the theme, interface scale, syntax colours, typography and window opacity. Data
 * runs in a circle: a control's handler only tells the settings controller the new value, and
 * refresh() reads the preferences back and sets the controls, readouts and previews from them.
 * While doing so it blocks the controls' signals, so that showing a value does not store it again.
 * Sliders work in whole steps, and small conversions turn steps into values and back. Tiles are
 * matched to presets and tokens by index, so both sides must keep the same order.
 */
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/settings/settings_options.h"
#include "kiv/app/core/theme/app_theme_data.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/text_style.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/settings/color_picker_dialog.h"
#include "kiv/app/features/settings/settings_option_button.h"
#include "kiv/app/features/settings/settings_scale_menu.h"
#include "kiv/app/features/settings/settings_style.h"
#include "kiv/app/features/settings/settings_tabs.h"
#include "kiv/app/features/settings/settings_token_tile.h"

namespace kiv {
namespace {

// A syntax colour the user can change. The key is what the controller stores the custom colour
// under; label and sample are just shown on the tile.
struct AppearanceToken {
  const char* key;
  const char* label;
  const char* sample;
};

// The constructor makes one tile per entry and refresh() pairs tile i with entry i, so the order
// here decides both. A new key also needs a branch in appearanceTokenColor().
constexpr AppearanceToken kAppearanceTokens[] = {
    {"number", "Numbers", "1,234.50, 42, 0xFF"},         {"operator", "Operators", "+, -, *, /, ^, %"},
    {"variable", "Variables", "tax_rate, price, total"}, {"function", "Functions", "sin, cos, sqrt, roi"},
    {"comment", "Comments", "// Notes and headings"},    {"result", "Results", "Calculated answer pills"},
};

// Decoded as Latin-1, so the names must stay within that set. A chip is offered for each name,
// installed or not.
const char* const kAppearanceFamilies[] = {"JetBrains Mono", "Cascadia Code", "Fira Code", "Consolas",
                                           "Inter"};

// The "result" key has no branch of its own and ends at the accent colour, as would an unknown
// key.
QColor appearanceTokenColor(const AppThemeData& theme, const QString& key) {
  if (key == QLatin1String("number")) return theme.syntaxNumber;
  if (key == QLatin1String("operator")) return theme.syntaxOperator;
  if (key == QLatin1String("variable")) return theme.syntaxVariable;
  if (key == QLatin1String("function")) return theme.syntaxFunction;
  if (key == QLatin1String("comment")) return theme.syntaxComment;
  return theme.accent;
}

QString appearancePercent(double factor) {
  // Rounds rather than truncates: 1.15 * 100 comes out just under 115 in binary floating point,
  // and cutting it off would show 114%.
  return QString::number(static_cast<long long>(std::round(factor * 100))) + u'%';
}

// The range includes both ends, so 24 steps give 25 positions. What a position means is up to the
// handler the caller connects.
QSlider* appearanceSlider(const QString& name, int steps, QWidget* parent) {
  auto* slider = new QSlider(Qt::Horizontal, parent);
  slider->setObjectName(name);
  slider->setRange(0, steps);
  return slider;
}

}  // namespace

QStringList SettingsTabAppearance::offeredFontFamilies() {
  QStringList offered;
  for (const char* family : kAppearanceFamilies) offered << QString::fromLatin1(family);
  return offered;
}

// Resolves the family the way the editor does, with its list of fallbacks, and asks QFontInfo
// which face was really matched. The size is needed to form a font but does not enter the result.
QString SettingsTabAppearance::editorFaceFor(const QString& family) {
  TextStyle style;
  style.families = editorFontFamilies(family);
  style.size = 12;
  return QFontInfo(style.font()).family();
}

QString SettingsTabAppearance::fallbackNote(const QString& family) {
  // The empty text stands for "installed"; refresh() hides the note then, and the chip gets no
  // tooltip.
  if (QFontDatabase::hasFamily(family)) return {};
  return family + QStringLiteral(" is not installed here: the editor shows it in ") + editorFaceFor(family) +
         u'.';
}

// Spreads the slider's 25 positions evenly over the allowed sizes: 0 gives the smallest, 12 the
// middle and 24 the largest. The 24 must equal the step count given to the font size slider and
// the one in fontSizePosition().
double SettingsTabAppearance::fontSizeAt(int position) {
  return EditorPreferences::kMinFontSize +
         (EditorPreferences::kMaxFontSize - EditorPreferences::kMinFontSize) * position / 24.0;
}

// The inverse of fontSizeAt(). A size outside the limits goes to the nearer end, and one between
// two steps goes to the nearest step, so the slider can stand slightly beside the exact size the
// readout shows.
int SettingsTabAppearance::fontSizePosition(double size) {
  const double bounded = std::clamp(size, EditorPreferences::kMinFontSize, EditorPreferences::kMaxFontSize);
  return static_cast<int>(std::lround((bounded - EditorPreferences::kMinFontSize) * 24.0 /
                                      (EditorPreferences::kMaxFontSize - EditorPreferences::kMinFontSize)));
}

// Builds one card per block and connects its controls, leaving the changeable texts empty for
// refresh() to fill. Members such as sliders and readouts must all exist before that call at the
// end.
SettingsTabAppearance::SettingsTabAppearance(SettingsController& controller, QWidget* parent)
    : SettingsTabPage(&controller, parent) {
  {
    auto* body = new QWidget();
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(0, 0, 0, 0);
    int index = 0;
    // Tiles are created in the order of presets(), which refresh() relies on when it styles them
    // by index. The subtitle's count is fixed text, while the number of tiles follows the list.
    for (const AppThemeData& preset : AppThemeData::presets()) {
      SettingsOptionButton::Look look;
      look.mark = SettingsOptionMark::dot;
      look.markDiameter = 10;
      look.titlePixels = 12;
      look.descriptionPixels = 10.5;
      look.gap = 2;
      auto* tile = new SettingsOptionButton(
          preset.name, preset.isDark ? QStringLiteral("Dark Mode") : QStringLiteral("Light Mode"), look,
          QStringLiteral("preset_") + preset.id, body);
      tile->setMinimumHeight(48);
      connect(tile, &QPushButton::clicked, this,
              [this, id = preset.id] { m_controller->setThemePreset(id); });
      // Three tiles a row: index 4 goes to row 1, column 1.
      grid->addWidget(tile, index / 3, index % 3);
      m_presetTiles.push_back(tile);
      ++index;
    }
    addCard(new SettingsSectionCard(QStringLiteral("THEME PRESET"), paletteIcon(),
                                    QStringLiteral("Choose from 5 professionally tuned color themes."),
                                    nullptr, body));
  }
  {
    auto* trailing = new QWidget(this);
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    m_scaleChip = textLabel({}, TextRole::primary, {.size = 12, .weight = 600}, trailing);
    m_scaleChip->setObjectName(QStringLiteral("scale_chip"));
    trailingRow->addWidget(m_scaleChip);
    // Visible only while the scale differs from 100 %; refresh() decides that.
    m_scaleReset = pushTextButton(QStringLiteral("Reset (100%)"), ButtonRole::text,
                                  {.objectName = QStringLiteral("scale_reset")}, trailing);
    connect(m_scaleReset, &QPushButton::clicked, this, [this] { m_controller->resetUiScale(); });
    trailingRow->addWidget(m_scaleReset);
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    m_scaleList = new SettingsDropDown(body);
    m_scaleList->setObjectName(QStringLiteral("scale_list"));
    m_scaleList->setFixedHeight(36);
    m_scaleList->setFont(scaleMenuFont());
    m_scaleList->setItemDelegate(new ScaleMenuDelegate(*m_scaleList));
    // The factor goes in as the item's user data, where both the delegate's "Default" test and the
    // handler below look for it.
    for (const UiScaleOption& option : UiScaleOption::all()) m_scaleList->addItem(option.label, option.scale);
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), unlike
    // the sliders' valueChanged.
    connect(m_scaleList, &QComboBox::activated, this,
            [this](int index) { m_controller->setUiScale(m_scaleList->itemData(index).toDouble()); });
    col->addWidget(m_scaleList);
    auto* readoutRow = new QHBoxLayout();
    readoutRow->addWidget(textLabel(QStringLiteral("Scale Slider"), TextRole::secondary, {.size = 12}, body));
    readoutRow->addStretch(1);
    m_scaleReadout = textLabel({}, TextRole::accent, {.size = 12, .weight = 600}, body);
    m_scaleReadout->setObjectName(QStringLiteral("scale_readout"));
    readoutRow->addWidget(m_scaleReadout);
    col->addLayout(readoutRow);
    // The range 0 to 7 stands for eight scale options. The handler uses the position directly as
    // an index, so the range must not go beyond the end of UiScaleOption::all().
    m_scaleSlider = appearanceSlider(QStringLiteral("scale_slider"), 7, body);
    connect(m_scaleSlider, &QSlider::valueChanged, this, [this](int position) {
      m_controller->setUiScale(UiScaleOption::all()[static_cast<std::size_t>(position)].scale);
    });
    col->addWidget(m_scaleSlider);
    auto* captions = new QHBoxLayout();
    captions->addWidget(textLabel(QStringLiteral("75% Compact"), TextRole::muted, {.size = 10}, body));
    captions->addStretch(1);
    // Kept as a member because refresh() gives it the accent colour while the scale is at its
    // default.
    m_scaleDefaultCaption = textLabel(QStringLiteral("100% Default"), TextRole::muted, {.size = 10}, body);
    captions->addWidget(m_scaleDefaultCaption);
    captions->addStretch(1);
    captions->addWidget(textLabel(QStringLiteral("200% Max"), TextRole::muted, {.size = 10}, body));
    col->addLayout(captions);
    auto* preview = new QFrame(body);
    preview->setProperty("kind", QStringLiteral("box"));
    auto* previewColumn = new QVBoxLayout(preview);
    auto* previewHead = new QHBoxLayout();
    previewHead->addWidget(textLabel(QStringLiteral("LIVE PREVIEW & INDEPENDENCE"), TextRole::muted,
                                     {.size = 11, .weight = 700}, preview));
    previewHead->addStretch(1);
    previewHead->addWidget(
        textLabel(QStringLiteral("✓ Applied Live"), TextRole::accent, {.size = 11, .weight = 600}, preview));
    previewColumn->addLayout(previewHead);
    // These two chips have no handler; they are here to show the current scale on typical
    // controls.
    auto* samples = new QHBoxLayout();
    samples->addWidget(
        settingsChip(QStringLiteral("⚡ Status Bar Chip"), QStringLiteral("scale_sample_chip"), preview));
    samples->addWidget(
        settingsChip(QStringLiteral("⚙ Toolbar Button"), QStringLiteral("scale_sample_button"), preview));
    samples->addStretch(1);
    previewColumn->addLayout(samples);
    QLabel* note = textLabel(
        QStringLiteral(
            "• Scaling immediately applies to menus, toolbars, icons, dialogs, and navigation.\n"
            "• Editor text zoom (Ctrl + / Ctrl -) operates independently to resize document font size."),
        TextRole::muted, {.size = 11}, preview);
    note->setWordWrap(true);
    previewColumn->addWidget(note);
    col->addWidget(preview);
    addCard(new SettingsSectionCard(
        QStringLiteral("INTERFACE SCALE"), gridIcon(),
        QStringLiteral(
            "Adjust application-wide sizing (menus, title bar, toolbars, icons, dialogs, fonts). Works "
            "alongside OS DPI scaling."),
        trailing, body));
  }
  {
    // Starts with the page as its parent and moves into the card as its trailing widget. It is
    // shown only while a custom colour is stored.
    m_resetTokens = pushTextButton(QStringLiteral("Reset All Tokens"), ButtonRole::text,
                                   {.icon = resetIcon(), .objectName = QStringLiteral("reset_tokens")}, this);
    connect(m_resetTokens, &QPushButton::clicked, this, [this] { m_controller->resetSyntaxColors(); });
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    auto* grid = new QGridLayout();
    int index = 0;
    for (const AppearanceToken& token : kAppearanceTokens) {
      const QString key = QString::fromLatin1(token.key);
      const QString label = QString::fromLatin1(token.label);
      auto* tile = new SyntaxTokenTile(key, label, QString::fromUtf8(token.sample), body);
      // Key and label are captured by value, because both are locals of the loop.
      connect(tile, &QPushButton::clicked, this, [this, key, label] { openTokenColorPicker(key, label); });
      grid->addWidget(tile, index / 3, index % 3);
      m_tokenTiles.push_back(tile);
      ++index;
    }
    col->addLayout(grid);
    auto* preview = new QFrame(body);
    preview->setProperty("kind", QStringLiteral("box"));
    auto* previewColumn = new QVBoxLayout(preview);
    previewColumn->addWidget(textLabel(QStringLiteral("LIVE SYNTAX HIGHLIGHTING PREVIEW"), TextRole::muted,
                                       {.size = 11, .weight = 700}, preview));
    m_syntaxPreview = new QLabel(preview);
    m_syntaxPreview->setObjectName(QStringLiteral("syntax_preview"));
    // Set explicitly because refresh() writes the sample as HTML spans, which must be rendered and
    // not shown as text.
    m_syntaxPreview->setTextFormat(Qt::RichText);
    m_syntaxPreview->setFont(settingsEditorFont(12));
    previewColumn->addWidget(m_syntaxPreview);
    col->addWidget(preview);
    addCard(new SettingsSectionCard(
        QStringLiteral("SYNTAX TOKEN COLOR CUSTOMIZER"), editIcon(),
        QStringLiteral("Fine-tune individual syntax highlighting colors or reset to theme default."),
        m_resetTokens, body));
  }
  {
    auto* body = new QWidget();
    auto* col = new QVBoxLayout(body);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(
        textLabel(QStringLiteral("FONT FAMILY"), TextRole::muted, {.size = 11, .weight = 700}, body));
    // The chips wrap; each is drawn in the face the editor would use for it, and a family that is not
    // installed says which face stands in.
    auto* chipRow = new QWidget(body);
    chipRow->setObjectName(QStringLiteral("font_family_chips"));
    auto* chips = new FlowLayout(chipRow, 6, 6);
    for (const QString& family : offeredFontFamilies()) {
      QPushButton* chip = settingsChip(family, QStringLiteral("font_") + family, chipRow);
      // Uses the resolved face rather than the family's name, so a missing family is previewed in
      // its real substitute.
      QFont font(editorFaceFor(family));
      font.setPixelSize(12);
      chip->setFont(font);
      chip->setToolTip(fallbackNote(family));
      connect(chip, &QPushButton::clicked, this, [this, family] { m_controller->setFontFamily(family); });
      chips->addWidget(chip);
      m_fontChips.push_back(chip);
    }
    col->addWidget(chipRow);
    m_fontNote = textLabel({}, TextRole::muted, {.size = 11}, body);
    m_fontNote->setObjectName(QStringLiteral("font_fallback_note"));
    m_fontNote->setWordWrap(true);
    col->addWidget(m_fontNote);
    auto* sizeRow = new QHBoxLayout();
    sizeRow->addWidget(textLabel(QStringLiteral("Font Size"), TextRole::secondary, {.size = 12}, body));
    sizeRow->addStretch(1);
    m_fontSizeReadout = textLabel({}, TextRole::accent, {.size = 12, .weight = 600}, body);
    m_fontSizeReadout->setObjectName(QStringLiteral("font_size_readout"));
    sizeRow->addWidget(m_fontSizeReadout);
    col->addLayout(sizeRow);
    // The 24 steps are the same 24 by which fontSizeAt() divides.
    m_fontSizeSlider = appearanceSlider(QStringLiteral("font_size_slider"), 24, body);
    connect(m_fontSizeSlider, &QSlider::valueChanged, this,
            [this](int position) { m_controller->setFontSize(fontSizeAt(position)); });
    col->addWidget(m_fontSizeSlider);
    auto* heightRow = new QHBoxLayout();
    heightRow->addWidget(
        textLabel(QStringLiteral("Line Height Multiplier"), TextRole::secondary, {.size = 12}, body));
    heightRow->addStretch(1);
    m_lineHeightReadout = textLabel({}, TextRole::accent, {.size = 12, .weight = 600}, body);
    m_lineHeightReadout->setObjectName(QStringLiteral("line_height_readout"));
    heightRow->addWidget(m_lineHeightReadout);
    col->addLayout(heightRow);
    m_lineHeightSlider = appearanceSlider(QStringLiteral("line_height_slider"), 12, body);
    connect(m_lineHeightSlider, &QSlider::valueChanged, this,
            [this](int position) { m_controller->setLineHeightMultiplier(1.2 + 0.05 * position); });
    col->addWidget(m_lineHeightSlider);
    addCard(new SettingsSectionCard(
        QStringLiteral("TYPOGRAPHY & DENSITY"), editIcon(),
        QStringLiteral("Monospace font stack, base font size, and editor line height multiplier."), nullptr,
        body));
  }
  {
    m_opacityReadout = textLabel({}, TextRole::accent, {.size = 12, .weight = 600}, this);
    m_opacityReadout->setObjectName(QStringLiteral("opacity_readout"));
    auto* body = new QWidget();
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(textLabel(QStringLiteral("70%"), TextRole::muted, {.size = 11}, body));
    m_opacitySlider = appearanceSlider(QStringLiteral("opacity_slider"), 30, body);
    connect(m_opacitySlider, &QSlider::valueChanged, this,
            [this](int position) { m_controller->setWindowOpacity(0.7 + 0.01 * position); });
    row->addWidget(m_opacitySlider, 1);
    row->addWidget(textLabel(QStringLiteral("100%"), TextRole::muted, {.size = 11}, body));
    addCard(new SettingsSectionCard(
        QStringLiteral("WINDOW OPACITY"), pinIcon(),
        QStringLiteral("Adjust transparency level when window is pinned to float above other applications."),
        m_opacityReadout, body));
  }
  column()->addStretch(1);
  // Fills the still empty controls and readouts, and therefore has to come after the last of them
  // is created.
  refresh();
}

// Opens the picker with two colours: the one in use now and the one the stored preset would give
// without customization. The second serves as the default to return to.
void SettingsTabAppearance::openTokenColorPicker(const QString& key, const QString& label) {
  const ThemeController& theme = ThemeController::instance();
  const QColor current = appearanceTokenColor(theme.currentTheme(), key);
  const QColor fallback =
      appearanceTokenColor(AppThemeData::getById(m_controller->preferences().themeId), key);
  // The callback may run after the controller is gone, and the guarded pointer lets it notice.
  QPointer<SettingsController> controller(m_controller);
  ColorPickerDialog::show(this, current, fallback,
                          QStringLiteral("Customize ") + label + QStringLiteral(" Color"),
                          [controller, key, fallback](std::optional<QColor> picked) {
                            // An empty result means no colour was picked, and the setting stays as
                            // it was.
                            if (!controller || !picked) return;
                            // Picking the preset's own colour passes on "no custom colour" instead
                            // of a custom one that looks the same, so the token is not treated as
                            // customized. The comparison includes the alpha and uses the preset in
                            // force when the dialog was opened.
                            if (picked->rgba() == fallback.rgba()) {
                              controller->setSyntaxColor(key, std::nullopt);
                            } else {
                              controller->setSyntaxColor(key, picked->rgba());
                            }
                          });
}

// Brings the whole page in line with the preferences and the current theme. It only reads them,
// and can be run as often as needed, since the controls that would write back are silenced while
// they are set.
void SettingsTabAppearance::refresh() {
  const EditorPreferences& p = m_controller->preferences();
  const AppThemeData& current = ThemeController::instance().currentTheme();
  const AppTokens tokens = AppTokens::current();
  const auto& presets = AppThemeData::presets();
  // Relies on one tile per preset, made in the same order by the constructor.
  for (std::size_t i = 0; i < presets.size(); ++i) {
    const AppThemeData& preset = presets[i];
    const bool selected = preset.id == p.themeId;
    // Each tile is drawn in its preset's own colours, whatever the current theme.
    SettingsOptionButton* tile = m_presetTiles[i];
    tile->setSelectedLook(selected, preset.accent);
    tile->markView()->setState(true, preset.accent);
    tile->setTitle(preset.name + (selected ? QStringLiteral("  ✓") : QString()));
    // A style sheet on the tile itself takes precedence over the window's. The selected tile has a
    // 2 px border in the current theme's result colour, the others a 1 px border from their own
    // preset.
    tile->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 6px; }"
                       " QLabel { background: transparent; border: none; }")
            .arg(cssColor(preset.bgSecondary), selected ? QStringLiteral("2") : QStringLiteral("1"),
                 selected ? cssColor(tokens.syntaxResult()) : cssColor(preset.hairlineBorder)));
    // The labels need sheets of their own, because the window's sheet sets a text colour for
    // QLabel.
    tile->titleLabel()->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(preset.textPrimary)));
    tile->descriptionLabel()->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(preset.textMuted)));
  }
  const UiScaleOption& option = UiScaleOption::fromScale(p.uiScale);
  // Compared with a tolerance, since the scale is a floating-point number; 1.0004 still counts as
  // the default.
  const bool isDefault = std::fabs(p.uiScale - 1.0) < 0.001;
  m_scaleChip->setText(option.label);
  setTextRole(*m_scaleChip, isDefault ? TextRole::primary : TextRole::accent);
  setSettingsSelected(m_scaleChip, !isDefault);
  m_scaleReset->setVisible(!isDefault);
  m_scaleReadout->setText(appearancePercent(p.uiScale));
  setTextRole(*m_scaleDefaultCaption, isDefault ? TextRole::accent : TextRole::muted);
  setSettingsSelected(m_scaleDefaultCaption, isDefault);
  const auto& options = UiScaleOption::all();
  // The index is the distance between the option's address and the start of the list: the third
  // option gives 2. This holds only as long as fromScale() returns a reference to an element of
  // all() and not to a copy.
  const int position = static_cast<int>(&option - options.data());
  {
    // Without the blockers, setting a slider would call its handler and store the rounded step: a
    // line height of 1.52 lands on position 6 and would be written back as 1.5. They are released
    // at the end of this block.
    const QSignalBlocker b1(m_scaleList), b2(m_scaleSlider), b3(m_fontSizeSlider), b4(m_lineHeightSlider),
        b5(m_opacitySlider);
    m_scaleList->setCurrentIndex(position);
    m_scaleSlider->setValue(position);
    m_fontSizeSlider->setValue(fontSizePosition(p.fontSize));
    // Rounded because the division can land just beside a whole step, where truncation could lose
    // one. A result outside the slider's range is held at its end by the slider.
    m_lineHeightSlider->setValue(static_cast<int>(std::lround((p.lineHeightMultiplier - 1.2) / 0.05)));
    m_opacitySlider->setValue(static_cast<int>(std::lround((p.windowOpacity - 0.7) / 0.01)));
  }
  // With no custom colour stored there is nothing to reset, so the button goes away.
  m_resetTokens->setVisible(!p.customSyntaxColors.isEmpty());
  for (std::size_t i = 0; i < m_tokenTiles.size(); ++i) {
    // Tile i belongs to table entry i, as the constructor created them in that order.
    const AppearanceToken& token = kAppearanceTokens[i];
    const QString key = QString::fromLatin1(token.key);
    // Taken from the theme in use, while the custom mark comes from whether the preferences hold
    // an entry for the key.
    const QColor color = appearanceTokenColor(current, key);
    const bool custom = p.customSyntaxColors.contains(key);
    m_tokenTiles[i]->setToken(color, custom, tokens);
  }
  // Wraps a piece of text in a coloured span. The text is escaped because the sample contains
  // characters such as ">", and the three values go in through one call so that a placeholder-like
  // text would not be replaced in turn.
  const auto span = [](const QColor& color, const QString& text, bool bold = false) {
    return QStringLiteral("<span style=\"color:%1;%2\">%3</span>")
        .arg(cssColor(color), bold ? QStringLiteral("font-weight:700;") : QString(), text.toHtmlEscaped());
  };
  // The sample is fixed text and is not calculated. Its figures agree: 12,500 * (1 - 0.20) =
  // 10,000, so changing one of them means changing the others.
  m_syntaxPreview->setText(span(current.syntaxComment, QStringLiteral("// Kiv Monthly Projection")) +
                           QStringLiteral("<br>") + span(current.syntaxVariable, QStringLiteral("revenue")) +
                           span(current.syntaxOperator, QStringLiteral(" = ")) +
                           span(current.syntaxNumber, QStringLiteral("12,500.00 USD")) +
                           QStringLiteral("<br>") + span(current.syntaxKeyword, QStringLiteral("fn ")) +
                           span(current.syntaxFunction, QStringLiteral("net_margin")) +
                           span(current.syntaxOperator, QStringLiteral("(rev, tax) = rev * (")) +
                           span(current.syntaxNumber, QStringLiteral("1")) +
                           span(current.syntaxOperator, QStringLiteral(" - tax)")) + QStringLiteral("<br>") +
                           span(current.syntaxVariable, QStringLiteral("net_margin(revenue, 20%) => ")) +
                           span(current.accent, QStringLiteral("10,000.00 USD"), true));
  // A chip is recognized by its text, which is the family name. If the stored family is not among
  // those offered, no chip is selected.
  for (QPushButton* chip : m_fontChips) setSettingsSelected(chip, chip->text() == p.fontFamily);
  m_fontNote->setText(fallbackNote(p.fontFamily));
  m_fontNote->setVisible(!m_fontNote->text().isEmpty());
  // Shows the stored size itself, not the slider's nearest step.
  m_fontSizeReadout->setText(QString::number(p.fontSize, 'f', 1) + QStringLiteral(" pt"));
  m_lineHeightReadout->setText(QString::number(p.lineHeightMultiplier, 'f', 2) + u'x');
  m_opacityReadout->setText(appearancePercent(p.windowOpacity));
  for (QLabel* readout : {m_scaleReadout, m_fontSizeReadout, m_lineHeightReadout, m_opacityReadout}) {
    // Applied on each refresh because the font is built from the editor family set at that moment,
    // which may have changed since the last one.
    readout->setFont(settingsEditorFont(11.5, 600));
  }
}

}  // namespace kiv
