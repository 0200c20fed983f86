#include "src/app/threads/worker_rest.h"

#include <algorithm>

#include "src/app/threads/worker_pause.h"

namespace vexilo {
namespace {

// The soonest an anchor of the list goes by itself.
std::optional<EngineInstant> anchor_expiry(const AnchorProviderList& providers)
{
    std::optional<EngineInstant> soonest;
    for (const std::unique_ptr<AnchorProvider>& provider : providers) {
        if (const std::optional<EngineInstant> expiry = provider->anchor_expiry())
            soonest = soonest ? std::min(*soonest, *expiry) : *expiry;
    }
    return soonest;
}

} // namespace

EngineInstant worker_parts_rest_until(const WorkerParts& parts, EngineInstant now)
{
    const std::optional<EngineInstant> none;
    return worker_rest_until(
        now,
        { parts.clipboard ? parts.clipboard->read_deadline() : none, parts.memories.auto_hide.hide_deadline(),
          parts.coordinator ? parts.coordinator->next_deadline() : none,
          parts.uia ? parts.uia->click_point_expiry() : none, anchor_expiry(parts.primary_providers) });
}

} // namespace vexilo
