#pragma once
// The portable window logic: one window shows one component (held weakly; the component's owner keeps it
// alive) and turns the backend's input into item events.
//
// - Pointer: hit testing in reverse drawing order (last child first), skipping subtrees outside a clipping
//   item; hover enter/leave; a press that an item grabs sends later moves and the release to that item.
//   The wheel goes to the scroll area under the pointer that can still move.
// - Keys go to the focused item and then up its ancestors; an unhandled Tab moves the focus to the next
//   (Shift+Tab: previous) item that takes Tab focus, skipping hidden items.
// - Rendering walks the tree through a Renderer, recording every property it reads; a change of any of
//   them marks the window dirty, and the end of the event loop turn asks the adapter for one redraw.
//   The window stays dirty until a frame has reached the screen: a request the adapter refuses is asked
//   again on the next turn, and a frame that fails (nothing to draw into, drawing threw, the screen
//   refused it) is asked again after a pause that doubles while frames keep failing (50 ms up to 1.6 s),
//   or at once when something the window shows changes. A request the backend took up is spent whatever
//   becomes of its frame, so a lost frame never keeps later changes from being drawn.
// - A close request (the close button, Alt+F4) asks close_requested, then hides the window unless the
//   handler keeps it shown.
// - Handlers may destroy what the window walks: every dispatch holds the component (and so this window)
//   until it returns, walks lists of its own, and a focus move made by a handler that loses the focus
//   stands.
// - Sizes: physical = logical x scale factor; the window's size limits come from the component's layout
//   info, and a limit that excludes the current size resizes the window. The title, icon, frame and
//   topmost flags of a root window item and the limits reach the adapter whenever they change (checked
//   each turn).
// UI thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "toolkit/core/callback.h"
#include "toolkit/core/change_tracker.h"
#include "toolkit/core/component.h"
#include "toolkit/core/context.h"
#include "toolkit/core/input.h"
#include "toolkit/core/item.h"
#include "toolkit/core/timer.h"
#include "toolkit/core/window_adapter.h"

namespace toolkit {

class Renderer;
class WindowAdapter;

// What happens when the user asks to close a window.
enum class CloseRequestResponse { hide_window, keep_window_shown };

class Window : private RedrawTarget {
public:
    explicit Window(WindowAdapter& adapter);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window() override;

    WindowAdapter& adapter() const { return m_adapter; }
    PlatformStatus show();
    PlatformStatus hide();

    // Shows `component` in this window from now on.
    void set_component(const ComponentRc& component);
    std::optional<ComponentRc> component() const { return m_component.upgrade(); }
    // Forgets focus, hover and grab in a component that is being destroyed.
    void release_component_resources(ComponentRef tree);

    float scale_factor() const { return m_scale_factor.get(); }
    void dispatch_scale_factor_change(float scale);
    // The backend reports the client area's new size.
    void dispatch_resize(PhysicalSize size);
    LogicalSize logical_size() const { return m_size; }
    LayoutInfo layout_info(Orientation orientation) const;
    // An item's own layout information (a text's minimum and preferred size as this window measures it).
    LayoutInfo item_layout_info(std::uint32_t index, Orientation orientation);

    // Pointer input in logical window coordinates.
    void dispatch_pointer_moved(LogicalPoint position);
    void dispatch_pointer_pressed(LogicalPoint position, PointerButton button);
    void dispatch_pointer_released(LogicalPoint position, PointerButton button);
    void dispatch_pointer_wheel(LogicalPoint position, float delta_x, float delta_y);
    void dispatch_pointer_exited();
    void dispatch_key(const KeyEvent& event);
    // The OS window gained or lost activation.
    void dispatch_active_changed(bool active);
    // The user asked to close the window. The handler may release the component, and with it this window.
    void dispatch_close_requested();

    // The application's answer to a close request; without a handler the window hides.
    Callback<CloseRequestResponse()> close_requested;

    // Focus: the focused node, if any; set_focus_item gives the focus to a node (the previous holder loses
    // it first); an item that refuses the focus for that reason is not focused.
    std::optional<std::uint32_t> focus_item() const { return m_focus; }
    bool set_focus_item(std::uint32_t index, FocusReason reason);
    void clear_focus(FocusReason reason);
    // Moves the focus as Tab (forward) or Shift+Tab (backward) does; false when nothing takes it.
    bool focus_next(TraversalOrder order);

    // The topmost node under a point whose kind takes pointer input, for tests and tools.
    std::optional<std::uint32_t> item_at(LogicalPoint position) const;
    // The pointer's shape at a point: that of the kind item_at finds there.
    PointerCursor cursor_at(LogicalPoint position) const;
    // The topmost node under a point that `accept` takes, found as pointer input is (reverse drawing
    // order, hidden and clipped-out subtrees skipped); for platform bridges such as accessibility.
    std::optional<std::uint32_t> item_at(LogicalPoint position,
                                         const std::function<bool(ComponentRef, std::uint32_t)>& accept) const;
    // Whether a node is hidden: it or an ancestor is a zero-size clip (is_node_hidden); true without a component.
    bool is_hidden(std::uint32_t index) const;
    // The node's rectangle in window coordinates.
    LogicalRect absolute_geometry(std::uint32_t index) const;

    // Draws the whole tree. Called by the backend when it paints; it spends the outstanding redraw request.
    // When something read while drawing throws, the frame is ended and the exception passes on: the
    // backend drops that frame and reports it failed.
    void render(Renderer& renderer);
    // The backend's word on a frame it took up, for a request or a paint of its own: it reached the screen,
    // or it did not (the window stays dirty and asks again later).
    void frame_presented();
    void frame_failed();
    bool needs_redraw() const { return m_dirty; }

    bool minimized() const { return m_minimized; }
    void set_minimized(bool minimized);

private:
    friend class ItemContext;
    struct RenderTracker final : DependencyNode {
        Window* window = nullptr;
        void mark_dirty() override { window->mark_dirty(); }
    };

    // Something the window shows changed: it asks for a frame on this turn, even while it waits to retry.
    void mark_dirty();
    void redraw_if_needed() override;
    WindowProperties window_properties() const;
    void apply_window_properties(const WindowProperties& properties);

    struct Delivery;
    bool deliver(ComponentRef tree, std::uint32_t index, LogicalPoint parent_point, MouseEvent event, Delivery& d);
    void dispatch_mouse(MouseEvent::Kind kind, LogicalPoint position, PointerButton button, float dx, float dy);
    InputEventResult send_mouse(ComponentRef tree, std::uint32_t index, MouseEvent event);
    void send_focus(std::uint32_t index, bool focus_in, FocusReason reason);
    void collect_focus_chain(ComponentRef tree, std::uint32_t index, std::vector<std::uint32_t>& out) const;
    // Whether the window still shows `tree` (a handler may have replaced or released it).
    bool shows(ComponentRef tree) const;

    WindowAdapter& m_adapter;
    ComponentWeak m_component;
    Property<float> m_scale_factor { 1.0f };
    LogicalSize m_size;
    // The size constraints last applied, and whether the window was resized by anyone but the constraints
    // since what they are bound to last changed: an application that sizes the window itself right after
    // changing those values keeps its size.
    std::optional<std::pair<LayoutInfo, LayoutInfo>> m_applied_limits;
    bool m_resized_from_outside = false;
    bool m_applying_limits = false;
    bool m_ignoring_resizes = false;
    RenderTracker m_render_tracker;
    ChangeTracker<WindowProperties> m_properties_tracker;
    bool m_dirty = true;
    // The adapter took a request whose frame has not been drawn yet.
    bool m_redraw_requested = false;
    // A frame failed: the window asks again once m_retry_timer fires (or on a change).
    bool m_waiting_to_retry = false;
    Timer m_retry_timer;
    Milliseconds m_retry_pause;
    bool m_minimized = false;
    std::optional<std::uint32_t> m_focus;
    // Counts focus changes, so that a focus change can tell whether a handler it ran moved the focus itself.
    std::uint64_t m_focus_changes = 0;
    std::optional<std::uint32_t> m_grab;
    std::vector<std::uint32_t> m_hovered;
};

} // namespace toolkit
