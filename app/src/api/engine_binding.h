#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "kiv/app/api/engine_error.h"
#include "kiv/kiv_core.h"

namespace kiv {

// The loaded engine library: a way to look its entries up by name, and a description used only in
// error texts. Each entry is looked up on its first use and kept; the library is never unloaded.
// Tests bind a table of their own functions through the same lookup.
class EngineBinding {
 public:
  // The address of an exported entry, or null when the library has none of that name.
  using Lookup = std::function<void*(const std::string& name)>;

  EngineBinding(Lookup lookup, QString description);

  template <typename Fn>
  EngineResult<Fn> entry(const char* name) {
    EngineResult<void*> address = resolve(name);
    if (!address) return unexpected(address.error());
    return reinterpret_cast<Fn>(address.value());
  }

  // The entry for use inside a call, where a missing one aborts the call: throws std::runtime_error.
  template <typename Fn>
  Fn requiredEntry(const char* name) {
    EngineResult<Fn> found = entry<Fn>(name);
    if (!found) throw std::runtime_error(found.error().message.toStdString());
    return found.value();
  }

  const QString& description() const { return m_description; }

 private:
  EngineResult<void*> resolve(const std::string& name);

  Lookup m_lookup;
  QString m_description;
  std::map<std::string, void*> m_resolved;
};

// Opens the library file at the absolute `path`; `note` is added to its description.
EngineResult<std::shared_ptr<EngineBinding>> openEngineLibrary(const QString& path, const QString& note);

}  // namespace kiv
