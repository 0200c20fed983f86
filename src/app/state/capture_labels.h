#pragma once
// Names of captures and anchors as the worker sees them: the tests that sort a capture into selection,
// point and hover captures (and the placeholders of the capture policy) by its method tag, and the short
// names shown in the debug status line. Pure; any thread.

#include <string>
#include <string_view>

#include "src/anchor/anchor_snapshot.h"
#include "src/model/captured_text.h"

namespace vexilo {

// "uia text-pattern selection" or "clipboard selection fallback".
bool is_selection(const CapturedText& capture);
// "uia text-pattern point" or "uia name point".
bool is_point(const CapturedText& capture);
// "uia text-pattern hover" or "uia name hover".
bool is_hover(const CapturedText& capture);
// "uia text-pattern selection" alone: a selection read through UI Automation.
bool is_uia_selection(const CapturedText& capture);
// The placeholder for a clipboard read that is due but has no text yet.
bool is_clipboard_pending(const CapturedText& capture);
// The placeholder for a selection seen while selecting to translate is off.
bool is_select_disabled(const CapturedText& capture);

// The anchor's short name for the status line; an unknown label gives the name of the anchor's source.
std::string_view anchor_short_name(const AnchorSnapshot& anchor);
// The capture method's short name for the status line; an unknown tag gives the caller's fallback text.
std::string selection_short_name(const CapturedText& capture, std::string_view fallback);

} // namespace vexilo
