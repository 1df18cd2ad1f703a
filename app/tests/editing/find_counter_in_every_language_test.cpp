#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/i18n/app_language.h"
#include "kiv/app/core/i18n/locale_controller.h"
#include "kiv/app/features/editor/find/find_replace_bar.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/scripted_editor.h"
#include "support/test_main.h"

using namespace kiv;

// The find bar in a window 700 pixels wide at an interface scale of 125 % (560 logical pixels):
// in every interface language the counter's "No results" is shown whole, inside the bar and clear
// of the query field (the French "Aucun résultat" is wider than the counter's usual 76 pixels).
class FindCounterInEveryLanguageTest : public QObject {
  Q_OBJECT

 private slots:
  void noResultsIsShownWholeInEveryLanguage() {
    QTemporaryDir dir;
    LocaleController locale(
        [&dir] { return std::optional<QString>(dir.filePath("locale_preferences.json")); },
        [] { return QStringLiteral("en_US"); });
    LocaleController::ScopedInstance scope(locale);
    for (size_t index = 0; index < kAppLanguageCount; ++index) {
      const auto language = static_cast<AppLanguage>(index);
      locale.setLanguage(language).waitForFinished();
      ScriptedEditor editor;
      editor.screen->resize(560, 656);
      editor.screen->show();
      QVERIFY(QTest::qWaitForWindowExposed(editor.screen.get()));
      SplitEditorView& view = editor.screen->editorView();
      EditorTextField& field = view.mainPane().editor();
      field.setPlainText(QStringLiteral("a = 5"));
      field.setFocus();
      QTest::keyClick(&field, Qt::Key_H, Qt::ControlModifier);
      FindReplaceBar* bar = view.findBar();
      QVERIFY(bar);
      QTest::keyClicks(&bar->queryField(), "zzz");
      QCoreApplication::processEvents();
      auto* counter = bar->findChild<QLabel*>(QStringLiteral("find_count"));
      QVERIFY(counter);
      const QString name = QString::number(index) + QStringLiteral(" ") + counter->text();
      QVERIFY2(!counter->text().isEmpty(), qPrintable(name));
      QVERIFY2(counter->contentsRect().width() >= counter->fontMetrics().horizontalAdvance(counter->text()),
               qPrintable(name));
      QVERIFY2(bar->rect().contains(counter->geometry()), qPrintable(name));
      QVERIFY2(!counter->geometry().intersects(bar->queryField().geometry()), qPrintable(name));
    }
  }
};

KIV_TEST_MAIN(FindCounterInEveryLanguageTest)
#include "find_counter_in_every_language_test.moc"
