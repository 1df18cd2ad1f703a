#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "kiv/app/core/document/editor_text_controller.h"
#include "kiv/app/core/document/text_positions.h"

namespace kiv {

// Find and replace in one editor (the main pane's), and whether the find bar is shown. Its edits
// write the editor as typing does, so the document controller records and evaluates them like
// any other change of the text.
class FindReplaceController : public QObject {
  Q_OBJECT

 public:
  // returnFocus: gives the keys back to the editor when the bar closes.
  FindReplaceController(EditorTextController& editor, std::function<void()> returnFocus,
                        QObject* parent = nullptr);

  EditorTextController& editor() { return m_editor; }

  bool barVisible() const { return m_barVisible; }
  void setBarVisible(bool visible);
  // Hides the bar and gives the keys back to the editor.
  void close();

  QList<TextRange> findMatches(const QString& query, bool caseSensitive) const;
  void selectMatch(const TextRange& range);
  // Replaces the selection when it is a match of query and selects the next match after it;
  // false when the selection is not a match.
  bool replaceCurrent(const QString& query, const QString& replacement, bool caseSensitive);
  // Replaces every match; the number replaced.
  int replaceAll(const QString& query, const QString& replacement, bool caseSensitive);

 signals:
  void barVisibleChanged(bool visible);

 private:
  EditorTextController& m_editor;
  std::function<void()> m_returnFocus;
  bool m_barVisible = false;
};

}  // namespace kiv
