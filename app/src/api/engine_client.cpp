#include "kiv/app/api/engine_client.h"

#include "kiv/app/api/engine_lib.h"

namespace kiv {

EngineClient& EngineClient::instance() {
  static EngineClient* client = new EngineClient(EngineLib::instance());  // lives as the library does
  return *client;
}

}  // namespace kiv
