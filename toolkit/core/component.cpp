#include "toolkit/core/component.h"

#include <cassert>

namespace toolkit {

void ComponentRc::release()
{
    if (!m_control)
        return;
    detail::ComponentControl* control = std::exchange(m_control, nullptr);
    assert(control->thread == std::this_thread::get_id() && "a component is released on another thread");
    if (control->strong.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    ComponentRef ref { control->ops, control->record };
    MemoryLayout layout = control->ops->drop_in_place(ref);
    control->ops->dealloc(control->ops, control->memory, layout);
    control->record = nullptr;
    if (control->weak.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete control;
}

std::optional<ComponentRc> ComponentWeak::upgrade() const
{
    if (!m_control || m_control->thread != std::this_thread::get_id())
        return std::nullopt;
    // Strong counts change only on the creating thread, which is this one.
    if (m_control->strong.load(std::memory_order_acquire) == 0)
        return std::nullopt;
    m_control->strong.fetch_add(1, std::memory_order_relaxed);
    return ComponentRc(m_control);
}

void ComponentWeak::release()
{
    if (!m_control)
        return;
    detail::ComponentControl* control = std::exchange(m_control, nullptr);
    if (control->weak.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete control;
}

void free_component_memory(const UiTreeOps*, void* memory, MemoryLayout layout)
{
    if (layout.size == 0 || layout.align == 0 || (layout.align & (layout.align - 1)) != 0)
        fatal_error("invalid memory layout");
    ::operator delete(memory, layout.size, std::align_val_t(layout.align));
}

} // namespace toolkit
