#pragma once
// The optional screen point a focus query reads at; without one it reads at the caret or the selection.

#include <optional>

#include "src/model/screen_point.h"

namespace vexilo {

using CapturePoint = std::optional<ScreenPoint>;

} // namespace vexilo
