/*
 * Lets the user choose an export form, a folder and a file name, previews the result and carries
 * the choice out. Selecting a format rebuilds the suggested name and the preview text, and that
 * same text is later copied or written. Saving runs from saveToFile, which checks the fields and
 * may ask about overwriting, through writeAndFinish to finish, which closes the dialog and reports
 * the path. The document form skips the write and only reports. Pickers, questions and writes can
 * outlast the dialog, so the steps after them first check that it is still there and not closing.
 */
#include "kiv/app/features/files/export_dialog.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>

#include "kiv/app/core/services/atomic_file_writer.h"
#include "kiv/app/core/services/clipboard_service.h"
#include "kiv/app/core/services/file_dialog_backend.h"
#include "kiv/app/core/services/file_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/util/future_watch.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/dialog_parts.h"
#include "kiv/app/core/widgets/flow_layout.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"

namespace kiv {
namespace {

// The table holds the untranslated label; it is translated at each call.
QString labelOf(DocumentExportFormat format) {
  return translatedKitText(infoOf(format).label);
}

QString extensionOf(DocumentExportFormat format) {
  return QString::fromLatin1(infoOf(format).extension);
}

// One format chip; the selected one is filled with the accent colour.
class FormatChip final : public QAbstractButton {
 public:
  // Checkable without a button group: a click on the selected chip first unchecks it, and
  // selectFormat then has refreshChips check it again. That is why the click handler must run even
  // when the format stays the same.
  FormatChip(const QString& label, QWidget* parent) : QAbstractButton(parent) {
    setText(label);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    QFont chipFont = font();
    chipFont.setPixelSize(12);
    chipFont.setWeight(QFont::Medium);
    setFont(chipFont);
  }
  // The text is drawn centred, so the extra 28 pixels leave 14 on either side. A label 50 pixels
  // wide gives a chip of 78 by 30.
  QSize sizeHint() const override { return {QFontMetrics(font()).horizontalAdvance(text()) + 28, 30}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const AppTokens tokens = AppTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset puts the centre of a one-pixel outline on whole pixels, which keeps it
    // sharp. A radius of 15 on a chip 30 high makes the ends fully round.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 15, 15);
    QColor fill = isChecked() ? tokens.syntaxResult() : tokens.surfaceActive();
    // An alpha of 50 out of 255 is about a fifth, so the text stays readable on the accent colour.
    if (isChecked()) fill.setAlpha(50);
    painter.fillPath(path, fill);
    // The keyboard's place: a ring in the accent colour.
    const bool ring = hasFocus();
    painter.setPen(QPen(isChecked() || ring ? tokens.syntaxResult() : tokens.hairlineBorder(), ring ? 2 : 1));
    painter.drawPath(path);
    painter.setPen(isChecked() ? tokens.textPrimary() : tokens.textSecondary());
    painter.drawText(rect(), Qt::AlignCenter, text());
  }
};

ToastOptions errorToast() {
  ToastOptions options;
  options.isError = true;
  options.icon = errorOutlineIcon();
  return options;
}

}  // namespace

// ---- The overwrite question -----------------------------------------------------------------

QPointer<OverwriteQuestion> OverwriteQuestion::ask(QWidget* context, const QString& fileName,
                                                   std::function<void(bool)> onAnswer) {
  // The callback is copied, not moved: when no barrier can be shown, the copy held here still
  // gives the answer false.
  auto* question = new OverwriteQuestion(fileName, onAnswer);
  ModalBarrierOptions options;
  options.maxPanelSize = QSize(440, 220);
  question->m_barrier = ModalBarrier::show(context, question, options);
  if (!question->m_barrier) {
    if (onAnswer) onAnswer(false);
    return nullptr;
  }
  // A click outside or Escape closes the barrier without a button, and this turns that into false.
  // After a button press the stored callback is already empty, so the same signal then does
  // nothing.
  connect(question->m_barrier, &ModalBarrier::closed, question, [question] { question->answer(false); });
  return question;
}

// Both buttons end in answer(), so the callback has a single way out.
OverwriteQuestion::OverwriteQuestion(const QString& fileName, std::function<void(bool)> onAnswer)
    : m_answer(std::move(onAnswer)) {
  setObjectName(QStringLiteral("overwrite_question"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(10);
  QLabel* title = textLabel(translatedKitText("Replace") + QStringLiteral(" \"%1\"?").arg(fileName),
                            TextRole::primary, {.size = 15, .weight = 700}, this);
  title->setObjectName(QStringLiteral("overwrite_title"));
  column->addWidget(title);
  QLabel* body = textLabel(
      translatedKitText(
          "A file with this name already exists in that folder. Replacing it will overwrite its contents."),
      TextRole::secondary, {.size = 13}, this);
  body->setWordWrap(true);
  column->addWidget(body, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  buttons->addWidget(textButton(translatedKitText("Cancel"), ButtonRole::text, [this] { answer(false); },
                                this, {.objectName = QStringLiteral("overwrite_cancel")}));
  buttons->addWidget(textButton(translatedKitText("Replace"), ButtonRole::danger, [this] { answer(true); },
                                this, {.objectName = QStringLiteral("overwrite_replace")}));
  column->addLayout(buttons);
}

void OverwriteQuestion::answer(bool replace) {
  // The callback is taken out before the barrier closes. Closing leads back here with false
  // through the closed signal; in the other order that false could arrive before the user's true.
  // The local copy also stays valid if closing destroys the question, and a second call finds
  // nothing to run.
  std::function<void(bool)> answer = std::exchange(m_answer, nullptr);
  if (m_barrier) m_barrier->close();
  if (answer) answer(replace);
}

// ---- The dialog -----------------------------------------------------------------------------

QPointer<EditorExportDialog> EditorExportDialog::show(QWidget* context, ExportDialogOptions options) {
  // The barrier takes the dialog as its panel. Without a barrier the caller gets null and must not
  // expect onSaved to be called.
  auto* dialog = new EditorExportDialog(context, std::move(options));
  ModalBarrierOptions barrier;
  barrier.maxPanelSize = QSize(720, 640);
  dialog->m_barrier = ModalBarrier::show(context, dialog, barrier);
  if (!dialog->m_barrier) return nullptr;
  dialog->m_fileNameField->setFocus(Qt::OtherFocusReason);
  return dialog;
}

// The order matters: build() creates the fields, then the folder is filled in, and selectFormat()
// fills the name, preview and buttons. In the initialiser list m_options comes before
// m_selectedFormat, as in the class, because the format is read from the moved options.
EditorExportDialog::EditorExportDialog(QWidget* context, ExportDialogOptions options)
    : m_context(context), m_options(std::move(options)), m_selectedFormat(m_options.initialFormat) {
  setObjectName(QStringLiteral("export_dialog"));
  build();
  // A sheet with a file starts in that file's folder, so /home/me/budget.kiv gives /home/me.
  // Without a path, or with a blank one, the default directory is used.
  const std::optional<QString>& file = m_options.page.filePath;
  m_directoryField->setText(file && !file->trimmed().isEmpty() ? QFileInfo(*file).absolutePath()
                                                               : DocumentExportHelper::getDefaultDirectory());
  selectFormat(m_selectedFormat);
}

void EditorExportDialog::build() {
  const AppTokens tokens = AppTokens::current();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(12);
  column->addLayout(dialog_parts::header(
      saveAsIcon(), translatedKitText("Save As & Export Document"), QStringLiteral("export_close"),
      translatedKitText("Close"), [this] { close(); }, this));

  // The format chips keep their whole labels: a narrow window puts them on a second row.
  auto* chipRow = new QWidget(this);
  chipRow->setObjectName(QStringLiteral("export_formats"));
  QSizePolicy chipPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // A wrapped row is taller in a narrow window. Without height-for-width the column would not give
  // the second row its space.
  chipPolicy.setHeightForWidth(true);
  chipRow->setSizePolicy(chipPolicy);
  auto* chips = new FlowLayout(chipRow, 8, 8);
  chips->setContentsMargins(0, 0, 0, 0);
  // The chips must be added in the order of the enum, since refreshChips compares a chip's index
  // with the enum's value.
  for (const DocumentExportFormatInfo& info : documentExportFormats()) {
    auto* chip = new FormatChip(labelOf(info.format), chipRow);
    chip->setObjectName(QStringLiteral("export_format_") + QString::fromLatin1(info.extension));
    connect(chip, &QAbstractButton::clicked, this, [this, format = info.format] { selectFormat(format); });
    chips->addWidget(chip);
    m_chips << chip;
  }
  column->addWidget(chipRow);

  auto* fields = new QHBoxLayout();
  fields->setSpacing(10);
  auto* directoryColumn = new QVBoxLayout();
  directoryColumn->addWidget(
      textLabel(translatedKitText("Directory Path"), TextRole::secondary, {.size = 12, .weight = 500}, this));
  m_directoryField = dialog_parts::monoField(QString(), this);
  m_directoryField->setObjectName(QStringLiteral("export_directory"));
  directoryColumn->addWidget(m_directoryField);
  auto* nameColumn = new QVBoxLayout();
  nameColumn->addWidget(
      textLabel(translatedKitText("Filename"), TextRole::secondary, {.size = 12, .weight = 500}, this));
  m_fileNameField = dialog_parts::monoField(QString(), this);
  m_fileNameField->setObjectName(QStringLiteral("export_filename"));
  nameColumn->addWidget(m_fileNameField);
  // The folder gets three fifths of the stretch and the name two fifths, as paths are usually
  // longer.
  fields->addLayout(directoryColumn, 3);
  fields->addLayout(nameColumn, 2);
  column->addLayout(fields);

  column->addWidget(textLabel(translatedKitText("LIVE EXPORT PREVIEW"), TextRole::muted,
                              {.size = 11, .weight = 600}, this));
  m_preview = new QPlainTextEdit(this);
  m_preview->setObjectName(QStringLiteral("export_preview"));
  m_preview->setReadOnly(true);
  m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  // Without wrapping, a source line remains one line in the preview, so columns lined up by spaces
  // stay lined up.
  m_preview->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The exported text reads left to right in every language: its lines start at the left edge.
  m_preview->setLayoutDirection(Qt::LeftToRight);
  m_preview->setFont(tokens.editorCode(12).font());
  m_preview->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: 1px solid %3; "
                                          "border-radius: 6px; padding: 6px; }")
                               .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.textPrimary()),
                                    cssColor(tokens.hairlineBorder())));
  column->addWidget(m_preview, 1);

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(textButton(translatedKitText("Browse…"), ButtonRole::secondary,
                                [this] { browseForDestination(); }, this,
                                {.icon = folderIcon(), .objectName = QStringLiteral("export_browse")}));
  buttons->addStretch(1);
  buttons->addWidget(textButton(translatedKitText("Copy Preview"), ButtonRole::text,
                                [this] { copyPreview(); }, this,
                                {.icon = copyIcon(), .objectName = QStringLiteral("export_copy")}));
  buttons->addWidget(textButton(translatedKitText("Cancel"), ButtonRole::text, [this] { close(); }, this,
                                {.objectName = QStringLiteral("export_cancel")}));
  const QIcon fileSaveIcon = saveIcon();
  // Both buttons run the same saveToFile; the selected format decides there what happens. They
  // share one place in the row because refreshChips shows one and hides the other.
  m_saveButton = textButton(translatedKitText("Save File"), ButtonRole::primary, [this] { saveToFile(); },
                            this, {.icon = fileSaveIcon, .objectName = QStringLiteral("export_save")});
  m_exportButton = textButton(translatedKitText("Export File"), ButtonRole::primary, [this] { saveToFile(); },
                              this, {.icon = fileSaveIcon, .objectName = QStringLiteral("export_export")});
  buttons->addWidget(m_saveButton);
  buttons->addWidget(m_exportButton);
  column->addLayout(buttons);
}

// Reads the label from the button that belongs to the selected format, so the text cannot differ
// from what that button was given.
QString EditorExportDialog::primaryButtonText() const {
  return m_selectedFormat == DocumentExportFormat::kiv ? m_saveButton->options().label
                                                       : m_exportButton->options().label;
}

// The title Budget with the extension txt gives Budget.txt. The title is cleaned first, so the
// suggestion is built from characters a file name can hold.
QString EditorExportDialog::suggestedFileName() const {
  return DocumentExportHelper::safeFileTitle(m_options.page.title) + QLatin1Char('.') +
         extensionOf(m_selectedFormat);
}

// Runs once at construction and again on each chip click. It replaces whatever is in the name
// field, so a name typed by hand does not survive a change of format; the folder is left alone.
void EditorExportDialog::selectFormat(DocumentExportFormat format) {
  m_selectedFormat = format;
  m_fileNameField->setText(suggestedFileName());
  // The text, results and page come from the options, so later edits to the sheet do not reach the
  // preview. A sheet without a result passes an empty list. The clock is read on each call, so the
  // exported time is that of the last format selection and not of the save.
  DocumentExportInput input{
      m_options.state.text,
      m_options.state.result
          ? QList<LineResultDto>(m_options.state.result->lines.begin(), m_options.state.result->lines.end())
          : QList<LineResultDto>(),
      m_options.page,
      m_options.sum,
      m_options.avg,
      LocalTimestamp::fromDateTime(m_options.clock())};
  // The content is kept apart from the text widget. Copying and writing use this string and do not
  // depend on how the widget stores or returns its text.
  m_previewContent = DocumentExportHelper::formatContent(format, input);
  m_preview->setPlainText(m_previewContent);
  refreshChips();
}

void EditorExportDialog::refreshChips() {
  for (qsizetype i = 0; i < m_chips.size(); ++i) {
    // Chip i stands for enum value i: with md selected, which has the value 2, the third chip is
    // checked and the others are cleared. A new format must therefore take the same place in the
    // enum and in documentExportFormats().
    m_chips.at(i)->setChecked(static_cast<qsizetype>(m_selectedFormat) == i);
  }
  const bool document = m_selectedFormat == DocumentExportFormat::kiv;
  m_saveButton->setVisible(document);
  m_exportButton->setVisible(!document);
}

void EditorExportDialog::copyPreview() {
  // The toast belongs on the window behind the dialog; the dialog itself stands in once that
  // widget is gone.
  ClipboardService::copy(m_context ? m_context.data() : this, m_previewContent,
                         labelOf(m_selectedFormat) + QStringLiteral(" preview"));
}

// Works with the format selected at the call: it sets the picker's title, its first file filter
// and the extension handed over. The current field texts are the picker's starting point.
void EditorExportDialog::browseForDestination() {
  const DocumentExportFormatInfo& info = infoOf(m_selectedFormat);
  const QString title = m_selectedFormat == DocumentExportFormat::kiv
                            ? translatedKitText("Save Document As")
                            : translatedKitText("Export") + QLatin1Char(' ') + labelOf(m_selectedFormat);
  const QList<FileFilterItem> filters{{translatedKitText(info.filterLabel), {extensionOf(m_selectedFormat)}},
                                      {translatedKitText("All Files"), {QStringLiteral("*")}}};
  FileDialogBackend& dialogs = m_options.dialogs ? *m_options.dialogs : qtFileDialogs();
  // The native picker keeps this call waiting while events still run, so the dialog may be closed
  // or deleted before it returns. The guarded pointer is tested before any member is touched; a
  // cancelled picker leaves the fields as they were.
  const QPointer<EditorExportDialog> self(this);
  const std::optional<QString> path =
      FileService::pickSaveFile(extensionOf(m_selectedFormat), filters, m_directoryField->text().trimmed(),
                                m_fileNameField->text().trimmed(), title, dialogs);
  if (!path || !self || (m_barrier && m_barrier->isClosing())) return;
  // The chosen path is split back into the two fields, so saveToFile checks and joins it just like
  // a typed one.
  const QFileInfo chosen(*path);
  m_directoryField->setText(chosen.absolutePath());
  m_fileNameField->setText(chosen.fileName());
  saveToFile(true);
}

// Checks the fields, builds the path and settles whether a file may be replaced. A failed check
// shows a toast and leaves the dialog open with its fields unchanged.
void EditorExportDialog::saveToFile(bool overwriteConfirmed) {
  const QString folder = m_directoryField->text().trimmed();
  QString name = m_fileNameField->text().trimmed();
  if (folder.isEmpty() || name.isEmpty())
    return showError(translatedKitText("Please provide valid directory and filename"));
  const QString forbidden = DocumentExportHelper::forbiddenFileNameCharacters();
  // The first forbidden character found is enough to refuse the name, and the message lists the
  // whole set, separated by blanks.
  if (std::any_of(forbidden.begin(), forbidden.end(), [&name](QChar c) { return name.contains(c); })) {
    QStringList listed;
    for (const QChar c : forbidden) listed << QString(c);
    return showError(translatedKitText("Filename cannot contain") + QLatin1Char(' ') +
                     listed.join(QLatin1Char(' ')));
  }
  // Only a name without an extension gets one: with txt selected, budget becomes budget.txt, while
  // budget.csv is kept and does not change the format.
  if (FileService::getFileExtension(name).isEmpty()) name += QLatin1Char('.') + extensionOf(m_selectedFormat);
  // Avoids a doubled separator: /tmp and /tmp/ both lead to /tmp/budget.txt.
  const QString path = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;

  // Only the document form may go over the sheet's own file without asking: an export there would
  // replace the sheet's text with a report.
  const bool ownDocument = m_selectedFormat == DocumentExportFormat::kiv && m_options.page.filePath == path;
  if (!overwriteConfirmed && !ownDocument && FileService::fileExists(path)) {
    const QPointer<EditorExportDialog> self(this);
    // The answer comes later, so path and name are captured by value. A dialog that is gone or
    // closing by then ignores even a yes.
    OverwriteQuestion::ask(this, name, [self, path, name](bool replace) {
      if (replace && self && !(self->m_barrier && self->m_barrier->isClosing()))
        self->writeAndFinish(path, name);
    });
    return;
  }
  writeAndFinish(path, name);
}

// The document form ends here without a write and without a toast; the receiver of onSaved does
// both. The other forms write the preview text and call finish only when that has succeeded.
void EditorExportDialog::writeAndFinish(const QString& path, const QString& name) {
  if (m_selectedFormat == DocumentExportFormat::kiv) return finish(path);
  whenFinished<WriteOutcome>(
      AtomicFileWriter::write(path, m_previewContent), this,
      [this, path, name](std::optional<WriteOutcome> outcome) {
        // When the dialog was closed during the write, neither a toast nor onSaved follows,
        // whatever the outcome.
        if (m_barrier && m_barrier->isClosing()) return;
        // An empty outcome means the write ended without a result and gets its own message. In
        // both failing cases the dialog stays open, so another folder or name can be tried.
        if (!outcome || !outcome->ok) {
          return showError(translatedKitText("Failed to write file: ") +
                           (outcome ? outcome->error : translatedKitText("the write was stopped")));
        }
        AppToast::show(m_context ? m_context.data() : this,
                       translatedKitText("Exported") + QLatin1Char(' ') + name);
        finish(path);
      });
}

void EditorExportDialog::finish(const QString& path) {
  // The result and the callback are copied to locals before close(), because closing may destroy
  // the dialog and its members. The callback runs last, so it can show other windows without this
  // one in the way.
  const EditorSaveResult result{path, m_selectedFormat};
  std::function<void(const EditorSaveResult&)> onSaved = m_options.onSaved;
  close();
  if (onSaved) onSaved(result);
}

void EditorExportDialog::showError(const QString& message) {
  AppToast::show(m_context ? m_context.data() : this, message, errorToast());
}

// Closing goes through the barrier that shows the dialog; without one there is nothing to close.
void EditorExportDialog::close() {
  if (m_barrier) m_barrier->close();
}

}  // namespace kiv

#include "moc_export_dialog.cpp"
