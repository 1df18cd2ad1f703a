#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace kiv {

class EditorTextController;

// What the document controller uses of the saved-function library: snippet insertion and the
// reading of a function definition from one line.
class FunctionLibraryAccess {
 public:
  virtual ~FunctionLibraryAccess() = default;
  // Replaces the editor's selection by the snippet; false when snippets cannot be inserted.
  virtual bool insertSnippet(EditorTextController& editor, const QString& snippet) = 0;
  // Whether definedFunctionName can read definitions at all.
  virtual bool readsDefinitions() const = 0;
  // The name of the function one line defines, or nothing.
  virtual std::optional<QString> definedFunctionName(const QString& line) const = 0;
  // Calls react on context's thread after every change of the functions the engine knows, so the
  // lines that call them are evaluated anew; for as long as context lives.
  virtual void whenDefinitionsChange(QObject* context, std::function<void()> react) {
    Q_UNUSED(context);
    Q_UNUSED(react);
  }
};

// A library without functions: it mirrors nothing into the engine and answers both as
// unavailable rather than guessing.
class UnavailableFunctionLibrary final : public FunctionLibraryAccess {
 public:
  bool insertSnippet(EditorTextController&, const QString&) override { return false; }
  bool readsDefinitions() const override { return false; }
  std::optional<QString> definedFunctionName(const QString&) const override { return std::nullopt; }
};

}  // namespace kiv
