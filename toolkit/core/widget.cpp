/*
 * Turns a widget type's own declaration into a named, marked subtree of a component's declaration,
 * and later walks the resulting instances to initialise or locate them. place_widget works on
 * declarations before any record exists; the other functions need a component whose tables are
 * attached, except item_number, which uses the widget type's own tables.
 */
#include "toolkit/core/widget.h"

namespace toolkit {

namespace detail {

namespace {

// Renames each item after the instance, the root by its own name. The items stay reached through the
// instance, which owns them.
void rename(TreeDeclaration& decl, const std::string& prefix)
{
    if (decl.widget)
        fatal_error("a widget inside a widget: " + decl.name);
    decl.name = prefix + "." + decl.name;
    for (TreeDeclaration& child : decl.children)
        rename(child, prefix);
}

} // namespace

TreeDeclaration place_widget(TreeDeclaration declaration, std::string name, std::function<void*(void*)> instance,
                             const WidgetOps& ops)
{
    // Must precede setting the widget below, since rename rejects a node that already has one. The
    // root first becomes "ok_chip.background", for example, and then just "ok_chip".
    rename(declaration, name);
    declaration.name = std::move(name);
    declaration.widget = &ops;
    declaration.instance = std::move(instance);
    return declaration;
}

void init_widgets(DeclaredComponent& component, const void* context, const std::type_info& context_type)
{
    const std::vector<WidgetInstance>& widgets = component.tree_tables().widgets;
    for (std::uint32_t w = 0; w < widgets.size(); ++w) {
        const WidgetInstance& instance = widgets[w];
        if (!instance.ops->init)
            continue;
        // The context arrives as an untyped pointer that init casts back, so a different type must
        // be stopped here.
        if (*instance.ops->init_context != context_type)
            fatal_error("a widget's init takes another context than its component gives");
        // Instance w of the record matches table entry w because attach_tables fills them in the
        // same order.
        instance.ops->init(component.widget_instance(w), context, instance.place);
    }
}

std::uint32_t item_number(const ItemTreeTables& widget_tables, void* instance, const ItemBase& item)
{
    // A widget's own tables number its items as its instances do: item k is node k.
    for (std::uint32_t k = 0; k < widget_tables.items.size(); ++k)
        if (&widget_tables.items[k].access(instance) == &item)
            return k;
    fatal_error("an item its widget's declaration does not name");
}

} // namespace detail

void user_init_widgets(DeclaredComponent& component)
{
    const std::vector<WidgetInstance>& widgets = component.tree_tables().widgets;
    for (std::uint32_t w = 0; w < widgets.size(); ++w)
        if (widgets[w].ops->user_init)
            widgets[w].ops->user_init(component.widget_instance(w));
}

std::optional<WidgetPlace> place_of(const DeclaredComponent& component, const void* instance)
{
    const std::vector<WidgetInstance>& widgets = component.tree_tables().widgets;
    // Matches by address, so the pointer must be the instance member itself, not a copy or one of
    // its items.
    for (std::uint32_t w = 0; w < widgets.size(); ++w)
        if (component.widget_instance(w) == instance)
            return widgets[w].place;
    return std::nullopt;
}

} // namespace toolkit
