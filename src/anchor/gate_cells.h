#pragma once
// Gate cells: shared booleans through which the keyboard buffer, the clipboard selection engine and the
// worker step tell the worker's last-click anchor provider what is in play (typed text, a clipboard
// selection, waiting for typing, a click capture).
//
// A cell is created once by the worker and shared by pointer; it lives as long as its last holder. Any
// thread may read or write it; every access is relaxed, because readers only look at the latest value.
// Portable.

#include <atomic>
#include <memory>

namespace vexilo {

using GateCell = std::shared_ptr<std::atomic<bool>>;

inline GateCell make_gate_cell(bool initial = false) { return std::make_shared<std::atomic<bool>>(initial); }

inline void store_gate(const GateCell& cell, bool value) { cell->store(value, std::memory_order_relaxed); }
inline bool load_gate(const GateCell& cell) { return cell->load(std::memory_order_relaxed); }

} // namespace vexilo
