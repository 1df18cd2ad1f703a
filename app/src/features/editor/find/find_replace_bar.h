#pragma once

#include <QList>
#include <QWidget>

#include "kiv/app/core/document/text_positions.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kiv {

class FindReplaceController;

// The find and replace bar over the main editor's sheet: a query field with the match counter,
// a match-case toggle, steps to the previous and next match, and a replace row shown on demand.
// Searching and replacing are the find and replace controller's; the bar keeps the query, the options and
// the matches of the last search, which it runs again on every change of the text, the caret or
// the query.
class FindReplaceBar : public QWidget {
  Q_OBJECT

 public:
  FindReplaceBar(FindReplaceController& controller, QWidget* parent = nullptr);

  QLineEdit& queryField() const { return *m_query; }
  QLineEdit& replacementField() const { return *m_replacement; }
  QString counterText() const;
  bool matchCase() const { return m_matchCase; }
  bool replaceRowShown() const { return m_replaceShown; }
  const QList<TextRange>& matches() const { return m_matches; }
  int currentIndex() const { return m_current; }

  void setMatchCase(bool on);
  void setReplaceRowShown(bool shown);
  void step(int direction);
  void replaceCurrent();
  void replaceAll();
  void close();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();
  QToolButton* iconButton(const QString& tooltip, const QString& name);

  FindReplaceController& m_controller;
  QLineEdit* m_query;
  QLineEdit* m_replacement;
  QLabel* m_counter;
  QToolButton* m_replaceToggle;
  QToolButton* m_matchCaseButton;
  QWidget* m_replaceRow;
  bool m_matchCase = false;
  bool m_replaceShown = false;
  QList<TextRange> m_matches;
  int m_current = -1;
};

}  // namespace kiv
