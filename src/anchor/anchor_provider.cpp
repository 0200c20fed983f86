/*
 * Resolves in two passes, so that a provider late in the list keeps tracking input even while an
 * earlier one supplies the anchor.
 */
#include "src/anchor/anchor_provider.h"

namespace vexilo {

Result<std::optional<AnchorSnapshot>> resolve_anchor(AnchorProviderList& providers)
{
    for (const std::unique_ptr<AnchorProvider>& provider : providers)
        VX_TRY(provider->poll());
    for (const std::unique_ptr<AnchorProvider>& provider : providers) {
        std::optional<AnchorSnapshot> snapshot = VX_TRY(provider->anchor());
        if (snapshot)
            return snapshot;
    }
    return std::optional<AnchorSnapshot> {};
}

} // namespace vexilo
