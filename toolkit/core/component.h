#pragma once
// Reference-counted components with weak handles.
//
// A component record is allocated by make_component with its UiTreeOps and held as its DeclaredComponent
// base from then on; when the last strong reference goes, the toolkit calls the ops' drop_in_place and then
// their dealloc with the memory the record was made in and the layout drop_in_place returned. Strong references
// live on the creating thread only; a weak handle may be copied, kept and destroyed on any thread, but upgrade()
// succeeds only on the creating thread and only while the component exists.

#include <atomic>
#include <cstdint>
#include <new>
#include <optional>
#include <thread>
#include <utility>

#include "toolkit/core/item_tree.h"

namespace toolkit {

namespace detail {
struct ComponentControl {
    std::atomic<std::uint32_t> strong { 1 };
    std::atomic<std::uint32_t> weak { 1 }; // the strong references together hold one
    const UiTreeOps* ops = nullptr;
    DeclaredComponent* record = nullptr;
    void* memory = nullptr; // where the record was made, for dealloc
    std::thread::id thread;
};
} // namespace detail

class ComponentRc {
public:
    ComponentRc() = default;
    ComponentRc(const ComponentRc& other) : m_control(other.m_control) { retain(); }
    ComponentRc(ComponentRc&& other) noexcept : m_control(std::exchange(other.m_control, nullptr)) {}
    ComponentRc& operator=(ComponentRc other) noexcept
    {
        std::swap(m_control, other.m_control);
        return *this;
    }
    ~ComponentRc() { release(); }

    explicit operator bool() const { return m_control != nullptr; }
    ComponentRef ref() const
    {
        return m_control ? ComponentRef { m_control->ops, m_control->record } : ComponentRef {};
    }
    DeclaredComponent* record() const { return m_control ? m_control->record : nullptr; }
    std::uint32_t strong_count() const { return m_control ? m_control->strong.load() : 0; }
    bool operator==(const ComponentRc& other) const { return m_control == other.m_control; }

private:
    friend class ComponentWeak;
    template <typename C, typename... Args>
    friend ComponentRc make_component(const UiTreeOps* ops, Args&&... args);
    explicit ComponentRc(detail::ComponentControl* control) : m_control(control) {}

    void retain()
    {
        if (m_control)
            m_control->strong.fetch_add(1, std::memory_order_relaxed);
    }
    void release();

    detail::ComponentControl* m_control = nullptr;
};

class ComponentWeak {
public:
    ComponentWeak() = default;
    explicit ComponentWeak(const ComponentRc& strong) : m_control(strong.m_control) { retain(); }
    ComponentWeak(const ComponentWeak& other) : m_control(other.m_control) { retain(); }
    ComponentWeak& operator=(ComponentWeak other) noexcept
    {
        std::swap(m_control, other.m_control);
        return *this;
    }
    ~ComponentWeak() { release(); }

    // A strong reference, or none off the creating thread or once the component is gone.
    std::optional<ComponentRc> upgrade() const;
    bool operator==(const ComponentWeak& other) const { return m_control == other.m_control; }

private:
    void retain()
    {
        if (m_control)
            m_control->weak.fetch_add(1, std::memory_order_relaxed);
    }
    void release();

    detail::ComponentControl* m_control = nullptr;
};

// Makes a component record C, a DeclaredComponent (constructed with args), carrying `ops`. The ops'
// drop_in_place must destroy a C and return {sizeof(C), alignof(C)}; their dealloc frees with
// free_component_memory (see below).
template <typename C, typename... Args>
ComponentRc make_component(const UiTreeOps* ops, Args&&... args)
{
    void* memory = ::operator new(sizeof(C), std::align_val_t(alignof(C)));
    C* record;
    try {
        record = new (memory) C(std::forward<Args>(args)...);
    } catch (...) {
        ::operator delete(memory, sizeof(C), std::align_val_t(alignof(C)));
        throw;
    }
    auto* control = new detail::ComponentControl;
    control->ops = ops;
    control->record = record;
    control->memory = memory;
    control->thread = std::this_thread::get_id();
    return ComponentRc(control);
}

// The usual dealloc: frees memory obtained by make_component with the layout drop_in_place returned.
void free_component_memory(const UiTreeOps*, void* memory, MemoryLayout layout);

} // namespace toolkit
