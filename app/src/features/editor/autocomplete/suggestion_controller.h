#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "kiv/app/features/editor/autocomplete/autocomplete_item.h"
#include "kiv/app/features/editor/autocomplete/autocomplete_service.h"
#include "kiv/app/features/editor/autocomplete/sheet_name_index.h"

class QKeyEvent;

namespace kiv {

class AutocompleteOverlayWidget;
class DocumentController;
class EditorTextController;
class EditorTextField;

// Drives the suggestion list of the main editor: opens, refreshes and closes it as the text and
// caret change, places it under the start of the word, takes its keys while it is open and writes
// a choice into the text. A dismissal sticks to the word until the caret reaches another word.
class SuggestionController : public QObject {
  Q_OBJECT

 public:
  SuggestionController(DocumentController& controller, EditorTextField& editor, QObject* parent = nullptr);
  ~SuggestionController() override;

  const AutocompleteViewState& state() const { return m_state; }
  AutocompleteOverlayWidget& overlay() const { return *m_overlay; }
  AutocompleteService& service() { return *m_service; }
  // Where suggestions come from; tests give their own.
  void setSources(AutocompleteSources sources);

  // The list's keys while it is shown: true when the key was taken.
  bool handleKey(QKeyEvent& event);
  void apply(const AutocompleteItem& item, const PrefixInfo& prefix);

 private:
  void onEditorTextChanged();
  // Keeps the index of the sheet's names level with each edit; a change it cannot follow makes it
  // read the text anew when it is next needed.
  void followText(const EditorTextController& editor);
  // The index, brought up to date with the text and the newest evaluation's variables.
  const SheetNameIndex& sheetNames(const QString& text);
  void hide();
  void publish(const AutocompleteViewState& state);
  void dismissWord();

  DocumentController& m_controller;
  QPointer<EditorTextField> m_editor;
  std::unique_ptr<AutocompleteService> m_service;
  AutocompleteOverlayWidget* m_overlay;
  AutocompleteViewState m_state;
  // The top of the word's line in the field's coordinates: the list opens above it when there is
  // no room for it below.
  double m_lineTop = 0;
  uint64_t m_lastRevision = 0;
  SheetNameIndex m_names;
  uint64_t m_namesRevision = 0;
  bool m_namesStale = true;
  // What the index's variables were read from: the pane, its result and the result's revision of
  // variables.
  const void* m_variablesPane = nullptr;
  const void* m_variablesResult = nullptr;
  uint64_t m_variablesRevision = 0;
  QString m_lastPrefix;
  int m_selectedIndex = 0;
  bool m_dismissed = false;
  int m_dismissedStart = -1;
  bool m_navigated = false;
};

}  // namespace kiv
