/*
 * Lets the user try a function: fields for its parameters build a call, the call is evaluated in a
 * small sheet together with the library, and the result is shown with buttons to copy it or insert
 * the call. In field mode data flows from the parameter fields through reconstructCallFromParams()
 * into the call line, whose signals start evaluateLive(); in code mode the user edits the call
 * directly. evaluateLive() stores its outcome in m_outcome, and refreshResult() draws only from
 * that. setInputs() changes the function and resets the fields only when name or parameters
 * differ.
 */
#include "kiv/app/features/functions/studio/live_function_tester.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/metric_badge.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/functions/studio/studio_icons.h"
#include "kiv/app/features/functions/studio/studio_style.h"

namespace kiv {
namespace {

// Buttons are replaced from their own press handlers, so the old one goes once its event is done.
template <class T>
void discard(QPointer<T>& widget) {
  if (!widget) return;
  // The widget keeps its parent until it is deleted, so it has to be hidden at once or old and new
  // would show together.
  widget->hide();
  widget->deleteLater();
  widget = nullptr;
}

// The body is left out on purpose: when only the expression changes, the values the user typed
// still fit and must be kept.
bool sameSignature(const std::optional<SavedFunction>& a, const std::optional<SavedFunction>& b) {
  if (!a && !b) return true;
  if (!a || !b) return false;
  return a->name == b->name && a->parameters == b->parameters;
}

}  // namespace

LiveFunctionTester::LiveFunctionTester(StudioServices services, QWidget* parent)
    : QFrame(parent), m_services(std::move(services)) {
  setObjectName(QStringLiteral("live_function_tester"));
  const AppTokens tokens = AppTokens::current();
  setStyleSheet(QStringLiteral("#live_function_tester { border: 1px solid %1; border-radius: 10px; }")
                    .arg(cssColor(tokens.hairlineBorder())));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(12, 10, 12, 12);
  column->setSpacing(8);

  m_header = new QHBoxLayout;
  auto* play = new QLabel;
  play->setPixmap(tintedPixmap(playIcon(), 14, tokens.syntaxResult(), devicePixelRatioF()));
  m_header->addWidget(play);
  m_header->addWidget(
      ellipsisTextLabel(studioText("LIVE FUNCTION TESTER"), TextRole::secondary, {.size = 11, .weight = 600}),
      1);
  column->addLayout(m_header);

  m_definition = textLabel(QString(), TextRole::secondary, {.size = 12, .mono = true});
  m_definition->setObjectName(QStringLiteral("tester_definition"));
  m_definition->setTextFormat(Qt::RichText);
  // One line cut with an ellipsis: a long definition never widens the pane.
  m_definition->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  m_definition->installEventFilter(this);
  column->addWidget(m_definition);

  m_paramBox = new QWidget;
  m_paramFlow = new FlowLayout(m_paramBox, 8, 6);
  column->addWidget(m_paramBox);

  auto* callRow = new QHBoxLayout;
  callRow->addWidget(
      textLabel(QStringLiteral("›"), TextRole::mathOperator, {.size = 16, .weight = 600, .mono = true}));
  m_call = new QLineEdit;
  m_call->setObjectName(QStringLiteral("tester_call"));
  styleField(m_call, 13, true);
  callRow->addWidget(m_call, 1);
  AppButtonOptions rerun;
  rerun.icon = rerunIcon();
  rerun.variant = AppButtonVariant::primary;
  rerun.tooltip = studioText("Re-run evaluation");
  rerun.onPressed = [this] { evaluateLive(); };
  m_rerunButton = new AppButton(rerun);
  callRow->addWidget(m_rerunButton);
  column->addLayout(callRow);

  m_resultFrame = new QFrame;
  m_resultFrame->setObjectName(QStringLiteral("tester_result"));
  m_resultGrid = new QGridLayout(m_resultFrame);
  m_resultGrid->setContentsMargins(10, 8, 10, 8);
  m_resultGrid->setHorizontalSpacing(6);
  m_resultGrid->setVerticalSpacing(6);
  m_resultGrid->setColumnStretch(1, 1);
  m_equals =
      textLabel(QStringLiteral("=  "), TextRole::mathOperator, {.size = 14, .weight = 600, .mono = true});
  m_resultGrid->addWidget(m_equals, 0, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  m_resultText = textLabel(QString(), TextRole::accent, {.size = 14, .weight = 500, .mono = true});
  m_resultText->setObjectName(QStringLiteral("tester_result_text"));
  m_resultText->setWordWrap(true);
  // Leaves room for two lines: with a line spacing of 18 that is 38 pixels. Longer results are cut
  // here but stay readable in full in the tooltip.
  m_resultText->setMaximumHeight(m_resultText->fontMetrics().lineSpacing() * 2 + 2);
  texts->addWidget(m_resultText);
  m_detail = textLabel(QString(), TextRole::unit, {.size = 12});
  m_detail->setObjectName(QStringLiteral("tester_detail"));
  texts->addWidget(m_detail);
  m_resultGrid->addLayout(texts, 0, 1);
  m_resultActionsBox = new QWidget;
  m_resultActions = new FlowLayout(m_resultActionsBox, 6, 6);
  m_resultActions->setContentsMargins(0, 0, 0, 0);
  m_resultGrid->addWidget(m_resultActionsBox, 0, 2, Qt::AlignVCenter);
  m_resultFrame->installEventFilter(this);
  column->addWidget(m_resultFrame);

  // The first call text is set before the signals are connected, so it is evaluated once, by the
  // explicit call at the end.
  syncWithTarget();
  // One edit of the call emits several signals (text, caret, selection): it evaluates once.
  auto onCallChanged = [this] {
    // Typing a character changes both text and caret; the first signal stores the new state and
    // the following ones find it unchanged and stop.
    const CallState state{m_call->text(), m_call->cursorPosition(), m_call->selectionStart(),
                          m_call->selectionLength()};
    if (state == m_lastCall) return;
    m_lastCall = state;
    evaluateLive();
  };
  connect(m_call, &QLineEdit::textChanged, this, onCallChanged);
  connect(m_call, &QLineEdit::cursorPositionChanged, this, onCallChanged);
  connect(m_call, &QLineEdit::selectionChanged, this, onCallChanged);
  evaluateLive();
}

// Safe to call on each rebuild of the window with the same function, as the typed arguments then
// stay.
void LiveFunctionTester::setInputs(const std::optional<SavedFunction>& target, InsertCallback onInsert) {
  const bool resync = !sameSignature(m_target, target);
  m_target = target;
  m_onInsert = std::move(onInsert);
  if (resync) {
    syncWithTarget();
  } else {
    refreshDefinition();  // the body may have changed alone
  }
  // Needed even if the call text did not change: a new body gives a new result, and
  // refreshResult() also adds or removes the insert button to match the callback.
  evaluateLive();
}

QList<QLineEdit*> LiveFunctionTester::paramFields() const {
  QList<QLineEdit*> fields;
  for (const auto& [name, field] : m_params) fields << field;
  return fields;
}

// Empties both the list and the flow layout. Deletion is deferred, and takeAt() hands over each
// layout item, which therefore has to be deleted here.
void LiveFunctionTester::clearParamFields() {
  for (const auto& [name, field] : m_params) field->deleteLater();
  for (QLayoutItem* item; (item = m_paramFlow->takeAt(0));) {
    if (item->widget()) item->widget()->deleteLater();
    delete item;
  }
  m_params.clear();
}

// Starts over for a new signature: old fields go, each parameter gets a sample value, and the call
// is written from them. A function with parameters always returns to field mode here.
void LiveFunctionTester::syncWithTarget() {
  clearParamFields();
  if (m_target && !m_target->parameters.isEmpty()) {
    for (const QString& parameter : m_target->parameters) {
      auto* field = new QLineEdit(sampleValueForParam(parameter));
      field->setObjectName(QStringLiteral("param_") + parameter);
      field->setFixedWidth(kParamFieldWidth);
      styleField(field, 12.5, true);
      connect(field, &QLineEdit::textChanged, this, [this] {
        // In code mode the call belongs to the user, so a change of a field must not overwrite it.
        if (m_useParamFields && m_target) reconstructCallFromParams();
      });
      auto existing = std::find_if(m_params.begin(), m_params.end(),
                                   [&parameter](const auto& entry) { return entry.first == parameter; });
      if (existing != m_params.end()) {
        // A repeated parameter name shares one field. For f(x, x) the second field replaces the
        // first before either is placed in a cell, so the replaced one has no parent and must be
        // deleted here.
        existing->second->deleteLater();
        existing->second = field;
      } else {
        m_params.append({parameter, field});
      }
    }
    for (const auto& [name, field] : m_params) {
      auto* cell = new QWidget;
      auto* cellColumn = new QVBoxLayout(cell);
      cellColumn->setContentsMargins(0, 0, 0, 0);
      cellColumn->setSpacing(2);
      cellColumn->addWidget(textLabel(name, TextRole::muted, {.size = 11, .weight = 500, .mono = true}));
      cellColumn->addWidget(field);
      m_paramFlow->addWidget(cell);
    }
    m_useParamFields = true;
    reconstructCallFromParams();
  } else {
    m_useParamFields = false;
    if (!m_target) {
      // The sample sum appears only in an empty line. When the selection is lost later, the last
      // call stays and is evaluated without a target.
      if (m_call->text().isEmpty()) m_call->setText(QStringLiteral("2 + 2"));
    } else {
      m_call->setText(m_target->name + QStringLiteral("()"));
    }
  }
  refreshView();
}

// Follows the parameter order of the function and looks up each field by name, so with f(x, x)
// both arguments get the text of the one field.
void LiveFunctionTester::reconstructCallFromParams() {
  if (!m_target) return;
  QStringList arguments;
  for (const QString& parameter : m_target->parameters) {
    auto entry = std::find_if(m_params.begin(), m_params.end(),
                              [&parameter](const auto& e) { return e.first == parameter; });
    arguments << (entry == m_params.end() ? QString() : entry->second->text());
  }
  const QString call = callFromArguments(m_target->name, arguments);
  // Setting an equal text would still move the caret to the end of the line.
  if (call != m_call->text()) m_call->setText(call);
}

// Matches arguments to parameters by position. With two parameters and the call f(200), the first
// field becomes 200 and the second keeps its value; surplus arguments are ignored.
void LiveFunctionTester::populateParamsFromCall() {
  if (!m_target || m_target->parameters.isEmpty()) return;
  const QStringList pieces = argumentsOfCall(m_call->text());
  for (int i = 0; i < m_target->parameters.size() && i < pieces.size(); ++i) {
    const QString piece = pieces.at(i).trimmed();
    if (piece.isEmpty()) continue;
    const QString& parameter = m_target->parameters.at(i);
    for (auto& [name, field] : m_params)
      if (name == parameter) {
        // Field mode is already on at this point, so without the blocker each field would rewrite
        // the call while the others still hold old values.
        const QSignalBlocker quiet(field);
        field->setText(piece);
      }
  }
}

// Going back to fields first reads the edited call and then rewrites it from the fields, so both
// agree again. Going to code leaves the call as it is.
void LiveFunctionTester::toggleMode() {
  m_useParamFields = !m_useParamFields;
  if (m_useParamFields) {
    populateParamsFromCall();
    reconstructCallFromParams();
  }
  refreshView();
}

// Evaluates the trimmed call and redraws the result. Both an error returned by the engine and a
// standard exception end up as the error of m_outcome, so they look the same to the user.
void LiveFunctionTester::evaluateLive() {
  const QString call = m_call->text().trimmed();
  if (call.isEmpty()) {
    // An empty outcome shows as a dash, without latency or copy button.
    m_outcome = TesterOutcome{};
    refreshResult();
    return;
  }
  try {
    // The page contains the library as well as the target, so the call can use other saved
    // functions. Its definition line is needed again below to read the outcome.
    const TesterPage sheet = composeTesterPage(m_services.store->allFunctions(), m_target, call);
    Expected<DocumentEvaluationResultDto, QString> result = m_services.evaluate(sheet.text, QString());
    if (!result) {
      m_outcome = TesterOutcome{std::nullopt, result.error(), std::nullopt, std::nullopt};
    } else if (std::optional<TesterOutcome> outcome = testerOutcomeOf(result.value(), sheet.definitionLine)) {
      m_outcome = *outcome;
    }
  } catch (const std::exception& failure) {
    m_outcome = TesterOutcome{std::nullopt, QString::fromUtf8(failure.what()), std::nullopt, std::nullopt};
  }
  refreshResult();
}

// An error takes precedence over a result, and the dash stands for neither.
QString LiveFunctionTester::shownText() const {
  if (m_outcome.error) return *m_outcome.error;
  if (m_outcome.result) return *m_outcome.result;
  return QStringLiteral("—");
}

void LiveFunctionTester::refreshView() {
  refreshHeader();
  refreshDefinition();
  m_paramBox->setVisible(m_useParamFields && m_target && !m_target->parameters.isEmpty());
  m_call->setPlaceholderText(m_target ? m_target->signature() : studioText("e.g. roi(150, 100)"));
  refreshResult();
}

// Shortens the definition by hand, since a label does not cut rich text with an ellipsis. It runs
// again on each resize, because the cut depends on the width.
void LiveFunctionTester::refreshDefinition() {
  m_definition->setVisible(m_target.has_value());
  if (!m_target) return;
  const AppTokens tokens = AppTokens::current();
  const QString prefix = QStringLiteral("fn: ");
  const QString definition = m_target->fullDefinition();
  const QFontMetrics metrics(m_definition->font());
  // Only the definition is shortened, in the width left after the prefix. The lower limit of 0
  // covers a label narrower than the prefix.
  const int room = std::max(0, m_definition->width() - metrics.horizontalAdvance(prefix));
  const QString shown = metrics.elidedText(definition, Qt::ElideRight, room);
  // Escaping comes after shortening, so the cut cannot split an entity such as &lt;. All three
  // values go into one arg() call, so a %1 inside the definition is not taken for a placeholder.
  m_definition->setText(QStringLiteral("<span style=\"color:%1\">%2</span>%3")
                            .arg(cssColor(tokens.syntaxKeyword()), prefix, shown.toHtmlEscaped()));
  m_definition->setToolTip(definition);
}

bool LiveFunctionTester::eventFilter(QObject* watched, QEvent* event) {
  if (watched == m_definition && event->type() == QEvent::Resize) refreshDefinition();
  if (watched == m_resultFrame && event->type() == QEvent::Resize) placeResultActions();
  return QFrame::eventFilter(watched, event);
}

void LiveFunctionTester::placeResultActions() {
  // Beside the result when the row holds the "=", a short result and every action on one line;
  // the decision uses the widths the parts ask for, so the row never asks for more than it has.
  const QMargins margins = m_resultGrid->contentsMargins();
  const int spacing = m_resultGrid->horizontalSpacing();
  const int room = m_resultFrame->contentsRect().width() - margins.left() - margins.right();
  // A result counts with at most 120 pixels, because a longer one can wrap. With 20 for the sign,
  // 150 for the actions and spacings of 6, the row needs 20 + 6 + 120 + 6 + 150 = 302, so a room
  // of 300 moves the actions below.
  const int shortResult = std::min(m_resultText->sizeHint().width(), 120);
  const int needed =
      m_equals->sizeHint().width() + spacing + shortResult + spacing + m_resultActions->sizeHint().width();
  const bool beside = m_resultActions->sizeHint().width() == 0 || needed <= room;
  // This runs on each resize of the frame; moving the box only when the answer changes avoids
  // needless new layouts.
  if (beside == m_actionsBeside) return;
  m_actionsBeside = beside;
  // The box must leave its old cell first, or the grid would hold it twice.
  m_resultGrid->removeWidget(m_resultActionsBox);
  if (beside) {
    m_resultGrid->addWidget(m_resultActionsBox, 0, 2, Qt::AlignVCenter);
  } else {
    m_resultGrid->addWidget(m_resultActionsBox, 1, 0, 1, 3);
  }
}

// The button names the mode it leads to, not the current one, and exists only for a function with
// parameters. It is recreated on each switch, often from its own click.
void LiveFunctionTester::refreshHeader() {
  discard(m_modeButton);
  if (m_target && !m_target->parameters.isEmpty()) {
    m_modeButton = textButton(m_useParamFields ? studioText("Code") : studioText("Params"), ButtonRole::text,
                              [this] { toggleMode(); }, nullptr,
                              {.icon = m_useParamFields ? codeIcon() : tuneIcon(),
                               .objectName = QStringLiteral("tester_mode"),
                               .compact = true});
    m_header->addWidget(m_modeButton);
  }
}

void LiveFunctionTester::refreshResult() {
  const AppTokens tokens = AppTokens::current();
  const bool failed = m_outcome.error.has_value();
  m_resultText->setText(shownText());
  // The tooltip carries the full error or result, as the label itself is limited in height.
  m_resultText->setToolTip(m_outcome.error.value_or(m_outcome.result.value_or(QString())));
  setTextRole(*m_equals, failed ? TextRole::error : TextRole::mathOperator);
  setTextRole(*m_resultText, failed ? TextRole::error : TextRole::accent);
  TextStyle textStyle = failed ? tokens.editorCode(12.5) : tokens.lineResult(14);
  m_resultText->setFont(textStyle.font());
  QColor border = failed ? errorRed() : tokens.hairlineBorder();
  if (failed) border.setAlpha(0x33);
  m_resultFrame->setStyleSheet(
      QStringLiteral("#tester_result { border: 1px solid %1; border-radius: 8px; background: %2; }")
          .arg(cssColor(border), cssColor(tokens.bgPrimary())));
  const bool showDetail = !failed && m_outcome.detail && !m_outcome.detail->isEmpty();
  m_detail->setVisible(showDetail);
  m_detail->setText(showDetail ? *m_outcome.detail : QString());

  // The badge and the buttons depend on the outcome and the callback, so they are made anew each
  // time instead of being updated.
  discard(m_latency);
  discard(m_copyButton);
  discard(m_insertButton);
  if (m_outcome.latencyMicros) {
    m_latency = new MetricBadge(studioText("LATENCY"),
                                QString::number(*m_outcome.latencyMicros) + QStringLiteral("µs"), rerunIcon(),
                                tokens.syntaxResult());
    m_latency->setObjectName(QStringLiteral("tester_latency"));
    m_resultActions->addWidget(m_latency);
  }
  // A dash as result means there is no value worth copying.
  if (m_outcome.result && *m_outcome.result != QStringLiteral("—")) {
    AppButtonOptions copy;
    copy.icon = copyIcon();
    copy.variant = AppButtonVariant::iconOnly;
    copy.tooltip = studioText("Copy calculated result");
    // The button copies the result it was made for, even if m_outcome changes before it is
    // pressed.
    const QString result = *m_outcome.result;
    copy.onPressed = [this, result] {
      ClipboardService::copy(this, result, studioText("Test result (") + result + QLatin1Char(')'));
    };
    m_copyButton = new AppButton(copy);
    m_resultActions->addWidget(m_copyButton);
  }
  // Without a callback there is no place to insert into, so the button is left out. When pressed
  // it reads the call line afresh and converts it with sheetTextOfCall(), so the inserted text can
  // differ from the typed one.
  if (m_onInsert) {
    m_insertButton =
        textButton(studioText("Insert Call"), ButtonRole::text,
                   [this] {
                     // An empty call inserts nothing, so the editor's selection stays as it is.
                     const QString call = m_call->text().trimmed();
                     if (m_onInsert && !call.isEmpty())
                       m_onInsert(sheetTextOfCall(call, m_services.store->allFunctions(), m_target));
                   },
                   nullptr,
                   {.objectName = QStringLiteral("tester_insert"),
                    .tooltip = studioText("Insert this test invocation into editor"),
                    .compact = true});
    m_resultActions->addWidget(m_insertButton);
  }
  // Comes last because the space needed depends on the result text and the actions just created.
  placeResultActions();
}

}  // namespace kiv

#include "moc_live_function_tester.cpp"
