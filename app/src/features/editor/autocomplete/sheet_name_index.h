#pragma once

#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "kiv/app/api/bridge_records.h"
#include "kiv/app/core/document/text_positions.h"
#include "kiv/app/core/functions/saved_function.h"

namespace kiv {

// A variable of the sheet as the suggestion list shows it.
struct SheetVariable {
  QString name;
  QString value;
  // The name in lower case, as prefixes are compared.
  QString lowered;
};

// The names a sheet offers the suggestion list: the functions its lines define, kept current one
// edit at a time, and the variables of its newest evaluation, ordered for lookup by prefix. A
// lookup costs what the prefix matches (at most what the list can show of it), not what the sheet
// holds, so a key typed into a sheet of 100,000 lines costs what it costs in a short one.
class SheetNameIndex {
 public:
  // Reads the whole text anew.
  void resetText(const QString& text);
  // One edit of the text last read: `splice` of it gave `text`. Reads only the lines it touched.
  void spliceText(const QString& text, const TextSplice& splice);
  // The variables of an evaluation, in its order. Names keep their case: "x" and "X" are two
  // variables, each with its own row. When the names are those given last, in the same order, only
  // the values that changed are taken in: an answer in a sheet of 100,000 variables usually changes
  // one or two of them, and sorting them all again would cost every key that opens the list.
  void setVariables(const std::vector<VariableDto>& variables);

  // The functions defined in the sheet whose lower-case names start with `loweredPrefix`, in line
  // order.
  std::vector<SavedFunction> functionsStartingWith(const QString& loweredPrefix) const;
  // Of the variables whose lower-case names start with `loweredPrefix`, the first `count` in the
  // list's order (shorter names first, then by lower-case name, then by name), and besides them one named
  // "random", which the list ranks with the four-letter names.
  std::vector<SheetVariable> variablesStartingWith(const QString& loweredPrefix, int count) const;

 private:
  struct Definition {
    // Where its line starts in the text.
    qsizetype lineStart = 0;
    QString lowered;
    SavedFunction function;
  };
  // The definitions of the lines in [from, to) of the text, which start and end at line bounds.
  std::vector<Definition> readDefinitions(const QString& text, qsizetype from, qsizetype to) const;
  // Sorts the variables anew.
  void rebuildVariables(const std::vector<VariableDto>& variables);
  // Where the variable `name` stands in m_variables; none when it is not there.
  std::optional<size_t> variableAt(const QString& name) const;

  std::vector<Definition> m_definitions;  // by lineStart
  // Sorted by (length of the lower-case name, lower-case name, name); m_lengthStarts holds where
  // each length begins, in ascending order of the length.
  std::vector<SheetVariable> m_variables;
  std::vector<std::pair<qsizetype, size_t>> m_lengthStarts;
  // The variables as given last, in their order.
  std::vector<VariableDto> m_given;
};

}  // namespace kiv
