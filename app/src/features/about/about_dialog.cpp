/*
 * Builds the about dialog and runs it inside a modal barrier. show() creates the panel, whose
 * constructor lays out all its content, and then hands it to the barrier; closing goes back
 * through that barrier. The content sits in a scroll area, and sizeHint() asks for its real height
 * up to a limit. Block and label colours are taken from the theme once, while building, whereas
 * the pills and the header tile read it at each paint. Visiting the site falls back to copying its
 * address when it cannot be opened.
 */
#include "kiv/app/features/about/about_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "kiv/app/core/product_info.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/services/window_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/scroll_bar_style.h"
#include "kiv/app/core/widgets/dialog_parts.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/footer_icons.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"

namespace kiv {
namespace {

// A feature: an icon and a short text in a rounded pill.
class FeaturePill final : public QWidget {
 public:
  // The small font is set on the widget itself because sizeHint() measures with font() and the
  // painter starts out with it.
  FeaturePill(const QIcon& icon, const QString& label, QWidget* parent)
      : QWidget(parent), m_icon(icon), m_text(label) {
    setObjectName(QStringLiteral("about_feature"));
    QFont small = font();
    small.setPixelSize(11);
    small.setWeight(QFont::Medium);
    setFont(small);
  }
  QString text() const { return m_text; }
  QSize sizeHint() const override {
    // Left margin 8, icon 12, gap 5, the text, right margin 10: a text 60 wide makes a pill of 95.
    // The first three add up to the 25 at which paintEvent() starts the text, so change them
    // together.
    return {8 + 12 + 5 + QFontMetrics(font()).horizontalAdvance(m_text) + 10, 24};
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const AppTokens tokens = AppTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The radius is half the height of 24, which makes the ends half circles.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    painter.fillPath(path, tokens.surfaceActive());
    painter.setPen(QPen(tokens.hairlineBorder(), 1));
    painter.drawPath(path);
    painter.drawPixmap(QRect(8, (height() - 12) / 2, 12, 12),
                       tintedPixmap(m_icon, 12, tokens.syntaxResult(), devicePixelRatioF()));
    painter.setPen(tokens.textSecondary());
    painter.drawText(QRect(25, 0, width() - 25, height()), Qt::AlignLeft | Qt::AlignVCenter, m_text);
  }

 private:
  QIcon m_icon;
  QString m_text;
};

// The rounded tile of the header with the calculator in the accent colour.
class IconTile final : public QWidget {
 public:
  // The 24-pixel icon with 10 around it, as paintEvent() places it.
  explicit IconTile(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const AppTokens tokens = AppTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tokens.syntaxResult();
    fill.setAlpha(40);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(path, fill);
    painter.drawPixmap(QRect(10, 10, 24, 24),
                       tintedPixmap(calculatorIcon(), 24, tokens.syntaxResult(), devicePixelRatioF()));
  }
};

QFrame* block(QWidget* parent) {
  auto* frame = new QFrame(parent);
  const AppTokens tokens = AppTokens::current();
  frame->setObjectName(QStringLiteral("about_block"));
  // The rule names the object because a QLabel is a QFrame too: a plain QFrame selector would also
  // draw the border and background around the labels inside the block.
  frame->setStyleSheet(
      QStringLiteral("QFrame#about_block { background: %1; border: 1px solid %2; border-radius: 8px; }")
          .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.hairlineBorder())));
  return frame;
}

}  // namespace

// Label and value pairs, shown from top to bottom in this order. The values are fixed texts and do
// not go through translation.
QList<QPair<QString, QString>> AboutKivDialog::specRows() {
  return {
      {translatedKitText("Core Calculation Engine"),
       QStringLiteral("C++20 engine library, C interface (v0.1.0)")},
      {translatedKitText("User Interface"), QStringLiteral("Qt 6 Widgets, high-DPI aware")},
      {translatedKitText("Bridge Layer"), QStringLiteral("C calls with a binary wire codec")},
      {translatedKitText("Storage Protocol"), QStringLiteral("Plain text files in the data folder (~/.kiv)")},
      {QStringLiteral("3-D Page Library"),
       QStringLiteral("Plotly.js 2.35.2, shipped inside exported pages (MIT licence, © Plotly, Inc.)")},
  };
}

// The order is tied to the icon list in build(), which is read by the same index. A text added
// here needs an icon at the same place there, or icons.at() runs past its end.
QStringList AboutKivDialog::featureTexts() {
  return {translatedKitText("Exact Big-Number Arithmetic"), translatedKitText("Offline-First Local Storage"),
          translatedKitText("100+ Units & Currency FX"),    translatedKitText("Custom Functions"),
          translatedKitText("Split Document Sheets"),       translatedKitText("Full Theming Suite")};
}

// Returns null when the barrier could not be shown. Otherwise the caller gets a guarded pointer,
// which turns null by itself once the dialog is destroyed.
QPointer<AboutKivDialog> AboutKivDialog::show(QWidget* context, Options options) {
  auto* dialog = new AboutKivDialog(context, std::move(options));
  ModalBarrierOptions barrier;
  // The same limits as in sizeHint(); keep the two in step.
  barrier.maxPanelSize = QSize(540, 600);
  // The barrier is known only after the constructor has run, so the button handlers set up in
  // build() look at m_barrier when they are pressed.
  dialog->m_barrier = ModalBarrier::show(context, dialog, barrier);
  if (!dialog->m_barrier) return nullptr;
  return dialog;
}

AboutKivDialog::AboutKivDialog(QWidget* context, Options options)
    : m_context(context), m_options(std::move(options)) {
  setObjectName(QStringLiteral("about_dialog"));
  // Gives visitSite() a way to open addresses when the caller has passed none.
  if (!m_options.openUrl) {
    m_options.openUrl = [](const QString& address) { return WindowService::instance().openUrl(address); };
  }
  build();
}

void AboutKivDialog::build() {
  const AppTokens tokens = AppTokens::current();
  auto* outer = new QVBoxLayout(this);
  // This one-pixel edge is what sizeHint() takes off the width and adds back to the height.
  outer->setContentsMargins(1, 1, 1, 1);
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName(QStringLiteral("about_scroller"));
  scroller->setFrameShape(QFrame::NoFrame);
  // The content follows the width of the viewport, so long texts wrap and only vertical scrolling
  // is needed.
  scroller->setWidgetResizable(true);
  scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                          thinScrollBarStyleSheet(AppTokens::current()));
  scroller->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroller);
  // Created without a parent; the scroll area takes ownership in setWidget() at the end.
  auto* content = new QWidget();
  // Kept for sizeHint(), which measures the content and not the scroll area around it.
  m_content = content;
  content->setAutoFillBackground(false);
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(22, 20, 22, 18);
  column->setSpacing(14);

  // Header.
  auto* header = new QHBoxLayout();
  header->setSpacing(12);
  header->addWidget(new IconTile(content));
  auto* names = new QVBoxLayout();
  names->setSpacing(2);
  auto* nameRow = new QHBoxLayout();
  nameRow->setSpacing(8);
  nameRow->addWidget(
      textLabel(QStringLiteral("Kiv"), TextRole::primary, {.size = 20, .weight = 700}, content));
  QLabel* version = textLabel(QStringLiteral("v") + ProductInfo::version(), TextRole::accent,
                              {.size = 11, .weight = 600}, content);
  version->setObjectName(QStringLiteral("about_version"));
  nameRow->addWidget(version);
  nameRow->addStretch(1);
  names->addLayout(nameRow);
  names->addWidget(
      textLabel(translatedKitText("Smart Document Calculator"), TextRole::secondary, {.size = 13}, content));
  header->addLayout(names, 1);
  AppButtonOptions close;
  close.icon = closeIcon();
  close.variant = AppButtonVariant::iconOnly;
  close.compact = true;
  close.tooltip = translatedKitText("Close");
  // The local options are also called close and hide the method of that name, so this-> is needed
  // to reach it.
  close.onPressed = [this] { this->close(); };
  auto* closeButton = new AppButton(close, content);
  closeButton->setObjectName(QStringLiteral("about_close"));
  header->addWidget(closeButton, 0, Qt::AlignTop);
  column->addLayout(header);

  // The site.
  QFrame* site = block(content);
  auto* siteRow = new QHBoxLayout(site);
  siteRow->setContentsMargins(12, 10, 12, 10);
  siteRow->setSpacing(10);
  siteRow->addWidget(dialog_parts::iconLabel(globeIcon(), 20, tokens.syntaxResult(), site));
  auto* siteText = new QVBoxLayout();
  siteText->setSpacing(2);
  siteText->addWidget(textLabel(translatedKitText("OFFICIAL DOMAIN & HOME"), TextRole::muted,
                                {.size = 10, .weight = 600}, site));
  QLabel* domain = textLabel(ProductInfo::siteDomain(), TextRole::accent, {.size = 14, .weight = 600}, site);
  domain->setObjectName(QStringLiteral("about_domain"));
  domain->setTextInteractionFlags(Qt::TextSelectableByMouse);
  siteText->addWidget(domain);
  siteRow->addLayout(siteText, 1);
  AppButtonOptions copy;
  copy.icon = copyIcon();
  copy.variant = AppButtonVariant::iconOnly;
  copy.compact = true;
  copy.tooltip = translatedKitText("Copy domain link");
  copy.onPressed = [this] { copyDomain(); };
  auto* copyButton = new AppButton(copy, site);
  copyButton->setObjectName(QStringLiteral("about_copy"));
  siteRow->addWidget(copyButton);
  siteRow->addWidget(
      textButton(translatedKitText("Visit"), ButtonRole::primary, [this] { visitSite(); }, site,
                 {.icon = footer_icons::openExternal(), .objectName = QStringLiteral("about_visit")}));
  column->addWidget(site);

  // The parts.
  QFrame* parts = block(content);
  auto* grid = new QGridLayout(parts);
  grid->setContentsMargins(12, 10, 12, 10);
  grid->setVerticalSpacing(8);
  int row = 0;
  // The label stays in the narrow first column, and the value is aligned to the right and the top
  // so that its first line sits level with the label.
  for (const auto& [label, value] : specRows()) {
    grid->addWidget(textLabel(label, TextRole::muted, {.size = 12}, parts), row, 0, Qt::AlignTop);
    auto* valueLabel = new QLabel(value, parts);
    // A long value wraps inside the box instead of widening the dialog past the window.
    valueLabel->setWordWrap(true);
    valueLabel->setFont(tokens.editorCode(11.5).font());
    QPalette palette = valueLabel->palette();
    palette.setColor(QPalette::WindowText, tokens.textPrimary());
    valueLabel->setPalette(palette);
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    valueLabel->setObjectName(QStringLiteral("about_spec_value"));
    grid->addWidget(valueLabel, row, 1);
    ++row;
  }
  // Spare width goes to the values, so they wrap as late as possible.
  grid->setColumnStretch(1, 1);
  column->addWidget(parts);

  // The features.
  auto* features = new QWidget(content);
  // The pills flow onto further lines as the width requires, which makes the content's height
  // depend on its width.
  auto* wrap = new FlowLayout(features, 4, 4);
  const QList<QIcon> icons{footer_icons::bolt(), footer_icons::lock(),  footer_icons::scale(),
                           functionsIcon(),      footer_icons::table(), paletteIcon()};
  const QStringList labels = featureTexts();
  // Counts over the texts, so the icon list must be at least as long.
  for (qsizetype i = 0; i < labels.size(); ++i)
    wrap->addWidget(new FeaturePill(icons.at(i), labels.at(i), features));
  column->addWidget(features);

  // Legal notice and buttons.
  auto* footer = new QHBoxLayout();
  QLabel* legal = textLabel(translatedKitText("© 2026 Kiv. Provided as is, without warranty of any kind."),
                            TextRole::muted, {.size = 10}, content);
  // The notice has the stretch in this row and wraps, leaving the two buttons their full width.
  legal->setWordWrap(true);
  footer->addWidget(legal, 1);
  footer->addWidget(textButton(translatedKitText("Settings"), ButtonRole::text, [this] { openSettings(); },
                               content,
                               {.icon = settingsIcon(), .objectName = QStringLiteral("about_settings")}));
  footer->addWidget(textButton(translatedKitText("Done"), ButtonRole::primary, [this] { this->close(); },
                               content, {.objectName = QStringLiteral("about_done")}));
  column->addLayout(footer);
  // Takes up spare height at the bottom, so that the sections above are not pulled apart.
  column->addStretch(1);
  scroller->setWidget(content);
  // QScrollArea::setWidget() turns background filling on, so it has to be switched off again after
  // that call for the panel behind to show through.
  content->setAutoFillBackground(false);
}

// Asks for the height the content needs at the dialog's own width, up to 600. Content 498 high at
// a width of 538 gives 500; content 700 high gives 600, and the rest is reached by scrolling.
QSize AboutKivDialog::sizeHint() const {
  constexpr int width = 540;
  int content = 600;
  if (m_content) {
    // Wrapped values and pills make the content's height depend on its width.
    const QLayout* layout = m_content->layout();
    content = (layout && layout->hasHeightForWidth() ? layout->totalHeightForWidth(width - 2)
                                                     : m_content->sizeHint().height()) +
              2;
  }
  return {width, std::min(600, content)};
}

void AboutKivDialog::copyDomain() {
  ClipboardService::copy(
      m_context ? m_context.data() : this, ProductInfo::siteAddress(),
      translatedKitText("Domain") + QStringLiteral(" (") + ProductInfo::siteDomain() + QLatin1Char(')'));
}

void AboutKivDialog::visitSite() {
  // The opener can be the caller's own function, and the dialog may be destroyed while it runs.
  // The guard is therefore tested before any member is read again.
  const QPointer<AboutKivDialog> self(this);
  const bool opened = m_options.openUrl && m_options.openUrl(ProductInfo::siteAddress());
  // A failed opening still leaves the user with the address on the clipboard, unless the dialog is
  // already gone or on its way out.
  if (!opened && self && !(m_barrier && m_barrier->isClosing())) copyDomain();
}

void AboutKivDialog::openSettings() {
  // Copied to a local first, because closing may destroy the dialog and its options with it.
  // Nothing of this object is used after close(), and the settings open only once closing has
  // begun.
  std::function<void()> settings = m_options.onOpenSettings;
  close();
  if (settings) settings();
}

// Closing goes through the barrier, so that the panel and its backdrop leave together; without a
// barrier the call does nothing.
void AboutKivDialog::close() {
  if (m_barrier) m_barrier->close();
}

}  // namespace kiv

#include "moc_about_dialog.cpp"
