/*
 * Lets the user pick a colour from a fixed palette or by typing hex digits, and reports either
 * that colour or nothing. Swatches, the hex field and the reset button all change m_selected and
 * m_hexError and then call refresh(), which redraws the preview, the marks and the message from
 * those two. apply() and cancel() end the dialog through the finished signal. show() keeps that
 * result, closes the barrier, and passes the result to the caller once the barrier reports that it
 * has closed.
 */
#include "kiv/app/features/settings/color_picker_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/settings/settings_samples.h"
#include "kiv/app/features/settings/settings_style.h"

namespace kiv {
namespace {

constexpr int kPickerSwatch = 32;

QString pickerSwatchCss(const QColor& color, bool marked, const QColor& hairline) {
  return QStringLiteral("QPushButton { background: %1; border: %2px solid %3; border-radius: 6px; }")
      .arg(cssColor(color), marked ? QStringLiteral("2.5") : QStringLiteral("1"),
           marked ? QStringLiteral("white") : cssColor(hairline));
}

}  // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid. A
// position in this list is also the swatch's index in m_swatches.
const std::vector<QColor>& ColorPickerDialog::palette() {
  static const std::vector<QColor> colors = [] {
    const quint32 values[] = {0x38BDF8, 0x60A5FA, 0x818CF8, 0xA78BFA, 0xC084FC, 0xE879F9, 0xF472B6,
                              0xFB7185, 0xF87171, 0xFB923C, 0xFBBF24, 0xFACC15, 0x4ADE80, 0x34D399,
                              0x2DD4BF, 0x22D3EE, 0xF4F4F5, 0xA1A1AA, 0x71717A, 0x52525B};
    std::vector<QColor> list;
    // The values hold no alpha, and fromRgba() would read that as fully transparent, so 0x38BDF8
    // becomes 0xFF38BDF8.
    for (const quint32 rgb : values) list.push_back(QColor::fromRgba(0xFF000000u | rgb));
    return list;
  }();
  return colors;
}

ColorPickerDialog::ColorPickerDialog(QColor current, QColor defaultColor, const QString& title,
                                     QWidget* parent)
    : DialogSurface(parent), m_selected(current), m_default(defaultColor) {
  setObjectName(QStringLiteral("color_picker"));
  setStyleSheet(settingsStyleSheet(AppTokens::current()));
  // At most 420 wide; in a narrower window the swatch rows wrap.
  setMaximumWidth(420);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(16, 14, 16, 14);
  column->setSpacing(12);

  auto* head = new QHBoxLayout();
  head->addWidget(textLabel(title, TextRole::primary, {.size = 14, .weight = 600}, this), 1);
  QPushButton* close = pushTextButton(
      {}, ButtonRole::text, {.icon = closeIcon(), .objectName = QStringLiteral("picker_close")}, this);
  connect(close, &QPushButton::clicked, this, &ColorPickerDialog::cancel);
  head->addWidget(close);
  column->addLayout(head);

  m_preview = new QLabel(this);
  m_preview->setObjectName(QStringLiteral("picker_preview"));
  m_preview->setFixedHeight(48);
  m_preview->setAlignment(Qt::AlignCenter);
  m_preview->setFont(settingsEditorFont(13, 700));
  column->addWidget(m_preview);

  auto* swatches = new QWidget(this);
  swatches->setObjectName(QStringLiteral("picker_swatches"));
  auto* grid = new FlowLayout(swatches, 4, 4);
  // The buttons are added in palette order, which refresh() and chooseSwatch() rely on to pair a
  // button with its colour.
  for (int i = 0; i < static_cast<int>(palette().size()); ++i) {
    auto* swatch = new QPushButton(swatches);
    swatch->setObjectName(QStringLiteral("swatch_%1").arg(i));
    swatch->setFixedSize(kPickerSwatch, kPickerSwatch);
    swatch->setIconSize(QSize(16, 16));
    swatch->setCursor(Qt::PointingHandCursor);
    connect(swatch, &QPushButton::clicked, this, [this, i] { chooseSwatch(i); });
    grid->addWidget(swatch);
    m_swatches.push_back(swatch);
  }
  column->addWidget(swatches);

  auto* hexRow = new QHBoxLayout();
  hexRow->addWidget(textLabel(QStringLiteral("Hex: #"), TextRole::secondary, {.size = 13}, this));
  m_hex = new QLineEdit(settings_samples::colorToHex(current), this);
  m_hex->setObjectName(QStringLiteral("picker_hex"));
  m_hex->setFont(settingsEditorFont(13));
  // textEdited fires for the user's typing only, not for setText(), so choosing a swatch or
  // resetting does not come back through onHexEdited().
  connect(m_hex, &QLineEdit::textEdited, this, &ColorPickerDialog::onHexEdited);
  hexRow->addWidget(m_hex, 1);
  column->addLayout(hexRow);
  m_error = textLabel({}, TextRole::error, {.size = 11}, this);
  m_error->setObjectName(QStringLiteral("picker_error"));
  // The message's line is kept while it is hidden: the dialog's height never changes, so the
  // message never squeezes the swatch rows together.
  QSizePolicy errorPolicy = m_error->sizePolicy();
  errorPolicy.setRetainSizeWhenHidden(true);
  m_error->setSizePolicy(errorPolicy);
  column->addWidget(m_error);

  auto* footer = new QHBoxLayout();
  QPushButton* reset =
      pushTextButton(QStringLiteral("Theme Default"), ButtonRole::text,
                     {.icon = resetIcon(), .objectName = QStringLiteral("picker_default")}, this);
  connect(reset, &QPushButton::clicked, this, &ColorPickerDialog::resetToDefault);
  footer->addWidget(reset);
  footer->addStretch(1);
  QPushButton* cancelButton = pushTextButton(QStringLiteral("Cancel"), ButtonRole::text,
                                             {.objectName = QStringLiteral("picker_cancel")}, this);
  connect(cancelButton, &QPushButton::clicked, this, &ColorPickerDialog::cancel);
  footer->addWidget(cancelButton);
  QPushButton* applyButton = pushTextButton(QStringLiteral("Apply"), ButtonRole::primary,
                                            {.objectName = QStringLiteral("picker_apply")}, this);
  connect(applyButton, &QPushButton::clicked, this, &ColorPickerDialog::apply);
  footer->addWidget(applyButton);
  column->addLayout(footer);
  // Has to wait until the preview, the swatches and the error label exist, since it writes to all
  // of them.
  refresh();
  // Open over the window while the theme changes: in the new theme's colours.
  connect(&ThemeController::instance(), &ThemeController::changed, this, [this] {
    setStyleSheet(settingsStyleSheet(AppTokens::current()));
    // The preview and swatches carry the theme's hairline colour in their own style sheets, so
    // replacing the dialog's sheet alone would leave them in the old theme.
    refresh();
  });
}

QString ColorPickerDialog::hexText() const {
  return m_hex->text();
}

// Compares alpha along with red, green and blue, so a translucent version of a palette colour
// marks nothing. -1 means the selection is not in the palette.
int ColorPickerDialog::markedSwatch() const {
  for (int i = 0; i < static_cast<int>(palette().size()); ++i) {
    if (palette()[i].rgba() == m_selected.rgba()) return i;
  }
  return -1;
}

// An index outside the palette is ignored. The hex field is rewritten and any message cleared,
// because a swatch replaces whatever was typed.
void ColorPickerDialog::chooseSwatch(int index) {
  if (index < 0 || index >= static_cast<int>(palette().size())) return;
  m_selected = palette()[index];
  m_hex->setText(settings_samples::colorToHex(m_selected));
  m_hexError.clear();
  refresh();
}

// Only changes the selection; the dialog stays open until the user applies or cancels.
void ColorPickerDialog::resetToDefault() {
  m_selected = m_default;
  m_hex->setText(settings_samples::colorToHex(m_selected));
  m_hexError.clear();
  refresh();
}

// Text that hexToColor() refuses leaves m_selected at the last accepted colour, which the preview
// goes on showing and apply() would send. The field itself is not rewritten, so typing is not
// disturbed.
void ColorPickerDialog::onHexEdited(const QString& text) {
  if (const std::optional<QColor> color = settings_samples::hexToColor(text)) {
    m_selected = *color;
    m_hexError.clear();
  } else {
    m_hexError = QStringLiteral("Invalid 6-digit hex");
  }
  refresh();
}

// m_finished is shared with cancel(), so whichever runs first decides the result and finished is
// emitted at most once.
void ColorPickerDialog::apply() {
  if (m_finished) return;
  m_finished = true;
  emit finished(m_selected);
}

// An empty optional tells the receiver that no colour was chosen, as opposed to the old colour
// being confirmed.
void ColorPickerDialog::cancel() {
  if (m_finished) return;
  m_finished = true;
  emit finished(std::nullopt);
}

// Safe to call repeatedly, as it derives everything from the current state. It leaves m_hex alone,
// since writing there would replace half-typed digits.
void ColorPickerDialog::refresh() {
  const QColor ink = settings_samples::contrastingInk(m_selected);
  m_preview->setText(u'#' + settings_samples::colorToHex(m_selected));
  m_preview->setStyleSheet(
      QStringLiteral("QLabel { background: %1; color: %2; border: 1px solid %3; }")
          .arg(cssColor(m_selected), cssColor(ink), cssColor(AppTokens::current().hairlineBorder())));
  const int marked = markedSwatch();
  for (int i = 0; i < static_cast<int>(m_swatches.size()); ++i) {
    m_swatches[i]->setStyleSheet(
        pickerSwatchCss(palette()[i], i == marked, AppTokens::current().hairlineBorder()));
    // The empty icon removes the check mark from the swatch that was marked before.
    m_swatches[i]->setIcon(i == marked ? checkIcon() : QIcon());
  }
  m_error->setText(m_hexError);
  m_error->setVisible(!m_hexError.isEmpty());
}

QPointer<ColorPickerDialog> ColorPickerDialog::show(QWidget* context, QColor current, QColor defaultColor,
                                                    const QString& title, Done done) {
  auto* dialog = new ColorPickerDialog(current, defaultColor, title);
  QPointer<ColorPickerDialog> handle(dialog);
  ModalBarrierOptions options;
  options.maxPanelSize = QSize(420, 600);
  QPointer<ModalBarrier> barrier = ModalBarrier::show(context, dialog, options);
  if (!barrier) {
    // Without a barrier nothing will ever be closed, so done is told at once, before show()
    // returns its null handle.
    if (done) done(std::nullopt);
    return {};
  }
  // Shared by the two handlers below, which run after show() has returned. It starts empty, so a
  // barrier closed without apply() or cancel() counts as a cancellation.
  auto result = std::make_shared<std::optional<QColor>>();
  // The result is stored before the barrier is asked to close, because the closed handler reads
  // it.
  connect(dialog, &ColorPickerDialog::finished, barrier, [barrier, result](std::optional<QColor> color) {
    *result = color;
    if (barrier) barrier->close();
  });
  // done is called from closed rather than finished, so the caller hears of the result by one path
  // however the panel was closed.
  connect(barrier, &ModalBarrier::closed, barrier, [result, done] {
    if (done) done(*result);
  });
  return handle;
}

}  // namespace kiv

#include "moc_color_picker_dialog.cpp"
