#pragma once

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/model/result_lines_change.h"

namespace kiv {

class EditorTextController;
class WorkspacePane;

// Keeps one pane in step with its text controller: the pane shows the controller's document,
// caret and selection travel both ways, the scroll position is reported and requested scrolls
// are made, and each new evaluation result reaches the results column (the text controller
// colours the text itself).
class PaneBinding : public QObject {
  Q_OBJECT

 public:
  PaneBinding(WorkspacePane& pane, EditorTextController& controller, QObject* parent = nullptr);
  ~PaneBinding() override;

  // The lines of the pane's last evaluation (none before the first); `change`: how they stand to
  // the lines shown before, when the result is the one shown, brought up to date in place.
  void showResult(const std::shared_ptr<const DocumentEvaluationResultDto>& result,
                  const ResultLinesChange& change = {});

 protected:
  // Before the editor draws, the highlighter colours the lines it is about to show.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void reportSelection();
  void followController();
  void tellLinesInView();

  QPointer<WorkspacePane> m_pane;
  QPointer<EditorTextController> m_controller;
};

}  // namespace kiv
