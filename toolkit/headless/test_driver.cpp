#include "toolkit/headless/test_driver.h"

#include "toolkit/core/tree_declaration.h"

namespace toolkit::headless {

std::optional<std::uint32_t> TestDriver::find(std::string_view name) const
{
    auto component = m_window.component();
    if (!component)
        return std::nullopt;
    return component->ref().record->find(name);
}

LogicalRect TestDriver::rect_of(std::string_view name) const
{
    auto index = find(name);
    return index ? m_window.absolute_geometry(*index) : LogicalRect {};
}

bool TestDriver::click(std::string_view name, PointerButton button)
{
    if (!find(name))
        return false;
    LogicalRect r = rect_of(name);
    LogicalPoint centre { r.x + r.width / 2, r.y + r.height / 2 };
    m_window.dispatch_pointer_moved(centre);
    m_window.dispatch_pointer_pressed(centre, button);
    m_window.dispatch_pointer_released(centre, button);
    return true;
}

void TestDriver::press_key(std::string text, KeyboardModifiers modifiers)
{
    m_window.dispatch_key(KeyEvent { KeyEvent::Kind::pressed, text, modifiers });
    m_window.dispatch_key(KeyEvent { KeyEvent::Kind::released, std::move(text), modifiers });
}

void TestDriver::type_text(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xc0) == 0x80)
            ++n;
        press_key(std::string(text.substr(i, n)));
        i += n;
    }
}

} // namespace toolkit::headless
