#pragma once

#include <QPointer>
#include <optional>

#include "kiv/app/core/functions/saved_function.h"
#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/functions/studio/function_draft.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace kiv {

class AppButton;
class LiveFunctionTester;

// Creates a saved function or edits one: checks the fields as they are typed, previews the
// definition, tests the draft live and saves it with the button or Ctrl+Enter.
class FunctionEditorDialog : public ModalBarrier {
  Q_OBJECT

 public:
  static FunctionEditorDialog* show(QWidget* context, StudioServices services,
                                    std::optional<SavedFunction> initialFunction = std::nullopt);
  FunctionEditorDialog(StudioServices services, std::optional<SavedFunction> initialFunction);
  ~FunctionEditorDialog() override;

  bool isEditing() const { return m_initial.has_value(); }
  QLineEdit* nameField() const { return m_name; }
  QLineEdit* categoryField() const { return m_category; }
  QLineEdit* parametersField() const { return m_parameters; }
  QPlainTextEdit* bodyField() const { return m_body; }
  QPlainTextEdit* descriptionField() const { return m_description; }
  AppButton* saveButton() const { return m_saveButton; }
  const FunctionFieldMessages& messages() const { return m_messages; }
  // The message shown under the name, parameters or body field (empty when none).
  QString shownMessage(int field) const;
  LiveFunctionTester* tester() const { return m_tester; }
  QLabel* preview() const { return m_preview; }
  std::optional<SavedFunction> draft() const;
  void save();

 signals:
  void saved(const SavedFunction& function);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  FunctionFields fields() const;
  void validate();
  void refresh();

  StudioServices m_services;
  std::optional<SavedFunction> m_initial;
  QString m_draftId;
  FunctionFieldMessages m_messages;
  bool m_isSaving = false;
  QLineEdit* m_name = nullptr;
  QLineEdit* m_category = nullptr;
  QLineEdit* m_parameters = nullptr;
  QPlainTextEdit* m_body = nullptr;
  QPlainTextEdit* m_description = nullptr;
  QLabel* m_messageLabels[3] = {};
  QWidget* m_previewBox = nullptr;
  QLabel* m_preview = nullptr;
  LiveFunctionTester* m_tester = nullptr;
  AppButton* m_saveButton = nullptr;
};

}  // namespace kiv
