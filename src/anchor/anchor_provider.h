#pragma once
// AnchorProvider: one source of anchors for the overlay panel, and resolve_anchor, which asks an ordered
// list of them for the first anchor.
//
// A provider and its list belong to the thread that owns the list. Portable.

#include <memory>
#include <optional>
#include <vector>

#include "src/anchor/anchor_snapshot.h"
#include "src/base/error.h"
#include "src/model/engine_clock.h"

namespace vexilo {

class AnchorProvider {
public:
    virtual ~AnchorProvider() = default;

    // Updates the provider's own state.
    virtual Status poll() = 0;
    virtual Result<std::optional<AnchorSnapshot>> anchor() = 0;
    // The first instant at which the anchor it gives now goes by itself (an age limit); none when it
    // does not.
    virtual std::optional<EngineInstant> anchor_expiry() const { return std::nullopt; }
};

using AnchorProviderList = std::vector<std::unique_ptr<AnchorProvider>>;

// Polls every provider in order (all of them, so that each sees every press), then asks them in order
// for an anchor. The first error is returned at once; the providers after it are not polled or asked.
Result<std::optional<AnchorSnapshot>> resolve_anchor(AnchorProviderList& providers);

} // namespace vexilo
