#pragma once
// The application image (the embedded 1024 x 1024 PNG) for code that only needs its bytes, such as the
// window declarations, without knowing where it is stored. On Windows it is a resource of the executable
// (app_icon_win32.cpp); the portable build carries none. Any thread.

#include <cstdint>
#include <span>

namespace vexilo {

// The PNG bytes, alive as long as the process; empty when the program carries no such image (the portable
// build, a test program linked without the resources).
std::span<const std::uint8_t> app_image_png();

} // namespace vexilo
