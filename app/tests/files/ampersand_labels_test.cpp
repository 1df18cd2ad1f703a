/*
 * Checks that texts containing "&" reach the user unchanged, although Qt reads a single "&" in a
 * label as a mnemonic mark. A small model of Qt's drawing turns a label back into what is seen,
 * and the tests compare that with the intended text. It is applied first to the escaping function
 * alone, then to the samples menu and the function pack dialog.
 */
#include <QMenu>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include "kiv/app/core/model/sample_documents.h"
#include "kiv/app/core/settings/settings_controller.h"
#include "kiv/app/core/theme/theme_controller.h"
#include "kiv/app/core/widgets/kit_text.h"
#include "kiv/app/features/functions/studio/function_pack_dialog.h"
#include "kiv/app/features/status/editor_status_bar.h"
#include "support/document_harness.h"
#include "support/studio_rig.h"
#include "support/test_main.h"

using namespace kiv;

namespace {

// What a QAction or button shows for its text: a lone "&" marks the next letter as a mnemonic
// and is not drawn; "&&" is drawn as one "&".
QString drawnLabel(const QString& text) {
  // "A && B" gives "A & B": the first "&" sees its twin, adds one and steps onto it, and the twin
  // is skipped. "&File" gives "File". An unescaped "Salt &" gives "Salt ", since the step past the
  // last "&" leaves nothing to add.
  QString shown;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == u'&') {
      if (i + 1 < text.size() && text.at(i + 1) == u'&') shown += u'&';
      ++i;
      if (i < text.size() && text.at(i) != u'&') shown += text.at(i);
      continue;
    }
    shown += text.at(i);
  }
  return shown;
}

// Member order matters: each service is built from those above it, and destruction runs the other
// way, with the directory removed last.
struct LabelSettingsRig {
  QTemporaryDir dir;
  PreferencesService compact{dir.path()};
  SettingsService files{compact, dir.path()};
  ThemeController theme{compact};
  std::unique_ptr<SettingsController> controller;

  LabelSettingsRig() {
    SettingsEngine engine;
    engine.updateConfig = [](const std::string&) { return true; };
    theme.initialize();
    controller = std::make_unique<SettingsController>(files, theme, engine);
    controller->applyWindowOpacity = [](double) {};
    controller->initialize();
  }
  ~LabelSettingsRig() {
    // Runs before any member is destroyed, so a settings write still in progress ends while its
    // directory and services exist.
    controller->lastWrite().waitForFinished();
    QThreadPool::globalInstance()->waitForDone();
  }
};

}  // namespace

class AmpersandLabelsTest : public QObject {
  Q_OBJECT

 private slots:
  void labelsKeepTheirAmpersand_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << "Tax & Payroll";
    QTest::newRow("two") << "A & B & C";
    // Text that already holds "&&" must be escaped too: it takes "R&&&&D" for both signs to be
    // drawn.
    QTest::newRow("doubled already") << "R&&D";
    QTest::newRow("none") << "Quick Math";
    QTest::newRow("at the end") << "Salt &";
  }
  void labelsKeepTheirAmpersand() {
    QFETCH(QString, text);
    QCOMPARE(drawnLabel(literalLabel(text)), text);
  }

  void theSamplesMenuShowsEveryTitleAsItStands() {
    DocumentHarness harness;
    LabelSettingsRig settings;
    QWidget window;
    window.resize(1200, 200);
    harness.startWithSheets({"1"});
    StatusBarServices services;
    services.settings = settings.controller.get();
    services.theme = &settings.theme;
    services.uiPrefs = harness.uiPrefs.get();
    services.readFxStatus = [] { return std::optional<FxStatusDto>(); };
    services.refreshRates = [] {};
    // The window owns the bar and is declared after the harness and the settings, so the bar is
    // destroyed while what it refers to is still alive.
    auto* bar = new EditorStatusBar(harness.c(), services, &window);
    QMenu* menu = bar->makeSamplesMenu(&window);
    const QList<QAction*> items = menu->actions();
    // Equal sizes make the pairing by index below valid, and keep it from reading past the end of
    // the catalog.
    QCOMPARE(items.size(), SampleDocuments::catalog().size());
    bool sawAmpersand = false;
    for (qsizetype i = 0; i < items.size(); ++i) {
      const QString title = SampleDocuments::catalog().at(i).title;
      sawAmpersand = sawAmpersand || title.contains(u'&');
      QCOMPARE(drawnLabel(items.at(i)->text()), title);
    }
    QVERIFY(sawAmpersand);  // "Tax & Payroll" is among them
  }

  void thePackDialogShowsMergeAndUpdate() {
    StudioRig rig;
    FunctionPackDialog* dialog = FunctionPackDialog::show(&rig.window, rig.services());
    QVERIFY(dialog);
    QStringList shown;
    for (QRadioButton* option : dialog->findChildren<QRadioButton*>()) shown << drawnLabel(option->text());
    QVERIFY2(shown.contains(QStringLiteral("Merge & Update")), qPrintable(shown.join(u'|')));
  }
};

KIV_TEST_MAIN(AmpersandLabelsTest)
#include "ampersand_labels_test.moc"
