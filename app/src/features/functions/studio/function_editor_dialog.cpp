/*
 * Runs the modal editor that creates a saved function or changes an existing one. An edit of the
 * name, parameters or body goes through validate(), which renews m_messages and calls refresh();
 * category and description have no rules and call refresh() directly. refresh() derives all that
 * is shown from the fields and m_messages: messages, preview, live tester and the save button's
 * handler. save() checks everything once more, writes to the store, tells the user by toast, emits
 * saved and closes.
 */
#include "kiv/app/features/functions/studio/function_editor_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/functions/saved_function_check.h"
#include "kiv/app/core/text/smart_key_filter.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"
#include "kiv/app/features/functions/studio/studio_style.h"

namespace kiv {
namespace {

// Starts from the studio's common dialog options and changes just the panel size.
ModalBarrierOptions editorGeometry() {
  ModalBarrierOptions options = studioDialogOptions();
  options.panelSize = QSize(620, 720);
  return options;
}

// A captioned field with the place of its message under it.
QWidget* captioned(const QString& caption, QWidget* field, QLabel** message) {
  auto* box = new QWidget;
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(4);
  column->addWidget(textLabel(caption, TextRole::muted, {.size = 10.5, .weight = 600}));
  column->addWidget(field);
  // A null message means the field has no message line. Otherwise the caller receives the hidden
  // label and fills it later; the box owns it through its layout.
  if (message) {
    *message = textLabel(QString(), TextRole::error, {.size = 11});
    (*message)->setWordWrap(true);
    (*message)->hide();
    column->addWidget(*message);
  }
  return box;
}

QPlainTextEdit* twoLineField(const QString& text, const QString& hint, bool mono) {
  auto* field = new QPlainTextEdit(text);
  field->setPlaceholderText(hint);
  styleField(field, 13, mono);
  // Fixes the height at two text lines plus 16 pixels: a line spacing of 18 gives 52. Longer text
  // scrolls inside the field.
  field->setFixedHeight(QFontMetrics(field->font()).lineSpacing() * 2 + 16);
  // Tab moves on to the next field instead of typing a tab character.
  field->setTabChangesFocus(true);
  return field;
}

// Qt tells the main Return key and the keypad's Enter apart, and both should save.
bool isEnter(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

FunctionEditorDialog* FunctionEditorDialog::show(QWidget* context, StudioServices services,
                                                 std::optional<SavedFunction> initialFunction) {
  auto* dialog = new FunctionEditorDialog(std::move(services), std::move(initialFunction));
  // When the dialog cannot open, nobody else holds it, so it is deleted and the caller gets null.
  if (!dialog->open(context)) {
    delete dialog;
    return nullptr;
  }
  // Focus goes to the name only after the dialog is open, so that typing can start there at once.
  dialog->m_name->setFocus();
  return dialog;
}

FunctionEditorDialog::FunctionEditorDialog(StudioServices services,
                                           std::optional<SavedFunction> initialFunction)
    : ModalBarrier(editorGeometry()), m_services(std::move(services)), m_initial(std::move(initialFunction)) {
  setObjectName(QStringLiteral("function_editor_dialog"));
  // The id is drawn once per dialog and not per draft, so the drafts made while typing share one
  // prefix: with the id X and the name roi the draft's id is X_roi.
  m_draftId = m_initial ? m_initial->id : SavedFunction::newId();

  auto* column = new QVBoxLayout(panel());
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* header = new QHBoxLayout;
  header->setContentsMargins(16, 12, 12, 12);
  auto* mark = textLabel(QStringLiteral("fx"), TextRole::indigo, {.size = 12, .weight = 700, .mono = true});
  mark->setStyleSheet(
      QStringLiteral("QLabel { color: %1; background: %2; border-radius: 4px; padding: 2px 6px; }")
          .arg(cssColor(textRoleColor(TextRole::indigo, AppTokens::current())),
               cssColor(withAlpha(kStudioAccent, 0x33))));
  header->addWidget(mark);
  header->addWidget(ellipsisTextLabel(isEditing() ? studioText("EDIT SAVED FUNCTION")
                                                  : studioText("SAVE FUNCTION TO LIBRARY"),
                                      TextRole::primary, {.size = 13, .weight = 700}),
                    1);
  AppButtonOptions closeOptions;
  closeOptions.icon = closeIcon();
  closeOptions.variant = AppButtonVariant::iconOnly;
  closeOptions.tooltip = studioText("Close (Esc)");
  closeOptions.onPressed = [this] { close(); };
  header->addWidget(new AppButton(closeOptions));
  column->addLayout(header);
  column->addWidget(hairline());

  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  auto* body = new QWidget;
  body->setObjectName(QStringLiteral("editor_body"));
  // The id selector keeps the transparent background from spreading to the fields inside.
  body->setStyleSheet(QStringLiteral("#editor_body { background: transparent; }"));
  auto* fieldsColumn = new QVBoxLayout(body);
  fieldsColumn->setContentsMargins(16, 12, 16, 12);
  fieldsColumn->setSpacing(10);

  m_name = new QLineEdit(m_initial ? m_initial->name : QString());
  m_name->setObjectName(QStringLiteral("editor_name"));
  m_name->setPlaceholderText(studioText("e.g. roi, compound, circle_area"));
  styleField(m_name, 13, true);
  m_category = new QLineEdit(m_initial ? m_initial->category : QStringLiteral("Custom"));
  m_category->setObjectName(QStringLiteral("editor_category"));
  m_category->setPlaceholderText(studioText("e.g. Finance, Math, Custom"));
  styleField(m_category, 13, false);
  auto* firstRow = new QHBoxLayout;
  // The label positions are fixed: 0 is the name, 1 the parameters and 2 the body. refresh() and
  // shownMessage() rely on this order.
  firstRow->addWidget(captioned(studioText("FUNCTION NAME"), m_name, &m_messageLabels[0]), 3);
  // The top alignment keeps the category beside the name field when a message makes the name's box
  // taller.
  firstRow->addWidget(captioned(studioText("CATEGORY TAG"), m_category, nullptr), 2, Qt::AlignTop);
  fieldsColumn->addLayout(firstRow);

  m_parameters = new QLineEdit(m_initial ? m_initial->parameters.join(QStringLiteral(", ")) : QString());
  m_parameters->setObjectName(QStringLiteral("editor_parameters"));
  m_parameters->setPlaceholderText(studioText("e.g. gain, cost (leave empty for zero-argument function)"));
  styleField(m_parameters, 13, true);
  fieldsColumn->addWidget(
      captioned(studioText("PARAMETERS (COMMA-SEPARATED)"), m_parameters, &m_messageLabels[1]));

  m_body = twoLineField(m_initial ? m_initial->body : QString(),
                        studioText("e.g. (gain - cost) / cost * 100"), true);
  m_body->setObjectName(QStringLiteral("editor_body_field"));
  fieldsColumn->addWidget(captioned(studioText("EXPRESSION BODY"), m_body, &m_messageLabels[2]));

  // The three code fields take the sheet editors' smart keys.
  SmartKeyFilter::install(*m_name);
  SmartKeyFilter::install(*m_parameters);
  SmartKeyFilter::install(*m_body);

  m_description = twoLineField(m_initial ? m_initial->description : QString(),
                               studioText("What this calculation does and how to use it..."), false);
  m_description->setObjectName(QStringLiteral("editor_description"));
  fieldsColumn->addWidget(captioned(studioText("DESCRIPTION (OPTIONAL)"), m_description, nullptr));

  // Preview and tester share one box, so refresh() can hide both together while the fields give no
  // valid function.
  m_previewBox = new QWidget;
  auto* previewColumn = new QVBoxLayout(m_previewBox);
  previewColumn->setContentsMargins(0, 4, 0, 0);
  previewColumn->setSpacing(6);
  previewColumn->addWidget(
      textLabel(studioText("DEFINITION SIGNATURE PREVIEW"), TextRole::muted, {.size = 10.5, .weight = 600}));
  m_preview = textLabel(QString(), TextRole::accent, {.size = 13, .weight = 500, .mono = true});
  m_preview->setObjectName(QStringLiteral("editor_preview"));
  m_preview->setWordWrap(true);
  previewColumn->addWidget(m_preview);
  // The constructor's services parameter has been moved from, so the tester has to be given the
  // member.
  m_tester = new LiveFunctionTester(m_services);
  previewColumn->addWidget(m_tester);
  fieldsColumn->addWidget(m_previewBox);
  fieldsColumn->addStretch(1);
  scroll->setWidget(body);
  styleScrollArea(scroll);
  column->addWidget(scroll, 1);
  column->addWidget(hairline());

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(16, 10, 16, 12);
  // The tip gives way (cut, with its whole text as a tooltip) before the buttons do.
  footer->addWidget(ellipsisTextLabel(studioText("Tip: Press Ctrl+Enter to save immediately"),
                                      TextRole::muted, {.size = 11}),
                    1);
  footer->addWidget(textButton(studioText("Cancel"), ButtonRole::text, [this] { close(); }));
  // The button starts without a handler; the refresh() at the end of the constructor decides
  // whether it gets one.
  m_saveButton = textButton(isEditing() ? studioText("Save Changes") : studioText("Save to Library"),
                            ButtonRole::primary, nullptr, nullptr,
                            {.icon = checkIcon(), .objectName = QStringLiteral("editor_save")});
  footer->addWidget(m_saveButton);
  column->addLayout(footer);

  // The signals are connected after all widgets exist, because each handler ends in refresh(),
  // which uses the message labels, the preview, the tester and the save button without null
  // checks.
  connect(m_name, &QLineEdit::textChanged, this, [this] { validate(); });
  // Moving the cursor validates too, so a message can appear before the text has been changed.
  connect(m_name, &QLineEdit::cursorPositionChanged, this, [this] { validate(); });
  connect(m_parameters, &QLineEdit::textChanged, this, [this] { validate(); });
  connect(m_parameters, &QLineEdit::cursorPositionChanged, this, [this] { validate(); });
  connect(m_body, &QPlainTextEdit::textChanged, this, [this] { validate(); });
  connect(m_body, &QPlainTextEdit::cursorPositionChanged, this, [this] { validate(); });
  connect(m_category, &QLineEdit::textChanged, this, [this] { refresh(); });
  connect(m_description, &QPlainTextEdit::textChanged, this, [this] { refresh(); });
  // The filter sits on the application because the focused field receives the key press, not the
  // dialog.
  qApp->installEventFilter(this);
  // Calls refresh() and not validate(), so a new dialog does not open with "required" messages
  // under fields nobody has touched.
  refresh();
}

FunctionEditorDialog::~FunctionEditorDialog() {
  // Matches the install in the constructor and runs before the base class is torn down.
  qApp->removeEventFilter(this);
}

FunctionFields FunctionEditorDialog::fields() const {
  return {m_name->text(), m_parameters->text(), m_body->toPlainText(), m_description->toPlainText(),
          m_category->text()};
}

// Depends on m_messages from the last validate(), so after a change of name, parameters or body
// that has to run first. Each call takes the current time as the update time.
std::optional<SavedFunction> FunctionEditorDialog::draft() const {
  return functionDraft(fields(), m_messages, m_initial, m_draftId, QDateTime::currentDateTime());
}

// isHidden() tells whether the label itself was hidden. isVisible() would also be false while a
// parent is not on screen and so lose a message that is set.
QString FunctionEditorDialog::shownMessage(int field) const {
  QLabel* label = m_messageLabels[field];
  return label && !label->isHidden() ? label->text() : QString();
}

void FunctionEditorDialog::validate() {
  // Passing the edited function's id lets it keep its own name; a new function passes none and
  // collides with any name already in the store.
  m_messages = validateFunctionFields(fields(), *m_services.store,
                                      m_initial ? std::optional(m_initial->id) : std::nullopt);
  refresh();
}

void FunctionEditorDialog::refresh() {
  // Both arrays follow the order of m_messageLabels, so a new checked field has to be added to all
  // three and to the loop's bound.
  const std::optional<QString>* messages[3] = {&m_messages.name, &m_messages.parameters, &m_messages.body};
  QWidget* fieldsOf[3] = {m_name, m_parameters, m_body};
  for (int i = 0; i < 3; ++i) {
    m_messageLabels[i]->setText(messages[i]->value_or(QString()));
    m_messageLabels[i]->setVisible(messages[i]->has_value());
    // The last argument marks the field as having a message, and passing false again takes the
    // mark off once the text is fine.
    styleField(fieldsOf[i], 13, true, messages[i]->has_value());
  }
  const std::optional<SavedFunction> current = draft();
  // Without a draft the box is hidden, and the preview and tester inside it keep the last function
  // they were given.
  m_previewBox->setVisible(current.has_value());
  if (current) {
    m_preview->setText(current->fullDefinition());
    m_tester->setInputs(current, nullptr);
  }
  // Looks at the untrimmed texts, so a body of spaces is stopped by its message and not by this
  // test. Before the first validate() there are no messages, which is why save() checks again.
  const bool canSave = !m_messages.any() && !m_name->text().isEmpty() && !m_body->toPlainText().isEmpty();
  // A null handler leaves the button with nothing to run while saving is not possible.
  m_saveButton->setOnPressed(canSave ? std::function<void()>([this] { save(); }) : nullptr);
}

void FunctionEditorDialog::save() {
  // Both the button and Ctrl+Enter lead here. The flag stops a second save from starting during
  // the write, and the closing test stops one after a save has succeeded.
  if (m_isSaving || isClosing()) return;
  // The shortcut does not ask whether the button has a handler, and a dialog nobody has typed in
  // was never validated, so the rules are applied here in any case.
  validate();
  if (m_messages.any()) return;
  const std::optional<SavedFunction> current = draft();
  if (!current) return;
  m_isSaving = true;
  // An update carries the id of the function being edited, because functionDraft() keeps it; an
  // add carries the newly formed one.
  const WriteOutcome written =
      isEditing() ? m_services.store->updateFunction(*current) : m_services.store->addFunction(*current);
  m_isSaving = false;
  // The toasts are shown on the parent and not on this dialog, which is about to close.
  QWidget* host = parentWidget();
  // A failed write leaves the dialog open with its texts, and m_isSaving is already false, so the
  // user can try again.
  if (!written.ok) {
    ToastOptions error;
    error.isError = true;
    AppToast::show(host, studioText("Could not save the function library: ") + written.error, error);
    return;
  }
  const QString quotedName = QLatin1Char('"') + current->name + QLatin1Char('"');
  AppToast::show(host, studioText("Function ") + quotedName +
                           (isEditing() ? studioText(" updated") : studioText(" saved to library")));
  // Saved all the same: the engine keeps it and a call says the same, but the user hears it here.
  tellIfRefused(host, *current, m_services.evaluate);
  // Listeners connected directly receive the function before the dialog begins to close.
  emit saved(*current);
  close();
}

// Sees the key presses of the whole application while the dialog is open, whichever widget has the
// focus.
bool FunctionEditorDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && !isClosing()) {
    auto* key = static_cast<QKeyEvent*>(event);
    // On macOS Qt reports Command as ControlModifier and Control as MetaModifier, so either key
    // works there.
    const bool held = key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (isEnter(key->key()) && held) {
      save();
      // The key is swallowed even when save() refuses, since a multi-line field might otherwise
      // act on it as well.
      return true;
    }
  }
  // Everything else goes to the base class, so its own key and event handling stays in force.
  return ModalBarrier::eventFilter(watched, event);
}

}  // namespace kiv

#include "moc_function_editor_dialog.cpp"
