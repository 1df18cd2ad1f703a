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
#include "kiv/app/features/editor/autocomplete/sheet_name_index.h"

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
  // key only (a library function hides a built-in of the same name): every candidate of a sheet
  // read whole.
  QList<AutocompleteItem> getCandidates(const QString& text, const std::vector<VariableDto>& variables);
  // The same candidates, less those that cannot be among the first kMaxItems for the prefix: of
  // the sheet's names only those it matches, and of its variables only the first few. What it
  // costs does not grow with the sheet; filterCandidates ranks them as it ranks getCandidates.
  QList<AutocompleteItem> candidatesFor(const QString& prefix, const SheetNameIndex& sheet);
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
  // Library functions first, then those the caller adds, then built-ins, keywords and units.
  // Adds a candidate unless one of the same key came before.
  using AddCandidate = std::function<void(const QString& key, AutocompleteItem item)>;
  QList<AutocompleteItem> candidatesAround(const std::function<void(const AddCandidate&)>& addSheetNames);

  AutocompleteSources m_sources;
  std::optional<QList<AutocompleteItem>> m_units;
};

}  // namespace kiv
