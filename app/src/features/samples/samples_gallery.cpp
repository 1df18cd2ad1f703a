/*
 * Presents the catalog of sample sheets as a searchable grid of cards in a modal panel and hands
 * the title of the chosen one to a callback. show() puts the gallery into a ModalBarrier and then
 * fills the grid. From there, typing a query or resizing across a column threshold leads back to
 * rebuildGrid(), which makes a new set of cards from m_query and the window's width. A click goes
 * to openSample(), which closes the barrier and then reports the title.
 */
#include "kiv/app/features/samples/samples_gallery.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/scroll_bar_style.h"
#include "kiv/app/core/widgets/dialog_parts.h"
#include "kiv/app/core/widgets/footer_icons.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_label.h"

namespace kiv {
namespace {

constexpr int kCardHeight = 196;
constexpr int kCardGap = 12;

// One sample: its title with an open icon, its description, and a preview that fades out at the
// bottom. A click anywhere on it chooses it.
class SampleCard final : public QAbstractButton {
 public:
  // Both excerpts are taken once here, so a repaint does not have to split the whole sample text
  // again.
  SampleCard(const SampleDocument& sample, QWidget* parent)
      : QAbstractButton(parent),
        m_title(sample.title),
        m_description(SamplesGallery::describe(sample.text)),
        m_preview(SamplesGallery::preview(sample.text)) {
    setObjectName(QStringLiteral("sample_card_") + sample.title);
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the card when the pointer enters or leaves, which paintEvent needs because
    // it picks its colours by underMouse().
    setAttribute(Qt::WA_Hover);
    setFixedHeight(kCardHeight);
    setToolTip(sample.title);
  }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const AppTokens tokens = AppTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    // The half pixel inset centres the 1 pixel pen on whole pixels, so the outline stays sharp and
    // is not cut off at the widget's edge.
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(card, underMouse() ? tokens.surfaceHover() : tokens.bgPrimary());
    painter.setPen(QPen(underMouse() ? tokens.syntaxResult() : tokens.hairlineBorder(), 1));
    painter.drawPath(card);
    painter.setClipPath(card);

    const int inner = width() - 28;
    int top = 12;
    QFont titleFont = AppTypography::current().label().font();
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::DemiBold);
    painter.setFont(titleFont);
    painter.setPen(tokens.textPrimary());
    // 22 is the 14 pixel icon plus a gap of 8, so a long title is elided before it reaches the
    // icon.
    painter.drawText(QRect(14, top, inner - 22, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(titleFont).elidedText(m_title, Qt::ElideRight, inner - 22));
    painter.drawPixmap(
        QRect(width() - 14 - 14, top + 3, 14, 14),
        tintedPixmap(footer_icons::openExternal(), 14, tokens.textMuted(), devicePixelRatioF()));
    top += 24;
    // top is the running y position: without a description the preview starts 22 pixels higher.
    if (!m_description.isEmpty()) {
      QFont descriptionFont = titleFont;
      descriptionFont.setPixelSize(12);
      descriptionFont.setWeight(QFont::Normal);
      painter.setFont(descriptionFont);
      painter.setPen(tokens.textMuted());
      painter.drawText(QRect(14, top, inner, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(descriptionFont).elidedText(m_description, Qt::ElideRight, inner));
      top += 22;
    }
    top += 4;
    const QFont code = tokens.editorCode(11.5).font();
    painter.setFont(code);
    painter.setPen(tokens.textSecondary());
    const int lineHeight = qRound(11.5 * 1.5);
    const QStringList lines = m_preview.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
      if (top > height()) break;
      painter.drawText(QRect(14, top, inner, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                       QFontMetrics(code).elidedText(line, Qt::ElideRight, inner));
      top += lineHeight;
    }
    // The preview fades out towards the card's bottom edge.
    QLinearGradient fade(0, height() - 40, 0, height());
    // Both stops use the colour the card was filled with, hover included, and differ only in
    // alpha, so the fade ends in the card's own background.
    QColor clear = underMouse() ? tokens.surfaceHover() : tokens.bgPrimary();
    QColor solid = clear;
    clear.setAlpha(0);
    fade.setColorAt(0, clear);
    fade.setColorAt(1, solid);
    // Leaves one pixel free at the left, right and bottom so the fade does not paint over the
    // outline.
    painter.fillRect(QRect(1, height() - 40, width() - 2, 39), fade);
  }

 private:
  QString m_title;
  QString m_description;
  QString m_preview;
};

}  // namespace

// Lines are trimmed first, so an indented comment counts, but one that follows code on its line
// does not. A bare "//" ends the search too and gives an empty description.
QString SamplesGallery::describe(const QString& sampleText) {
  for (const QString& line : sampleText.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(QStringLiteral("//"))) return trimmed.mid(2).trimmed();
  }
  return {};
}

// The tests look at the trimmed line, but the line is kept with its indentation. Comment lines are
// kept as well, so the description can appear here again.
QString SamplesGallery::preview(const QString& sampleText) {
  QStringList shown;
  for (const QString& line : sampleText.split(QLatin1Char('\n'))) {
    const QString trimmed = line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#'))) continue;
    shown << line;
    if (shown.size() == 5) break;
  }
  return shown.join(QLatin1Char('\n'));
}

// Only the sample's side is lower-cased here, so a query with a capital letter would match
// nothing; setQuery() prepares it.
QList<SampleDocument> SamplesGallery::filter(const QList<SampleDocument>& samples, const QString& query) {
  if (query.isEmpty()) return samples;
  QList<SampleDocument> kept;
  for (const SampleDocument& sample : samples) {
    if (sample.title.toLower().contains(query) || sample.text.toLower().contains(query)) kept << sample;
  }
  return kept;
}

int SamplesGallery::columnsFor(int windowWidth) {
  if (windowWidth < 700) return 1;
  return windowWidth < 1100 ? 2 : 3;
}

int SamplesGallery::heightFor(int windowHeight) {
  return std::clamp(windowHeight, 320, 720);
}

QPointer<SamplesGallery> SamplesGallery::show(QWidget* context, OpenCallback onOpen) {
  auto* gallery = new SamplesGallery(std::move(onOpen));
  ModalBarrierOptions options;
  options.maxPanelSize = QSize(1040, 720);
  gallery->m_barrier = ModalBarrier::show(context, gallery, options);
  if (!gallery->m_barrier) return nullptr;
  gallery->m_search->setFocus(Qt::OtherFocusReason);
  // Comes after the barrier has taken the panel: a widget without a parent is its own window(), so
  // the columns would otherwise be counted from the gallery's own width.
  gallery->rebuildGrid();
  return gallery;
}

SamplesGallery::SamplesGallery(OpenCallback onOpen) : m_onOpen(std::move(onOpen)) {
  setObjectName(QStringLiteral("samples_gallery"));
  build();
}

QSize SamplesGallery::sizeHint() const {
  const QWidget* host = parentWidget() ? parentWidget() : this;
  return {1040, heightFor(host->height())};
}

void SamplesGallery::build() {
  const AppTokens tokens = AppTokens::current();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(14);
  auto* header = new QHBoxLayout();
  header->setSpacing(10);
  header->addWidget(dialog_parts::iconLabel(footer_icons::book(), 20, tokens.syntaxResult(), this));
  QLabel* title =
      textLabel(translatedKitText("Sample sheets"), TextRole::primary, {.size = 16, .weight = 600}, this);
  title->setObjectName(QStringLiteral("dialog_title"));
  header->addWidget(title);
  header->addStretch(1);
  m_search = dialog_parts::monoField(translatedKitText("Search samples…"), this);
  m_search->setObjectName(QStringLiteral("samples_search"));
  m_search->setFixedHeight(32);
  m_search->setFixedWidth(280);
  m_search->addAction(tintedPixmap(searchIcon(), 14, tokens.textMuted()), QLineEdit::LeadingPosition);
  // textChanged also fires when code sets the field's text, so the grid follows that as well as
  // typing.
  connect(m_search, &QLineEdit::textChanged, this, &SamplesGallery::setQuery);
  header->addWidget(m_search);
  AppButtonOptions close;
  close.icon = closeIcon();
  close.variant = AppButtonVariant::iconOnly;
  close.tooltip = translatedKitText("Close (Esc)");
  close.compact = true;
  // Inside build() the name close means the options above, so the method has to be called through
  // this.
  close.onPressed = [this] { this->close(); };
  auto* closeButton = new AppButton(close, this);
  closeButton->setObjectName(QStringLiteral("samples_close"));
  header->addWidget(closeButton);
  column->addLayout(header);

  m_scroller = new QScrollArea(this);
  m_scroller->setObjectName(QStringLiteral("samples_scroller"));
  m_scroller->setFrameShape(QFrame::NoFrame);
  // The grid is kept as wide as the viewport, so the columns share the width and no sideways
  // scrolling is needed.
  m_scroller->setWidgetResizable(true);
  m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_scroller->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                            thinScrollBarStyleSheet(AppTokens::current()));
  m_scroller->viewport()->setAutoFillBackground(false);
  column->addWidget(m_scroller, 1);
}

// Empty before the first rebuildGrid(). The pointers last only until the next rebuild, which
// replaces every card.
QList<QWidget*> SamplesGallery::cards() const {
  QList<QWidget*> found;
  if (!m_grid) return found;
  for (QAbstractButton* card : m_grid->findChildren<QAbstractButton*>()) found << card;
  return found;
}

void SamplesGallery::setQuery(const QString& typed) {
  m_query = typed.trimmed().toLower();
  rebuildGrid();
}

void SamplesGallery::resizeEvent(QResizeEvent* event) {
  DialogSurface::resizeEvent(event);
  const QWidget* host = window();
  // Resizing from 800 to 900 stays at two columns and keeps the cards. m_columns starts at 0,
  // which columnsFor() never returns, so a first resize always builds the grid.
  if (columnsFor(host->width()) != m_columns) rebuildGrid();
}

void SamplesGallery::rebuildGrid() {
  m_columns = columnsFor(window()->width());
  auto* grid = new QWidget();
  grid->setObjectName(QStringLiteral("samples_grid"));
  auto* layout = new QGridLayout(grid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(kCardGap);
  layout->setVerticalSpacing(kCardGap);
  const QList<SampleDocument> shown = filter(SampleDocuments::catalog(), m_query);
  for (qsizetype i = 0; i < shown.size(); ++i) {
    auto* card = new SampleCard(shown.at(i), grid);
    // The title is copied into the lambda because shown is gone once this method returns.
    connect(card, &QAbstractButton::clicked, this, [this, title = shown.at(i).title] { openSample(title); });
    // Fills row by row: with 3 columns, card 4 lands in row 1, column 1.
    layout->addWidget(card, static_cast<int>(i / m_columns), static_cast<int>(i % m_columns));
  }
  // Empty columns get the same stretch, so a single match stays one column wide.
  for (int c = 0; c < m_columns; ++c) layout->setColumnStretch(c, 1);
  // The division rounds up to the number of rows used, and the row after them takes the spare
  // height. 7 cards in 3 columns use rows 0 to 2, so row 3 stretches.
  layout->setRowStretch(static_cast<int>((shown.size() + m_columns - 1) / m_columns), 1);
  // takeWidget() gives the old grid back to the caller, who must delete it. deleteLater() lets an
  // event still being handled by one of its cards finish first.
  if (QWidget* former = m_scroller->takeWidget()) former->deleteLater();
  m_grid = grid;
  m_scroller->setWidget(grid);
  // Must follow setWidget(), which switches the background fill on.
  grid->setAutoFillBackground(false);
}

void SamplesGallery::openSample(const QString& title) {
  // Copied before closing, so the callback can still be called if the gallery goes away with its
  // barrier.
  OpenCallback onOpen = m_onOpen;
  close();
  if (onOpen) onOpen(title);
}

void SamplesGallery::close() {
  // m_barrier is null before show() sets it and again once the barrier is destroyed, so closing
  // then does nothing.
  if (m_barrier) m_barrier->close();
}

}  // namespace kiv

#include "moc_samples_gallery.cpp"
