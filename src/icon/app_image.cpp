#include "src/icon/app_image.h"

// The Windows build finds the image among the executable's resources (app_icon_win32.cpp).
#if !defined(_WIN32)
namespace vexilo {

std::span<const std::uint8_t> app_image_png() { return {}; }

} // namespace vexilo
#endif
