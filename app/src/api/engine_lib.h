#pragma once

#include <QFuture>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "kiv/app/api/engine_binding.h"
#include "kiv/app/api/engine_call.h"
#include "kiv/app/api/engine_error.h"
#include "kiv/app/api/interface_hash.h"

namespace kiv {

// The application's hold on the engine library: loads it, checks its interface hash, hands it the
// reply-port function, and runs its start-up call. The entry state it keeps after loading lasts for
// the rest of the process. It carries the bytes of every call (EngineClient makes them).
class EngineLib : public QObject, public EngineTransport {
  Q_OBJECT

 public:
  using Loader = std::function<EngineResult<std::shared_ptr<EngineBinding>>()>;

  // The library file found by locateEngineLibrary.
  static EngineResult<std::shared_ptr<EngineBinding>> loadFromDisk();

  explicit EngineLib(Loader loader = loadFromDisk, uint32_t expectedHash = kAppInterfaceHash,
                     QObject* parent = nullptr);

  // The process-wide instance, over the library on disk. Create it first on the interface thread.
  static EngineLib& instance();

  // Loads and starts the engine once: later calls after a success complete at once.
  QFuture<EngineStatus> initialize();
  bool isInitialized() const { return m_initialized; }

  // Loads, binds and checks the engine, then runs its start-up call. Fails when already loaded.
  QFuture<EngineStatus> init();
  // The start-up call init_app: answered on a reply port, on this object's thread.
  QFuture<EngineStatus> executeEngineInitializers();

  bool isLoaded() const { return m_entry != nullptr; }

  // One synchronous call through engine_call_sync; the not-initialised error, with nothing sent,
  // while the engine is not loaded.
  std::optional<EngineError> exchange(wire::CallId id, const ArgumentWriter& writeArguments,
                                      const ResultReader& readResult) override;
  // One call through engine_call_async, answered on a reply port of this process; the
  // not-initialised error, with nothing sent, while the engine is not loaded.
  int64_t send(wire::CallId id, const ArgumentWriter& writeArguments, QObject* receiver,
               MessageReader readMessage, FailureHandler onFailure) override;
  // Closes the request's reply port.
  void abandon(int64_t ticket) override;

 private:
  struct EntryState {
    std::shared_ptr<EngineBinding> binding;
  };

  EngineResult<EngineBinding*> loadedBinding();
  std::optional<EngineError> checkInterface(EngineBinding& binding) const;
  std::optional<EngineError> connectRuntime(EngineBinding& binding);

  Loader m_loader;
  uint32_t m_expectedHash;
  std::unique_ptr<EntryState> m_entry;
  bool m_initialized = false;
};

}  // namespace kiv
