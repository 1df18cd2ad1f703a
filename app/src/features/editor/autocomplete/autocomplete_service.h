#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/functions/saved_function.h"
#include "kiv/app/features/editor/autocomplete/autocomplete_item.h"

namespace kiv {

// Where suggestions come from besides the text: the user's function library and the engine's
// units. Either may fail (nothing); failed units are asked for again next time.
struct AutocompleteSources {
  std::function<std::optional<QList<SavedFunction>>()> libraryFunctions;
  std::function<std::optional<std::vector<UnitInfoDto>>()> units;

  // The application's function store and engine.
  static AutocompleteSources forApplication();
};

// The suggestion source and ranking. It keeps only the unit list, once fetched.
class AutocompleteService {
 public:
  static constexpr int kMaxItems = 8;

  explicit AutocompleteService(AutocompleteSources sources = AutocompleteSources::forApplication());

  // Library functions, sheet functions, variables, built-ins, keywords and units, first of each
  // key only (a library function hides a built-in of the same name).
  QList<AutocompleteItem> getCandidates(const QString& text, const std::vector<VariableDto>& variables);
  QList<AutocompleteItem> unitItems();

  static const QList<AutocompleteItem>& builtInFunctions();
  static const QList<AutocompleteItem>& keywords();
  // At most eight candidates starting with the prefix, best first.
  static QList<AutocompleteItem> filterCandidates(const QList<AutocompleteItem>& candidates,
                                                  const QString& prefix);
  // Not on a comment line and not inside a quoted text.
  static bool shouldSuggestAt(const QString& text, int offset);
  static std::optional<PrefixInfo> getPrefixAtCursor(const QString& text, int offset);
  // The caret offset in the new text and the text to put in place of the word.
  static std::pair<int, QString> resolveInsertion(const QString& text, const AutocompleteItem& item,
                                                  const PrefixInfo& prefix);

 private:
  AutocompleteSources m_sources;
  std::optional<QList<AutocompleteItem>> m_units;
};

}  // namespace kiv
