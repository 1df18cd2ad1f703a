#pragma once

#include <memory>
#include <vector>

#include "kiv/app/app/editor_screen.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_library_access.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/scripted_document_engine.h"
#include "support/test_data_folder.h"

// The editor screen of a window over a document controller with the scripted engine, in a data
// folder of its own, with timers the test drives. Typing is evaluated at once: the scripted
// engine takes no time, so the typing delay never waits.
class ScriptedEditor {
 public:
  ScriptedEditor() : m_storage(std::make_unique<kiv::ScratchpadStorage>()) {
    kiv::DocumentControllerServices services;
    services.engine = &engine.client;
    services.storage = m_storage.get();
    services.uiPrefs = &kiv::UiPrefs::instance();
    services.settings = &settings;
    services.functions = &m_functions;
    services.clock = m_clock.clock();
    services.monotonicMicros = [] { return int64_t{0}; };
    services.makeTimer = [this](kiv::DocumentTimer) { return manualTimer(); };
    screen = std::make_unique<kiv::EditorScreen>(std::make_unique<kiv::DocumentController>(services));
    // A first run opens the starter sheet; tests start from a fresh, empty one.
    screen->controller().newPage();
  }
  ~ScriptedEditor() { screen.reset(); }

  kiv::DocumentController& controller() const { return screen->controller(); }

  std::unique_ptr<kiv::SingleShotTimer> manualTimer() {
    auto timer = std::make_unique<ManualTimer>();
    timers.push_back(timer.get());
    return timer;
  }
  void advanceTimers(std::chrono::milliseconds step) {
    for (ManualTimer* timer : timers) timer->advance(step);
  }

  ScriptedDocumentEngine engine;
  kiv::InMemoryEditorSettings settings;
  std::vector<ManualTimer*> timers;
  std::unique_ptr<kiv::EditorScreen> screen;

 private:
  TestDataFolder m_folder;
  std::unique_ptr<kiv::ScratchpadStorage> m_storage;
  kiv::UnavailableFunctionLibrary m_functions;
  ManualClock m_clock;
};

// Types text into a widget key by key; "\n" presses Return.
inline void typeInto(QWidget& widget, const QString& text) {
  for (const QChar c : text) {
    if (c == QLatin1Char('\n')) {
      QTest::keyClick(&widget, Qt::Key_Return);
    } else {
      QTest::keyClicks(&widget, QString(c));
    }
  }
}
