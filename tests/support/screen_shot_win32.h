#pragma once
// What the screen shows in a rectangle, read back in one copy: for tests that check a window's pixels on
// screen, as the desktop composes them.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/win32/owners.h"
#include "toolkit/win32/native.h"

namespace vexilo::testing {

struct ScreenShot {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels; // 0x00rrggbb in the low 24 bits, rows top-down

    std::uint32_t at(std::uint32_t x, std::uint32_t y) const { return pixels[std::size_t(y) * width + x] & 0xffffff; }
};

// The screen's pixels of `width` x `height` from `origin` (physical screen pixels); empty when the copy
// fails.
inline ScreenShot screen_shot_at(POINT origin, std::uint32_t width, std::uint32_t height)
{
    ScreenShot shot;
    WindowDc screen(nullptr);
    UniqueMemoryDc memory(CreateCompatibleDC(screen.get()));
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = LONG(width);
    info.bmiHeader.biHeight = -LONG(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    toolkit::win32::GdiObject<HBITMAP> bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!screen || !memory || !bitmap || !bits)
        return shot;
    {
        ScopedSelection selected(memory.get(), bitmap.get());
        if (!BitBlt(memory.get(), 0, 0, int(width), int(height), screen.get(), origin.x, origin.y, SRCCOPY))
            return shot;
    }
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    shot.width = width;
    shot.height = height;
    shot.pixels.assign(first, first + std::size_t(width) * height);
    return shot;
}

// What the screen shows where the window's client area lies.
inline ScreenShot client_screen_shot(HWND window)
{
    RECT client {};
    GetClientRect(window, &client);
    POINT origin { 0, 0 };
    ClientToScreen(window, &origin);
    return screen_shot_at(origin, std::uint32_t(client.right), std::uint32_t(client.bottom));
}

} // namespace vexilo::testing
