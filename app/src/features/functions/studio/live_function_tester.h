#pragma once

#include <QFrame>
#include <QMap>
#include <QPointer>
#include <optional>

#include "kiv/app/core/functions/saved_function.h"
#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/widgets/app_button.h"
#include "kiv/app/core/widgets/metric_badge.h"
#include "kiv/app/features/functions/studio/tester_logic.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace kiv {

class FlowLayout;

// Evaluates a test call of one saved function against the whole library while the user types,
// and shows the result or the error with the engine's evaluation time. With parameters it offers
// one field per parameter (parameter mode) kept in step with the call; "Code" switches to typing
// the call alone.
class LiveFunctionTester : public QFrame {
  Q_OBJECT

 public:
  static constexpr int kParamFieldWidth = 140;

  explicit LiveFunctionTester(StudioServices services, QWidget* parent = nullptr);

  // The owner hands its inputs in anew on each of its rebuilds: a new name or parameter list sets
  // the fields up again; an evaluation follows in every case.
  void setInputs(const std::optional<SavedFunction>& target, InsertCallback onInsert);
  void evaluateLive();

  const std::optional<SavedFunction>& target() const { return m_target; }
  QLineEdit* callField() const { return m_call; }
  QList<QLineEdit*> paramFields() const;
  bool usesParamFields() const { return m_useParamFields; }
  const TesterOutcome& outcome() const { return m_outcome; }
  // The text after "=  ": the error, else the result, else "—".
  QString shownText() const;
  MetricBadge* latencyBadge() const { return m_latency; }
  AppButton* modeButton() const { return m_modeButton; }
  AppButton* insertButton() const { return m_insertButton; }
  AppButton* copyButton() const { return m_copyButton; }
  AppButton* rerunButton() const { return m_rerunButton; }
  QLabel* definitionStrip() const { return m_definition; }

 private:
  void syncWithTarget();
  void reconstructCallFromParams();
  void populateParamsFromCall();
  void toggleMode();
  void clearParamFields();
  void refreshView();
  void refreshHeader();
  void refreshResult();
  void refreshDefinition();
  // The result's actions sit beside the result while the row has room for both, else under it.
  void placeResultActions();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct CallState {
    QString text;
    int caret = 0;
    int selectionStart = -1;
    int selectionLength = 0;
    bool operator==(const CallState&) const = default;
  };

  StudioServices m_services;
  CallState m_lastCall;
  std::optional<SavedFunction> m_target;
  InsertCallback m_onInsert;
  bool m_useParamFields = false;
  TesterOutcome m_outcome;
  QList<QPair<QString, QLineEdit*>> m_params;  // in parameter order; a repeated name keeps its last field

  QHBoxLayout* m_header = nullptr;
  QPointer<AppButton> m_modeButton;
  QLabel* m_definition = nullptr;
  QWidget* m_paramBox = nullptr;
  FlowLayout* m_paramFlow = nullptr;
  QLineEdit* m_call = nullptr;
  AppButton* m_rerunButton = nullptr;
  QFrame* m_resultFrame = nullptr;
  QGridLayout* m_resultGrid = nullptr;
  QLabel* m_equals = nullptr;
  QLabel* m_resultText = nullptr;
  QLabel* m_detail = nullptr;
  QWidget* m_resultActionsBox = nullptr;
  FlowLayout* m_resultActions = nullptr;
  bool m_actionsBeside = true;
  QPointer<MetricBadge> m_latency;
  QPointer<AppButton> m_copyButton;
  QPointer<AppButton> m_insertButton;
};

}  // namespace kiv
