/*
 * Keeps the names a sheet defines ready for prefix lookup, so that a keystroke need not read the
 * whole text again. Function definitions are held in order of line start; resetText reads them all
 * and spliceText then follows single edits, which works only if it is told of each edit in turn.
 * Variables are held separately, sorted by length and name, with m_lengthStarts marking where each
 * length begins. Both lookups expect a prefix already in lower case.
 */
#include "kiv/app/features/editor/autocomplete/sheet_name_index.h"

#include <QStringView>
#include <algorithm>
#include <functional>
#include <tuple>

namespace kiv {
namespace {

// The variables' order: shorter names first, then by lower-case name, then by name.
auto listOrder(const QString& lowered, const QString& name) {
  // The tuple refers to both strings instead of copying them, so they must outlive it; a temporary
  // argument would leave it dangling. "b" sorts before "aa", and "X" before "x".
  return std::make_tuple(lowered.size(), std::cref(lowered), std::cref(name));
}

}  // namespace

void SheetNameIndex::resetText(const QString& text) {
  m_definitions = readDefinitions(text, 0, text.size());
}

// The text is the one after the edit, while m_definitions still describes the one before. Turning
// "a" into "abc" above a definition at 2 gives a shift of 2: the definition is not parsed again,
// just moved to 4.
void SheetNameIndex::spliceText(const QString& text, const TextSplice& splice) {
  const qsizetype size = text.size();
  // A splice that does not fit the text cannot be followed, so everything is read afresh.
  if (splice.position < 0 || splice.removed < 0 || splice.added < 0 ||
      splice.position + splice.added > size) {
    resetText(text);
    return;
  }
  const qsizetype position = splice.position;
  const qsizetype addedEnd = position + splice.added;
  // The lines of the text before that started in [from, removedEnd] held what changed; those below
  // only moved.
  const qsizetype removedEnd = position + splice.removed;
  // Text before the position is the same in both versions, so this line start holds for the old
  // offsets too.
  const qsizetype from = position == 0 ? 0 : text.lastIndexOf(u'\n', position - 1) + 1;
  const qsizetype feed = text.indexOf(u'\n', addedEnd);
  const qsizetype to = feed < 0 ? size : feed;
  auto first = std::lower_bound(m_definitions.begin(), m_definitions.end(), from,
                                [](const Definition& d, qsizetype at) { return d.lineStart < at; });
  // The upper bound also takes in a definition that starts exactly at removedEnd. Deleting the
  // line feed in front of it joins its line to the one above, so the old entry no longer holds.
  auto last = std::upper_bound(first, m_definitions.end(), removedEnd,
                               [](qsizetype at, const Definition& d) { return at < d.lineStart; });
  const qsizetype shift = static_cast<qsizetype>(splice.added) - splice.removed;
  // The shift has to come before the erase, which invalidates last.
  for (auto moved = last; moved != m_definitions.end(); ++moved) moved->lineStart += shift;
  std::vector<Definition> fresh = readDefinitions(text, from, to);
  const auto at = m_definitions.erase(first, last);
  // Inserting where the old entries were keeps the list sorted by lineStart, which the binary
  // searches above rely on.
  m_definitions.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

std::vector<SheetNameIndex::Definition> SheetNameIndex::readDefinitions(const QString& text, qsizetype from,
                                                                        qsizetype to) const {
  std::vector<Definition> found;
  // The bounds are inclusive and from must be a line start. With start equal to to, an empty last
  // line is read as an empty view; end + 1 then passes to and ends the loop.
  for (qsizetype start = from; start <= to;) {
    qsizetype end = text.indexOf(u'\n', start);
    if (end < 0 || end > to) end = to;
    const QStringView line = QStringView(text).sliced(start, end - start);
    if (SavedFunction::mayBeDefinition(line)) {
      if (std::optional<SavedFunction> function =
              SavedFunction::tryParseDefinition(line.trimmed().toString())) {
        // Taken before the function is moved into the entry.
        const QString lowered = function->name.toLower();
        found.push_back({start, lowered, std::move(*function)});
      }
    }
    start = end + 1;
  }
  return found;
}

// If the names come in the same order as last time, only changed values are written. The value is
// not part of the sort order, so the sorted list and m_lengthStarts stay valid; any other
// difference leads to a rebuild.
void SheetNameIndex::setVariables(const std::vector<VariableDto>& variables) {
  const size_t count = variables.size();
  if (count != m_given.size()) return rebuildVariables(variables);
  std::vector<size_t> revalued;
  for (size_t i = 0; i < count; ++i) {
    if (variables[i].name != m_given[i].name) return rebuildVariables(variables);
    if (variables[i].value != m_given[i].value) revalued.push_back(i);
  }
  for (const size_t i : revalued) {
    m_given[i].value = variables[i].value;
    const std::optional<size_t> at = variableAt(QString::fromStdString(variables[i].name));
    if (!at) return rebuildVariables(variables);
    m_variables[*at].value = QString::fromStdString(variables[i].value);
  }
}

void SheetNameIndex::rebuildVariables(const std::vector<VariableDto>& variables) {
  m_variables.clear();
  m_lengthStarts.clear();
  m_given = variables;
  m_variables.reserve(variables.size());
  for (const VariableDto& variable : variables) {
    SheetVariable entry;
    entry.name = QString::fromStdString(variable.name);
    entry.lowered = entry.name.toLower();
    entry.value = QString::fromStdString(variable.value);
    m_variables.push_back(std::move(entry));
  }
  std::sort(m_variables.begin(), m_variables.end(), [](const SheetVariable& a, const SheetVariable& b) {
    return listOrder(a.lowered, a.name) < listOrder(b.lowered, b.name);
  });
  // Each entry pairs a length with the index of its first name: a, b and rate give (1, 0) and (4,
  // 2).
  for (size_t i = 0; i < m_variables.size(); ++i) {
    if (i == 0 || m_variables[i].lowered.size() != m_variables[i - 1].lowered.size())
      m_lengthStarts.emplace_back(m_variables[i].lowered.size(), i);
  }
}

std::optional<size_t> SheetNameIndex::variableAt(const QString& name) const {
  const QString lowered = name.toLower();
  const auto found = std::lower_bound(m_variables.begin(), m_variables.end(), listOrder(lowered, name),
                                      [](const SheetVariable& variable, const auto& key) {
                                        return listOrder(variable.lowered, variable.name) < key;
                                      });
  // The lower bound may land on the next larger name, so the exact name is checked, case included.
  if (found == m_variables.end() || found->name != name) return std::nullopt;
  return static_cast<size_t>(found - m_variables.begin());
}

std::vector<SavedFunction> SheetNameIndex::functionsStartingWith(const QString& loweredPrefix) const {
  std::vector<SavedFunction> found;
  for (const Definition& definition : m_definitions) {
    // Matches come in text order, so of two definitions of one name candidatesAround keeps the
    // upper one.
    if (definition.lowered.startsWith(loweredPrefix)) found.push_back(definition.function);
  }
  return found;
}

std::vector<SheetVariable> SheetNameIndex::variablesStartingWith(const QString& loweredPrefix,
                                                                 int count) const {
  std::vector<SheetVariable> found;
  const auto wanted = static_cast<size_t>(std::max(count, 0));
  // The names of one length that are not below `key`, and the end of that length.
  auto fromKey = [&](size_t group, const QString& key) {
    const auto begin = m_variables.begin() + static_cast<std::ptrdiff_t>(m_lengthStarts[group].second);
    const auto end = group + 1 < m_lengthStarts.size()
                         ? m_variables.begin() + static_cast<std::ptrdiff_t>(m_lengthStarts[group + 1].second)
                         : m_variables.end();
    const auto first = std::lower_bound(
        begin, end, key,
        [](const SheetVariable& variable, const QString& text) { return variable.lowered < text; });
    return std::make_pair(first, end);
  };
  bool randomFound = false;
  for (size_t group = 0; group < m_lengthStarts.size() && found.size() < wanted; ++group) {
    if (m_lengthStarts[group].first < loweredPrefix.size()) continue;
    // Within one length the names are sorted in lower case, so the matches stand together and the
    // first miss ends the group.
    for (auto [entry, end] = fromKey(group, loweredPrefix);
         entry != end && entry->lowered.startsWith(loweredPrefix) && found.size() < wanted; ++entry) {
      randomFound = randomFound || entry->lowered == QLatin1String("random");
      found.push_back(*entry);
    }
  }
  const QString random = QStringLiteral("random");
  // filterCandidates ranks "random" as if it had four letters, so the limit may cut it off
  // wrongly. With prefix "r", a count of 8 and the names rate1 to rate8, the loop is full before
  // length 6; random is added as a ninth entry and ranks ahead of them.
  if (randomFound || !random.startsWith(loweredPrefix)) return found;
  for (size_t group = 0; group < m_lengthStarts.size(); ++group) {
    if (m_lengthStarts[group].first != random.size()) continue;
    const auto [entry, end] = fromKey(group, random);
    if (entry != end && entry->lowered == random) found.push_back(*entry);
  }
  return found;
}

}  // namespace kiv
