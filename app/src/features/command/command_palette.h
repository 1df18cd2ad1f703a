#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "kiv/app/features/command/palette_command.h"

class QLineEdit;
class QScrollArea;

namespace kiv {

class PaletteRows;

// The command palette: a search box over the window, a barrier of black at 35 % behind it. The
// user types words and runs the best match with Enter or a click; ":N" offers going to line N.
// A chosen command runs after the palette has closed, on the next turn of the event loop, so it
// acts on the screen beneath.
class CommandPalette : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 40;
  static constexpr int kPanelWidth = 620;
  static constexpr int kPanelMaxHeight = 460;

  CommandPalette(QList<PaletteCommand> commands, const QString& initialQuery,
                 std::function<void(int)> goToLine, QWidget* parent = nullptr);

  // Opens the palette over context's window; none without a window.
  static QPointer<CommandPalette> show(QWidget* context, QList<PaletteCommand> commands,
                                       const QString& initialQuery, std::function<void(int)> goToLine);

  QLineEdit& searchField() const { return *m_field; }
  const QList<PaletteCommand>& results() const { return m_results; }
  int selectedIndex() const { return m_selected; }
  // The text shown when there are no rows ("" while there are).
  QString emptyHint() const;
  QRect rowRect(int index) const;  // in the palette's coordinates
  QScrollArea& list() const { return *m_scroll; }

  void runSelected();
  void runAt(int index);
  void close();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  // The palette is modal: keys its field leaves stop here, never reaching the window beneath.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  friend class PaletteRows;
  void refresh();
  void moveSelection(int step);
  void relayout();

  QList<PaletteCommand> m_commands;
  std::function<void(int)> m_goToLine;
  QList<PaletteCommand> m_results;
  int m_selected = 0;
  QWidget* m_panel;
  QLineEdit* m_field;
  QScrollArea* m_scroll;
  PaletteRows* m_rows;
  QWidget* m_hint;
  QWidget* m_footer;
};

}  // namespace kiv
