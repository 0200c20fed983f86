#pragma once
// The status lines of the hidden views that the worker loop and the overlay switch show without a worker
// step: the overlay switched off, and a translation coordinator that could not be made.

#include <string_view>

namespace vexilo {

inline constexpr std::string_view overlay_disabled_status = "Overlay disabled";
inline constexpr std::string_view coordinator_error_status = "Coordinator error";

} // namespace vexilo
