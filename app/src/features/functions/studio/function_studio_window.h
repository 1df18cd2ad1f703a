/*
 * Declares the library window, which keeps only view state: the selected function, the layout
 * flags and pointers to its widgets. Functions and filter stay in the store reached through the
 * services, and the private rebuild methods turn them into widgets. Parts that are replaced while
 * the window is open are mostly held by QPointer, so the accessors can return null for them.
 */
#pragma once

#include <QPointer>
#include <optional>

#include "kiv/app/core/functions/saved_function.h"
#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/functions/studio/live_function_tester.h"

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kiv {

class FunctionCard;

// The window of the function library: search and category filters, one card per function with
// its actions, the live tester of the selected function and the pack and restore actions.
// It follows every change of the store; the filter lives in the store and outlasts the window.
class FunctionStudioWindow : public ModalBarrier {
  Q_OBJECT

 public:
  // Below this panel width the list and the tester take turns under two tabs instead of standing
  // side by side.
  static constexpr int kNarrowBodyWidth = 640;
  // Compared with the panel width less 32; below it the header buttons show only their icons.
  static constexpr int kNarrowHeaderWidth = 620;

  static FunctionStudioWindow* show(QWidget* context, StudioServices services, InsertCallback onInsert);
  FunctionStudioWindow(StudioServices services, InsertCallback onInsert);

  QLineEdit* searchField() const { return m_search; }
  QList<QPushButton*> categoryChips() const;
  QList<FunctionCard*> cards() const { return m_cards; }
  // Returns null when no card with this name is on show.
  FunctionCard* cardFor(const QString& name) const;
  const std::optional<SavedFunction>& selectedFunction() const { return m_selected; }
  LiveFunctionTester* tester() const { return m_tester; }
  EllipsisLabel* footerLine() const { return m_footer; }
  QWidget* emptyState() const { return m_emptyState; }
  AppButton* newButton() const { return m_newButton; }
  AppButton* packButton() const { return m_packButton; }
  AppButton* restoreButton() const { return m_restoreButton; }
  AppButton* clearFiltersButton() const { return m_clearFilters; }
  bool isNarrow() const { return m_narrow; }
  int narrowTab() const { return m_narrowTab; }
  QList<QPushButton*> narrowTabs() const;

  void selectFunction(const SavedFunction& function);
  void insertSnippet(const QString& text);
  void confirmDelete(const SavedFunction& function);
  void confirmRestoreDefaults();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuild();
  void rebuildHeaderButtons();
  void rebuildChips();
  void rebuildBody();
  void rebuildCards(const QList<SavedFunction>& list);
  QWidget* buildTesterPane();
  void refreshTester();
  void showWriteFailure(const QString& error);

  StudioServices m_services;
  InsertCallback m_onInsert;
  // A copy, not a reference into the store; rebuild() refreshes it by id.
  std::optional<SavedFunction> m_selected;
  // 0 shows the cards and 1 the tester. The value survives a change to the wide layout and back.
  int m_narrowTab = 0;
  bool m_narrow = false;
  bool m_headerNarrow = false;
  bool m_built = false;

  QHBoxLayout* m_headerButtons = nullptr;
  QPointer<AppButton> m_newButton;
  QPointer<AppButton> m_packButton;
  QLineEdit* m_search = nullptr;
  QWidget* m_chipsHost = nullptr;
  QHBoxLayout* m_chipsRow = nullptr;
  QVBoxLayout* m_bodyColumn = nullptr;
  QPointer<QWidget> m_bodyContent;
  QPointer<QWidget> m_cardsHost;
  // Null while the narrow layout shows the tester, which tells rebuildCards() that there is
  // nothing to fill.
  QPointer<QVBoxLayout> m_cardsColumn;
  QPointer<QWidget> m_emptyState;
  QPointer<AppButton> m_clearFilters;
  // Plain pointers, so the list must be emptied whenever the cards are retired.
  QList<FunctionCard*> m_cards;
  QPointer<LiveFunctionTester> m_tester;
  QList<QPointer<QPushButton>> m_tabs;
  EllipsisLabel* m_footer = nullptr;
  AppButton* m_restoreButton = nullptr;
};

}  // namespace kiv
