#pragma once
// Whether this process runs under Wine rather than on Windows. Wine's ntdll exports wine_get_version,
// which Windows' does not: the way Wine itself names for telling them apart. Asked once, then cached;
// any thread.

namespace vexilo {

bool running_under_wine();

} // namespace vexilo
