/*
 * Loads the engine library, compares interface hashes, connects the engine to this runtime and
 * starts it with init_app, then carries calls to it. The binding is stored in m_entry after the
 * hash check and the connection succeed, and exchange and send refuse to work while m_entry is
 * empty. A synchronous call gets its result as a return value; start-up and asynchronous calls get
 * theirs through a port of ReplyPorts, whose number is the request's ticket. Argument buffers
 * change owner just before the engine is called.
 */
#include "kiv/app/api/engine_lib.h"

#include <QCoreApplication>
#include <QPromise>
#include <stdexcept>

#include "kiv/app/api/engine_call.h"
#include "kiv/app/api/engine_library_path.h"
#include "kiv/app/api/interface_hash.h"
#include "kiv/app/api/reply_ports.h"
#include "kiv/codec/call_table.h"

namespace kiv {
namespace {

// The engine's shutdown function, run once when the application's runtime goes down.
KivShutdownCallback g_shutdownCallback = nullptr;

void runEngineShutdown() {
  if (g_shutdownCallback) g_shutdownCallback(nullptr);
}

QFuture<EngineStatus> readyFuture(EngineStatus status) {
  return QtFuture::makeReadyFuture(std::move(status));
}

EngineStatus statusOfReply(const QByteArray& message) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(message.constData());
  const std::span<const uint8_t> whole(bytes, static_cast<size_t>(message.size()));
  // Start-up has no payload to decode, so the status alone counts. With no error side declared, an
  // Error status becomes ErrorWithoutDecoder and lists the raw bytes.
  if (std::optional<EngineError> failure = readResultMessage(
          whole, [](wire::WireReader&) {}, false)) {
    return unexpected(*failure);
  }
  return std::monostate{};
}

}  // namespace

EngineResult<std::shared_ptr<EngineBinding>> EngineLib::loadFromDisk() {
  const EngineLibraryPath location = locateEngineLibrary();
  return openEngineLibrary(location.path, location.fallbackNote);
}

EngineLib::EngineLib(Loader loader, uint32_t expectedHash, QObject* parent)
    : QObject(parent), m_loader(std::move(loader)), m_expectedHash(expectedHash) {}

QFuture<EngineStatus> EngineLib::initialize() {
  // This flag is set by the continuation below and not by init. After a direct init it is still
  // false, and this method then answers TwiceInitialised.
  if (m_initialized) return readyFuture(EngineStatus(std::monostate{}));
  return init().then(this, [this](EngineStatus status) {
    if (status) m_initialized = true;
    return status;
  });
}

EngineLib& EngineLib::instance() {
  static EngineLib* lib = new EngineLib();  // lives as long as the process, like the library
  return *lib;
}

QFuture<EngineStatus> EngineLib::init() {
  // m_entry is filled before init_app has answered, so a second init is refused while the first is
  // pending and also after init_app failed. A failure in an earlier step leaves m_entry empty, and
  // init can be tried again.
  if (m_entry) {
    return readyFuture(engineFailure(EngineError::Kind::TwiceInitialised,
                                     QStringLiteral("The engine bridge must not be initialised twice")));
  }
  EngineResult<std::shared_ptr<EngineBinding>> loaded = m_loader();
  if (!loaded) return readyFuture(unexpected(loaded.error()));
  std::shared_ptr<EngineBinding> binding = loaded.value();
  // The hash is compared before other entries are called, because their signatures can be relied
  // on only when both sides share one interface description.
  if (std::optional<EngineError> mismatch = checkInterface(*binding))
    return readyFuture(unexpected(*mismatch));
  if (std::optional<EngineError> failure = connectRuntime(*binding)) return readyFuture(unexpected(*failure));
  auto entry = std::make_unique<EntryState>();
  entry->binding = std::move(binding);
  // Must come before the initializers, which fetch the binding through loadedBinding and would
  // otherwise get NotInitialised.
  m_entry = std::move(entry);
  return executeEngineInitializers();
}

std::optional<EngineError> EngineLib::checkInterface(EngineBinding& binding) const {
  EngineResult<KivInterfaceHashFn> hash = binding.entry<KivInterfaceHashFn>("engine_interface_hash");
  if (!hash) return hash.error();
  const uint32_t engineHash = hash.value()();
  if (engineHash == m_expectedHash) return std::nullopt;
  // Both hashes are shown as signed 32-bit numbers, so 0xFFFFFFFF appears as -1.
  return EngineError{
      EngineError::Kind::InterfaceMismatch,
      QStringLiteral("The engine's interface hash %1 differs from the application's %2: the two "
                     "sides are out of sync and must be rebuilt together")
          .arg(static_cast<int32_t>(engineHash))
          .arg(static_cast<int32_t>(m_expectedHash))};
}

std::optional<EngineError> EngineLib::connectRuntime(EngineBinding& binding) {
  EngineResult<KivStorePostFunctionFn> storePost =
      binding.entry<KivStorePostFunctionFn>("engine_store_post_function");
  if (!storePost) return storePost.error();
  // Asynchronous replies come back through this function, so it has to be stored before the first
  // engine_call_async, which init makes right after this method.
  storePost.value()(&ReplyPorts::post);
  EngineResult<KivInitHostApiFn> initHost = binding.entry<KivInitHostApiFn>("engine_init_host_api");
  if (!initHost) return initHost.error();
  initHost.value()(nullptr);  // the engine needs nothing of this runtime
  // The callback is global to the process: a later EngineLib, or a repeated init, keeps the one
  // already registered, so the shutdown does not run twice.
  if (g_shutdownCallback) return std::nullopt;
  EngineResult<KivCreateShutdownCallbackFn> createShutdown =
      binding.entry<KivCreateShutdownCallbackFn>("engine_create_shutdown_callback");
  if (!createShutdown) return createShutdown.error();
  g_shutdownCallback = createShutdown.value()();
  // Qt runs post routines while the QCoreApplication is being destroyed. A null callback registers
  // nothing.
  if (g_shutdownCallback) qAddPostRoutine(&runEngineShutdown);
  return std::nullopt;
}

QFuture<EngineStatus> EngineLib::executeEngineInitializers() {
  EngineResult<EngineBinding*> loaded = loadedBinding();
  if (!loaded) return readyFuture(unexpected(loaded.error()));
  EngineBinding& binding = *loaded.value();
  EngineResult<KivCallAsyncFn> callAsync = binding.entry<KivCallAsyncFn>("engine_call_async");
  if (!callAsync) return readyFuture(unexpected(callAsync.error()));

  // Shared because the reply handler outlives this method and a QPromise cannot be copied. The
  // last owner must have finished it, or the future would end cancelled without a result.
  auto promise = std::make_shared<QPromise<EngineStatus>>();
  QFuture<EngineStatus> future = promise->future();
  promise->start();
  try {
    ArgumentBuffer arguments(binding);  // init_app takes no arguments
    // The port is opened before the call so that a quick reply already finds its handler.
    const int64_t port = ReplyPorts::instance().open(this, [promise](const QByteArray& message) {
      promise->addResult(statusOfReply(message));
      promise->finish();
    });
    uint8_t* data = arguments.data();
    // The pointer is saved first because release clears it, while capacity and length stay
    // readable. From here the destructor leaves the memory alone, so it is not freed a second time
    // after the engine has taken it.
    arguments.release();
    callAsync.value()(static_cast<int32_t>(wire::CallId::InitApp), port, data, arguments.capacity(),
                      arguments.length());
  } catch (const std::exception& error) {
    // Missing buffer entries or a refused buffer end up here, and the caller learns of them
    // through the same future as of an engine failure.
    promise->addResult(engineFailure(EngineError::Kind::CallAborted,
                                     QStringLiteral("ENGINE_CALL_ABORT ") + QString::fromUtf8(error.what())));
    promise->finish();
  }
  return future;
}

EngineResult<EngineBinding*> EngineLib::loadedBinding() {
  if (!m_entry) {
    return engineFailure(EngineError::Kind::NotInitialised,
                         QStringLiteral("The engine bridge is not initialised: load the engine first"));
  }
  // A plain pointer into m_entry, which keeps the binding alive; callers use it within their own
  // call.
  return m_entry->binding.get();
}

std::optional<EngineError> EngineLib::exchange(wire::CallId id, const ArgumentWriter& writeArguments,
                                               const ResultReader& readResult) {
  EngineResult<EngineBinding*> loaded = loadedBinding();
  if (!loaded) return loaded.error();
  EngineBinding& binding = *loaded.value();
  KivSyncResult result{};
  // Argument writing is inside the try as well, so an encoder's exception becomes CallAborted. The
  // buffer has not been released by then, and its destructor gives it back to the engine.
  try {
    auto callSync = binding.requiredEntry<KivCallSyncFn>("engine_call_sync");
    ArgumentBuffer arguments(binding);
    writeArguments(arguments);
    uint8_t* data = arguments.data();
    arguments.release();
    result = callSync(static_cast<int32_t>(id), data, arguments.capacity(), arguments.length());
  } catch (const std::exception& error) {
    return EngineError{EngineError::Kind::CallAborted,
                       QStringLiteral("ENGINE_CALL_ABORT ") + QString::fromUtf8(error.what())};
  }
  // A negative length, such as -1, is reported without touching the data. Null data is read as an
  // empty message whatever length it claims.
  std::optional<EngineError> failure =
      result.length < 0 ? EngineError{EngineError::Kind::Decoding, QStringLiteral("Invalid result length ") +
                                                                       QString::number(result.length)}
                        : readResult(std::span<const uint8_t>(
                              result.data, result.data ? static_cast<size_t>(result.length) : 0));
  // Runs after the reader is done, for failed results too, so readResult must not keep pointers
  // into the message. If the entry is missing, the outcome of the call stays as it was.
  if (EngineResult<KivFreeSyncResultFn> freeResult =
          binding.entry<KivFreeSyncResultFn>("engine_free_sync_result")) {
    freeResult.value()(result);
  }
  return failure;
}

}  // namespace kiv

namespace kiv {

int64_t EngineLib::send(wire::CallId id, const ArgumentWriter& writeArguments, QObject* receiver,
                        MessageReader readMessage, FailureHandler onFailure) {
  EngineResult<EngineBinding*> loaded = loadedBinding();
  if (!loaded) {
    // The handler runs before send returns, so the caller does not have a ticket yet. The 0
    // returned stands for no request, and abandon ignores it.
    onFailure(loaded.error());
    return 0;
  }
  EngineBinding& binding = *loaded.value();
  // Stays 0 until a port is open, which tells the catch block whether there is one to close.
  int64_t port = 0;
  try {
    auto callAsync = binding.requiredEntry<KivCallAsyncFn>("engine_call_async");
    ArgumentBuffer arguments(binding);
    // Arguments are encoded before send returns, so the writer may refer to the caller's locals,
    // as EngineClient does. Doing it before the port is opened means a failing encoder leaves no
    // port behind.
    writeArguments(arguments);
    port = ReplyPorts::instance().openReading(
        receiver, [readMessage = std::move(readMessage)](const QByteArray& message) {
          return readMessage(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(message.constData()),
                                                      static_cast<size_t>(message.size())));
        });
    uint8_t* data = arguments.data();
    arguments.release();
    callAsync(static_cast<int32_t>(id), port, data, arguments.capacity(), arguments.length());
  } catch (const std::exception& error) {
    // The port is closed before the failure is reported, so the request is not left waiting for a
    // reply as well.
    if (port != 0) ReplyPorts::instance().close(port);
    onFailure(EngineError{EngineError::Kind::CallAborted,
                          QStringLiteral("ENGINE_CALL_ABORT ") + QString::fromUtf8(error.what())});
    return 0;
  }
  return port;
}

void EngineLib::abandon(int64_t ticket) {
  // Closing the port drops the reply on this side; no engine entry is called.
  if (ticket != 0) ReplyPorts::instance().close(ticket);
}

}  // namespace kiv

#include "moc_engine_lib.cpp"
