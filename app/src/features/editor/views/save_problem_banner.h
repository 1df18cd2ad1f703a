#pragma once

#include <QFrame>
#include <functional>
#include <optional>

class QLabel;

namespace kiv {

class AppButton;

// A strip under the title bar while the sheets cannot be saved: why, and a button that saves
// them to a file the user picks. Hidden while there is no problem.
class SaveProblemBanner : public QFrame {
  Q_OBJECT

 public:
  SaveProblemBanner(std::function<void()> onSaveElsewhere, QWidget* parent = nullptr);

  // Shows the problem, or hides the strip when there is none.
  void setProblem(const std::optional<QString>& problem);
  QString text() const;
  AppButton* saveElsewhereButton() const { return m_button; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* m_label = nullptr;
  AppButton* m_button = nullptr;
};

}  // namespace kiv
