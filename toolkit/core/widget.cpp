#include "toolkit/core/widget.h"

namespace toolkit {

namespace detail {

namespace {

// Reaches each item through the instance and renames it after the instance, the root by its own name.
void rebase(TreeDeclaration& decl, const std::string& prefix, const std::function<void*(void*)>& instance)
{
    if (decl.widget)
        fatal_error("a widget inside a widget: " + decl.name);
    decl.name = prefix + "." + decl.name;
    decl.access = [inner = std::move(decl.access), instance](void* record) -> ItemBase& {
        return inner(instance(record));
    };
    for (TreeDeclaration& child : decl.children)
        rebase(child, prefix, instance);
}

void* instance_at(const DeclaredComponent& component, const WidgetInstance& instance)
{
    // The record starts with its DeclaredComponent base (checked when the component is made).
    return reinterpret_cast<char*>(const_cast<DeclaredComponent*>(&component)) + instance.offset;
}

} // namespace

TreeDeclaration place_widget(TreeDeclaration declaration, std::string name, std::function<void*(void*)> instance,
                             const WidgetOps& ops)
{
    rebase(declaration, name, instance);
    declaration.name = std::move(name);
    declaration.widget = &ops;
    declaration.instance = std::move(instance);
    return declaration;
}

void init_widgets(DeclaredComponent& component, const void* context, const std::type_info& context_type)
{
    for (const WidgetInstance& instance : component.tree_tables().widgets) {
        if (!instance.ops->init)
            continue;
        if (*instance.ops->init_context != context_type)
            fatal_error("a widget's init takes another context than its component gives");
        instance.ops->init(instance_at(component, instance), context, instance.place);
    }
}

} // namespace detail

void user_init_widgets(DeclaredComponent& component)
{
    for (const WidgetInstance& instance : component.tree_tables().widgets)
        if (instance.ops->user_init)
            instance.ops->user_init(detail::instance_at(component, instance));
}

std::optional<WidgetPlace> place_of(const DeclaredComponent& component, const void* instance)
{
    for (const WidgetInstance& w : component.tree_tables().widgets)
        if (detail::instance_at(component, w) == instance)
            return w.place;
    return std::nullopt;
}

} // namespace toolkit
