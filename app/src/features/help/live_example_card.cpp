#include "kiv/app/features/help/live_example_card.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/action_row.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/text_button.h"

namespace kiv {
namespace {

// The compact text buttons of the card: the highlighted one in the result colour.
const LinkLook kCardLinkLook{
    .text = {.size = 11, .weight = 500}, .padding = QMargins(6, 2, 6, 2), .hoverFill = true};
const LinkLook kCardHighlightLook{
    .text = {.size = 11, .weight = 600}, .padding = QMargins(6, 2, 6, 2), .hoverFill = true};

}  // namespace

LiveExampleCard::LiveExampleCard(QString code, std::function<void(const QString&)> onOpenExample,
                                 ScopedEvaluation evaluate, QWidget* parent)
    : QFrame(parent), m_code(std::move(code)), m_onOpenExample(std::move(onOpenExample)) {
  setObjectName(QStringLiteral("live_example_card"));
  this->evaluate(evaluate ? evaluate : StudioServices::standard().evaluate);
  build();
}

QString LiveExampleCard::scopeKey(const QString& code) {
  // FNV-1a over the UTF-16 units, kept to 63 bits so the number is never negative.
  quint64 hash = 1469598103934665603ULL;
  for (const QChar unit : code) {
    hash ^= unit.unicode();
    hash *= 1099511628211ULL;
  }
  return QStringLiteral("guide-example-") + QString::number(hash & 0x7FFFFFFFFFFFFFFFULL);
}

void LiveExampleCard::evaluate(const ScopedEvaluation& evaluate) {
  if (!evaluate) return;
  Expected<DocumentEvaluationResultDto, QString> answer = evaluate(m_code, scopeKey(m_code));
  if (!answer) return;
  QStringList results;
  for (const LineResultDto& line : answer.value().lines) {
    const bool hidden = line.is_comment || line.is_blank || line.is_error;
    results << (hidden ? QString() : QString::fromStdString(line.result));
  }
  m_results = results;
}

void LiveExampleCard::build() {
  const AppTokens tokens = AppTokens::current();
  const QColor comment = ThemeController::instance().currentTheme().syntaxComment;
  setStyleSheet(
      QStringLiteral("#live_example_card { background: %1; border: 1px solid %2; border-radius: 8px; }")
          .arg(cssColor(tokens.bgPrimary()), cssColor(withAlpha(tokens.syntaxResult(), 89))));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);

  auto* header = new QFrame(this);
  header->setObjectName(QStringLiteral("live_example_header"));
  header->setStyleSheet(
      QStringLiteral("#live_example_header { background: %1; border-bottom: 1px solid %2;"
                     " border-top-left-radius: 8px; border-top-right-radius: 8px; }")
          .arg(cssColor(withAlpha(tokens.syntaxResult(), 20)), cssColor(tokens.hairlineBorder())));
  auto* headerBox = new QVBoxLayout(header);
  headerBox->setContentsMargins(10, 4, 6, 4);
  // The buttons beside the title while the three fit, else under it, each on a row of its own when
  // even the two do not fit one: a narrow page never cuts them.
  auto* row = new ActionRow(header, 4);
  headerBox->addWidget(row);
  auto* title = new QLabel(QStringLiteral("⚡ Live example"), header);
  title->setStyleSheet(
      QStringLiteral("color: %1; font-size: 11px; font-weight: 600; background: transparent;")
          .arg(cssColor(tokens.syntaxResult())));
  row->addLeading(title);
  m_copy = linkButton(QStringLiteral("Copy"), TextRole::secondary, kCardLinkLook, header);
  m_copy->setObjectName(QStringLiteral("live_example_copy"));
  connect(m_copy, &QPushButton::clicked, this, [this] {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(m_code);
  });
  m_open =
      linkButton(QStringLiteral("↗ Try it in a new sheet"), TextRole::accent, kCardHighlightLook, header);
  m_open->setObjectName(QStringLiteral("live_example_open"));
  connect(m_open, &QPushButton::clicked, this, [this] {
    if (m_onOpenExample) m_onOpenExample(m_code);
  });
  row->addTrailing(m_copy);
  row->addTrailing(m_open);
  // The header asks for no more width than its widest part: the row moves its buttons under the
  // title rather than widen the page.
  header->setMinimumWidth(1);
  column->addWidget(header);

  // The example is a piece of a sheet: its lines and results read left to right in every language,
  // as the editor does, with the results at the right.
  auto* body = new QWidget(this);
  body->setObjectName(QStringLiteral("live_example_body"));
  body->setLayoutDirection(Qt::LeftToRight);
  auto* grid = new QGridLayout(body);
  grid->setContentsMargins(12, 8, 12, 8);
  grid->setHorizontalSpacing(12);
  grid->setVerticalSpacing(2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  QFont code = tokens.editorCode(12.5).font();
  QFont result = code;
  result.setWeight(QFont::DemiBold);
  const QStringList lines = m_code.split(QLatin1Char('\n'));
  for (int i = 0; i < lines.size(); ++i) {
    const QString& line = lines.at(i);
    const QString lead = line.trimmed();
    const bool isComment = lead.startsWith(QLatin1Char('#')) || lead.startsWith(QLatin1String("//"));
    auto* lineLabel = new QLabel(line.isEmpty() ? QStringLiteral(" ") : line, body);
    lineLabel->setObjectName(QStringLiteral("live_example_line"));
    lineLabel->setTextFormat(Qt::PlainText);
    lineLabel->setWordWrap(true);
    lineLabel->setFont(code);
    lineLabel->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(isComment ? comment : tokens.textPrimary())));
    const QString shown = m_results && i < m_results->size() ? m_results->at(i) : QString();
    if (shown.isEmpty()) {
      grid->addWidget(lineLabel, i, 0, 1, 2, Qt::AlignTop);
      continue;
    }
    grid->addWidget(lineLabel, i, 0, Qt::AlignTop);
    // Cut at the right to the column it gets; the tooltip always shows the whole result.
    auto* resultLabel = new EllipsisLabel(shown, body);
    resultLabel->setObjectName(QStringLiteral("live_example_result"));
    resultLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    resultLabel->setMinimumWidth(1);
    resultLabel->setFixedToolTip(shown);
    resultLabel->setFont(result);
    resultLabel->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(tokens.syntaxResult())));
    grid->addWidget(resultLabel, i, 1);
  }
  column->addWidget(body);
}

}  // namespace kiv

#include "moc_live_example_card.cpp"
