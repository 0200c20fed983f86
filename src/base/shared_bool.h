#pragma once
// SharedBool: one boolean that several holders share, such as a setting the settings handlers write and
// the worker reads, or a gate through which a capture engine tells the last-click provider what is in
// play. The cell lives as long as its last holder. Any thread may read or write it; every access is
// relaxed, because readers only look at the latest value. Portable.

#include <memory>

#include "src/base/relaxed_cell.h"

namespace vexilo {

using SharedBool = std::shared_ptr<RelaxedCell<bool>>;

inline SharedBool make_shared_bool(bool initial = false) { return std::make_shared<RelaxedCell<bool>>(initial); }

} // namespace vexilo
