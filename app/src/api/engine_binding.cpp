/*
 * Opens the engine library and turns entry names into addresses, first from a map of earlier finds
 * and then through the lookup function. The lookup is a closure over the library handle, so
 * resolving does not depend on where addresses come from. A failed open and a missing entry come
 * back as error values.
 */
#include "kiv/app/api/engine_binding.h"

#include <dlfcn.h>

#include <QFile>

namespace kiv {
namespace {

// The entries a failed lookup of which also names the library: the first one used at start-up,
// and the one that lets the engine answer on reply ports.
bool namesLibraryOnFailure(const std::string& name) {
  return name == "engine_interface_hash" || name == "engine_store_post_function";
}

QString lastLoaderError() {
  // dlerror clears its message when read, so the text is fetched once and kept in a local.
  const char* text = ::dlerror();
  return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown loader error");
}

}  // namespace

EngineBinding::EngineBinding(Lookup lookup, QString description)
    : m_lookup(std::move(lookup)), m_description(std::move(description)) {}

EngineResult<void*> EngineBinding::resolve(const std::string& name) {
  // Failures are not stored, so a missing name goes to the lookup again on its next request.
  if (auto found = m_resolved.find(name); found != m_resolved.end()) return found->second;
  void* address = m_lookup(name);
  if (!address) {
    QString message = QStringLiteral("Failed to look up the engine entry ") + QString::fromStdString(name);
    if (namesLibraryOnFailure(name)) message += QStringLiteral(" in the library loaded ") + m_description;
    return engineFailure(EngineError::Kind::MissingExport, message);
  }
  m_resolved.emplace(name, address);
  return address;
}

EngineResult<std::shared_ptr<EngineBinding>> openEngineLibrary(const QString& path, const QString& note) {
  // RTLD_NOW binds undefined symbols during the open, so an unresolved function shows up here as
  // LoadFailed and not at some later call.
  void* handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return engineFailure(EngineError::Kind::LoadFailed, lastLoaderError());
  QString description = QStringLiteral("by open(") + path + QLatin1Char(')');
  if (!note.isEmpty()) description += QLatin1Char(' ') + note;
  auto lookup = [handle](const std::string& name) { return ::dlsym(handle, name.c_str()); };
  return std::make_shared<EngineBinding>(std::move(lookup), std::move(description));
}

}  // namespace kiv
