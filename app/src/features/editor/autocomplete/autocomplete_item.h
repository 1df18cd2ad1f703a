#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace kiv {

// The kinds of suggestion, in their ranking order.
enum class AutocompleteType { function, variable, keyword, unit };

// One suggestion: what its row shows, what replaces the typed word, a description and its kind.
// priority is -1 for functions and 0 otherwise; nothing ranks by it.
struct AutocompleteItem {
  QString label;
  QString insertText;
  QString description;
  AutocompleteType type = AutocompleteType::function;
  int priority = 0;
  bool operator==(const AutocompleteItem&) const = default;
};

// The word at the caret: start of the typed prefix, end of the whole word (may lie after the
// caret) and the typed prefix itself; offsets in UTF-16 code units.
struct PrefixInfo {
  int start = 0;
  int end = 0;
  QString text;
  bool operator==(const PrefixInfo&) const = default;
};

// What the suggestion list shows; the hidden state is the default.
struct AutocompleteViewState {
  bool visible = false;
  QList<AutocompleteItem> items;
  int selectedIndex = 0;
  std::optional<PrefixInfo> prefix;
  double left = 12;
  double top = 0;
  bool operator==(const AutocompleteViewState&) const = default;

  AutocompleteViewState withSelectedIndex(int index) const {
    AutocompleteViewState copy = *this;
    copy.selectedIndex = index;
    return copy;
  }
};

}  // namespace kiv
