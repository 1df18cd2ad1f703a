#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "kiv/app/core/model/text_change.h"
#include "kiv/app/core/util/expected.h"
#include "kiv/app/core/util/json.h"
#include "kiv/app/core/util/local_timestamp.h"

namespace kiv {

// Why a stored sheet could not be read: a key whose JSON value has a type the format does not allow.
struct PageFormatError {
  QString key;
  QString expected;  // what the key may hold, e.g. "a string or null"

  QString message() const;
};

// One sheet with everything that survives a restart. A plain value: the document controller
// replaces a sheet by a changed copy whenever something about it changes.
struct ScratchpadPage {
  QString id;  // also the scope key of every engine call made for the sheet
  QString title;
  QString content;  // lines separated by line feeds
  std::optional<QString> filePath;
  bool isDirty = false;
  bool isPinned = false;
  bool isDetached = false;
  int activeLineIndex = 0;    // 0-based caret line
  int cursorOffset = 0;       // caret offset in UTF-16 code units
  double scrollOffset = 0.0;  // logical pixels
  LocalTimestamp lastModified;
  // The undo and redo steps, oldest first, each the change that turns the step after it (the
  // newest: the content) into its own text.
  QList<TextChange> undoEdits;
  QList<TextChange> redoEdits;
  // Whole-text snapshots, oldest first, as earlier versions stored the steps; read so that their
  // history is kept, and taken into undoEdits and redoEdits when the sheet is opened.
  QStringList undoStack;
  QStringList redoStack;

  ScratchpadPage(QString id, QString title, QString content,
                 LocalTimestamp lastModified = LocalTimestamp::fromDateTime(QDateTime::currentDateTime()));

  // The fields to change in a copy; a field left empty keeps its value. clearFilePath drops the
  // file path whatever filePath says.
  struct Changes {
    std::optional<QString> id = std::nullopt;
    std::optional<QString> title = std::nullopt;
    std::optional<QString> content = std::nullopt;
    std::optional<QString> filePath = std::nullopt;
    bool clearFilePath = false;
    std::optional<bool> isDirty = std::nullopt;
    std::optional<bool> isPinned = std::nullopt;
    std::optional<bool> isDetached = std::nullopt;
    std::optional<int> activeLineIndex = std::nullopt;
    std::optional<int> cursorOffset = std::nullopt;
    std::optional<double> scrollOffset = std::nullopt;
    std::optional<LocalTimestamp> lastModified = std::nullopt;
    std::optional<QStringList> undoStack = std::nullopt;
    std::optional<QStringList> redoStack = std::nullopt;
  };
  ScratchpadPage copyWith(const Changes& changes) const;

  Json toJson() const;
  // Reads the object toJson writes, plus the older camelCase flag keys; now stands in for a
  // missing id or modification time. A sheet whose text does not read is refused; any other field
  // that does not read takes its default, and its key is given in unread.
  static Expected<ScratchpadPage, PageFormatError> fromJson(const Json& object, const QDateTime& now,
                                                            QStringList* unread = nullptr);

  // Value equality over everything but lastModified.
  friend bool operator==(const ScratchpadPage& a, const ScratchpadPage& b);
};

size_t qHash(const ScratchpadPage& page, size_t seed = 0);

}  // namespace kiv
