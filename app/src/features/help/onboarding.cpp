/*
 * Decides whether the welcome tour is due and shows it. The decision rests on a small JSON marker
 * in the data folder: shouldShowTour reads it, markTourSeen writes it, and a damaged one leaves a
 * notice that takePendingNotice hands out once. The dialog walks through a fixed list of steps
 * inside a ModalBarrier, and every change of step goes through setStep to rebuildStep, which
 * replaces the body and the footer. Buttons and keys that end the tour go through closeThen, which
 * stores what to do next; the barrier's closed signal then writes the marker and runs it.
 */
#include "kiv/app/features/help/onboarding.h"

#include <sys/stat.h>
#include <cerrno>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <utility>

#include "kiv/app/core/services/app_log.h"
#include "kiv/app/core/services/app_paths.h"
#include "kiv/app/core/services/file_set_aside.h"
#include "kiv/app/core/services/json_file.h"
#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_blend.h"
#include "kiv/app/core/theme/css_color.h"
#include "kiv/app/core/theme/scroll_bar_style.h"
#include "kiv/app/core/util/local_timestamp.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/core/widgets/text_button.h"
#include "kiv/app/core/widgets/text_label.h"
#include "kiv/app/features/help/guide_content.h"
#include "kiv/app/features/help/help_colors.h"
#include "kiv/app/features/help/live_example_card.h"

namespace kiv {
namespace {

constexpr int kTourSegmentFadeMs = 200;
constexpr int kTourBodyFadeMs = 180;

// A pill of the progress row; a click makes its step current. Its colour moves to the new one over
// 200 ms while the tour is on screen.
class TourSegment final : public QWidget {
 public:
  // The widget is 12 pixels high although the painted pill takes only 4, which gives the pointer a
  // larger target.
  TourSegment(std::function<void()> onClick, QWidget* parent)
      : QWidget(parent), m_onClick(std::move(onClick)) {
    setObjectName(QStringLiteral("tour_segment"));
    setFixedHeight(12);
    setCursor(Qt::PointingHandCursor);
    m_fade.setDuration(kTourSegmentFadeMs);
    // The animation only moves m_colour, and painting reads nothing else, so a fade stopped midway
    // leaves the colour last shown.
    QObject::connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      m_colour = value.value<QColor>();
      update();
    });
  }
  void setReached(bool reached) {
    const AppTokens tokens = AppTokens::current();
    const QColor target = reached ? tokens.syntaxResult() : tokens.hairlineBorder();
    const bool changed = reached != m_reached;
    m_reached = reached;
    // Stopped before m_colour is used as a start, so that a pill turned back in mid-fade goes on
    // from the colour it has now and does not jump.
    m_fade.stop();
    // The first call comes while the dialog is being built, with no colour set and nothing on
    // screen, so it takes the target at once. So does a call that repeats the present state, which
    // also ends a fade still under way at its final colour.
    if (changed && isVisible() && m_colour.isValid()) {
      m_fade.setStartValue(m_colour);
      m_fade.setEndValue(target);
      m_fade.start();
    } else {
      m_colour = target;
      update();
    }
  }
  bool reached() const { return m_reached; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const AppTokens tokens = AppTokens::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // Until setReached has run once there is no colour, and the pill is drawn as not reached.
    painter.setBrush(m_colour.isValid() ? m_colour : tokens.hairlineBorder());
    // Centred in the height: (12 - 4) / 2 puts its top at 4.
    const QRectF pill(0, (height() - 4) / 2.0, width(), 4);
    painter.drawRoundedRect(pill, 2, 2);
  }
  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && m_onClick) m_onClick();
  }

 private:
  std::function<void()> m_onClick;
  bool m_reached = false;
  QColor m_colour;
  QVariantAnimation m_fade;
};

// Lays a picture of the step body that is leaving over the new one and fades it out, so the old
// body fades into the new one.
void fadeOutOldBody(QScrollArea* scroll) {
  QWidget* viewport = scroll->viewport();
  // There is nothing to fade on the first build, when the area has no body yet, or while the
  // dialog is hidden.
  if (!scroll->isVisible() || !scroll->widget() || viewport->size().isEmpty()) return;
  // A child of the scroll area and not of its viewport, so replacing the body does not touch it,
  // and a later grab of the viewport does not contain a picture that is still fading.
  auto* picture = new QLabel(scroll);
  picture->setObjectName(QStringLiteral("tour_step_fade"));
  // The new body lies under the picture and must take clicks from the start.
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);
  picture->setPixmap(viewport->grab());
  picture->setGeometry(viewport->geometry());
  auto* opacity = new QGraphicsOpacityEffect(picture);
  picture->setGraphicsEffect(opacity);
  auto* fade = new QVariantAnimation(picture);
  fade->setDuration(kTourBodyFadeMs);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  QObject::connect(fade, &QVariantAnimation::valueChanged, opacity,
                   [opacity](const QVariant& value) { opacity->setOpacity(value.toDouble()); });
  // The opacity effect and the animation belong to the picture and go with it. Quick changes of
  // step may stack several pictures, each of which removes itself.
  QObject::connect(fade, &QVariantAnimation::finished, picture, &QObject::deleteLater);
  picture->show();
  picture->raise();
  fade->start();
}

}  // namespace

namespace {

// What the user is still to be told about a damaged marker.
std::optional<QString>& onboardingNotice() {
  // One value for the whole program: takeInDamagedMarker fills it and takePendingNotice empties
  // it.
  static std::optional<QString> notice;
  return notice;
}

// A damaged marker that could not be moved aside: it is never written over.
std::optional<QString>& onboardingMarkerKept() {
  // Filled only by takeInDamagedMarker and never cleared while the program runs; markTourSeen
  // compares its own path with it before writing.
  static std::optional<QString> path;
  return path;
}

// A marker that cannot be read is moved out of the way (or, when that fails, left alone and not
// written), and the user is told.
void takeInDamagedMarker(const QString& path) {
  qCWarning(appLog).noquote() << "OnboardingService: onboarding.json cannot be used:" << path;
  // Once the file has been moved, its old name is free and markTourSeen can write a new marker
  // there. The notice gives only the new file name, not the folder.
  if (const std::optional<QString> aside = setFileAside(path, QDateTime::currentDateTime())) {
    onboardingNotice() = translatedKitText("Your welcome tour file could not be read. It was moved to %1")
                             .arg(QFileInfo(*aside).fileName());
    return;
  }
  // shouldShowTour may be asked again while the file is still in place. Without this, a notice the
  // user has already been given would come back each time.
  if (onboardingMarkerKept() == path) return;  // told already
  onboardingMarkerKept() = path;
  onboardingNotice() = translatedKitText("Your welcome tour file cannot be read, so it is not written over");
}

// "23 pages · F1 anytime", counting the pages the guide shows; the key alone when the guide
// cannot be read.
QString guideCardNote() {
  // The guide is loaded each time the tour's last step is built, since the text is made together
  // with the choice cards.
  const Expected<GuideContent, QString> guide = GuideContent::load();
  const QString keys = QStringLiteral("F1 anytime");
  if (!guide) return keys;
  return QStringLiteral("%1 pages · ").arg(guide.value().ordered().size()) + keys;
}

}  // namespace

// The answers come in order of how much can be known: no data folder or a closed one means no
// tour, a missing marker means a first start, and a damaged one shows the tour and leaves a
// notice. Only then does the version count. A call can therefore move a file and is more than a
// question.
bool OnboardingService::shouldShowTour() {
  const std::optional<QString> path = AppPaths::dataFile(markerName());
  if (!path) return false;
  // A data folder that cannot be opened hides the marker with the sheets: that is no first start.
  struct stat info {};
  // lstat needs no right to read the file itself, only to pass through its folders, so EACCES
  // speaks of a folder. A marker that exists but cannot be read gets past this test and is dealt
  // with after the read.
  if (::lstat(QFile::encodeName(*path).constData(), &info) != 0 && errno == EACCES) return false;
  const JsonFileRead file = readJsonFile(*path);
  if (file.status == JsonFileRead::Status::Missing) return true;
  // Valid JSON that is not an object, such as a bare list, counts as damaged too.
  if (file.unusable() || !file.json.is_object()) {
    takeInDamagedMarker(*path);
    return true;
  }
  const auto version = file.json.find("tourVersion");
  // An object without a usable version is not treated as damage: the file stays where it is, no
  // notice is left, and markTourSeen writes over it later.
  if (version == file.json.end() || !version->is_number()) return true;
  // Read as a double so that 1 and 1.0 count alike, while 1.5 is no version and shows the tour.
  const double number = version->get<double>();
  if (number != std::trunc(number)) return true;  // not an integer
  // Raising kTourVersion brings the tour back for those who saw an earlier one. If it were 2, a
  // marker of 1 would show the tour, and one of 2 or 3 would not.
  return number < kTourVersion;
}

void OnboardingService::markTourSeen() {
  const std::optional<QString> path = AppPaths::dataFile(markerName());
  // A damaged marker that could not be moved stays as it is, and the tour is then due again at the
  // next start. The path is known only if shouldShowTour came across the file earlier in this run.
  if (!path || onboardingMarkerKept() == *path) return;
  // The marker is made from scratch, so other keys an older file may have held are not carried
  // over.
  Json marker = Json::object();
  marker["tourVersion"] = kTourVersion;
  marker["seenAt"] = jsonString(LocalTimestamp::fromDateTime(QDateTime::currentDateTime()).toIsoText());
  writeJsonFileSync(*path, marker);
}

std::optional<QString> OnboardingService::takePendingNotice() {
  // Reading and clearing are one step, so a notice is handed out once and a second call gets
  // nothing.
  return std::exchange(onboardingNotice(), std::nullopt);
}

const QList<TourStep>& WelcomeTourDialog::steps() {
  // Built on first use and kept. The fields go by position: icon, title, headline, body, tips,
  // sample and guide slug. Without a sample the step has no example card, and without a slug no
  // "Learn more" button. The last entry is treated by its position as the closing step with the
  // choice cards, so new steps belong before it. Samples are run when their step is shown, one
  // calculation per line.
  static const QList<TourStep> tour{
      {QStringLiteral("☺"),
       QStringLiteral("Welcome"),
       QStringLiteral("Kiv is a calculator that works like a text document"),
       QStringLiteral(
           "Write one calculation per line, in plain language. The answer appears on the right as you "
           "type, and every line that depends on a number updates when you change it. No cells, no "
           "equals button."),
       {QStringLiteral("This short tour shows everything Kiv can do (about 2 minutes)."),
        QStringLiteral("Use ← / → or the buttons below. Esc skips the tour.")},
       QStringLiteral("# Weekend trip\nfuel = 40 * 1.85\nhotel = 2 * 89\nfood = 3 * 35\nfuel + hotel + food"),
       std::nullopt},
      {QStringLiteral("✎"),
       QStringLiteral("Step 1 · Write"),
       QStringLiteral("Name values and reuse them"),
       QStringLiteral(
           "Give any value a name with =, then use the name on later lines. Lines starting with # are "
           "headings, and text after // is a note the calculator ignores."),
       {QStringLiteral("prev (or ans) is the result of the line above."),
        QStringLiteral("sum, total, average and median add up the block above them."),
        QStringLiteral("Alt + drag a number left or right to scrub its value.")},
       QStringLiteral("# Income\nhourly_rate = 85 // agreed in March\nhours = 36\nweekly = hourly_rate * "
                      "hours\nprev * 52"),
       QStringLiteral("numbers-operators-variables")},
      {QStringLiteral("⇄"),
       QStringLiteral("Step 2 · Units, money, percent"),
       QStringLiteral("Convert anything with “in”"),
       QStringLiteral("Units, currencies and percentages work the way you say them. Exchange rates refresh "
                      "automatically when you are online."),
       {QStringLiteral("Discounts and markups: 20% off 80, 15% on 200."),
        QStringLiteral("Dates: today + 3 weeks, 9:00 AM EST in London.")},
       QStringLiteral("5 km in miles\n85 F in C\n90 min in hours\n20% of 150\n20% off 80\ntoday + 14 days"),
       QStringLiteral("unit-conversions")},
      {QStringLiteral("⇥"),
       QStringLiteral("Step 3 · Type faster"),
       QStringLiteral("Autocomplete and smart brackets"),
       QStringLiteral(
           "As you type a name, Kiv suggests functions, your variables, units and keywords. Brackets and "
           "quotes close themselves."),
       {QStringLiteral("Tab inserts the highlighted suggestion; after ↑ ↓ choose one, Enter inserts it too; "
                       "Esc hides the list."),
        QStringLiteral("Typing ( after a function name inserts the parentheses for you."),
        QStringLiteral("Ctrl+Z undoes the last word or edit, Ctrl+Y redoes it.")},
       QStringLiteral("sqrt(144)\nround(2 / 3, 3)\ngcd(54, 24)"),
       QStringLiteral("keyboard-shortcuts")},
      {QStringLiteral("ƒ"),
       QStringLiteral("Step 4 · Functions"),
       QStringLiteral("Define your own formulas"),
       QStringLiteral(
           "Write f(x) = … on any line to create a function for this sheet. Function Studio (the fx "
           "button, Ctrl+F) saves formulas to your library so they work in every sheet."),
       {QStringLiteral("Over 100 built-in functions: trig, logs, matrices, algebra, bits."),
        QStringLiteral("Ctrl+Shift+F opens the quick function palette.")},
       QStringLiteral("area(r) = pi * r^2\narea(3)\nvat(x) = x * 20%\nvat(250)"),
       QStringLiteral("functions-and-function-studio")},
      {QStringLiteral("∿"),
       QStringLiteral("Step 5 · See it"),
       QStringLiteral("Plots, sliders and toggles"),
       QStringLiteral(
           "Put plot in front of an expression to draw it; click the chart to open it large. Sliders, "
           "steppers and toggles turn a sheet into a small interactive tool."),
       {QStringLiteral("plot3d draws surfaces you can rotate."),
        QStringLiteral("Moving a slider rewrites its line, so the value is saved with the sheet.")},
       QStringLiteral("plot x^2 from -5 to 5\nvolume = slider(0, 100, 25, 5)\nvolume * 2"),
       QStringLiteral("plots-2d")},
      {QStringLiteral("▤"),
       QStringLiteral("Step 6 · Organise"),
       QStringLiteral("Tabs, split view and saving"),
       QStringLiteral(
           "Sheets save automatically. Use tabs for different topics and split view to work on two at "
           "once."),
       {QStringLiteral("Ctrl+T new sheet · Ctrl+W close · Ctrl+Shift+T reopen closed sheet."),
        QStringLiteral("Ctrl+\\ split view · Ctrl+S save to a .kiv file · Ctrl+O open."),
        QStringLiteral("Ctrl+, settings: precision, themes, languages and your own shortcuts.")},
       std::nullopt,
       QStringLiteral("tabs-and-split-view")},
      {QStringLiteral("★"),
       QStringLiteral("You are ready"),
       QStringLiteral("Help is always one key away"),
       QStringLiteral(
           "Press F1 or the ? button for the full guide, with live examples you can open as a sheet. "
           "Start with the Quick Start sheet: it walks through every feature with examples you can edit."),
       {},
       std::nullopt,
       std::nullopt},
  };
  return tour;
}

QPointer<WelcomeTourDialog> WelcomeTourDialog::show(QWidget* context, Options options) {
  auto* dialog = new WelcomeTourDialog(std::move(options));
  ModalBarrierOptions barrier;
  barrier.maxPanelSize = QSize(680, 640);
  // Closing marks the tour as seen, so a stray click beside the panel must not do it.
  barrier.closeOnOutsideClick = false;
  barrier.dimAlpha = 153;  // black at 60 %
  dialog->m_barrier = ModalBarrier::show(context, dialog, barrier);
  if (!dialog->m_barrier) return nullptr;
  QPointer<WelcomeTourDialog> guard(dialog);
  // The barrier is the context, not the dialog, so the handler still runs if the dialog is gone by
  // then. For the same reason onClosed is copied into it, and the follow-up is read through the
  // guard.
  connect(dialog->m_barrier, &ModalBarrier::closed, dialog->m_barrier,
          [guard, onClosed = dialog->m_options.onClosed] {
            const std::function<void()> next = guard ? guard->m_followUp : std::function<void()>();
            // Every way of closing comes through here, so skipping counts as having seen the tour.
            // The marker is written before the callbacks, so whatever they open finds the tour
            // already recorded.
            OnboardingService::markTourSeen();
            // The chosen action comes first and the general onClosed after it; either may be
            // empty.
            if (next) next();
            if (onClosed) onClosed();
          });
  // The tour's keys are handled by the dialog itself, so it needs the focus from the start.
  dialog->setFocus();
  return dialog;
}

// The options must be stored before build, which already makes the first step's example card with
// the evaluate function from them.
WelcomeTourDialog::WelcomeTourDialog(Options options) : m_options(std::move(options)) {
  setObjectName(QStringLiteral("welcome_tour"));
  setFocusPolicy(Qt::StrongFocus);
  build();
}

QSize WelcomeTourDialog::sizeHint() const {
  // As high as the progress row, the whole step body and the footer need, at most 640.
  const int body = stepBody() ? stepBody()->sizeHint().height() : 0;
  const int footer = m_footer ? m_footer->sizeHint().height() : 0;
  // The 1 is the rule above the footer and the 2 the margins at top and bottom. A body of 400 with
  // a footer of 50 gives 485; a body of 700 is held at 640 and scrolls.
  return QSize(680, std::min(640, 32 + body + 1 + footer + 2));
}

QWidget* WelcomeTourDialog::progressSegment(int index) const {
  // An index outside the list gives null.
  return m_segments.value(index);
}

QWidget* WelcomeTourDialog::stepBody() const {
  // Null until build has made the scroll area and the first step has been put in it, which is why
  // sizeHint checks it.
  return m_bodyScroll ? m_bodyScroll->widget() : nullptr;
}

// Makes the parts that stay for the whole tour: the pills, the skip button, the scroll area and an
// empty footer. rebuildStep comes last because it fills all of these.
void WelcomeTourDialog::build() {
  const AppTokens tokens = AppTokens::current();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(1, 1, 1, 1);
  column->setSpacing(0);

  auto* progress = new QHBoxLayout();
  progress->setContentsMargins(24, 18, 16, 0);
  progress->setSpacing(4);
  for (int i = 0; i < stepCount(); ++i) {
    // Each pill keeps its own index, so a click jumps straight to that step, forward or back.
    auto* segment = new TourSegment([this, i] { setStep(i); }, this);
    m_segments << segment;
    progress->addWidget(segment, 1);
  }
  progress->addSpacing(8);
  QPushButton* skip = linkButton(QStringLiteral("Skip tour"), TextRole::muted,
                                 {.text = {.size = 12}, .takesFocus = false}, this);
  skip->setObjectName(QStringLiteral("tour_skip"));
  connect(skip, &QPushButton::clicked, this, [this] { closeThen(); });
  progress->addWidget(skip);
  column->addLayout(progress);

  m_bodyScroll = new QScrollArea(this);
  m_bodyScroll->setWidgetResizable(true);
  m_bodyScroll->setFrameShape(QFrame::NoFrame);
  m_bodyScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_bodyScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }") +
                              thinScrollBarStyleSheet(tokens));
  // A focused scroll area would use arrow keys for scrolling, and they would no longer change the
  // step.
  m_bodyScroll->setFocusPolicy(Qt::NoFocus);
  column->addWidget(m_bodyScroll, 1);

  auto* rule = new QFrame(this);
  rule->setFixedHeight(1);
  rule->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(tokens.hairlineBorder())));
  column->addWidget(rule);
  m_footer = new QWidget(this);
  column->addWidget(m_footer);
  rebuildStep();
}

// Builds everything that depends on m_step. The new body is finished first and swapped in as a
// whole, then the footer is emptied and filled again.
void WelcomeTourDialog::rebuildStep() {
  const AppTokens tokens = AppTokens::current();
  const TourStep& step = steps().at(m_step);
  // Pills up to and including the current one are lit: at m_step 2 these are 0, 1 and 2. The cast
  // holds because build puts nothing but TourSegment objects in the list.
  for (int i = 0; i < m_segments.size(); ++i)
    static_cast<TourSegment*>(m_segments.at(i))->setReached(i <= m_step);

  // Has no owner until setWidget takes it further down, so nothing in between may return early.
  auto* body = new QWidget();
  body->setObjectName(QStringLiteral("tour_step_body"));
  // Made without a parent, the body would take the application's palette: it paints the dialog's colour.
  body->setAttribute(Qt::WA_StyledBackground);
  body->setStyleSheet(
      QStringLiteral("#tour_step_body { background: %1; }").arg(cssColor(tokens.bgSecondary())));
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(28, 20, 28, 20);
  column->setSpacing(0);
  auto* head = new QHBoxLayout();
  head->setSpacing(12);
  QLabel* icon = textLabel(step.icon, TextRole::accent, {.size = 22, .wrap = true}, body);
  icon->setObjectName(QStringLiteral("tour_icon"));
  icon->setFixedSize(40, 40);
  icon->setAlignment(Qt::AlignCenter);
  icon->setStyleSheet(
      QStringLiteral("color: %1; background: %2; border-radius: 12px;")
          .arg(cssColor(tokens.syntaxResult()), cssColor(withAlpha(tokens.syntaxResult(), 31))));
  head->addWidget(icon);
  QLabel* title = textLabel(step.title.toUpper(), TextRole::accent,
                            {.size = 11, .weight = 700, .wrap = true, .letterSpacing = 0.9}, body);
  title->setObjectName(QStringLiteral("tour_title"));
  head->addWidget(title, 1);
  column->addLayout(head);
  column->addSpacing(14);
  QLabel* headline =
      textLabel(step.headline, TextRole::primary, {.size = 22, .weight = 700, .wrap = true}, body);
  headline->setObjectName(QStringLiteral("tour_headline"));
  column->addWidget(headline);
  column->addSpacing(10);
  QLabel* text = textLabel(step.body, TextRole::secondary, {.size = 14, .wrap = true}, body);
  text->setObjectName(QStringLiteral("tour_body"));
  column->addWidget(text);
  column->addSpacing(16);
  if (step.sample) {
    auto* card = new LiveExampleCard(
        *step.sample,
        [this](const QString& code) {
          // The callback is copied out of the options because it runs only after the barrier has
          // closed, when the dialog may no longer exist. The follow-up must capture copies and
          // never this.
          std::function<void(const QString&)> open = m_options.onOpenExample;
          closeThen([open, code] {
            if (open) open(code);
          });
        },
        m_options.evaluate, body);
    column->addWidget(card);
    column->addSpacing(16);
  }
  for (const QString& tip : step.tips) {
    auto* row = new QHBoxLayout();
    row->setSpacing(8);
    QLabel* check =
        textLabel(QStringLiteral("✓"), TextRole::accent, {.size = 15, .weight = 700, .wrap = true}, body);
    check->setAlignment(Qt::AlignTop);
    row->addWidget(check, 0, Qt::AlignTop);
    QLabel* tipLabel = textLabel(tip, TextRole::secondary, {.size = 13, .wrap = true}, body);
    tipLabel->setObjectName(QStringLiteral("tour_tip"));
    row->addWidget(tipLabel, 1);
    column->addLayout(row);
    column->addSpacing(6);
  }
  // The old cards are children of the body about to be deleted, so their pointers must not stay in
  // the list. On steps other than the last it remains empty.
  m_choices.clear();
  if (m_step == stepCount() - 1) {
    auto* cards = new QHBoxLayout();
    cards->setSpacing(8);
    struct Choice {
      QString icon, title, subtitle;
      bool primary;
      std::function<void()> action;
    };
    const QList<Choice> choices{
        {QStringLiteral("★"), QStringLiteral("Open the Quick Start sheet"),
         QStringLiteral("A guided sheet you can edit"), true,
         [this] { closeThen(m_options.onOpenQuickStart); }},
        {QStringLiteral("?"), QStringLiteral("Read the guide"), guideCardNote(), false,
         [this] {
           // Copied for the same reason as the example callback above. With no slug given, the
           // guide is asked for without a particular page.
           auto open = m_options.onOpenGuide;
           closeThen([open] {
             if (open) open(std::nullopt);
           });
         }},
        {QStringLiteral("✎"), QStringLiteral("Start calculating"),
         QStringLiteral("Go straight to the editor"), false, [this] { closeThen(); }},
    };
    for (const Choice& choice : choices) {
      auto* card = new QPushButton(body);
      card->setObjectName(QStringLiteral("tour_choice"));
      // The button has no text of its own, as its words are in child labels, so the title is kept
      // on it as a property.
      card->setProperty("title", choice.title);
      // Three cards and two gaps take 3 * 196 + 2 * 8 = 604 pixels, and the body has 680 - 2 - 56
      // = 622 between its margins.
      card->setFixedWidth(196);
      card->setFocusPolicy(Qt::NoFocus);
      card->setCursor(Qt::PointingHandCursor);
      card->setStyleSheet(
          choice.primary
              ? QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(withAlpha(kHelpIndigo, 36)), cssColor(kHelpIndigo))
              : QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: 12px; }")
                    .arg(cssColor(tokens.bgPrimary()), cssColor(tokens.hairlineBorder())));
      auto* inner = new QVBoxLayout(card);
      inner->setContentsMargins(14, 12, 14, 12);
      inner->setSpacing(4);
      QLabel* cardIcon = textLabel(choice.icon, choice.primary ? TextRole::indigo : TextRole::secondary,
                                   {.size = 20, .wrap = true}, card);
      QLabel* cardTitle =
          textLabel(choice.title, TextRole::primary, {.size = 13, .weight = 600, .wrap = true}, card);
      QLabel* cardSubtitle = textLabel(choice.subtitle, TextRole::muted, {.size = 12, .wrap = true}, card);
      for (QLabel* label : {cardIcon, cardTitle, cardSubtitle}) {
        // Lets the mouse through, so that pointing at or clicking the words reaches the button
        // beneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(label);
      }
      // A push button works out its size from its own text and icon and not from a layout inside
      // it, so without this the card would be too low for its labels.
      card->setMinimumHeight(inner->sizeHint().height());
      connect(card, &QPushButton::clicked, this, choice.action);
      m_choices << card;
      cards->addWidget(card);
    }
    cards->addStretch(1);
    column->addLayout(cards);
  }
  column->addStretch(1);
  // Must come before setWidget, which deletes the old body that the picture is taken of.
  fadeOutOldBody(m_bodyScroll);
  // The old body is deleted at once, so a control inside it must not change the step from its own
  // click handler. The ones made above only call closeThen; pills, Back and Next lie outside the
  // body.
  m_bodyScroll->setWidget(body);

  // The footer, built anew for the step.
  delete m_footer->layout();
  // Deleted later and not now, because the Back or Next button whose click led here is among these
  // children and is still sending its signal.
  for (QWidget* child : m_footer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) child->deleteLater();
  // Not every step makes all three buttons again, and a pointer left over would lead to a deleted
  // one.
  m_back = m_next = m_guide = nullptr;
  auto* row = new QHBoxLayout(m_footer);
  row->setContentsMargins(16, 10, 16, 12);
  row->setSpacing(8);
  if (step.guideSlug) {
    m_guide = linkButton(QStringLiteral("Learn more in the guide"), TextRole::secondary,
                         {.text = {.size = 12.5}, .takesFocus = false}, m_footer);
    m_guide->setObjectName(QStringLiteral("tour_learn_more"));
    const QString slug = *step.guideSlug;
    connect(m_guide, &QPushButton::clicked, this, [this, slug] {
      auto open = m_options.onOpenGuide;
      closeThen([open, slug] {
        if (open) open(slug);
      });
    });
    row->addWidget(m_guide);
  }
  row->addStretch(1);
  // Counted from 1 for the reader, so m_step 2 shows as 3.
  m_position = textLabel(QStringLiteral("%1 / %2").arg(m_step + 1).arg(stepCount()), TextRole::muted,
                         {.size = 12, .wrap = true}, m_footer);
  m_position->setObjectName(QStringLiteral("tour_position"));
  // Takes back the wrapping asked for in the style, so that the short counter stays on one line.
  m_position->setWordWrap(false);
  row->addWidget(m_position);
  // The first step has no Back and the last no Next, where the choice cards take over.
  if (m_step > 0) {
    m_back = linkButton(QStringLiteral("Back"), TextRole::secondary,
                        {.text = {.size = 13}, .takesFocus = false}, m_footer);
    m_back->setObjectName(QStringLiteral("tour_back"));
    connect(m_back, &QPushButton::clicked, this, [this] { go(-1); });
    row->addWidget(m_back);
  }
  if (m_step < stepCount() - 1) {
    m_next = pushTextButton(m_step == 0 ? QStringLiteral("Show me") : QStringLiteral("Next"),
                            ButtonRole::primary, {.objectName = QStringLiteral("tour_next")}, m_footer);
    // A click would otherwise move the focus to a button that the next step deletes, and the arrow
    // keys would stop reaching the dialog.
    m_next->setFocusPolicy(Qt::NoFocus);
    connect(m_next, &QPushButton::clicked, this, [this] { go(+1); });
    row->addWidget(m_next);
  }
  // The size hint follows the body and footer just replaced, so whatever lays out the dialog has
  // to ask for it again.
  updateGeometry();
}

void WelcomeTourDialog::go(int delta) {
  // Past either end the step stays the same and setStep does nothing, so Right on the last step
  // neither closes the tour nor wraps round.
  setStep(std::clamp(m_step + delta, 0, stepCount() - 1));
}

void WelcomeTourDialog::setStep(int step) {
  // Limited before the comparison, so a number too large on the last step counts as no change and
  // starts no rebuild or fade.
  step = std::clamp(step, 0, stepCount() - 1);
  if (step == m_step) return;
  m_step = step;
  rebuildStep();
}

void WelcomeTourDialog::closeThen(std::function<void()> followUp) {
  // Once closing has begun, further calls are ignored, so a second click or key cannot replace the
  // action already chosen.
  if (!m_barrier || m_barrier->isClosing()) return;
  // Stored before close, because the closed handler reads it from the dialog. An empty one simply
  // ends the tour.
  m_followUp = std::move(followUp);
  m_barrier->close();
}

// The buttons take no focus, so these keys work the same after a click on any of them. The arrows
// follow the order of the steps, whatever the layout direction.
void WelcomeTourDialog::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Right: go(+1); break;
    case Qt::Key_Left: go(-1); break;
    case Qt::Key_Escape: closeThen(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (m_step == stepCount() - 1) {
        // Enter on the last step does the same as the highlighted card.
        closeThen(m_options.onOpenQuickStart);
      } else {
        go(+1);
      }
      break;
    // Returns without the accept below, leaving it to the base class whether the key counts as
    // handled.
    default: DialogSurface::keyPressEvent(event); return;
  }
  event->accept();
}

}  // namespace kiv

#include "moc_onboarding.cpp"
