#pragma once
// What the screen shows in a rectangle, read back in one copy: for tests that check a window's pixels on
// screen, as the desktop composes them; and such a shot written out as a BMP when the run asks for
// screenshots.

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "src/win32/owners.h"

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
    platform::UniqueGdiObject<HBITMAP> bitmap(CreateDIBSection(screen.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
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

// The screen's pixel at `at` as 0xrrggbb; 0xffffffff when the copy fails.
inline std::uint32_t screen_rgb(POINT at)
{
    const ScreenShot shot = screen_shot_at(at, 1, 1);
    return shot.pixels.empty() ? 0xffffffffu : shot.at(0, 0);
}

// Writes a screenshot as a 32-bit top-down BMP.
inline void save_bmp(const std::filesystem::path& path, const ScreenShot& shot)
{
    BITMAPFILEHEADER file {};
    BITMAPINFOHEADER info {};
    const DWORD bytes = DWORD(shot.pixels.size() * sizeof(std::uint32_t));
    file.bfType = 0x4d42;
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + bytes;
    info.biSize = sizeof info;
    info.biWidth = LONG(shot.width);
    info.biHeight = -LONG(shot.height);
    info.biPlanes = 1;
    info.biBitCount = 32;
    info.biCompression = BI_RGB;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info), sizeof info);
    out.write(reinterpret_cast<const char*>(shot.pixels.data()), bytes);
}

// With VEXILO_SCREENSHOT_DIR set (a Windows path), writes the shot there under `name`.
inline void save_screenshot_if_asked(const std::string& name, const ScreenShot& shot)
{
    if (const char* folder = std::getenv("VEXILO_SCREENSHOT_DIR"))
        save_bmp(std::filesystem::path(folder) / name, shot);
}

} // namespace vexilo::testing
