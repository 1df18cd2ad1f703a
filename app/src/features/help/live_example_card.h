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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void evaluate(const ScopedEvaluation& evaluate);
  void build();
  // The header's buttons beside the title when the header is wide enough for the three, else on a
  // row of their own under it, so a narrow page never cuts them.
  void placeHeaderButtons();

  QString m_code;
  std::function<void(const QString&)> m_onOpenExample;
  std::optional<QStringList> m_results;
  QPushButton* m_copy = nullptr;
  QPushButton* m_open = nullptr;
  QWidget* m_header = nullptr;
  QGridLayout* m_headerGrid = nullptr;
  QLabel* m_title = nullptr;
  // Where the header's buttons stand: beside the title, together on a row under it, or each on a
  // row of its own when even the two side by side would be cut.
  enum class HeaderButtons { besideTitle, belowTitle, stacked };
  void arrangeHeader(HeaderButtons place);
  HeaderButtons m_headerButtons = HeaderButtons::besideTitle;
};

}  // namespace kiv
