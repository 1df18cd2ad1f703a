#pragma once

#include <memory>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/app/editor_screen.h"
#include "kiv/app/app/split_editor_view.h"
#include "kiv/app/core/document/document_controller.h"
#include "kiv/app/core/document/scratchpad_storage.h"
#include "kiv/app/core/functions/function_library_access.h"
#include "kiv/app/core/services/ui_prefs.h"
#include "kiv/app/core/settings/editor_settings.h"
#include "kiv/app/features/editor/views/editor_text_field.h"
#include "kiv/app/features/editor/views/workspace_pane.h"
#include "support/manual_clock.h"
#include "support/manual_timer.h"
#include "support/test_data_folder.h"

namespace kiv::test {

// What a document controller over an engine (the library built in this tree, or a transport around
// it) needs, with typing evaluated at once; its workspace is kept in the data folder that
// LOCALAPPDATA names.
struct RealEngineDocument {
  RealEngineDocument() : storage(std::make_unique<ScratchpadStorage>()) {}

  std::unique_ptr<DocumentController> controller(EngineClient& engine) {
    DocumentControllerServices services;
    services.engine = &engine;
    services.storage = storage.get();
    services.uiPrefs = &UiPrefs::instance();
    services.settings = &settings;
    services.functions = &functions;
    services.clock = clock.clock();
    services.monotonicMicros = [this] { return monotonicMicros; };
    services.makeTimer = [](DocumentTimer) { return std::make_unique<ManualTimer>(); };
    return std::make_unique<DocumentController>(services);
  }

  std::unique_ptr<ScratchpadStorage> storage;
  InMemoryEditorSettings settings;
  UnavailableFunctionLibrary functions;
  ManualClock clock;
  int64_t monotonicMicros = 0;  // the clock the wait for a running edit is measured on
};

// The editor screen over such a document, with a data folder of its own.
struct RealEngineWindow {
  explicit RealEngineWindow(EngineClient& engine)
      : screen(std::make_unique<EditorScreen>(document.controller(engine))) {}
  ~RealEngineWindow() { screen.reset(); }

  PaneSession& session() const { return screen->controller().pane(EditorPane::Main); }
  WorkspacePane& pane() const { return screen->editorView().mainPane(); }
  EditorTextField& editor() const { return pane().editor(); }

  TestDataFolder folder;
  RealEngineDocument document;
  std::unique_ptr<EditorScreen> screen;
};

}  // namespace kiv::test
