#pragma once
// The real UiaQueries: a UiaCaptureClient behind the interface. Same thread rules as the client.

#include <memory>

#include "src/base/error.h"
#include "src/text_capture/uia_queries.h"
#include "src/uia/win32/uia_capture_client.h"

namespace vexilo {

std::unique_ptr<UiaQueries> uia_client_queries(UiaCaptureClient client);

// Creates a client on this thread (UiaCaptureClient::make); its creation error is returned unchanged.
Result<std::unique_ptr<UiaQueries>> make_uia_client_queries();

} // namespace vexilo
