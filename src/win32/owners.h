#pragma once
// The program's names for the Win32 owners of platform/win32/owners.h: kernel handles, windows, icons,
// hooks, device contexts and GDI objects.

#include "platform/win32/owners.h"

namespace vexilo {

using platform::ScopedSelection;
using platform::UniqueFont;
using platform::UniqueHook;
using platform::UniqueIcon;
using platform::UniqueKernelHandle;
using platform::UniqueMemoryDc;
using platform::UniqueWindow;
using platform::WindowDc;

} // namespace vexilo
