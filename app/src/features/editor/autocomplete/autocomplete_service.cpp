/*
 * Gathers what the editor could suggest, narrows it to the typed prefix and works out what text a
 * chosen item puts in. A caller can test the cursor with shouldSuggestAt, take the word from
 * getPrefixAtCursor, collect candidates, rank them with filterCandidates and hand the chosen item
 * with the same PrefixInfo to resolveInsertion. Both collecting methods run through
 * candidatesAround, which sets the order and drops repeated keys; they differ in how the sheet's
 * names reach it. Collecting may fill the cached unit list, while the steps that work on the text
 * are static and keep nothing.
 */
#include "kiv/app/features/editor/autocomplete/autocomplete_service.h"

#include <QSet>
#include <QStringTokenizer>
#include <algorithm>
#include <tuple>

#include "kiv/app/api/engine_client.h"
#include "kiv/app/core/functions/function_store.h"
#include "kiv/app/core/functions/saved_function.h"

namespace kiv {
namespace {

QString describeBody(const QString& body) {
  // A body of 28 code units stays whole; one of 29 is cut to 28 and becomes 31 long with the dots.
  return body.size() > 28 ? body.left(28) + QStringLiteral("...") : body;
}

// For a function f with parameters x and y the label is "f(x, y)" and the insert text "f()". The
// empty brackets are a fixed form: comparisonText and resolveInsertion remove exactly "()" to get
// the bare name back.
AutocompleteItem functionItem(const SavedFunction& function) {
  return {
      function.name + QLatin1Char('(') + function.parameters.join(QStringLiteral(", ")) + QLatin1Char(')'),
      function.name + QStringLiteral("()"), describeBody(function.body), AutocompleteType::function, -1};
}

AutocompleteItem variableItem(const QString& name, const QString& value) {
  return {name, name, QStringLiteral("= ") + value, AutocompleteType::variable, 0};
}

// Matching works on the insert text, not the label, so parameter names never match. Without its
// brackets "sqrt()" becomes "sqrt", which lets a fully typed name count as an exact match.
QString comparisonText(const AutocompleteItem& item) {
  QString text = item.insertText;
  text.remove(QStringLiteral("()"));
  return text.toLower();
}

// ASCII only, unlike QChar::isLetterOrNumber: an accented or Greek letter ends the word, and a
// prefix can start right after it.
bool isWordChar(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'_';
}

bool isDigit(QChar c) {
  return c >= u'0' && c <= u'9';
}

}  // namespace

AutocompleteSources AutocompleteSources::forApplication() {
  AutocompleteSources sources;
  // The store and the engine are reached when the functions are called, not when the sources are
  // built.
  sources.libraryFunctions = []() -> std::optional<QList<SavedFunction>> {
    return FunctionStore::instance().allFunctions();
  };
  sources.units = []() -> std::optional<std::vector<UnitInfoDto>> {
    auto reply = EngineClient::instance().call<calls::GetSupportedUnits>();
    // A failed call becomes nullopt rather than an empty list, because unitItems caches an empty
    // list but not a failure.
    if (!reply) return std::nullopt;
    return std::move(reply).value();
  };
  return sources;
}

AutocompleteService::AutocompleteService(AutocompleteSources sources) : m_sources(std::move(sources)) {}

QList<AutocompleteItem> AutocompleteService::candidatesAround(
    const std::function<void(const AddCandidate&)>& addSheetNames) {
  QList<AutocompleteItem> result;
  QSet<QString> taken;
  // The lambda refers to the locals above, so addSheetNames may use it during the call but must
  // not keep it.
  const AddCandidate add = [&](const QString& key, AutocompleteItem item) {
    // Variables keep their case ("x" and "X" are two); other names are offered once whatever it is.
    const QString lowered = item.type == AutocompleteType::variable ? key : key.toLower();
    // The key carries its kind, such as "fn_" or "kw_", so the function random and the keyword
    // random are both kept, while the functions Area and area share one key and the first wins.
    if (taken.contains(lowered)) return;
    taken.insert(lowered);
    result.append(std::move(item));
  };
  // An empty std::function means there is no such source and is skipped; calling it would throw.
  if (m_sources.libraryFunctions) {
    if (const std::optional<QList<SavedFunction>> library = m_sources.libraryFunctions()) {
      for (const SavedFunction& function : *library)
        add(QStringLiteral("fn_") + function.name, functionItem(function));
    }
  }
  // The place of this call is a rule of precedence: a sheet function loses to a library function
  // of the same name and hides a built-in one.
  addSheetNames(add);
  for (const AutocompleteItem& item : builtInFunctions()) {
    QString name = item.insertText;
    name.remove(QStringLiteral("()"));
    add(QStringLiteral("fn_") + name, item);
  }
  for (const AutocompleteItem& item : keywords()) add(QStringLiteral("kw_") + item.label, item);
  for (const AutocompleteItem& item : unitItems()) add(QStringLiteral("u_") + item.label, item);
  return result;
}

QList<AutocompleteItem> AutocompleteService::getCandidates(const QString& text,
                                                           const std::vector<VariableDto>& variables) {
  return candidatesAround([&](const AddCandidate& add) {
    for (const QStringView line : QStringTokenizer(text, u'\n')) {
      // The untrimmed line is tested first, so a full parse is tried just for lines that pass. If
      // the text defines a name twice, the first definition is the one offered.
      if (!SavedFunction::mayBeDefinition(line)) continue;
      if (const std::optional<SavedFunction> function =
              SavedFunction::tryParseDefinition(line.trimmed().toString()))
        add(QStringLiteral("fn_") + function->name, functionItem(*function));
    }
    for (const VariableDto& variable : variables) {
      const QString name = QString::fromStdString(variable.name);
      add(QStringLiteral("var_") + name, variableItem(name, QString::fromStdString(variable.value)));
    }
  });
}

QList<AutocompleteItem> AutocompleteService::candidatesFor(const QString& prefix,
                                                           const SheetNameIndex& sheet) {
  const QString lowered = prefix.toLower();
  return candidatesAround([&](const AddCandidate& add) {
    for (const SavedFunction& function : sheet.functionsStartingWith(lowered))
      add(QStringLiteral("fn_") + function.name, functionItem(function));
    // A limit of kMaxItems is enough because the index returns variables in the order
    // filterCandidates gives them within their kind.
    for (const SheetVariable& variable : sheet.variablesStartingWith(lowered, kMaxItems))
      add(QStringLiteral("var_") + variable.name, variableItem(variable.name, variable.value));
  });
}

QList<AutocompleteItem> AutocompleteService::unitItems() {
  if (m_units) return *m_units;
  if (!m_sources.units) return {};
  const std::optional<std::vector<UnitInfoDto>> units = m_sources.units();
  // Nothing is stored on failure, so m_units stays unset and the next call asks again.
  if (!units) return {};
  QList<AutocompleteItem> items;
  // Shared by symbols and aliases across the units and compared without case, so the first
  // spelling met is the one offered. Aliases are still read when their unit's symbol was already
  // taken.
  QSet<QString> seen;
  for (const UnitInfoDto& unit : *units) {
    const QString symbol = QString::fromStdString(unit.symbol);
    const QString category = QString::fromStdString(unit.category);
    if (!seen.contains(symbol.toLower())) {
      seen.insert(symbol.toLower());
      items.append({symbol, symbol, category + QStringLiteral(" (") + QString::fromStdString(unit.name) + ')',
                    AutocompleteType::unit, 0});
    }
    for (const std::string& rawAlias : unit.aliases) {
      const QString alias = QString::fromStdString(rawAlias);
      if (seen.contains(alias.toLower())) continue;
      seen.insert(alias.toLower());
      items.append({alias, alias, category + QStringLiteral(" (") + symbol + ')', AutocompleteType::unit, 0});
    }
  }
  m_units = items;
  return items;
}

// The ranking as one total order. Exact matches come first; then the kinds in their order, where a
// keyword that reads the same as a function of the list ranks with the functions, just before it;
// within a kind shorter texts first, "random" just before "rank" (the two are named together so
// that the more common one comes first), then code-unit order.
QList<AutocompleteItem> AutocompleteService::filterCandidates(const QList<AutocompleteItem>& candidates,
                                                              const QString& prefix) {
  if (prefix.isEmpty()) return {};
  const QString q = prefix.toLower();
  struct Ranked {
    AutocompleteItem item;
    QString text;
  };
  std::vector<Ranked> kept;
  // Filled completely before sorting, since a keyword's bucket depends on whether a function with
  // the same text was kept, wherever it stands in the list.
  QSet<QString> functionTexts;
  for (const AutocompleteItem& item : candidates) {
    const QString text = comparisonText(item);
    if (!text.startsWith(q)) continue;
    kept.push_back({item, text});
    if (item.type == AutocompleteType::function) functionTexts.insert(text);
  }
  auto key = [&](const Ranked& r) {
    const bool random = r.text == QLatin1String("random");
    const int bucket = r.item.type == AutocompleteType::keyword && functionTexts.contains(r.text)
                           ? static_cast<int>(AutocompleteType::function)
                           : static_cast<int>(r.item.type);
    // Of two names that differ only in case, the one in the case typed comes first.
    const int caseTyped = r.item.insertText.startsWith(prefix) ? 0 : 1;
    // "random" takes the length and text of "rank", and the flag after them puts it in front. For
    // the prefix "ran" the function bucket therefore reads: keyword random, function random, rank
    // (4), randint (7). The tuple is compared from left to right, so moving a field changes the
    // ranking.
    return std::make_tuple(r.text == q ? 0 : 1, bucket, random ? 4 : static_cast<int>(r.text.size()),
                           random ? QStringLiteral("rank") : r.text, random ? 0 : 1, r.text, caseTyped,
                           r.item.type == AutocompleteType::keyword ? 0 : 1, static_cast<int>(r.item.type),
                           r.item.label);
  };
  std::stable_sort(kept.begin(), kept.end(),
                   [&](const Ranked& a, const Ranked& b) { return key(a) < key(b); });
  QList<AutocompleteItem> result;
  for (size_t i = 0; i < kept.size() && i < static_cast<size_t>(kMaxItems); ++i) result.append(kept[i].item);
  return result;
}

bool AutocompleteService::shouldSuggestAt(const QString& text, int offset) {
  if (offset < 0 || offset > text.size()) return false;
  // At offset 0 the search would start from -1, which Qt takes as the last character, so that case
  // is handled apart. When no line feed is found, -1 + 1 gives 0.
  const int lineStart = offset == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), offset - 1) + 1;
  const QString line = text.mid(lineStart, offset - lineStart);
  int first = 0;
  while (first < line.size() && line.at(first).isSpace()) ++first;
  const QStringView rest = QStringView(line).mid(first);
  if (rest.startsWith(u'#') || rest.startsWith(u"//")) return false;
  // An odd number of quotes before the cursor means one is still open: after `"a" + b` there are
  // two and suggestions are allowed, after `"a` one and they are not.
  return line.count(QLatin1Char('"')) % 2 == 0;
}

std::optional<PrefixInfo> AutocompleteService::getPrefixAtCursor(const QString& text, int offset) {
  if (offset < 0 || offset > text.size() || text.isEmpty()) return std::nullopt;
  int s = offset;
  while (s > 0 && isWordChar(text.at(s - 1))) --s;
  if (s == offset) return std::nullopt;
  int start = s;
  // A number directly before a name is not part of the prefix: in "20km" with the cursor at 4,
  // start moves to 2 and the prefix is "km". Digits alone, "0x1f" and "12_a" give nothing.
  if (isDigit(text.at(s))) {
    if (text.at(s) == u'0' && s + 1 < offset && QStringLiteral("xXbBoO").contains(text.at(s + 1)))
      return std::nullopt;
    while (start < offset && isDigit(text.at(start))) ++start;
    if (start >= offset || text.at(start) == u'_') return std::nullopt;
  }
  // The end runs on past the cursor so the whole word gets replaced: with the cursor at 2 in
  // "sqrt" the prefix is "sq" but the end is 4.
  int e = offset;
  while (e < text.size() && isWordChar(text.at(e))) ++e;
  return PrefixInfo{start, e, text.mid(start, offset - start)};
}

std::pair<int, QString> AutocompleteService::resolveInsertion(const QString& text,
                                                              const AutocompleteItem& item,
                                                              const PrefixInfo& prefix) {
  if (item.type != AutocompleteType::function)
    return {prefix.start + static_cast<int>(item.insertText.size()), item.insertText};
  QString name = item.insertText;
  name.remove(QStringLiteral("()"));
  int after = std::clamp<int>(prefix.end, 0, text.size());
  int spaces = 0;
  while (after + spaces < text.size() && text.at(after + spaces).isSpace()) ++spaces;
  // An opening bracket that is already there is reused. Choosing sqrt for "sq (4)" inserts "sqrt"
  // and puts the caret at 0 + 4 + 1 + 1 = 6, just after the bracket; without one it inserts
  // "sqrt()" with the caret at 5, between the two.
  if (after + spaces < text.size() && text.at(after + spaces) == u'(')
    return {prefix.start + static_cast<int>(name.size()) + spaces + 1, name};
  return {prefix.start + static_cast<int>(name.size()) + 1, name + QStringLiteral("()")};
}

}  // namespace kiv
