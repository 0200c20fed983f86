#include "src/app/state/capture_labels.h"

#include <utility>

namespace vexilo {
namespace {

constexpr std::string_view uia_selection_method = "uia text-pattern selection";
constexpr std::string_view clipboard_selection_method = "clipboard selection fallback";
constexpr std::string_view uia_point_method = "uia text-pattern point";
constexpr std::string_view uia_name_point_method = "uia name point";
constexpr std::string_view uia_hover_method = "uia text-pattern hover";
constexpr std::string_view uia_name_hover_method = "uia name hover";
constexpr std::string_view clipboard_pending_method = "clipboard selection pending";
constexpr std::string_view select_disabled_method = "select disabled";

} // namespace

bool is_selection(const CapturedText& capture)
{
    return capture.method == uia_selection_method || capture.method == clipboard_selection_method;
}

bool is_point(const CapturedText& capture)
{
    return capture.method == uia_point_method || capture.method == uia_name_point_method;
}

bool is_hover(const CapturedText& capture)
{
    return capture.method == uia_hover_method || capture.method == uia_name_hover_method;
}

bool is_uia_selection(const CapturedText& capture) { return capture.method == uia_selection_method; }

bool is_clipboard_pending(const CapturedText& capture) { return capture.method == clipboard_pending_method; }

bool is_select_disabled(const CapturedText& capture) { return capture.method == select_disabled_method; }

std::string_view anchor_short_name(const AnchorSnapshot& anchor)
{
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        { "last click fallback", "last click" }, { "selected text cursor fallback", "cursor" },
        { "uia2 caret", "uia caret" },           { "uia1 selection", "uia selection" },
        { "win32 caret", "win32 caret" },
    };
    for (const auto& [label, short_name] : names) {
        if (anchor.label == label)
            return short_name;
    }
    return anchor_source_name(anchor.source);
}

std::string selection_short_name(const CapturedText& capture, std::string_view fallback)
{
    static constexpr std::pair<std::string_view, std::string_view> names[] = {
        { uia_selection_method, "uia text-pattern" },
        { uia_name_point_method, "uia name" },
        { clipboard_selection_method, "clipboard fallback" },
        { clipboard_pending_method, "clipboard pending" },
    };
    for (const auto& [method, short_name] : names) {
        if (capture.method == method)
            return std::string(short_name);
    }
    return std::string(fallback);
}

} // namespace vexilo
