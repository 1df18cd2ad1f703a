/*
 * Gathers what the footer shows from the document, the settings, the theme, the preferences and
 * the exchange rate status, and hands it over as one TelemetryFooterInputs value. Signals of the
 * sources queue a shared rebuild, while showing the bar, crossing the compact width and reading a
 * rate status rebuild directly. The rebuild compares the new inputs with those the footer holds,
 * unless a source asked for new widgets. User actions come back through callbacks stored in the
 * inputs, which call the controllers.
 */
#include "kiv/app/features/status/editor_status_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <utility>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/services/shortcut_service.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/popup_style.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/footer_icons.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/popup_placement.h"
#include "kiv/app/features/status/footer_format.h"

namespace kiv {

// Binds the bar to the application's shared instances. The settings, theme and preferences
// pointers and most callbacks are tested before use, but clock and makeTimer are called unchecked,
// so they must hold something callable.
StatusBarServices StatusBarServices::forApplication() {
  StatusBarServices services;
  services.settings = &SettingsController::instance();
  services.theme = &ThemeController::instance();
  services.uiPrefs = &UiPrefs::instance();
  // A failed engine call becomes an empty value, which loadFxStatus takes as no news and keeps the
  // status it has.
  services.readFxStatus = []() -> std::optional<FxStatusDto> {
    EngineResult<FxStatusDto> status = EngineClient::instance().call<calls::GetExchangeRateStatus>();
    if (!status) return std::nullopt;
    return status.value();
  };
  // The settings controller runs the engine's refresh off the interface thread and reports it.
  services.refreshRates = [] { SettingsController::instance().forceRefreshFxRates(); };
  return services;
}

// ---- Pill button ------------------------------------------------------------------------------

StatusPillButton::StatusPillButton(const QIcon& icon, const QString& text, bool dropDown, QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_dropDown(dropDown) {
  setText(text);
  setCursor(Qt::PointingHandCursor);
  // Without focus of its own, a clicked pill leaves the keyboard where it was, for instance in the
  // editor.
  setFocusPolicy(Qt::NoFocus);
  QFont small = font();
  small.setPixelSize(11);
  small.setWeight(QFont::Medium);
  setFont(small);
  setFixedHeight(22);
}

QSize StatusPillButton::sizeHint() const {
  // Left margin, icon, gap, text, then gap and arrow for a drop-down, and the right margin. A text
  // 40 wide gives 8 + 13 + 4 + 40 + 8 = 73, or 89 with the arrow. paintEvent places its parts by
  // the same numbers (its 25 is 8 + 13 + 4), so change both together.
  return {8 + 13 + 4 + QFontMetrics(font()).horizontalAdvance(text()) + (m_dropDown ? 4 + 12 : 0) + 8, 22};
}

void StatusPillButton::paintEvent(QPaintEvent* /*event*/) {
  const AppTokens tokens = AppTokens::current();
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  // The half pixel inset puts the middle of the one pixel outline on pixel centres, so the line
  // stays inside the widget and is not smeared over two rows.
  path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
  if (underMouse() && isEnabled()) painter.fillPath(path, tokens.surfaceHover());
  painter.setPen(QPen(tokens.hairlineBorder(), 1));
  painter.drawPath(path);
  const QColor content = isEnabled() ? tokens.textSecondary() : tokens.textMuted();
  painter.drawPixmap(QRect(8, (height() - 13) / 2, 13, 13),
                     tintedPixmap(m_icon, 13, content, devicePixelRatioF()));
  painter.setFont(font());
  painter.setPen(content);
  const int textWidth = QFontMetrics(font()).horizontalAdvance(text());
  painter.drawText(QRect(25, 0, textWidth + 1, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  if (m_dropDown) {
    painter.drawPixmap(QRect(25 + textWidth + 4, (height() - 12) / 2, 12, 12),
                       tintedPixmap(footer_icons::dropDown(), 12, content, devicePixelRatioF()));
  }
}

// ---- The bar ----------------------------------------------------------------------------------

EditorStatusBar::EditorStatusBar(DocumentController& controller, StatusBarServices services, QWidget* parent)
    : QWidget(parent), m_controller(controller), m_services(std::move(services)) {
  setObjectName(QStringLiteral("editor_status_bar"));
  // Qt no longer clears the background before painting, so the footer has to cover the whole bar;
  // hence the zero margins below.
  setAttribute(Qt::WA_OpaquePaintEvent);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  m_footer = new TelemetryFooterBar(this);
  row->addWidget(m_footer);
  watchSources();
  // Needs m_footer, since a status that arrives rebuilds at once. It may also bring none and
  // return early, so the constructor still ends with a rebuild of its own.
  loadFxStatus();
  m_pollTimer.setInterval(kPollIntervalMs);
  connect(&m_pollTimer, &QTimer::timeout, this, &EditorStatusBar::loadFxStatus);
  m_pollTimer.start();
  rebuild();
}

EditorStatusBar::~EditorStatusBar() = default;

void EditorStatusBar::watchSources() {
  // One listener on every source; a burst of changes rebuilds once.
  // A new result or caret place may leave everything the bar shows as it is; a change of the
  // sheets, the theme or the preferences may change the trailing controls too, so it always rebuilds.
  auto queue = [this](bool always) {
    return [this, always] {
      // Merged before the early return, so a stronger request joins a rebuild already queued: a
      // caret move queues one with false, a theme change then sets the flag, and the single
      // rebuild makes the widgets again.
      m_rebuildAlways = m_rebuildAlways || always;
      if (m_rebuildQueued) return;
      m_rebuildQueued = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            // Cleared before the rebuild, so a change signalled while it runs queues another one
            // instead of being lost.
            m_rebuildQueued = false;
            rebuild();
          },
          Qt::QueuedConnection);
    };
  };
  DocumentController* c = &m_controller;
  PaneSession* main = &c->pane(EditorPane::Main);
  connect(main, &PaneSession::metricsChanged, this, queue(false));
  connect(main, &PaneSession::aggregatesChanged, this, queue(false));
  connect(main, &PaneSession::activeLineChanged, this, queue(false));
  connect(c, &DocumentController::engineErrorChanged, this, queue(false));
  connect(c, &DocumentController::changed, this, queue(true));
  if (m_services.theme) connect(m_services.theme, &ThemeController::changed, this, queue(true));
  if (m_services.settings) connect(m_services.settings, &SettingsController::changed, this, queue(true));
  if (m_services.uiPrefs) connect(m_services.uiPrefs, &UiPrefs::changed, this, queue(true));
  // A new interface language, from wherever it is chosen, shows at once.
  connect(&LocaleController::instance(), &LocaleController::changed, this, queue(true));
}

// Showing the bar again installs the filter again, which Qt treats as moving it, so events are not
// handled twice. A bar that is its own window gets no filter.
void EditorStatusBar::showEvent(QShowEvent* event) {
  // The window's width decides the compact form: the bar is made again when the width the window has
  // now changes it (or anything else it shows), not on every showing.
  if (window() != this) window()->installEventFilter(this);
  QWidget::showEvent(event);
  rebuild();
}

bool EditorStatusBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window() && event->type() == QEvent::Resize) {
    const bool compact = window()->width() < kCompactBelowWidth;
    // Compares with the form the footer has now, so dragging the window's edge rebuilds only when
    // the width crosses the limit, not at each step.
    if (compact != m_footer->inputs().compact) rebuild();
  }
  return QWidget::eventFilter(watched, event);
}

void EditorStatusBar::loadFxStatus() {
  if (!m_services.readFxStatus) return;
  std::optional<FxStatusDto> status;
  try {
    status = m_services.readFxStatus();
  } catch (...) {
    return;
  }
  // An empty reading or an exception leaves the last known status on show rather than blanking it.
  if (!status) return;
  m_fxStatus = status;
  rebuild();
}

void EditorStatusBar::refreshFx() {
  // A count rather than a flag, because refreshes may overlap: two quick calls make it 2, and each
  // one's timer takes back its own 1. The rebuild that follows shows the new state before the
  // engine is asked.
  ++m_refreshes;
  rebuild();
  try {
    if (m_services.refreshRates) m_services.refreshRates();
  } catch (...) {
    // A refresh the engine refuses ends like one that fetched nothing: the status read below tells.
  }
  auto timer = m_services.makeTimer();
  // The callback needs the timer's address after ownership has moved into m_refreshTimers, which
  // keeps the timer alive until it has fired.
  SingleShotTimer* raw = timer.get();
  m_refreshTimers.push_back(std::move(timer));
  const QPointer<EditorStatusBar> self(this);
  raw->start(kRefreshSettleDelay, [self, raw] {
    if (!self) return;
    self->loadFxStatus();
    // The status was read with this refresh still counted, and that read rebuilds only if it
    // brought a status. The rebuild after the decrement is therefore needed in both cases.
    --self->m_refreshes;
    self->rebuild();
    // The timer is dropped later: it is still running this callback.
    QMetaObject::invokeMethod(
        self,
        [self, raw] {
          if (!self) return;
          auto& timers = self->m_refreshTimers;
          timers.erase(
              std::remove_if(timers.begin(), timers.end(), [raw](const auto& t) { return t.get() == raw; }),
              timers.end());
        },
        Qt::QueuedConnection);
  });
}

// Typing brings a new result with every evaluation; the footer changes only when something it
// shows changed, and then only the texts of its read-outs unless its controls change too. A change
// of the sheets, the theme or the preferences makes its widgets again.
void EditorStatusBar::rebuild() {
  TelemetryFooterInputs inputs = footerInputs();
  // The exchange reads and clears the flag in one step. A direct call may use it up before the
  // queued rebuild runs; that one then merely compares.
  if (std::exchange(m_rebuildAlways, false)) return m_footer->rebuildWith(std::move(inputs));
  // Equal inputs are dropped and the footer keeps its older callbacks. Callbacks made in
  // footerInputs must therefore read live state when called, not values copied at build time.
  if (showsTheSame(inputs, m_footer->inputs())) return;
  m_footer->setInputs(std::move(inputs));
}

TelemetryFooterInputs EditorStatusBar::footerInputs() const {
  DocumentController& c = m_controller;
  const PaneSession& main = c.pane(EditorPane::Main);
  TelemetryFooterInputs in;
  std::optional<DocumentMetricsDto> metrics = main.metrics();
  // The pane's own metrics come first, then those of its last result; with neither, the counts
  // keep the defaults of the inputs.
  if (!metrics && main.result()) metrics = main.result()->metrics;
  if (metrics) {
    in.totalLines = static_cast<int>(metrics->total_lines);
    in.calculatedLines = static_cast<int>(metrics->calculated_lines);
    in.errorLines = static_cast<int>(metrics->error_lines);
    in.evalMicros = metrics->eval_micros;
    in.memoryBytes = metrics->memory_bytes;
  }
  const ResultAggregates& aggregates = main.aggregates();
  in.sum = aggregates.sum;
  in.avg = aggregates.avg;
  in.numericCount = aggregates.numericCount;
  // Lines count from 0 in the session and from 1 on the bar.
  in.activeLine = main.activeLine() + 1;
  // An empty sheet still has the one line the caret stands on.
  in.totalLines = std::max(in.totalLines, 1);
  in.fontSize = main.state().fontSize;
  // These callbacks hold the controller by reference, so it must outlive the footer that calls
  // them.
  in.onZoomIn = [&c] { c.zoomIn(); };
  in.onZoomOut = [&c] { c.zoomOut(); };
  in.onResetZoom = [&c] { c.resetZoom(); };
  // The callbacks stay in the footer's inputs, so they check through this pointer that the bar
  // still exists. The cast is needed because this method is const while building controls and
  // refreshing rates are not.
  const QPointer<EditorStatusBar> self(const_cast<EditorStatusBar*>(this));
  in.trailing = [self](QWidget* parent) -> QWidget* { return self ? self->buildTrailing(parent) : nullptr; };

  // The clock is read at each rebuild, so a poll that brings an unchanged status still renews this
  // read-out.
  const footer_format::FxReadout fx = footer_format::fxReadout(
      m_fxStatus, m_services.clock(), translatedKitText("FX: Live"), translatedKitText("FX: Cached"));
  in.fxLabel = fx.label;
  in.fxTooltip = fx.tooltip;
  in.isFxFresh = fx.fresh;
  in.isRefreshingFx = isRefreshingFx();
  in.onRefreshFx = [self] {
    if (self) self->refreshFx();
  };
  if (m_services.theme) {
    in.themeName = m_services.theme->currentTheme().name;
    ThemeController* theme = m_services.theme;
    in.onCycleTheme = [theme] { theme->cycleNextTheme(); };
  }
  in.onOpenSettings = m_services.onOpenSettings;
  const QList<ScratchpadPage> pages = c.pages();
  // The second of three pages, titled Budget, reads "Budget (2/3)".
  in.tabLabel =
      QStringLiteral("%1 (%2/%3)").arg(c.activePage().title).arg(c.activeIndex() + 1).arg(pages.size());
  in.advanced = m_services.uiPrefs && m_services.uiPrefs->advancedStatusBar();
  // Only the advanced bar shows it, and counting reads every line of the sheet.
  if (in.advanced) in.activeFunctionsCount = c.activeFunctionsCount().value_or(0);
  in.onToggleTabStrip = [&c] { c.toggleTabStrip(); };
  if (SettingsController* settings = m_services.settings) {
    in.themeKeys = ShortcutService::keysFor(QStringLiteral("cycle_theme"),
                                            keybindingsFrom(settings->preferences().keybindings));
    in.exactMode = settings->preferences().exactMode;
    in.factorDomain = settings->preferences().factorDomain;
    in.onSetExactMode = [settings, &c](bool on) {
      // Choosing the value already set neither writes the setting nor evaluates the sheet again.
      // Otherwise the setting is written first, so that the evaluation after it finds the new
      // value.
      if (on == settings->preferences().exactMode) return;
      settings->setExactMode(on);
      c.reevaluate();
    };
    in.onFactorDomainChanged = [settings, &c](const QString& id) {
      if (id == settings->preferences().factorDomain) return;
      settings->setFactorDomain(id);
      c.reevaluate();
    };
  }
  in.onJumpToFirstError = [&c] { c.jumpToFirstError(); };
  // Must stay the same test as in eventFilter, which compares its answer with this one.
  in.compact = window()->width() < kCompactBelowWidth;
  in.engineError = c.engineError();
  return in;
}

// Called by the footer through the trailing callback; the parent it passes owns the controls. The
// preference is read only while building, which suffices because a change of the preferences
// forces new widgets.
QWidget* EditorStatusBar::buildTrailing(QWidget* parent) {
  auto* trailing = new QWidget(parent);
  trailing->setObjectName(QStringLiteral("status_trailing"));
  auto* row = new QHBoxLayout(trailing);
  row->setContentsMargins(4, 0, 0, 0);
  row->setSpacing(0);
  if (m_services.uiPrefs && m_services.uiPrefs->advancedStatusBar()) {
    auto* matrix = new StatusPillButton(gridIcon(), QStringLiteral("Matrix"), false, trailing);
    matrix->setObjectName(QStringLiteral("status_matrix"));
    matrix->setToolTip(QStringLiteral("Matrix Studio (Ctrl+M)"));
    // The pill is enabled by whether a handler exists when it is built; the click tests the
    // handler again.
    matrix->setEnabled(static_cast<bool>(m_services.onOpenMatrixBuilder));
    connect(matrix, &QAbstractButton::clicked, this, [this] {
      if (m_services.onOpenMatrixBuilder) m_services.onOpenMatrixBuilder();
    });
    row->addWidget(matrix);
    row->addSpacing(4);
  }
  auto* samples = new StatusPillButton(footer_icons::book(), QStringLiteral("Samples"), true, trailing);
  samples->setObjectName(QStringLiteral("status_samples"));
  samples->setToolTip(QStringLiteral("Open a sample sheet in a new tab"));
  connect(samples, &QAbstractButton::clicked, this, [this, samples] {
    QMenu* menu = makeSamplesMenu(samples);
    // Each click makes a new menu, which would otherwise stay as a child of the button after
    // closing.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Above the button, inside the window.
    QWidget* window = samples->window();
    // The wished place is the button's top left corner moved up by the menu's height: with the
    // button at y 700 and a menu 200 high, the menu starts at 500 and ends at the button.
    menu->popup(
        popupPositionInside(QRect(window->mapToGlobal(QPoint(0, 0)), window->size()), menu->sizeHint(),
                            samples->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu->sizeHint().height())));
  });
  row->addWidget(samples);
  return trailing;
}

QMenu* EditorStatusBar::makeSamplesMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("status_samples_menu"));
  themePopupMenu(*menu, QStringLiteral("QMenu::item { min-height: 26px; padding: 4px 16px 4px 8px; }"));
  const QIcon icon = footer_icons::document();
  // The menu's actions test this pointer, so choosing a sample after the controller is gone does
  // nothing.
  const QPointer<DocumentController> controller(&m_controller);
  for (const SampleDocument& sample : SampleDocuments::catalog()) {
    QAction* item = menu->addAction(icon, literalLabel(sample.title));
    // The title is copied into the callback, which runs long after this loop has ended.
    connect(item, &QAction::triggered, menu, [controller, title = sample.title] {
      if (controller) controller->createSamplePage(title);
    });
  }
  return menu;
}

}  // namespace kiv

#include "moc_editor_status_bar.cpp"
