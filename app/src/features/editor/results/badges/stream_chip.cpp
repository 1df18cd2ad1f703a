/*
 * Paints a result chip that sums up a stream as a sparkline with its element count, and runs the
 * dialog that pages through the stream's elements. The chip draws from the summary setRecord
 * stored and hands a left click to its inspect callback. The dialog builds its fixed widgets in
 * the constructor and then loads page 0; each load asks the slice function through fetch and ends
 * in refresh, which remakes the rows and the pager from m_items, m_page and m_loading. Copying
 * everything or exporting CSV fetches again from the first element, while a row's copy uses the
 * page already held.
 */
#include "kiv/app/features/editor/results/badges/stream_chip.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <limits>

#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_applier.h"
#include "kiv/app/core/util/number_text.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/features/editor/results/badges/badge_kit.h"

namespace kiv {
namespace {

// preferredWidth adds these up and paintEvent steps along by them, so a piece added or resized in
// one must change in the other too.
constexpr double kStreamPadding = 6;
constexpr double kIcon = 13;
constexpr double kSparkWidth = 54;
constexpr double kStreamGap = 4;

// Measuring and drawing both take their font from here; with two different fonts the measured
// width would no longer fit the drawn digits.
QFont countFont(double fontSize) {
  return monospaceFont(fontSize * 0.85, 600);
}

QFont itemsFont(double fontSize) {
  return interfaceFont(fontSize * 0.75, 400);
}

// The points are fractions of the box's width on both axes, so the box has to be square. The first
// polyline is the L of the axes, the second the curve inside it. The painter keeps the pen and
// brush set here.
void paintChartIcon(QPainter& painter, const QRectF& box, const QColor& color) {
  painter.setPen(QPen(color, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  const double w = box.width();
  const QPointF o = box.topLeft();
  painter.drawPolyline(QPolygonF(
      {o + QPointF(0.1 * w, 0.1 * w), o + QPointF(0.1 * w, 0.9 * w), o + QPointF(0.9 * w, 0.9 * w)}));
  painter.drawPolyline(QPolygonF({o + QPointF(0.25 * w, 0.7 * w), o + QPointF(0.45 * w, 0.45 * w),
                                  o + QPointF(0.62 * w, 0.6 * w), o + QPointF(0.88 * w, 0.25 * w)}));
}

// CSV fields are quoted; a quote inside a field is doubled.
QString csvField(const QString& text) {
  QString quoted = text;
  // The inner quotes are doubled before the outer ones go on, or those would be doubled too: a"b
  // becomes "a""b".
  quoted.replace(u'"', QStringLiteral("\"\""));
  return u'"' + quoted + u'"';
}

}  // namespace

// Bytes 0, 128 and 255 in a 54 × 20 box give x = 0, 27, 54 and heights of 0, about 10 and 20,
// which are held to 1, 10 and 19; as y grows downward, the points lie at y = 19, about 10 and 1.
std::vector<QPointF> streamSparklinePoints(const std::vector<uint8_t>& bytes, double w, double h) {
  std::vector<QPointF> points;
  // The negated comparisons turn away NaN as well as zero and negative sizes.
  if (bytes.empty() || !(w > 0) || !(h > 0)) return points;
  const size_t n = bytes.size();
  for (size_t i = 0; i < n; ++i) {
    // A single byte would divide by n - 1 = 0, so its point goes to the left edge.
    const double x = n == 1 ? 0 : static_cast<double>(i) * w / static_cast<double>(n - 1);
    double above = bytes[i] / 255.0 * h;
    above = std::max(1.0, std::min(above, h - 1));  // a box under 2 px keeps the point at 1 px
    points.emplace_back(x, h - above);
  }
  return points;
}

// ---- Chip ---------------------------------------------------------------------------------------

void StreamChip::setRecord(const LineResultDto& line) {
  // A line without a stream leaves the former summary and tooltip in place.
  if (!line.stream()) return;
  m_summary = *line.stream();
  setToolTip(tooltipText());
  update();
}

QString StreamChip::tooltipText() const {
  return QStringLiteral("Stream (") + QString::number(m_summary.length) + QStringLiteral(" items): ") +
         qtText(m_summary.first_text) + QStringLiteral(" → ") + qtText(m_summary.last_text) +
         QStringLiteral("\nClick to inspect elements");
}

// Adds the same pieces in the same order as paintEvent. With a preview the count starts at 6 + 13
// + 4 + 54 + 4 = 81 px, without one at 23 px.
double StreamChip::preferredWidth() const {
  double width = kStreamPadding + kIcon + kStreamGap;
  if (!m_summary.preview.empty()) width += kSparkWidth + kStreamGap;
  width += textAdvance(countFont(fontSize()), QString::number(m_summary.length)) + kStreamGap;
  return width + textAdvance(itemsFont(fontSize()), QStringLiteral("items")) + kStreamPadding + 2;
}

void StreamChip::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  const bool hovered = isHovered();
  const QColor accent = tokens.syntaxResult();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side puts the 1 px outline on whole pixels and keeps it within the
  // widget.
  const QRectF pill = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  painter.setBrush(hovered ? tokens.surfaceHover() : withAlpha(tokens.bgSecondary(), 200));
  painter.setPen(QPen(hovered ? withAlpha(accent, 160) : tokens.hairlineBorder(), 1));
  painter.drawRoundedRect(pill, 6, 6);

  // x is the left edge of the next piece; each piece moves it on by its own width and a gap.
  double x = kStreamPadding;
  paintChartIcon(painter, QRectF(x, height() / 2.0 - kIcon / 2, kIcon, kIcon),
                 hovered ? accent : tokens.textMuted());
  x += kIcon + kStreamGap;
  if (!m_summary.preview.empty()) {
    const double h = height() - 7;
    const std::vector<QPointF> points = streamSparklinePoints(m_summary.preview, kSparkWidth, h);
    // The translation lets the points be used as they are, in the sparkline's own box; restore
    // takes it back before the text is placed by x.
    painter.save();
    // 3.5 is half of the 7 px taken off the height, which centres the sparkline.
    painter.translate(x, 3.5);
    QPainterPath line;
    line.moveTo(points.front());
    for (size_t i = 1; i < points.size(); ++i) line.lineTo(points[i]);
    // The fill is a copy of the curve closed along the bottom edge. The curve itself stays open,
    // so its stroke draws no base line or sides.
    QPainterPath fill = line;
    fill.lineTo(kSparkWidth, h);
    fill.lineTo(0, h);
    fill.closeSubpath();
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, withAlpha(accent, hovered ? 60 : 35));
    gradient.setColorAt(1, withAlpha(accent, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(fill);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(
        QPen(withAlpha(accent, hovered ? 255 : 200), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(line);
    painter.restore();
    x += kSparkWidth + kStreamGap;
  }
  const QString count = QString::number(m_summary.length);
  painter.setFont(countFont(fontSize()));
  painter.setPen(hovered ? accent : tokens.textPrimary());
  painter.drawText(QRectF(x, 0, textAdvance(countFont(fontSize()), count) + 1, height()),
                   Qt::AlignLeft | Qt::AlignVCenter, count);
  x += textAdvance(countFont(fontSize()), count) + kStreamGap;
  painter.setFont(itemsFont(fontSize()));
  painter.setPen(tokens.textMuted());
  painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("items"));
}

// Acts on the press, not the release; without an inspect callback the click does nothing.
void StreamChip::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && callbacks().inspect) callbacks().inspect();
}

// ---- Inspector ----------------------------------------------------------------------------------

StreamInspectorDialog::StreamInspectorDialog(StreamSummaryDto summary, int lineIndex, QString sheetText,
                                             Slice slice, QWidget* parent)
    : DialogSurface(parent),
      m_summary(std::move(summary)),
      m_lineIndex(lineIndex),
      m_sheetText(std::move(sheetText)),
      m_slice(std::move(slice)) {
  setObjectName(QStringLiteral("streamInspector"));
  setWindowTitle(titleText());
  // The largest size is also the starting size, so the dialog can shrink but not grow. show passes
  // the same 620 × 580 as the panel size; keep the two equal.
  setMaximumSize(620, 580);
  resize(620, 580);
  // The texts and cards read the members set in the initializer list, and loadPage's refresh fills
  // the widgets made here.
  build();
  // The slice function is called from within the constructor, before the dialog is on screen.
  loadPage(0);
}

QPointer<StreamInspectorDialog> StreamInspectorDialog::show(QWidget* context, int lineIndex,
                                                            const QString& sheetText,
                                                            const StreamSummaryDto& summary, Slice slice) {
  // The pointer handed back turns null once the dialog is destroyed, so a caller that keeps it
  // must test it before use.
  auto* dialog = new StreamInspectorDialog(summary, lineIndex, sheetText, std::move(slice));
  ModalBarrierOptions options;
  options.panelSize = QSize(620, 580);
  if (!ModalBarrier::show(context, dialog, options)) return nullptr;
  return dialog;
}

// QWidget::close is not virtual, so a call through a QWidget pointer goes past this method and
// leaves the barrier out.
void StreamInspectorDialog::close() {
  if (auto* barrier = qobject_cast<ModalBarrier*>(parentWidget())) {
    barrier->close();
    return;
  }
  QWidget::close();
}

// The summary's count is unsigned. It is held to the largest int64_t, as the cast could otherwise
// turn a count of 2^63 or more negative.
int64_t StreamInspectorDialog::length() const {
  constexpr uint64_t top = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
  return static_cast<int64_t>(std::min(m_summary.length, top));
}

// Rounds up by the remainder instead of adding to the length first, which could overflow. 120
// elements make 2 + 1 = 3 pages, 100 make 2, and none still make 1, so the pager never reads "of
// 0". The cap of 100000 pages lets the pager reach the first 5,000,000 elements.
int64_t StreamInspectorDialog::totalPages() const {
  const int64_t pages = length() / kPageSize + (length() % kPageSize != 0 ? 1 : 0);
  return std::clamp<int64_t>(pages, 1, 100000);
}

QString StreamInspectorDialog::titleText() const {
  return QStringLiteral("Stream Inspector — Line ") + QString::number(m_lineIndex + 1);
}

QString StreamInspectorDialog::subtitleText() const {
  return QString::number(length()) + QStringLiteral(" elements · Range: ") + qtText(m_summary.first_text) +
         QStringLiteral(" → ") + qtText(m_summary.last_text);
}

QString StreamInspectorDialog::pagerText() const {
  return QStringLiteral("Page ") + QString::number(m_page + 1) + QStringLiteral(" of ") +
         QString::number(totalPages());
}

// build colours the first four cards by their position, so their order is fixed and the optional
// unit has to come last.
QStringList StreamInspectorDialog::cardTexts() const {
  // The engine's exact texts where it has them: past 2^53 the doubles lose the last digits.
  const auto twoDecimals = [](const std::string& exact, double value) {
    return exact.empty() ? fixedDecimals(value, 2) : qtText(exact);
  };
  QStringList cards = {
      QStringLiteral("COUNT=") + QString::number(length()),
      QStringLiteral("MIN=") + twoDecimals(m_summary.min_text, m_summary.min),
      QStringLiteral("MAX=") + twoDecimals(m_summary.max_text, m_summary.max),
      QStringLiteral("RANGE=") + twoDecimals(m_summary.range_text, m_summary.max - m_summary.min)};
  if (m_summary.unit) cards << QStringLiteral("UNIT=") + qtText(*m_summary.unit);
  return cards;
}

// No value means that there is no slice function or that the call failed; an empty list is a
// success without elements. The sheet's text is the one given at construction, so later edits to
// the sheet do not reach an open dialog.
std::optional<QStringList> StreamInspectorDialog::fetch(uint64_t offset, uint64_t count) const {
  if (!m_slice) return std::nullopt;
  EngineResult<std::vector<std::string>> answer = m_slice(m_sheetText, m_lineIndex, offset, count);
  if (!answer) return std::nullopt;
  return qtTexts(answer.value());
}

// page counts from 0 and must not be negative, as it is cast to unsigned for the offset: page 2
// asks for 50 elements from offset 100. The range is not checked here; the pager keeps to it
// because refresh disables its buttons at either end.
void StreamInspectorDialog::loadPage(int64_t page) {
  m_loading = true;
  refresh();
  const std::optional<QStringList> items =
      fetch(static_cast<uint64_t>(page) * kPageSize, static_cast<uint64_t>(kPageSize));
  m_loading = false;
  // The page number moves only with its items, so the rows' numbers always match their texts.
  if (items) {
    m_page = page;
    m_items = *items;
  }
  // Runs after a failure too: it takes the placeholder away and brings back the rows of the former
  // page.
  refresh();
}

// Asks for elements from the start of the stream, whatever page is open, and for no more than
// kCopyLimit: of 25,000 elements it requests the first 10,000.
std::optional<QString> StreamInspectorDialog::copyAllText() const {
  const std::optional<QStringList> items =
      fetch(0, static_cast<uint64_t>(std::clamp<int64_t>(length(), 0, kCopyLimit)));
  if (!items) return std::nullopt;
  return items->join(u'\n');
}

std::optional<QString> StreamInspectorDialog::csvText() const {
  const std::optional<QStringList> items =
      fetch(0, static_cast<uint64_t>(std::clamp<int64_t>(length(), 0, kCopyLimit)));
  if (!items) return std::nullopt;
  QString csv = QStringLiteral("index,value\n");
  for (qsizetype i = 0; i < items->size(); ++i) {
    csv += QString::number(i + 1) + u',' + csvField((*items)[i]) + u'\n';
  }
  return csv;
}

void StreamInspectorDialog::copyAll() {
  // Tests that there is a text, not that it has content, so a stream without elements does not
  // raise the error toast.
  if (const std::optional<QString> text = copyAllText()) {
    ClipboardService::copy(this, *text, QStringLiteral("Stream"));
    return;
  }
  ToastOptions failed;
  failed.isError = true;
  AppToast::show(this, QStringLiteral("Could not read the stream's elements"), failed);
}

void StreamInspectorDialog::copyCsv() {
  if (const std::optional<QString> text = csvText())
    ClipboardService::copy(this, *text, QStringLiteral("CSV"));
}

// index is the row on the current page, not the element's place in the stream; outside the page
// nothing is copied.
void StreamInspectorDialog::copyItem(int index) {
  if (index >= 0 && index < m_items.size()) ClipboardService::copy(this, m_items[index]);
}

void StreamInspectorDialog::build() {
  auto* layout = new QVBoxLayout(this);
  auto* title = new QLabel(titleText(), this);
  title->setFont(AppTypography::current().title().font());
  auto* subtitle = new QLabel(subtitleText(), this);
  // The parts that set their own colours, coloured again after every change of theme.
  std::vector<std::function<void()>> styles;
  // Takes the colour's getter, not a colour, so each run of the style looks it up in the theme
  // then current.
  auto tint = [&styles](QWidget* widget, QColor (AppTokens::*role)() const) {
    styles.push_back([widget, role] {
      widget->setStyleSheet(QStringLiteral("color: %1").arg(cssColor((AppTokens::current().*role)())));
    });
  };
  tint(subtitle, &AppTokens::textMuted);
  auto* close = new QToolButton(this);
  close->setText(QStringLiteral("✕"));
  // The local button named close hides the method, hence the explicit this.
  connect(close, &QToolButton::clicked, this, [this] { this->close(); });
  auto* header = new QHBoxLayout();
  auto* titles = new QVBoxLayout();
  titles->addWidget(title);
  titles->addWidget(subtitle);
  header->addLayout(titles, 1);
  header->addWidget(close, 0, Qt::AlignTop);
  layout->addLayout(header);

  auto* cards = new QHBoxLayout();
  using Role = QColor (AppTokens::*)() const;
  // Matched by position with COUNT, MIN, MAX and RANGE from cardTexts.
  const Role roles[] = {&AppTokens::syntaxKeyword, &AppTokens::syntaxNumber, &AppTokens::syntaxNumber,
                        &AppTokens::accent};
  int index = 0;
  for (const QString& card : cardTexts()) {
    // Only the first = separates, so a value may contain another one.
    const qsizetype split = card.indexOf(u'=');
    auto* box = new QFrame(this);
    // The style sheet selects by this name, which keeps the border off the labels inside; QLabel
    // is a QFrame as well.
    box->setObjectName(QStringLiteral("metricCard"));
    styles.push_back([box] {
      box->setStyleSheet(QStringLiteral("#metricCard { border: 1px solid %1; border-radius: 6px; }")
                             .arg(cssColor(AppTokens::current().hairlineBorder())));
    });
    auto* inner = new QVBoxLayout(box);
    auto* label = new QLabel(card.left(split), box);
    label->setFont(interfaceFont(10, 600));
    tint(label, &AppTokens::textMuted);
    auto* value = new QLabel(card.mid(split + 1), box);
    value->setFont(monospaceFont(13, 600));
    // The unit card's value is indigo in every theme.
    if (index < std::ssize(roles)) {
      tint(value, roles[index]);
    } else {
      value->setStyleSheet(QStringLiteral("color: %1").arg(cssColor(badge_colors::lightIndigo())));
    }
    ++index;
    inner->addWidget(label);
    inner->addWidget(value);
    cards->addWidget(box, 1);
  }
  layout->addLayout(cards);

  auto* tableHeader = new QHBoxLayout();
  m_tableHeader = tableHeader;
  for (const char* column : {"INDEX", "VALUE", "ACTIONS"}) {
    auto* label = new QLabel(QString::fromUtf8(column), this);
    label->setFont(interfaceFont(10, 600));
    // The 60 px and the stretch on VALUE repeat what refresh gives each row; the headers stand
    // over their columns only while both agree.
    if (QLatin1String(column) == QLatin1String("INDEX")) label->setFixedWidth(60);
    tableHeader->addWidget(label, QLatin1String(column) == QLatin1String("VALUE") ? 1 : 0);
  }
  layout->addLayout(tableHeader);
  m_body = new QStackedWidget(this);
  m_list = new QListWidget(m_body);
  m_list->setFont(monospaceFont(12.5, 400));
  // The rows span the list's width at every size, with or without a scroll bar, so their columns
  // stay under the headers also when the list reads right to left.
  m_list->setResizeMode(QListView::Adjust);
  m_empty = new QLabel(QStringLiteral("No elements in stream"), m_body);
  m_empty->setAlignment(Qt::AlignCenter);
  // The order of these three sets the numbers refresh switches by: 0 the list, 1 the empty text, 2
  // the loading sign.
  m_body->addWidget(m_list);
  m_body->addWidget(m_empty);
  m_body->addWidget(new QLabel(QStringLiteral("…"), m_body));
  layout->addWidget(m_body, 1);
  // refresh adds the rows in the order of m_items, so a row's number is also its index there.
  connect(m_list, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { copyItem(m_list->row(item)); });

  auto* footer = new QHBoxLayout();
  auto* copyAllButton = pushTextButton(QStringLiteral("Copy All"), ButtonRole::secondary, {}, this);
  auto* csvButton = pushTextButton(QStringLiteral("Export CSV"), ButtonRole::secondary, {}, this);
  connect(copyAllButton, &QPushButton::clicked, this, &StreamInspectorDialog::copyAll);
  connect(csvButton, &QPushButton::clicked, this, &StreamInspectorDialog::copyCsv);
  footer->addWidget(copyAllButton);
  footer->addWidget(csvButton);
  footer->addStretch(1);
  m_pager = new QWidget(this);
  auto* pager = new QHBoxLayout(m_pager);
  pager->setContentsMargins(0, 0, 0, 0);
  m_previous = pushTextButton(QStringLiteral("‹"), ButtonRole::secondary, {}, m_pager);
  m_next = pushTextButton(QStringLiteral("›"), ButtonRole::secondary, {}, m_pager);
  m_pageLabel = new QLabel(m_pager);
  // m_page is read at the click and stays put when a load fails, so clicking again retries the
  // same page.
  connect(m_previous, &QPushButton::clicked, this, [this] { loadPage(m_page - 1); });
  connect(m_next, &QPushButton::clicked, this, [this] { loadPage(m_page + 1); });
  pager->addWidget(m_previous);
  pager->addWidget(m_pageLabel);
  pager->addWidget(m_next);
  footer->addWidget(m_pager);
  layout->addLayout(footer);
  // The panel takes the dialogs' surface colours and follows the theme, also while it is open; its
  // rounded surface paints the background itself.
  bindWindowTheme(*this, WindowSurface::secondary, [this, styles = std::move(styles)] {
    setAutoFillBackground(false);
    for (const std::function<void()>& style : styles) style();
    // The rows take their colours and icons when they are made, so a new theme needs new rows.
    refresh();
  });
}

// Has to run after each change of m_items, m_page or m_loading, since nothing else carries them to
// the widgets.
void StreamInspectorDialog::refresh() {
  if (!m_list) return;
  // The headers keep the rows' 6 px inset plus the list's frame, whose width the theme sets.
  const int inset = 6 + m_list->frameWidth();
  m_tableHeader->setContentsMargins(inset, 0, inset, 0);
  m_list->clear();
  const QString muted = cssColor(AppTokens::current().textMuted());
  for (qsizetype i = 0; i < m_items.size(); ++i) {
    auto* item = new QListWidgetItem(m_list);
    auto* row = new QWidget(m_list);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(6, 2, 6, 2);
    // The third row (i = 2) of page index 1 reads 1 × 50 + 2 + 1 = #53.
    auto* index = new QLabel(QStringLiteral("#%1").arg(m_page * kPageSize + i + 1), row);
    index->setFixedWidth(60);
    index->setStyleSheet(QStringLiteral("color: %1").arg(muted));
    auto* value = new QLabel(m_items[i], row);
    value->setFont(monospaceFont(12.5, 400));
    auto* copy = new QToolButton(row);
    copy->setIcon(QIcon(tintedPixmap(copyIcon(), 13, AppTokens::current().textMuted())));
    copy->setToolTip(QStringLiteral("Copy"));
    // The button remembers its row, not the text. That holds because loadPage follows each change
    // of m_items with a refresh, which makes new buttons.
    connect(copy, &QToolButton::clicked, this, [this, i] { copyItem(static_cast<int>(i)); });
    line->addWidget(index);
    line->addWidget(value, 1);
    line->addWidget(copy);
    // The list does not size an item by its widget; without the hint the row would get the height
    // of an empty item.
    item->setSizeHint(row->sizeHint());
    m_list->setItemWidget(item, row);
  }
  // Loading is tested first, so a first load does not claim that the stream is empty.
  m_body->setCurrentIndex(m_loading ? 2 : m_items.isEmpty() ? 1 : 0);
  m_pager->setVisible(pagerVisible());
  m_pageLabel->setText(pagerText());
  m_previous->setEnabled(canGoBack());
  m_next->setEnabled(canGoForward());
}

}  // namespace kiv

#include "moc_stream_chip.cpp"
