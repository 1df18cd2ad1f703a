/*
 * Builds a small form for an x range and hands the two numbers to a callback that decides whether
 * to accept them. open creates the dialog, places it in a ModalBarrier and puts the cursor in the
 * first field. The Apply button and the Return key in either field lead to applyRange, while
 * Cancel goes straight to dismiss without reading the fields. Both ways of closing end in dismiss,
 * which closes the barrier around the dialog when there is one.
 */
#include "kiv/app/features/plots/manual_range_dialog.h"
#include "kiv/app/core/theme/brand_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "kiv/app/core/plots/plot_icons.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/util/number_text.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/core/widgets/text_button.h"

namespace kiv {
namespace {

constexpr QColor kIndigo = kBrandIndigo;
constexpr int kContentWidth = 280;

// The parent owns the field. The input hint merely suggests a numeric on-screen keyboard and does
// not restrict what can be typed, so applyRange still has to parse the text.
QLineEdit* numberField(const QString& key, const QString& text, QWidget* parent) {
  auto* field = new QLineEdit(text, parent);
  field->setObjectName(key);
  field->setFont(AppTypography::current().codeSnippet().font());
  field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  return field;
}

}  // namespace

ManualRangeDialog::ManualRangeDialog(double viewMin, double viewMax, Apply apply, QWidget* parent)
    : QFrame(parent), m_apply(std::move(apply)) {
  setObjectName(QStringLiteral("manual_range_dialog"));
  const AppTokens tokens = AppTokens::current();
  // The first rule selects by object name, so it must match the name set above; it keeps the
  // frame's border and radius off the child widgets. %2 is used twice, for the frame and for the
  // fields.
  setStyleSheet(
      QStringLiteral("#manual_range_dialog { background: %1; border: 1px solid %2; border-radius: 12px; }"
                     "QLineEdit { background: %3; color: %4; border: 1px solid %2; border-radius: 6px;"
                     " padding: 4px 6px; }"
                     "QLabel { color: %5; }")
          .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.hairlineBorder()),
               cssColor(tokens.bgSecondary()), cssColor(tokens.textPrimary()),
               cssColor(tokens.textSecondary())));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(8);

  auto* titleRow = new QHBoxLayout();
  auto* icon = new QLabel(this);
  icon->setPixmap(tintedPixmap(tuneIcon(), 18, kIndigo, devicePixelRatioF()));
  auto* title = new QLabel(translatedKitText("Set Manual Domain (X Range)"), this);
  title->setFont(AppTypography::current().title().font());
  titleRow->addWidget(icon);
  titleRow->addWidget(title, 1);
  column->addLayout(titleRow);

  column->addWidget(new QLabel(translatedKitText("Min X"), this));
  // The field holds the rounded text, not the original value: a view starting at 3.14159 shows
  // 3.14, and applying it unchanged passes on 3.14.
  m_min = numberField(QStringLiteral("manual_min_field"), fixedDecimals(viewMin, 2), this);
  m_min->setFixedWidth(kContentWidth);
  column->addWidget(m_min);
  column->addWidget(new QLabel(translatedKitText("Max X"), this));
  m_max = numberField(QStringLiteral("manual_max_field"), fixedDecimals(viewMax, 2), this);
  m_max->setFixedWidth(kContentWidth);
  column->addWidget(m_max);

  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(textButton(translatedKitText("Cancel"), ButtonRole::text, [this] { cancel(); }, this,
                                {.objectName = QStringLiteral("manual_cancel_btn"), .compact = true}));
  buttons->addWidget(textButton(translatedKitText("Apply Range"), ButtonRole::primary,
                                [this] { applyRange(); }, this,
                                {.objectName = QStringLiteral("manual_apply_btn"), .compact = true}));
  column->addLayout(buttons);
  connect(m_min, &QLineEdit::returnPressed, this, [this] { applyRange(); });
  connect(m_max, &QLineEdit::returnPressed, this, [this] { applyRange(); });
}

QPointer<ModalBarrier> ManualRangeDialog::open(QWidget* context, double viewMin, double viewMax,
                                               Apply apply) {
  // The dialog starts without a parent, and its size hint is taken before it is shown because the
  // barrier's options need the panel size.
  auto* dialog = new ManualRangeDialog(viewMin, viewMax, std::move(apply));
  const QSize size = dialog->sizeHint();
  QPointer<ModalBarrier> barrier = ModalBarrier::show(
      context, dialog, ModalBarrierOptions{.panelSize = size, .insets = QMargins(16, 24, 16, 24)});
  // The returned pointer can be null, and the QPointer becomes null by itself once the barrier is
  // destroyed, so callers must test it. Selecting the text lets typing replace the old minimum.
  if (barrier) {
    dialog->m_min->setFocus();
    dialog->m_min->selectAll();
  }
  return barrier;
}

bool ManualRangeDialog::applyRange() {
  const std::optional<double> min = readDouble(m_min->text().trimmed());
  const std::optional<double> max = readDouble(m_max->text().trimmed());
  // The order matters: both numbers must exist before they are dereferenced, and an empty callback
  // is caught before the call, which would otherwise throw. With "5" and "abc" the callback is not
  // called, the result is false and the window stays open with its texts.
  if (!min || !max || !m_apply || !m_apply(*min, *max)) return false;
  dismiss();
  return true;
}

void ManualRangeDialog::cancel() {
  dismiss();
}

void ManualRangeDialog::dismiss() {
  // The cast gives null when there is no parent or it is another kind of widget, and the dialog
  // then closes itself. Closing only the dialog inside a barrier would not close the barrier, so
  // the dialog has to remain its direct child.
  if (auto* barrier = qobject_cast<ModalBarrier*>(parentWidget())) {
    barrier->close();
  } else {
    close();
  }
}

}  // namespace kiv

#include "moc_manual_range_dialog.cpp"
