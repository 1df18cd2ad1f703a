/*
 * Offers three ways to open a sheet: a typed path, a list of recently changed files and the native
 * picker. They meet in loadPath, which checks the path, reads the file and hands title, content
 * and path to onOpen before it closes the dialog. A failure is shown under the path field and
 * leaves the dialog open for another try. The recent list is read from one folder when the dialog
 * is made and is not refreshed while it is open.
 */
#include "kiv/app/features/files/open_file_dialog.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "kiv/app/core/services/file_dialog_backend.h"
#include "kiv/app/core/services/file_service.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/app_typography.h"
#include "kiv/app/core/widgets/app_toast.h"
#include "kiv/app/core/widgets/dialog_parts.h"
#include "kiv/app/core/widgets/kit_icons.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/line_icons.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/files/document_export.h"

namespace kiv {

// Only the last extension goes: budget.v2.kiv becomes budget.v2. Digits count as an extension too,
// so report.2024 becomes report, while notes.a-b stays whole because of the hyphen. A name such as
// .kiv leaves an empty title.
QString titleForFileName(const QString& fileName) {
  static const QRegularExpression extension(QStringLiteral("\\.[A-Za-z0-9]+$"));
  QString title = fileName;
  title.remove(extension);
  return title;
}

namespace {

// Filters the recent list only; loadPath accepts a typed or picked file whatever its extension.
const QStringList kSheetExtensions{QStringLiteral("kiv"), QStringLiteral("txt"), QStringLiteral("md")};

// One file of the recent list: an icon, the file name and under it the full path, cut at the end.
class RecentFileRow final : public QAbstractButton {
 public:
  RecentFileRow(const QString& path, QWidget* parent) : QAbstractButton(parent), m_path(path) {
    setObjectName(QStringLiteral("open_recent_row"));
    setCursor(Qt::PointingHandCursor);
    // Has the row repainted when the mouse enters or leaves, which the hover fill in paintEvent
    // relies on.
    setAttribute(Qt::WA_Hover);
    // The drawn path may be cut short, so the tooltip carries the whole one.
    setToolTip(path);
  }
  QSize sizeHint() const override { return {300, 40}; }

 protected:
  void paintEvent(QPaintEvent* /*event*/) override {
    const AppTokens tokens = AppTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (underMouse()) painter.fillRect(rect(), tokens.surfaceHover());
    painter.drawPixmap(QRect(8, (height() - 16) / 2, 16, 16),
                       tintedPixmap(fileIcon(), 16, tokens.syntaxResult(), devicePixelRatioF()));
    QFont nameFont = AppTypography::current().label().font();
    nameFont.setPixelSize(13);
    painter.setFont(nameFont);
    painter.setPen(tokens.textPrimary());
    // The text starts at 32: a margin of 8, the icon's 16 and a gap of 8. Taking 40 from the width
    // leaves 8 free on the right, so a row 300 wide has 260 for text. The name fills 3 to 21 and
    // the path 21 to 37 of the 40 pixels in height.
    const QRect textBox(32, 3, width() - 40, 18);
    painter.drawText(
        textBox, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(nameFont).elidedText(FileService::getFileName(m_path), Qt::ElideRight, textBox.width()));
    QFont pathFont = AppTokens::current().editorCode(11).font();
    painter.setFont(pathFont);
    painter.setPen(tokens.textMuted());
    const QRect pathBox(32, 21, width() - 40, 16);
    painter.drawText(pathBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(pathFont).elidedText(m_path, Qt::ElideRight, pathBox.width()));
  }

 private:
  QString m_path;
};

}  // namespace

// Returns the absolute paths of the newest sheet files directly in the folder, at most limit of
// them; subfolders are not searched. An empty or missing folder gives an empty list, not an error.
QStringList recentSheetFiles(const QString& folder, int limit) {
  const QFileInfo folderInfo(folder);
  if (folder.isEmpty() || !folderInfo.isDir()) return {};
  QList<QFileInfo> files;
  // Hidden entries are asked for explicitly, since the directory listing leaves them out
  // otherwise.
  const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QFileInfo& entry : entries) {
    if (!entry.isFile()) continue;  // links are followed: a link to a folder is no file
    if (kSheetExtensions.contains(FileService::getFileExtension(entry.fileName()))) files << entry;
  }
  // Newest first. The stable sort keeps files with the same time in the order of the directory
  // listing, so the list does not depend on chance.
  std::stable_sort(files.begin(), files.end(), [](const QFileInfo& a, const QFileInfo& b) {
    return a.lastModified() > b.lastModified();
  });
  QStringList paths;
  // The cut comes after the sort; cutting earlier could drop the newest files. With fewer files
  // than the limit, the whole list is taken.
  for (const QFileInfo& file : files.mid(0, limit)) paths << file.absoluteFilePath();
  return paths;
}

QPointer<EditorOpenFileDialog> EditorOpenFileDialog::show(QWidget* context, OpenFileDialogOptions options) {
  auto* dialog = new EditorOpenFileDialog(context, std::move(options));
  ModalBarrierOptions barrier;
  barrier.maxPanelSize = QSize(580, 440);
  dialog->m_barrier = ModalBarrier::show(context, dialog, barrier);
  if (!dialog->m_barrier) return nullptr;  // the barrier deleted the dialog
  // The field can be typed into at once, and Return there loads the path.
  dialog->m_pathField->setFocus(Qt::OtherFocusReason);
  return dialog;
}

EditorOpenFileDialog::EditorOpenFileDialog(QWidget* context, OpenFileDialogOptions options)
    : m_context(context), m_options(std::move(options)) {
  setObjectName(QStringLiteral("open_file_dialog"));
  // The folder must be settled before the list is read from it, and the list before build() makes
  // its rows. The same folder is later where the picker starts.
  if (m_options.folder.isEmpty()) m_options.folder = DocumentExportHelper::getDefaultDirectory();
  m_recentFiles = recentSheetFiles(m_options.folder, kRecentLimit);
  build();
}

void EditorOpenFileDialog::build() {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 16, 20, 16);
  column->setSpacing(10);
  column->addLayout(dialog_parts::header(
      fileOpenIcon(), translatedKitText("Open Document from Disk"), QStringLiteral("open_close"),
      translatedKitText("Close"), [this] { close(); }, this));

  column->addWidget(textLabel(translatedKitText("File Path (.kiv, .txt, .md)"), TextRole::secondary,
                              {.size = 12, .weight = 500}, this));
  m_pathField = dialog_parts::monoField(
      QDir(DocumentExportHelper::getDefaultDirectory()).filePath(QStringLiteral("budget.kiv")), this);
  m_pathField->setObjectName(QStringLiteral("open_path"));
  connect(m_pathField, &QLineEdit::returnPressed, this, [this] { loadPath(m_pathField->text()); });
  column->addWidget(m_pathField);
  m_errorLabel = textLabel(QString(), TextRole::error, {.size = 12, .weight = 500}, this);
  m_errorLabel->setObjectName(QStringLiteral("open_error"));
  m_errorLabel->setWordWrap(true);
  // Takes no room until setError first shows it.
  m_errorLabel->hide();
  column->addWidget(m_errorLabel);

  auto* list = new QWidget(this);
  auto* rows = new QVBoxLayout(list);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // Without recent files the heading is left out, but the empty scroll area remains: its stretch
  // keeps the buttons at the bottom.
  if (!m_recentFiles.isEmpty()) {
    column->addWidget(textLabel(translatedKitText("RECENT WORKSPACE FILES"), TextRole::muted,
                                {.size = 11, .weight = 600}, this));
    for (const QString& path : m_recentFiles) {
      auto* row = new RecentFileRow(path, list);
      // The path is captured by value, so the row opens its own file and ignores what is typed in
      // the field.
      connect(row, &QAbstractButton::clicked, this, [this, path] { loadPath(path); });
      rows->addWidget(row);
    }
  }
  // Takes up the spare height, so a few rows stay at the top at their own size instead of being
  // spread out.
  rows->addStretch(1);
  auto* scroller = new QScrollArea(this);
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setWidget(list);
  list->setAutoFillBackground(false);
  scroller->setStyleSheet(
      QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  column->addWidget(scroller, 1);

  auto* buttons = new QHBoxLayout();
  buttons->addWidget(textButton(translatedKitText("Browse…"), ButtonRole::secondary, [this] { browse(); },
                                this, {.icon = folderIcon(), .objectName = QStringLiteral("open_browse")}));
  buttons->addStretch(1);
  buttons->addWidget(textButton(translatedKitText("Cancel"), ButtonRole::text, [this] { close(); }, this,
                                {.objectName = QStringLiteral("open_cancel")}));
  buttons->addWidget(textButton(translatedKitText("Open Document"), ButtonRole::primary,
                                [this] { loadPath(m_pathField->text()); }, this,
                                {.icon = fileOpenIcon(), .objectName = QStringLiteral("open_confirm")}));
  column->addLayout(buttons);
}

// The message stays until another one replaces it or the dialog closes. It is also kept as text in
// m_errorText.
void EditorOpenFileDialog::setError(const QString& error) {
  m_errorText = error;
  m_errorLabel->setText(error);
  m_errorLabel->show();
}

// Each failing check returns early with its message, before onOpen is called, so no tab is opened
// for a file that could not be read. Blanks around the path are dropped, which helps with pasted
// text.
void EditorOpenFileDialog::loadPath(const QString& typed) {
  const QString path = typed.trimmed();
  if (path.isEmpty()) return setError(translatedKitText("Please specify a file path"));
  if (!FileService::fileExists(path)) {
    // Something that is there but is no file (a folder, a pipe, a device) is named as such.
    const QFileInfo info(path);
    if (info.exists()) return setError(translatedKitText("This is not a regular file and cannot be opened"));
    return setError(translatedKitText("File does not exist at specified path"));
  }
  const Expected<FileDocument, FileReadError> document = FileService::readFile(path);
  // Text that is not UTF-8 gets its own message, because the file was found but cannot be shown as
  // a sheet; other failures pass on the reader's message.
  if (!document) {
    if (document.error().kind == FileReadError::Kind::NotUtf8)
      return setError(translatedKitText("This file is not a readable UTF-8 text document"));
    return setError(translatedKitText("Error reading file: ") + document.error().message);
  }
  QString name = document.value().fileName;
  if (name.isEmpty()) name = QStringLiteral("Document");
  // For budget.kiv the tab's title is budget, while the toast below names budget.kiv. The path is
  // handed over as given, apart from the trimming, and is not made absolute.
  if (m_options.onOpen) m_options.onOpen(titleForFileName(name), document.value().content, path);
  // Copied before close(), which may destroy the dialog and its members; after it only locals are
  // used.
  const QPointer<QWidget> context = m_context;
  close();
  ToastOptions opened;
  opened.icon = fileOpenIcon();
  if (context)
    AppToast::show(context, translatedKitText("Opened") + QStringLiteral(" \"%1\"").arg(name), opened);
}

void EditorOpenFileDialog::browse() {
  FileDialogBackend& dialogs = m_options.dialogs ? *m_options.dialogs : qtFileDialogs();
  const QPointer<EditorOpenFileDialog> self(this);
  const std::optional<QString> path = FileService::pickOpenFile(m_options.folder, dialogs);
  // The dialog may have been closed or deleted while the picker was open, so self is tested before
  // the members. A cancelled picker changes nothing.
  if (!path || !self || (m_barrier && m_barrier->isClosing())) return;
  // The field shows the picked path, so after a failed load the user sees which file the error is
  // about and can correct it.
  m_pathField->setText(*path);
  loadPath(*path);
}

void EditorOpenFileDialog::close() {
  // The barrier owns the closing; without one this does nothing.
  if (m_barrier) m_barrier->close();
}

}  // namespace kiv

#include "moc_open_file_dialog.cpp"
