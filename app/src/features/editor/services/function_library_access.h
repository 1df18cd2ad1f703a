#pragma once

#include <QString>
#include <optional>

namespace kiv {

class EditorTextController;

// What the document controller uses of the saved-function library: snippet insertion and the
// reading of a function definition from one line. The library is not built yet: it is empty,
// mirrors nothing into the engine, and answers both as unavailable rather than guessing.
class FunctionLibraryAccess {
 public:
  virtual ~FunctionLibraryAccess() = default;
  // Replaces the editor's selection by the snippet; false when snippets cannot be inserted.
  virtual bool insertSnippet(EditorTextController& editor, const QString& snippet) = 0;
  // Whether definedFunctionName can read definitions at all.
  virtual bool readsDefinitions() const = 0;
  // The name of the function one line defines, or nothing.
  virtual std::optional<QString> definedFunctionName(const QString& line) const = 0;
};

// The empty library of the time before the function store exists.
class UnavailableFunctionLibrary final : public FunctionLibraryAccess {
 public:
  bool insertSnippet(EditorTextController&, const QString&) override { return false; }
  bool readsDefinitions() const override { return false; }
  std::optional<QString> definedFunctionName(const QString&) const override { return std::nullopt; }
};

// The library the process-wide document controller uses (unavailable until the function store exists).
FunctionLibraryAccess& functionLibraryUntilFunctionStore();

}  // namespace kiv
