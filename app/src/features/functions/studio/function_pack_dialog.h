#pragma once

#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/widgets/ellipsis_label.h"
#include "kiv/app/core/widgets/modal_barrier.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QStackedWidget;
class QTabBar;

namespace kiv {

class AppButton;

// Exchanges the library as function packs: the export tab shows the pack of the library (or of
// one category) to copy; the import tab checks a pasted pack as it is typed and imports it under
// the chosen rule for names that exist already.
class FunctionPackDialog : public ModalBarrier {
  Q_OBJECT

 public:
  static FunctionPackDialog* show(QWidget* context, StudioServices services);
  explicit FunctionPackDialog(StudioServices services);

  QTabBar* tabs() const { return m_tabs; }
  QComboBox* categoryBox() const { return m_category; }
  QString exportJson() const { return m_exportJson; }
  EllipsisLabel* sizeLine() const { return m_sizeLine; }
  QPlainTextEdit* importField() const { return m_importField; }
  QRadioButton* ruleButton(FunctionImportConflictResolution rule) const;
  FunctionImportConflictResolution rule() const { return m_rule; }
  QLabel* statusLine() const { return m_status; }
  bool importValid() const { return m_importValid; }
  AppButton* importButton() const { return m_importButton; }
  AppButton* clearButton() const { return m_clearButton; }
  AppButton* pasteButton() const { return m_pasteButton; }
  AppButton* copyButton() const { return m_copyButton; }

  void executeImport();

 private:
  QWidget* buildExportTab();
  QWidget* buildImportTab();
  void updateExportJson();
  void validateImport();
  void refreshImportStatus();

  StudioServices m_services;
  QString m_exportCategory = QStringLiteral("All");
  QString m_exportJson;
  FunctionImportConflictResolution m_rule = FunctionImportConflictResolution::merge;
  std::optional<QString> m_importStatus;
  bool m_importValid = false;

  QTabBar* m_tabs = nullptr;
  QStackedWidget* m_pages = nullptr;
  QComboBox* m_category = nullptr;
  QPlainTextEdit* m_exportView = nullptr;
  EllipsisLabel* m_sizeLine = nullptr;
  AppButton* m_copyButton = nullptr;
  QPlainTextEdit* m_importField = nullptr;
  AppButton* m_pasteButton = nullptr;
  AppButton* m_clearButton = nullptr;
  QRadioButton* m_rules[3] = {};
  QLabel* m_status = nullptr;
  AppButton* m_importButton = nullptr;
};

}  // namespace kiv
