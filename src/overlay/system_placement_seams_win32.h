#pragma once
// The placement seams answered by the system: the monitor DPI and work-area queries of the Win32 layer
// and GDI text measuring. Any thread.

#include "src/overlay/placement_seams.h"

namespace vexilo {

// The seams bound to the system's queries; one shared instance, built on first use.
const PlacementSeams& system_placement_seams();

} // namespace vexilo
