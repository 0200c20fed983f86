/*
 * Makes the UI Automation client and passes it to the constructor, whose default argument supplies
 * the AnchorSystem; without a client no provider is made.
 */
#include "src/anchor/anchor_providers.h"

#include <utility>

#include "src/text_capture/win32/uia_client_queries.h"

namespace vexilo {

Result<std::unique_ptr<UiaCaretProvider>> UiaCaretProvider::make()
{
    Result<std::unique_ptr<UiaQueries>> client = make_uia_client_queries();
    if (!client)
        return std::unexpected(std::move(client.error()));
    return std::make_unique<UiaCaretProvider>(std::move(*client));
}

} // namespace vexilo
