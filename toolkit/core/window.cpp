/*
 * Connects one component's item tree to a native window: input arrives through the dispatch
 * functions, is routed to items by node index, and the tree is drawn through a renderer. The
 * component is held weakly, so each entry point upgrades it first and does little or nothing when
 * it is gone. Focus, grab and hover are stored as indices into the current tree, which is why they
 * are dropped whenever the component changes. Changes mark the window dirty; redraw_if_needed then
 * asks the adapter for a frame, render draws it, and frame_presented or frame_failed reports how
 * it ended.
 */
#include "toolkit/core/window.h"

#include <algorithm>
#include <utility>

#include "toolkit/core/accessible_tree.h"
#include "toolkit/core/items.h"
#include "toolkit/core/renderer.h"
#include "toolkit/core/window_adapter.h"

// Sections: item context; set-up and size; pointer delivery; keys and focus; rendering.

namespace toolkit {

namespace {

// Bounds of the wait after failed frames. It doubles each time: 50, 100, 200, 400, 800, then 1600
// ms, where it stays until a frame is presented.
constexpr Milliseconds first_retry_pause { 50 };
constexpr Milliseconds longest_retry_pause { 1600 };

} // namespace

// ---- item context

TextLayout& ItemContext::text_layout() const { return m_window.m_adapter.text_layout(); }

// Goes through the same checks as any other focus change, so an item that does not accept focus
// for this reason does not get it. The outcome is not reported back.
void ItemContext::focus_self(FocusReason reason) const { m_window.set_focus_item(m_index, reason); }

ItemRef ItemContext::first_child() const
{
    auto nodes = m_tree.ops->item_tree(m_tree);
    // An index past the end and a leaf both give an empty ItemRef, so callers must test the result
    // before using it.
    if (m_index >= nodes.size() || nodes[m_index].child_count == 0)
        return {};
    return m_tree.ops->item_ref(m_tree, nodes[m_index].first_child);
}

std::string ItemContext::clipboard_text() const { return m_window.m_adapter.clipboard_text(); }

void ItemContext::set_clipboard_text(const std::string& text) const { m_window.m_adapter.set_clipboard_text(text); }

// ---- set-up and size

namespace {

std::span<const UiTreeNode> nodes_of(ComponentRef tree) { return tree.ops->item_tree(tree); }

// Decides the window's transparent property. A gradient counts as opaque only if it has stops and
// each has alpha 255; one without stops counts as not opaque.
bool is_opaque(const Brush& brush)
{
    if (brush.is_solid())
        return brush.color().alpha() == 255;
    for (const auto& stop : brush.gradient()->stops)
        if (stop.color.alpha() != 255)
            return false;
    return !brush.gradient()->stops.empty();
}

LogicalRect geometry_of(ComponentRef tree, std::uint32_t index) { return tree.ops->item_geometry(tree, index); }

// Where node `index` lies in the window: its offsets summed from the root down, in the order rendering
// sums them, so an item is drawn exactly at its absolute geometry.
LogicalPoint position_in_window(ComponentRef tree, std::uint32_t index)
{
    LogicalRect rect = geometry_of(tree, index);
    // The recursion ends at node 0, whose parent entry is not read. With the root at (0, 0), a
    // child at (10, 20) and its child at (5, 5), the last one lies at (15, 25).
    LogicalPoint parent = index == 0 ? LogicalPoint {} : position_in_window(tree, nodes_of(tree)[index].parent);
    return { parent.x + rect.x, parent.y + rect.y };
}

} // namespace

Window::Window(WindowAdapter& adapter) : m_adapter(adapter), m_retry_pause(first_retry_pause)
{
    m_render_tracker.window = this;
    Context::current().add_redraw_target(this);
}

// The context was given a plain pointer to this window, so it has to be taken back before the
// window goes away.
Window::~Window() { Context::current().remove_redraw_target(this); }

// Old indices mean nothing in the new tree, so focus, grab and hover are dropped without sending
// exit or focus-out events. Raising the focus counter lets a set_focus_item call still in progress
// notice the switch. With m_applied_limits empty, the next apply_window_properties counts as the
// first one for this component.
void Window::set_component(const ComponentRc& component)
{
    m_component = ComponentWeak(component);
    m_focus.reset();
    ++m_focus_changes;
    m_grab.reset();
    m_hovered.clear();
    mark_dirty();
    m_applied_limits.reset();
    m_properties_tracker.init([this] { return window_properties(); },
                              [this](const WindowProperties& properties) { apply_window_properties(properties); });
    // When the properties go stale, a resize from outside that came earlier no longer outranks the
    // limits. Only one arriving after this point sets the flag again and is kept by
    // apply_window_properties.
    m_properties_tracker.set_dirty_hook([this] { m_resized_from_outside = false; });
    apply_window_properties(*m_properties_tracker.last_value());
}

void Window::release_component_resources(ComponentRef tree)
{
    auto current = m_component.upgrade();
    // A tree that has already been replaced must not wipe the state of its successor. If the
    // upgrade fails, no live component is left to protect and the clean-up goes ahead.
    if (current && current->ref() != tree)
        return;
    m_focus.reset();
    ++m_focus_changes;
    m_grab.reset();
    m_hovered.clear();
    m_properties_tracker.reset();
    m_render_tracker.clear_sources();
}

LayoutInfo Window::layout_info(Orientation orientation) const
{
    auto component = m_component.upgrade();
    if (!component)
        return {};
    ComponentRef tree = component->ref();
    return tree.ops->layout_info(tree, orientation);
}

WindowProperties Window::window_properties() const
{
    WindowProperties properties;
    properties.horizontal = layout_info(Orientation::horizontal);
    properties.vertical = layout_info(Orientation::vertical);
    if (auto component = m_component.upgrade()) {
        ComponentRef tree = component->ref();
        // Title, frame, icon and the rest come from the root only if it is a WindowItem; with
        // another root they keep their defaults and just the layout limits are filled in.
        if (auto* item = item_cast<WindowItem>(tree.ops->item_ref(tree, 0))) {
            properties.title = item->title.get();
            properties.no_frame = item->no_frame.get();
            properties.always_on_top = item->always_on_top.get();
            properties.transparent = !is_opaque(item->background.get());
            properties.icon = item->icon.get();
        }
    }
    return properties;
}

void Window::apply_window_properties(const WindowProperties& properties)
{
    bool first = !m_applied_limits;
    // A native window's first frame reports the placeholder size it was created with; the window's own
    // size comes from its constraints below, so that report must not replace it.
    m_ignoring_resizes = first;
    m_adapter.update_window_properties(properties);
    m_ignoring_resizes = false;
    const LayoutInfo& h = properties.horizontal;
    const LayoutInfo& v = properties.vertical;
    // The limits as last applied are compared with the new ones, so a change of title or icon
    // alone reaches the adapter but does not resize the window.
    bool limits_changed = first || m_applied_limits->first != h || m_applied_limits->second != v;
    bool keep_outside_size = !first && m_resized_from_outside; // resized after the constraints' values changed
    m_applied_limits.emplace(h, v);
    m_resized_from_outside = false;
    // Only new constraints move the window.
    if (!limits_changed || keep_outside_size)
        return;
    LogicalSize size = m_size;
    // A size of 0 by 0 means the window has not been sized yet, so it starts from the preferred
    // size.
    if (size.width == 0 && size.height == 0)
        size = { h.preferred, v.preferred };
    // std::clamp needs a lower bound no greater than the upper one, so the minimum wins when the
    // two conflict. With min 200 and max 100 the upper bound becomes 200, and a width of 150 ends
    // up as 200.
    LogicalSize limited { std::clamp(size.width, h.min, std::max(h.min, h.max)),
                          std::clamp(size.height, v.min, std::max(v.min, v.max)) };
    if (!(limited == m_size)) {
        // The adapter may report the new size through dispatch_resize while set_size runs. The
        // flag keeps that report from being taken for a resize from outside.
        m_applying_limits = true;
        m_adapter.set_size(to_physical(limited, scale_factor()));
        m_applying_limits = false;
        // Set after the call, so the limited size stands whatever size was reported during it.
        m_size = limited;
        mark_dirty();
    }
}

// The index is not checked here; it must belong to the current tree.
LayoutInfo Window::item_layout_info(std::uint32_t index, Orientation orientation)
{
    auto component = m_component.upgrade();
    if (!component)
        return {};
    ComponentRef tree = component->ref();
    ItemRef ref = tree.ops->item_ref(tree, index);
    return ref.ops->layout_info(*ref.item, orientation, ItemContext(*this, tree, index));
}

PlatformStatus Window::show()
{
    // Marking dirty first makes sure a frame is wanted once the window is visible, and ends a wait
    // left over from a failed frame.
    mark_dirty();
    return m_adapter.set_visible(true);
}

PlatformStatus Window::hide() { return m_adapter.set_visible(false); }

void Window::dispatch_scale_factor_change(float scale)
{
    // Zero and negative scales are dropped, and the previous scale stays in force.
    if (scale <= 0)
        return;
    m_scale_factor.set(scale);
    mark_dirty();
}

void Window::dispatch_resize(PhysicalSize size)
{
    LogicalSize logical = to_logical(size, scale_factor());
    // A report equal to the current size is usually the echo of a size set here. Stopping at it
    // avoids a needless redraw and keeps it from counting as an outside resize.
    if (m_ignoring_resizes || logical == m_size)
        return;
    if (!m_applying_limits)
        m_resized_from_outside = true;
    m_size = logical;
    if (auto component = m_component.upgrade()) {
        ComponentRef tree = component->ref();
        if (auto* item = item_cast<WindowItem>(tree.ops->item_ref(tree, 0))) {
            // Writing the root's width and height properties is how the new size reaches the
            // component. m_size is already updated, so code that runs in response sees the same
            // value.
            item->width.set(logical.width);
            item->height.set(logical.height);
        }
    }
    mark_dirty();
}

void Window::set_minimized(bool minimized)
{
    m_minimized = minimized;
    m_adapter.set_minimized(minimized);
}

LogicalRect Window::absolute_geometry(std::uint32_t index) const
{
    auto component = m_component.upgrade();
    if (!component)
        return {};
    ComponentRef tree = component->ref();
    LogicalRect rect = geometry_of(tree, index);
    LogicalPoint origin = index == 0 ? LogicalPoint {} : position_in_window(tree, nodes_of(tree)[index].parent);
    return { origin.x + rect.x, origin.y + rect.y, rect.width, rect.height };
}

bool Window::is_hidden(std::uint32_t index) const
{
    auto component = m_component.upgrade();
    // Without a component there is nothing to show, so each index counts as hidden.
    if (!component)
        return true;
    return is_node_hidden(component->ref(), index);
}

// ---- pointer delivery

struct Window::Delivery {
    // Holds at most one index, because the first item that takes the event ends the walk.
    std::vector<std::uint32_t> received; // items that took a move (the new hover set)
    std::optional<std::uint32_t> grab;
    bool hit_only = false;                                                    // item_at: find, do not send
    const std::function<bool(ComponentRef, std::uint32_t)>* accept = nullptr; // what item_at finds
    std::optional<std::uint32_t> hit;
};

// Skips filters, clipping and hit testing, so the caller chooses the item and must already have
// converted the position to the item's own coordinates.
InputEventResult Window::send_mouse(ComponentRef tree, std::uint32_t index, MouseEvent event)
{
    ItemRef ref = tree.ops->item_ref(tree, index);
    return ref.ops->input_event(*ref.item, event, ItemContext(*this, tree, index));
}

// Delivers to the subtree of `index`, topmost first; true once an item took the event.
bool Window::deliver(ComponentRef tree, std::uint32_t index, LogicalPoint parent_point, MouseEvent event, Delivery& d)
{
    ItemRef ref = tree.ops->item_ref(tree, index);
    LogicalRect geometry = geometry_of(tree, index);
    // Each level subtracts its own offset: a point at (30, 40) in the parent is (20, 30) in an
    // item placed at (10, 10).
    LogicalPoint local { parent_point.x - geometry.x, parent_point.y - geometry.y };
    LogicalRect own { 0, 0, geometry.width, geometry.height };
    bool inside = own.contains(local);
    // A clipping item hides what its children draw outside it, so they cannot be hit there either.
    // Without a clip, children that reach beyond their parent are still tested.
    if (ref.ops->clip(*ref.item) && !inside)
        return false;
    event.position = local;
    ItemContext ctx(*this, tree, index);
    // Filters are item code that may react to the event, so a plain search does not run them and
    // visits the children directly.
    InputFilterResult filter = d.hit_only ? InputFilterResult::forward_to_children
                                          : ref.ops->input_event_filter_before_children(*ref.item, event, ctx);
    // An intercepting item keeps the event from its children and is offered it below;
    // forward_and_ignore does the reverse, offering it to the children but not to the item.
    if (filter != InputFilterResult::intercept) {
        const UiTreeNode& node = nodes_of(tree)[index];
        // Later children are drawn over earlier ones, so the walk runs backwards: with three
        // children it visits 2, 1, 0. Testing before the decrement ends the unsigned loop
        // correctly, also at zero children.
        for (std::uint32_t i = node.child_count; i-- > 0;)
            if (deliver(tree, node.first_child + i, local, event, d))
                return true;
        if (filter == InputFilterResult::forward_and_ignore)
            return false;
    }
    if (!inside)
        return false;
    if (d.hit_only) {
        if ((*d.accept)(tree, index)) {
            d.hit = index;
            return true;
        }
        return false;
    }
    InputEventResult result = ref.ops->input_event(*ref.item, event, ctx);
    // An ignored event goes on to whatever lies beneath: earlier siblings first, then the parent.
    if (result == InputEventResult::ignored)
        return false;
    if (event.kind == MouseEvent::Kind::moved)
        d.received.push_back(index);
    if (result == InputEventResult::grab_mouse)
        d.grab = index;
    return true;
}

void Window::dispatch_mouse(MouseEvent::Kind kind, LogicalPoint position, PointerButton button, float dx, float dy)
{
    // The strong reference keeps the tree alive while handlers run, even if one of them replaces
    // the component.
    auto component = m_component.upgrade();
    if (!component)
        return;
    ComponentRef tree = component->ref();
    MouseEvent event { kind, position, button, dx, dy };

    // Wheel events go to the item under the pointer even during a grab.
    if (m_grab && kind != MouseEvent::Kind::wheel) {
        std::uint32_t grabbed = *m_grab;
        LogicalRect at = absolute_geometry(grabbed);
        // The grabbed item gets events wherever the pointer is, so its coordinates can be
        // negative: an item at (100, 50) sees a pointer at (90, 70) as (-10, 20).
        event.position = { position.x - at.x, position.y - at.y };
        InputEventResult result = send_mouse(tree, grabbed, event);
        // A grab lasts only as long as the item keeps answering grab_mouse, and a release ends it
        // whatever the answer.
        if (kind == MouseEvent::Kind::released || result != InputEventResult::grab_mouse)
            m_grab.reset();
        // Only a release goes on to normal delivery. If the item gives up the grab on a move, hit
        // testing resumes with the next event.
        if (m_grab || kind != MouseEvent::Kind::released)
            return;
        // After the release, hover follows the pointer again.
        kind = MouseEvent::Kind::moved;
        event = MouseEvent { kind, position, PointerButton::other, 0, 0 };
    }

    Delivery d;
    deliver(tree, 0, position, event, d);
    if (!shows(tree))
        return; // a handler replaced the component: its grab and hover are gone with it
    // Without a new request the existing grab is left alone, as when the wheel turns during a
    // drag.
    if (d.grab)
        m_grab = d.grab;
    if (kind == MouseEvent::Kind::moved) {
        // Exit handlers may move the pointer again or release items: the walk is over a list of its own.
        std::vector<std::uint32_t> left = std::exchange(m_hovered, d.received);
        // Items in both lists are still hovered and get no exit. If item 4 was hovered and item 7
        // took this move, 4 gets the exit, after 7 has had its move.
        for (std::uint32_t old : left)
            if (std::find(d.received.begin(), d.received.end(), old) == d.received.end())
                send_mouse(tree, old, MouseEvent { MouseEvent::Kind::exit, {}, PointerButton::other, 0, 0 });
    }
}

bool Window::shows(ComponentRef tree) const
{
    auto current = m_component.upgrade();
    return current && current->ref() == tree;
}

void Window::dispatch_pointer_moved(LogicalPoint p)
{
    dispatch_mouse(MouseEvent::Kind::moved, p, PointerButton::other, 0, 0);
}

void Window::dispatch_pointer_pressed(LogicalPoint p, PointerButton button)
{
    dispatch_mouse(MouseEvent::Kind::pressed, p, button, 0, 0);
}

void Window::dispatch_pointer_released(LogicalPoint p, PointerButton button)
{
    dispatch_mouse(MouseEvent::Kind::released, p, button, 0, 0);
}

void Window::dispatch_pointer_wheel(LogicalPoint p, float dx, float dy)
{
    dispatch_mouse(MouseEvent::Kind::wheel, p, PointerButton::other, dx, dy);
}

// Hovered items and the grabbed one each get a single exit, even when an item is both. The state
// is cleared before sending, so handlers already see a window without hover or grab.
void Window::dispatch_pointer_exited()
{
    auto component = m_component.upgrade();
    if (!component)
        return;
    ComponentRef tree = component->ref();
    std::vector<std::uint32_t> targets = m_hovered;
    if (m_grab && std::find(targets.begin(), targets.end(), *m_grab) == targets.end())
        targets.push_back(*m_grab);
    m_hovered.clear();
    m_grab.reset();
    for (std::uint32_t index : targets)
        send_mouse(tree, index, MouseEvent { MouseEvent::Kind::exit, {}, PointerButton::other, 0, 0 });
}

std::optional<std::uint32_t> Window::item_at(LogicalPoint position) const
{
    return item_at(position, [](ComponentRef tree, std::uint32_t index) {
        return tree.ops->item_ref(tree, index).ops->takes_pointer;
    });
}

// The cursor belongs to the topmost item that takes the pointer; with no such item or no component
// it is the arrow.
PointerCursor Window::cursor_at(LogicalPoint position) const
{
    auto component = m_component.upgrade();
    auto index = item_at(position);
    if (!component || !index)
        return PointerCursor::arrow;
    ComponentRef tree = component->ref();
    return tree.ops->item_ref(tree, *index).ops->cursor;
}

std::optional<std::uint32_t> Window::item_at(LogicalPoint position,
                                             const std::function<bool(ComponentRef, std::uint32_t)>& accept) const
{
    auto component = m_component.upgrade();
    if (!component)
        return std::nullopt;
    Delivery d;
    d.hit_only = true;
    d.accept = &accept;
    // Geometry and clips read during the search must not become dependencies of a binding or frame
    // that happens to ask for a hit test.
    UntrackedScope untracked;
    // Casting away const holds only because of hit_only: in that mode deliver calls clip and the
    // accept function, but no event handlers or filters.
    const_cast<Window*>(this)->deliver(component->ref(), 0, position, MouseEvent {}, d);
    return d.hit;
}

// ---- keys and focus

void Window::send_focus(std::uint32_t index, bool focus_in, FocusReason reason)
{
    auto component = m_component.upgrade();
    if (!component)
        return;
    ComponentRef tree = component->ref();
    ItemRef ref = tree.ops->item_ref(tree, index);
    ref.ops->focus_event(*ref.item, FocusEvent { focus_in, reason }, ItemContext(*this, tree, index));
}

// Returns whether the item has the focus at the end, not whether it received it: either handler
// may move the focus on. An item that refuses leaves the present focus untouched.
bool Window::set_focus_item(std::uint32_t index, FocusReason reason)
{
    auto component = m_component.upgrade();
    if (!component)
        return false;
    ComponentRef tree = component->ref();
    if (index >= nodes_of(tree).size())
        return false;
    ItemRef ref = tree.ops->item_ref(tree, index);
    if (!ref.ops->accepts_focus(*ref.item, reason))
        return false;
    // Asking again for the item that has the focus succeeds without sending a second focus-in.
    if (m_focus == index)
        return true;
    if (m_focus) {
        std::uint32_t old = *m_focus;
        // Cleared and counted before the event goes out, so the handler sees no focused item and
        // any focus change it makes raises the counter past `change`.
        m_focus.reset();
        std::uint64_t change = ++m_focus_changes;
        send_focus(old, false, reason);
        // The item losing the focus moved it somewhere itself: that move stands.
        if (m_focus_changes != change)
            return m_focus == index;
    }
    // Stored before the focus-in event, so the item already counts as focused in its own handler.
    m_focus = index;
    ++m_focus_changes;
    send_focus(index, true, reason);
    return m_focus == index;
}

void Window::clear_focus(FocusReason reason)
{
    if (!m_focus)
        return;
    std::uint32_t old = *m_focus;
    m_focus.reset();
    ++m_focus_changes;
    send_focus(old, false, reason);
}

void Window::dispatch_close_requested()
{
    // The handler may release the component, which owns this window: hold it until the answer is acted on.
    std::optional<ComponentRc> component = m_component.upgrade();
    // With any other answer the window is left as it is.
    if (close_requested.call() == CloseRequestResponse::hide_window)
        (void)hide();
}

// Lists items in tree order, each before its children; that is the order in which Tab visits them.
void Window::collect_focus_chain(ComponentRef tree, std::uint32_t index, std::vector<std::uint32_t>& out) const
{
    ItemRef ref = tree.ops->item_ref(tree, index);
    if (ref.ops->clip(*ref.item) && geometry_of(tree, index).is_empty())
        return; // a hidden subtree
    if (ref.ops->accepts_focus(*ref.item, FocusReason::tab_navigation))
        out.push_back(index);
    const UiTreeNode& node = nodes_of(tree)[index];
    for (std::uint32_t i = 0; i < node.child_count; ++i)
        collect_focus_chain(tree, node.first_child + i, out);
}

bool Window::focus_next(TraversalOrder order)
{
    auto component = m_component.upgrade();
    if (!component)
        return false;
    std::vector<std::uint32_t> chain;
    {
        // This looks at the whole tree, and none of those reads should become dependencies of the
        // caller.
        UntrackedScope untracked;
        collect_focus_chain(component->ref(), 0, chain);
    }
    if (chain.empty())
        return false;
    std::size_t next;
    auto at = m_focus ? std::find(chain.begin(), chain.end(), *m_focus) : chain.end();
    // The focused item may be missing from the chain, for example if it accepts focus by other
    // means but not by Tab. Traversal then starts at the first or last entry.
    if (at == chain.end())
        next = order == TraversalOrder::forward ? 0 : chain.size() - 1;
    else if (order == TraversalOrder::forward)
        next = (std::size_t(at - chain.begin()) + 1) % chain.size();
    else
        next = (std::size_t(at - chain.begin()) + chain.size() - 1) % chain.size();
    // Both directions wrap. In the chain 2, 5, 9, forward from 9 gives (2 + 1) % 3 = 0, item 2;
    // backward from 2 gives (0 + 3 - 1) % 3 = 2, item 9. Adding the size before subtracting keeps
    // the unsigned value from going below zero.
    return set_focus_item(chain[next], FocusReason::tab_navigation);
}

void Window::dispatch_key(const KeyEvent& event)
{
    auto component = m_component.upgrade();
    if (!component)
        return;
    ComponentRef tree = component->ref();
    auto nodes = nodes_of(tree);
    if (m_focus) {
        // The key climbs from the focused item through its parents until one accepts it. Node 0 is
        // the root and ends the climb.
        for (std::uint32_t at = *m_focus;; at = nodes[at].parent) {
            ItemRef ref = tree.ops->item_ref(tree, at);
            if (ref.ops->key_event(*ref.item, event, ItemContext(*this, tree, at)) == KeyEventResult::accepted)
                return;
            if (at == 0)
                break;
        }
    }
    // Reached only when no item accepted the key, so an item such as a text editor can keep Tab
    // for itself. Tab with Control does not move the focus.
    if (event.kind == KeyEvent::Kind::pressed && event.text == keys::tab && !event.modifiers.control)
        focus_next(event.modifiers.shift ? TraversalOrder::backward : TraversalOrder::forward);
}

void Window::dispatch_active_changed(bool active)
{
    // Only losing activation acts here; the cleared focus is not brought back when the window
    // becomes active again.
    if (!active)
        clear_focus(FocusReason::window_activation);
}

// ---- rendering

namespace {

// `parent` is the parent item's position in the window; each item's position is computed from it afresh
// (never by moving the origin back), the same sums absolute_geometry makes.
void render_node(Window& window, ComponentRef tree, std::uint32_t index, Renderer& renderer, LogicalPoint parent)
{
    ItemRef ref = tree.ops->item_ref(tree, index);
    LogicalRect geometry = geometry_of(tree, index);
    std::optional<ClipShape> clip = ref.ops->clip(*ref.item);
    if (clip && geometry.is_empty())
        return; // hidden with everything inside
    const LogicalPoint origin { parent.x + geometry.x, parent.y + geometry.y };
    renderer.set_origin(origin);
    ItemContext ctx(window, tree, index);
    ref.ops->render(*ref.item, ctx, renderer);
    // Pushed after the item has drawn itself, so the clip applies to its children only, and before
    // they run, since each child moves the renderer's origin.
    if (clip)
        renderer.push_clip({ 0, 0, geometry.width, geometry.height },
                           clip->radii.clamped_to({ geometry.width, geometry.height }), clip->border_width);
    const UiTreeNode& node = nodes_of(tree)[index];
    for (std::uint32_t i = 0; i < node.child_count; ++i)
        render_node(window, tree, node.first_child + i, renderer, origin);
    // Matches the push above; the early return for hidden items comes before any push.
    if (clip)
        renderer.pop_clip();
}

} // namespace

void Window::render(Renderer& renderer)
{
    // Cleared before drawing, so a change made during the frame marks the window dirty again
    // instead of being lost.
    m_dirty = false;
    m_redraw_requested = false;
    // Dependencies are gathered afresh for each frame, so a property that is no longer read stops
    // causing redraws.
    m_render_tracker.clear_sources();
    TrackingScope scope(&m_render_tracker);
    renderer.begin_frame(m_size, scale_factor());
    try {
        if (auto component = m_component.upgrade())
            render_node(*this, component->ref(), 0, renderer, {});
    } catch (...) {
        // Something read while drawing threw: the renderer is left balanced, and the frame is the
        // backend's to drop. What was read so far still marks the window dirty when it changes.
        renderer.end_frame();
        throw;
    }
    renderer.end_frame();
}

void Window::frame_presented()
{
    m_redraw_requested = false;
    m_retry_pause = first_retry_pause;
}

// render has already cleared the dirty flag, so it is set again here to keep the lost frame
// wanted.
void Window::frame_failed()
{
    m_redraw_requested = false;
    m_dirty = true;
    // Asking again on the very next turn would spin: the turn after a failed frame comes right away.
    m_waiting_to_retry = true;
    // The timer only lifts the wait; the next redraw_if_needed call makes the request.
    m_retry_timer.start(TimerMode::single_shot, m_retry_pause, [this] { m_waiting_to_retry = false; });
    m_retry_pause = std::min(m_retry_pause * 2, longest_retry_pause);
}

// A new change also ends the wait after a failed frame, so it can be drawn without delay. The
// length of the next pause is not reset.
void Window::mark_dirty()
{
    m_dirty = true;
    m_waiting_to_retry = false;
}

void Window::redraw_if_needed()
{
    if (!m_dirty || m_redraw_requested || m_waiting_to_retry)
        return;
    // One request is outstanding at a time. If the adapter answers false, the window stays dirty
    // and asks again on the next call.
    m_redraw_requested = m_adapter.request_redraw();
}

} // namespace toolkit
