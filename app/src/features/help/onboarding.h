#pragma once

#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

#include "kiv/app/core/functions/studio_services.h"
#include "kiv/app/core/widgets/modal_barrier.h"

class QLabel;
class QPushButton;
class QScrollArea;

namespace kiv {

// Whether the welcome tour is due, and the marker onboarding.json that says it was seen.
class OnboardingService {
 public:
  static constexpr int kTourVersion = 1;
  static QString markerName() { return QStringLiteral("onboarding.json"); }

  // True without a marker, or with one that is damaged or names a version below the current one;
  // false when there is no data folder. A marker that cannot be read or is not a JSON object is
  // set aside like any damaged data file, and the user is told (takePendingNotice).
  static bool shouldShowTour();
  // Writes {"tourVersion":1,"seenAt":…} atomically; failures are swallowed. A damaged marker that
  // could not be set aside is never written over.
  static void markTourSeen();
  // What the user is to be told about a damaged marker, once.
  static std::optional<QString> takePendingNotice();
};

// One step of the tour.
struct TourStep {
  QString icon;  // a glyph
  QString title;
  QString headline;
  QString body;
  QStringList tips;
  std::optional<QString> sample;
  std::optional<QString> guideSlug;
};

// The welcome tour: a progress row, the step's headline, text, live example and tips,
// and a footer with "Learn more in the guide", the position and the Back / Next buttons; the last
// step offers the Quick Start sheet, the guide or the editor.
class WelcomeTourDialog : public DialogSurface {
  Q_OBJECT

 public:
  static int stepCount() { return static_cast<int>(steps().size()); }

  struct Options {
    std::function<void(const std::optional<QString>& slug)> onOpenGuide;
    std::function<void()> onOpenQuickStart;
    std::function<void(const QString& text)> onOpenExample;
    // Evaluates the live examples; none: the engine library.
    ScopedEvaluation evaluate;
    // Called once the window has closed, after the marker was written.
    std::function<void()> onClosed;
  };

  static const QList<TourStep>& steps();
  static QPointer<WelcomeTourDialog> show(QWidget* context, Options options);

  int step() const { return m_step; }
  void go(int delta);
  void setStep(int step);
  // Closes the tour, then runs the follow-up (if any) once the marker is written.
  void closeThen(std::function<void()> followUp = {});

  // The footer and body parts of the step shown (none when the step has no such part).
  QPushButton* backButton() const { return m_back; }
  QPushButton* nextButton() const { return m_next; }
  QPushButton* guideButton() const { return m_guide; }
  QLabel* positionLabel() const { return m_position; }
  QList<QPushButton*> choiceCards() const { return m_choices; }
  QWidget* progressSegment(int index) const;
  QWidget* stepBody() const;

  QSize sizeHint() const override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  explicit WelcomeTourDialog(Options options);
  void build();
  void rebuildStep();

  Options m_options;
  QPointer<ModalBarrier> m_barrier;
  int m_step = 0;
  std::function<void()> m_followUp;
  QList<QWidget*> m_segments;
  QScrollArea* m_bodyScroll = nullptr;
  QWidget* m_footer = nullptr;
  QPushButton* m_back = nullptr;
  QPushButton* m_next = nullptr;
  QPushButton* m_guide = nullptr;
  QLabel* m_position = nullptr;
  QList<QPushButton*> m_choices;
};

}  // namespace kiv
