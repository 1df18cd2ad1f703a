#include <QPushButton>
#include <QTest>
#include <memory>

#include "kiv/app/core/theme/app_tokens.h"
#include "kiv/app/core/theme/color_contrast.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/modal_barrier.h"
#include "kiv/app/features/editor/results/badges/dice_badges.h"
#include "kiv/app/features/editor/results/badges/stream_chip.h"
#include "kiv/app/features/help/onboarding.h"
#include "support/plot_records.h"
#include "support/test_data_folder.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// The welcome tour, the roll history and the stream inspector, each with the texts of its buttons.
struct OpenedDialog {
  QWidget* window = nullptr;
  QStringList buttons;
};

OpenedDialog openDialog(const QString& kind, QWidget& owner) {
  if (kind == QLatin1String("welcome tour")) {
    WelcomeTourDialog::Options options;
    options.evaluate = [](const QString&, const QString&) -> Expected<DocumentEvaluationResultDto, QString> {
      return unexpected(QStringLiteral("no engine"));
    };
    return {WelcomeTourDialog::show(&owner, std::move(options)), {QStringLiteral("Show me")}};
  }
  if (kind == QLatin1String("roll history")) {
    RollHistoryDto history;
    history.records = {{"1d6", 4, {4}}};
    history.label = "4";
    QPointer<ModalBarrier> barrier = showRollHistoryDialog(&owner, history);
    return {barrier ? barrier->panel() : nullptr, {QStringLiteral("Close")}};
  }
  StreamSummaryDto summary;
  summary.length = 500;
  auto slice = [](const QString&, int, uint64_t, uint64_t) -> EngineResult<std::vector<std::string>> {
    return std::vector<std::string>{"7"};
  };
  return {
      StreamInspectorDialog::show(&owner, 0, QStringLiteral("s"), summary, slice),
      {QStringLiteral("Copy All"), QStringLiteral("Export CSV"), QStringLiteral("‹"), QStringLiteral("›")}};
}

// Each named button is there and, unless it is disabled (a pager at its first page), draws its text on
// its own fill with a contrast of 3 at the least.
void expectButtonsRead(const OpenedDialog& dialog) {
  for (const QString& text : dialog.buttons) {
    QPushButton* found = nullptr;
    for (QPushButton* button : dialog.window->findChildren<QPushButton*>()) {
      if (button->text() == text) found = button;
    }
    QVERIFY2(found, qPrintable(text));
    if (!found->isEnabled()) continue;
    found->ensurePolished();
    const QColor ink = found->palette().color(QPalette::ButtonText);
    const QColor fill = found->palette().color(QPalette::Button);
    QCOMPARE(fill.alpha(), 255);
    QVERIFY2(contrastRatio(ink, fill) >= 3,
             qPrintable(text + QStringLiteral(": ") + ink.name() + QStringLiteral(" on ") + fill.name()));
  }
}

}  // namespace

// The buttons of the welcome tour, the roll history and the stream inspector come from the text-button
// kit: they read in a dark theme and a light one, also when the theme changes while they are open.
class DialogPushButtonsReadTest : public QObject {
  Q_OBJECT

 private slots:
  void theButtonsReadInEveryTheme_data() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"welcome tour", "roll history", "stream inspector"})
      QTest::newRow(kind) << QString::fromLatin1(kind);
  }

  void theButtonsReadInEveryTheme() {
    QFETCH(QString, kind);
    TestDataFolder data;
    test::ThemeScope theme;
    QWidget owner;
    owner.resize(1200, 800);
    owner.show();
    const OpenedDialog dialog = openDialog(kind, owner);
    QVERIFY(dialog.window);
    for (const char* preset : {"obsidian", "clean_daylight", "nord", "obsidian"}) {
      theme.theme().setThemePreset(QString::fromLatin1(preset));
      expectButtonsRead(dialog);
    }
  }
};

KIV_TEST_MAIN(DialogPushButtonsReadTest)
#include "dialog_push_buttons_read_test.moc"
