#pragma once
// Reading another process's window through UI Automation's flat client functions, which Wine has (its
// CUIAutomation objects are not registered): the name and the value of every element under the window's
// root, in tree order. Windows only; any thread (the query runs on a thread of its own, in the
// multithreaded apartment, while the window's own UI thread answers).

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

namespace vexilo::testing {

struct AccessibleElement {
    std::wstring name;
    std::wstring value; // the value pattern's text; empty for elements without one
};

// Every element of the window's tree, the root first; none when UI Automation could not reach it.
std::optional<std::vector<AccessibleElement>> accessible_elements(HWND window);

// Whether some element of the window is named exactly `name`.
bool has_accessible_name(HWND window, const std::wstring& name);

} // namespace vexilo::testing
