#pragma once

#include <QFrame>
#include <QStringList>
#include <functional>
#include <optional>

#include "kiv/app/core/functions/studio_services.h"

class QGridLayout;
class QLabel;
class QPushButton;

namespace kiv {

// A few lines of calculator input shown with the engine's result beside each line, evaluated once
// when the card is made, with "Copy" and "Try it in a new sheet".
class LiveExampleCard : public QFrame {
  Q_OBJECT

 public:
  // evaluate none: the engine library's scoped evaluation.
  LiveExampleCard(QString code, std::function<void(const QString&)> onOpenExample,
                  ScopedEvaluation evaluate = {}, QWidget* parent = nullptr);

  // "guide-example-" and the decimal digits of a non-negative hash of the text, equal for equal
  // texts while the program runs.
  static QString scopeKey(const QString& code);

  const QString& code() const { return m_code; }
  // One text per line of the engine's answer ("" where no result shows); none when it failed.
  const std::optional<QStringList>& lineResults() const { return m_results; }
  QPushButton* copyButton() const { return m_copy; }
  QPushButton* openButton() const { return m_open; }

 private:
  void evaluate(const ScopedEvaluation& evaluate);
  void build();

  QString m_code;
  std::function<void(const QString&)> m_onOpenExample;
  std::optional<QStringList> m_results;
  QPushButton* m_copy = nullptr;
  QPushButton* m_open = nullptr;
};

}  // namespace kiv
