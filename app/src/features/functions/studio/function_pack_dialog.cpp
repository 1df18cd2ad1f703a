/*
 * Runs two flows behind one tab bar. For export, a picked category makes updateExportJson fetch
 * the pack into m_exportJson, which feeds the view, the size line and the copy button. For import,
 * a change of the pasted text runs validateImport, which leaves its verdict in m_importStatus and
 * m_importValid; refreshImportStatus then turns that state into the status line, the button's
 * action and the look of the rule choices. executeImport hands the text and m_rule to the store,
 * then closes the dialog or keeps it open with the errors. Both pages must be built before either
 * refresh method runs.
 */
#include "kiv/app/features/functions/studio/function_pack_dialog.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "kiv/app/core/functions/saved_function_check.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/drop_down_box.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/functions/studio/pack_check.h"
#include "kiv/app/features/functions/studio/studio_icons.h"
#include "kiv/app/features/functions/studio/studio_style.h"

namespace kiv {
namespace {

// Takes over the shared studio options and changes the panel size alone, so a change to those
// options reaches this dialog too.
ModalBarrierOptions packGeometry() {
  ModalBarrierOptions options = studioDialogOptions();
  options.panelSize = QSize(620, 660);
  return options;
}

struct RuleRow {
  FunctionImportConflictResolution rule;
  const char* label;
};
// The position in this table is also the index into m_rules, and the loops over both count to a
// literal 3. A fourth rule needs a row here, a larger m_rules and new loop bounds.
constexpr RuleRow kRules[] = {
    {FunctionImportConflictResolution::merge, "Merge & Update"},
    {FunctionImportConflictResolution::skipExisting, "Skip Existing"},
    {FunctionImportConflictResolution::overwriteAll, "Replace All"},
};

}  // namespace

// Returns null when the dialog could not be opened; it is deleted here in that case, so callers
// must check the result before using it.
FunctionPackDialog* FunctionPackDialog::show(QWidget* context, StudioServices services) {
  auto* dialog = new FunctionPackDialog(std::move(services));
  if (!dialog->open(context)) {
    delete dialog;
    return nullptr;
  }
  dialog->setFocus();
  return dialog;
}

// Lays out header, tab bar and pages from top to bottom, then fills them from the starting state:
// category "All", the merge rule and no import text.
FunctionPackDialog::FunctionPackDialog(StudioServices services)
    : ModalBarrier(packGeometry()), m_services(std::move(services)) {
  setObjectName(QStringLiteral("function_pack_dialog"));
  const AppTokens tokens = AppTokens::current();
  auto* column = new QVBoxLayout(panel());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 12, 12, 12);
  auto* icon = new QLabel;
  icon->setPixmap(tintedPixmap(swapIcon(), 16, textRoleColor(TextRole::indigo, tokens), devicePixelRatioF()));
  header->addWidget(icon);
  header->addSpacing(8);
  header->addWidget(ellipsisTextLabel(studioText("FUNCTION PACK IMPORT / EXPORT"), TextRole::primary,
                                      {.size = 13, .weight = 700}),
                    1);
  AppButtonOptions closeOptions;
  closeOptions.icon = closeIcon();
  closeOptions.variant = AppButtonVariant::iconOnly;
  closeOptions.tooltip = studioText("Close (Esc)");
  closeOptions.onPressed = [this] { close(); };
  header->addWidget(new AppButton(closeOptions));
  column->addLayout(header);

  m_tabs = new QTabBar;
  m_tabs->setObjectName(QStringLiteral("pack_tabs"));
  // Text alone: a styled tab that spans half the bar draws its icon at the far edge, away from
  // its centred label, and in no colour of the theme.
  m_tabs->addTab(studioText("Export Library"));
  m_tabs->addTab(studioText("Import Pack"));
  m_tabs->setExpanding(true);
  m_tabs->setDrawBase(false);
  m_tabs->setStyleSheet(
      QStringLiteral("QTabBar::tab { color: %1; padding: 8px 16px; background: transparent; border: none; }"
                     "QTabBar::tab:selected { color: %2; border-bottom: 2px solid %3; }")
          .arg(cssColor(tokens.textMuted()), cssColor(textRoleColor(TextRole::indigo, tokens)),
               cssColor(kStudioAccent)));
  column->addWidget(m_tabs);
  column->addWidget(hairline());

  m_pages = new QStackedWidget;
  m_pages->addWidget(buildExportTab());
  m_pages->addWidget(buildImportTab());
  column->addWidget(m_pages, 1);
  // Tab and page are matched by index alone: 0 is export, 1 is import. Tabs and pages must
  // therefore be added in the same order. Both widgets start at index 0, so they agree before the
  // first change.
  connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);

  // These come last because they write to widgets that the two build methods create; called
  // earlier they would go through null pointers.
  updateExportJson();
  refreshImportStatus();
}

QWidget* FunctionPackDialog::buildExportTab() {
  const AppTokens tokens = AppTokens::current();
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(10);
  auto* filterRow = new QHBoxLayout;
  filterRow->addWidget(ellipsisTextLabel(studioText("FILTER CATEGORY TO EXPORT"), TextRole::muted,
                                         {.size = 10.5, .weight = 600}),
                       1);
  m_category = new DropDownBox;
  m_category->setObjectName(QStringLiteral("export_category"));
  m_category->setStyleSheet(
      QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                     " padding: 3px 8px; }"
                     "QComboBox::drop-down { border: none; background: transparent; width: 22px; }")
          .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.textPrimary()),
               cssColor(tokens.hairlineBorder())));
  // The categories are read once, while the page is built; the box does not follow later changes
  // in the store.
  const QStringList categories = m_services.store->categories();
  m_category->addItems(categories);
  // indexOf gives -1 for a category that is not in the list, which would leave the box without a
  // selection; max turns that into the first row.
  m_category->setCurrentIndex(std::max(0, int(categories.indexOf(m_exportCategory))));
  // textActivated fires when the user picks an entry, not when code sets the index, so filling the
  // box exports nothing.
  connect(m_category, &QComboBox::textActivated, this, [this](const QString& category) {
    m_exportCategory = category;
    updateExportJson();
  });
  filterRow->addWidget(m_category);
  column->addLayout(filterRow);

  m_exportView = new QPlainTextEdit;
  m_exportView->setObjectName(QStringLiteral("export_json"));
  m_exportView->setReadOnly(true);
  m_exportView->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  styleField(m_exportView, 12, true);
  column->addWidget(m_exportView, 1);

  auto* footer = new QHBoxLayout;
  m_sizeLine = ellipsisTextLabel(QString(), TextRole::muted, {.size = 11});
  m_sizeLine->setObjectName(QStringLiteral("export_size"));
  footer->addWidget(m_sizeLine, 1);
  // The callback reads m_exportJson at the time of the click, so it copies the pack of the
  // category chosen last, not the one present when the button was made.
  m_copyButton = textButton(
      studioText("Copy JSON to Clipboard"), ButtonRole::primary,
      [this] { ClipboardService::copy(this, m_exportJson, studioText("Exported function pack JSON")); },
      nullptr, {.icon = copyIcon()});
  footer->addWidget(m_copyButton);
  column->addLayout(footer);
  return page;
}

QWidget* FunctionPackDialog::buildImportTab() {
  auto* page = new QWidget;
  auto* column = new QVBoxLayout(page);
  column->setContentsMargins(16, 12, 16, 12);
  column->setSpacing(10);

  auto* captionRow = new QHBoxLayout;
  captionRow->addWidget(ellipsisTextLabel(studioText("PASTE FUNCTION PACK JSON"), TextRole::muted,
                                          {.size = 10.5, .weight = 600}),
                        1);
  // A clipboard without text, such as one holding only an image, gives an empty string and leaves
  // the field as it is. Otherwise the text replaces the whole field, and the textChanged
  // connection checks it.
  m_pasteButton = textButton(studioText("Paste Clipboard"), ButtonRole::text,
                             [this] {
                               const QString text = QGuiApplication::clipboard()->text();
                               if (!text.isEmpty()) m_importField->setPlainText(text);
                             },
                             nullptr, {.icon = pasteIcon(), .compact = true});
  captionRow->addWidget(m_pasteButton);
  m_clearButton = textButton(studioText("Clear"), ButtonRole::text, [this] { m_importField->clear(); },
                             nullptr, {.icon = clearIcon(), .compact = true});
  captionRow->addWidget(m_clearButton);
  column->addLayout(captionRow);

  m_importField = new QPlainTextEdit;
  m_importField->setObjectName(QStringLiteral("import_json"));
  m_importField->setPlaceholderText(
      studioText("Paste valid JSON containing an array of functions or constants..."));
  styleField(m_importField, 12, true);
  // Typing, the paste button and the clear button all end up here, so neither button has to start
  // the check itself.
  connect(m_importField, &QPlainTextEdit::textChanged, this, [this] { validateImport(); });
  column->addWidget(m_importField, 1);

  // The caption and the three choices wrap to a second line in a narrow dialog.
  auto* rulesHost = new QWidget;
  rulesHost->setObjectName(QStringLiteral("import_rules"));
  auto* rules = new FlowLayout(rulesHost, 10, 6);
  rules->addWidget(
      textLabel(studioText("ON NAME CONFLICT:"), TextRole::muted, {.size = 10.5, .weight = 600}));
  for (int i = 0; i < 3; ++i) {
    auto* option = new QRadioButton(literalLabel(studioText(kRules[i].label)));
    // Checked before toggled is connected: otherwise the starting choice would call
    // refreshImportStatus while m_importButton and some of m_rules are still null.
    option->setChecked(kRules[i].rule == m_rule);
    // A change of rule toggles two buttons, the old one off and the new one on. Only the one going
    // on sets m_rule, so the work is done once.
    connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
      if (!on) return;
      m_rule = kRules[i].rule;
      refreshImportStatus();
    });
    m_rules[i] = option;
    rules->addWidget(option);
  }
  column->addWidget(rulesHost);

  auto* footer = new QHBoxLayout;
  m_status = textLabel(QString(), TextRole::muted, {.size = 11.5});
  m_status->setObjectName(QStringLiteral("import_status"));
  m_status->setWordWrap(true);
  footer->addWidget(m_status, 1);
  // Starts without an action; refreshImportStatus supplies one when the check passes.
  m_importButton = textButton(studioText("Import Functions"), ButtonRole::primary, nullptr, nullptr,
                              {.icon = checkIcon(), .objectName = QStringLiteral("import_button")});
  footer->addWidget(m_importButton, 0, Qt::AlignTop);
  column->addLayout(footer);
  return page;
}

// Finds the button through the shared index of kRules and m_rules, and gives null for a rule
// without a row in the table.
QRadioButton* FunctionPackDialog::ruleButton(FunctionImportConflictResolution rule) const {
  for (int i = 0; i < 3; ++i)
    if (kRules[i].rule == rule) return m_rules[i];
  return nullptr;
}

// Passes a null string for "All" and the category's own name otherwise. The comparison is with the
// literal "All", the same text m_exportCategory starts with.
void FunctionPackDialog::updateExportJson() {
  m_exportJson =
      m_services.store->exportToJson(m_exportCategory == QLatin1String("All") ? QString() : m_exportCategory);
  m_exportView->setPlainText(m_exportJson);
  // Counts UTF-8 bytes, not characters: a pack with one "é" is a byte longer than its character
  // count, as that letter takes two bytes.
  m_sizeLine->setFullText(QString::number(m_exportJson.toUtf8().size()) + studioText(" bytes · JSON format"));
}

// Status and validity are taken from the same check and stored together, so the message and the
// button cannot come from different texts.
void FunctionPackDialog::validateImport() {
  const PackCheck check = checkPackText(m_importField->toPlainText());
  m_importStatus = check.status;
  m_importValid = check.valid;
  refreshImportStatus();
}

// Redraws the import page from m_importStatus, m_importValid and the radio buttons without
// checking the text again. Whoever changes one of these must call it, or the page keeps showing
// the old state.
void FunctionPackDialog::refreshImportStatus() {
  const AppTokens tokens = AppTokens::current();
  // With no status stored, as before the first edit, the waiting text is shown.
  m_status->setText(m_importStatus.value_or(studioText("Awaiting JSON input...")));
  setTextRole(*m_status, m_importValid ? TextRole::accent : TextRole::muted);
  // The button has an action only while the last check passed; a null function takes it away
  // again.
  m_importButton->setOnPressed(m_importValid ? std::function<void()>([this] { executeImport(); }) : nullptr);
  m_clearButton->setVisible(!m_importField->toPlainText().isEmpty());
  // The marks are drawn here, not by the toolkit, whose marks are filled alike in a dark theme: the
  // chosen rule a filled mark in the accent, the others an empty ring.
  const QString accent = cssColor(kStudioAccent);
  for (int i = 0; i < 3; ++i) {
    const bool chosen = m_rules[i]->isChecked();
    // The gradient is solid up to 0.55 of its radius and transparent from 0.6, which leaves a dot
    // inside the ring; the narrow step between them softens its edge. Text colour follows the
    // checked state, so the sheets are set again after each change of rule.
    m_rules[i]->setStyleSheet(
        QStringLiteral("QRadioButton { color: %1; spacing: 6px; }"
                       "QRadioButton::indicator { width: 12px; height: 12px; border-radius: 7px;"
                       " border: 1.5px solid %2; background: transparent; }"
                       "QRadioButton::indicator:checked { border-color: %3; background: qradialgradient("
                       "cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 %3, stop: 0.55 %3,"
                       " stop: 0.6 transparent, stop: 1 transparent); }")
            .arg(cssColor(chosen ? tokens.textPrimary() : tokens.textMuted()), cssColor(tokens.textMuted()),
                 accent));
  }
}

// Does nothing for blank text or once the dialog is closing, so a second click during the close
// cannot import the pack twice. It is public and does not look at m_importValid itself.
void FunctionPackDialog::executeImport() {
  const QString text = m_importField->toPlainText().trimmed();
  if (text.isEmpty() || isClosing()) return;
  const FunctionImportResult result = m_services.store->importFromJson(text, m_rule);
  // Messages are shown on the parent, since this dialog closes at the end of a clean import.
  QWidget* host = parentWidget();
  if (!result.written.ok) {
    ToastOptions error;
    error.isError = true;
    AppToast::show(host, studioText("Could not save the function library: ") + result.written.error, error);
  } else {
    // Saved all the same: an entry the engine cannot read is named here, as the editor names it.
    for (const SavedFunction& function : result.saved) tellIfRefused(host, function, m_services.evaluate);
  }
  // Entry errors keep the dialog open with a summary in the status line. Clearing m_importValid
  // removes the button's action until the text is edited and checked again; picking another rule
  // only redraws and does not bring it back.
  if (!result.errors.isEmpty()) {
    m_importStatus = importErrorSummary(result.errors);
    m_importValid = false;
    refreshImportStatus();
    ToastOptions warning;
    warning.isError = true;
    AppToast::show(host,
                   studioText("Import completed with warnings (") + QString::number(result.errors.size()) +
                       studioText(" errors)"),
                   warning);
    return;
  }
  // With 2 new and 1 updated the message reads "Imported 2 new, updated 1 functions". With none of
  // either and 4 skipped it reads "No functions imported (skipped 4 existing)". Both ways lead to
  // the close below.
  if (result.imported + result.updated > 0) {
    AppToast::show(host, studioText("Imported ") + QString::number(result.imported) +
                             studioText(" new, updated ") + QString::number(result.updated) +
                             studioText(" functions"));
  } else {
    AppToast::show(host, studioText("No functions imported (skipped ") + QString::number(result.skipped) +
                             studioText(" existing)"));
  }
  close();
}

}  // namespace kiv

#include "moc_function_pack_dialog.cpp"
