#pragma once

#include <QList>
#include <QPointer>

#include "kiv/app/core/functions/saved_function.h"
#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/widgets/modal_barrier.h"

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace kiv {

// The library entries, in library order, in whose name, signature, "name()", description,
// category, body or any parameter the query (trimmed, any letter case) occurs; all for a blank one.
QList<SavedFunction> paletteMatches(const QList<SavedFunction>& library, const QString& query);

class PaletteRow;

// A small search-and-insert popup: the arrow keys move through the matches, Enter or a click
// inserts the chosen function's call with its parameter names (a constant's bare name) and closes the
// palette.
class FunctionPalette : public ModalBarrier {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 44;

  static FunctionPalette* show(QWidget* context, StudioServices services, InsertCallback onInsert);
  FunctionPalette(StudioServices services, InsertCallback onInsert);

  QLineEdit* queryField() const { return m_query; }
  const QList<SavedFunction>& results() const { return m_results; }
  int selectedIndex() const { return m_selected; }
  QList<PaletteRow*> rows() const { return m_rows; }
  QLabel* footerCount() const { return m_count; }
  void insertFunction(const SavedFunction& function);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateResults();
  void select(int index);
  void scrollToSelected();
  void rebuildRows();

  StudioServices m_services;
  InsertCallback m_onInsert;
  QList<SavedFunction> m_results;
  int m_selected = 0;
  QLineEdit* m_query = nullptr;
  QScrollArea* m_scroll = nullptr;
  QWidget* m_list = nullptr;
  QVBoxLayout* m_listColumn = nullptr;
  QLabel* m_empty = nullptr;
  QLabel* m_count = nullptr;
  QList<PaletteRow*> m_rows;
};

// One match of the palette.
class PaletteRow : public QWidget {
  Q_OBJECT

 public:
  PaletteRow(const SavedFunction& function, int index, FunctionPalette& palette);
  void setHighlighted(bool highlighted);
  bool isHighlighted() const { return m_highlighted; }

 signals:
  void hovered(int index);
  void chosen(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int m_index;
  bool m_highlighted = false;
  QLabel* m_name = nullptr;
  QLabel* m_insertHint = nullptr;
};

}  // namespace kiv
