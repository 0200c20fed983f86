#include "toolkit/win32/window_adapter.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/core/items.h"
#include "toolkit/win32/uia_provider.h"
#include "toolkit/win32/window_icon.h"

// Sections: creation; window state; painting; input; the window procedure.

namespace toolkit::win32 {

namespace {

constexpr wchar_t window_class_name[] = L"ToolkitWindow";
constexpr UINT redraw_message = WM_APP + 0x40;
constexpr UINT icon_message = WM_APP + 0x41;

PlatformStatus register_window_class(WNDPROC procedure)
{
    static DWORD registration_error = [procedure] {
        WNDCLASSEXW wc {};
        wc.cbSize = sizeof(wc);
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = procedure;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = window_class_name;
        return RegisterClassExW(&wc) ? DWORD(0) : GetLastError();
    }();
    if (registration_error && registration_error != ERROR_CLASS_ALREADY_EXISTS)
        return platform_error(system_error_text("failed to register the window class", registration_error));
    return {};
}

bool fixed_size(const WindowProperties& p)
{
    return p.horizontal.min >= p.horizontal.max && p.vertical.min >= p.vertical.max;
}

KeyboardModifiers current_modifiers()
{
    auto down = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
    return { down(VK_SHIFT), down(VK_CONTROL), down(VK_MENU), down(VK_LWIN) || down(VK_RWIN) };
}

const char* key_text(WPARAM vk)
{
    switch (vk) {
    case VK_BACK:
        return keys::backspace;
    case VK_TAB:
        return keys::tab;
    case VK_RETURN:
        return keys::enter;
    case VK_ESCAPE:
        return keys::escape;
    case VK_DELETE:
        return keys::del;
    case VK_LEFT:
        return keys::left;
    case VK_RIGHT:
        return keys::right;
    case VK_UP:
        return keys::up;
    case VK_DOWN:
        return keys::down;
    case VK_HOME:
        return keys::home;
    case VK_END:
        return keys::end;
    default:
        return nullptr;
    }
}

// A paint of a window between BeginPaint and EndPaint, ended when the scope ends.
class PaintScope {
public:
    explicit PaintScope(HWND hwnd) : m_hwnd(hwnd), m_dc(BeginPaint(hwnd, &m_paint)) {}
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    ~PaintScope() { EndPaint(m_hwnd, &m_paint); }
    HDC dc() const { return m_dc; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint {};
    HDC m_dc;
};

// The input context of a window, released when the scope ends.
class ImeContext {
public:
    explicit ImeContext(HWND hwnd) : m_hwnd(hwnd), m_context(ImmGetContext(hwnd)) {}
    ImeContext(const ImeContext&) = delete;
    ImeContext& operator=(const ImeContext&) = delete;
    ~ImeContext()
    {
        if (m_context)
            ImmReleaseContext(m_hwnd, m_context);
    }
    HIMC get() const { return m_context; }

private:
    HWND m_hwnd;
    HIMC m_context;
};

} // namespace

// ---- creation

Win32WindowAdapter::Win32WindowAdapter(FontCache& fonts)
    : m_fonts(fonts), m_renderer(fonts), m_text_layout(fonts), m_window(*this)
{
}

PlatformResult<std::shared_ptr<Win32WindowAdapter>> Win32WindowAdapter::create(FontCache& fonts)
{
    if (auto registered = register_window_class(window_proc); !registered)
        return std::unexpected(registered.error());
    std::shared_ptr<Win32WindowAdapter> adapter(new Win32WindowAdapter(fonts));
    // The procedure stores the adapter on WM_NCCREATE; nothing here reaches the component.
    // A popup at a fixed place: overlapped windows made with CW_USEDEFAULT take their first size and
    // placement again when first shown, which would undo the size the component gives the window.
    HWND hwnd = CreateWindowExW(0, window_class_name, L"", WS_POPUP, 100, 100, 100, 100, nullptr, nullptr,
                                GetModuleHandleW(nullptr), adapter.get());
    if (!hwnd)
        return platform_error(system_error_text("failed to create a window", GetLastError()));
    adapter->m_owned_window = platform::UniqueWindow(hwnd);
    adapter->m_created = true;
    UINT dpi = GetDpiForWindow(hwnd);
    adapter->m_window.dispatch_scale_factor_change(dpi ? float(dpi) / 96.0f : 1.0f);
    return adapter;
}

Win32WindowAdapter::~Win32WindowAdapter()
{
    if (m_hwnd)
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0); // its last messages find no adapter
    m_owned_window.reset();
    if (m_frame_dc_previous)
        SelectObject(m_frame_dc.get(), m_frame_dc_previous);
}

// ---- window state

DWORD Win32WindowAdapter::style_for(const WindowProperties& p) const
{
    DWORD visible = m_hwnd ? DWORD(GetWindowLongPtrW(m_hwnd, GWL_STYLE) & (WS_VISIBLE | WS_MINIMIZE)) : 0;
    DWORD style = p.no_frame ? (WS_POPUP | WS_MINIMIZEBOX | WS_SYSMENU) : WS_OVERLAPPEDWINDOW;
    if (!p.no_frame && fixed_size(p))
        style &= ~DWORD(WS_THICKFRAME | WS_MAXIMIZEBOX);
    return style | visible;
}

void Win32WindowAdapter::update_window_properties(const WindowProperties& p)
{
    bool first = !m_properties_known;
    WindowProperties old = m_properties;
    m_properties = p;
    m_properties_known = true;
    if (first || old.title != p.title)
        SetWindowTextW(m_hwnd, platform::to_wide(p.title).c_str());
    if (first || old.no_frame != p.no_frame || fixed_size(old) != fixed_size(p)) {
        PhysicalSize client = m_size; // the new frame changes it on the way
        SetWindowLongPtrW(m_hwnd, GWL_STYLE, LONG_PTR(style_for(p)));
        SetWindowPos(m_hwnd, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (client.width && client.height)
            set_size(client); // the client area keeps its size under the new frame
    }
    if ((first && !p.icon.empty()) || !(old.icon == p.icon))
        owe_icon();
    if (first || old.always_on_top != p.always_on_top)
        SetWindowPos(m_hwnd, p.always_on_top ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (first || old.transparent != p.transparent) {
        LONG_PTR ex = GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE);
        SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, p.transparent ? (ex | WS_EX_LAYERED) : (ex & ~LONG_PTR(WS_EX_LAYERED)));
        request_redraw();
    }
}

void Win32WindowAdapter::owe_icon()
{
    m_icon_replaced = false;
    if (m_icon_owed)
        return;
    m_icon_owed = true;
    // Made when the loop comes round, so that an icon set from outside in the meantime (as a program gives
    // its windows the icon of its resources right after making them) saves the decode; until then the window
    // answers the icon it has. Without the post it is made now.
    if (PostMessageW(m_hwnd, icon_message, 0, 0) == FALSE)
        pay_owed_icon();
}

void Win32WindowAdapter::pay_owed_icon()
{
    if (!m_icon_owed)
        return;
    m_icon_owed = false;
    if (!m_icon_replaced)
        apply_icon(m_properties.icon);
}

void Win32WindowAdapter::apply_icon(const ImageSource& image)
{
    platform::UniqueIcon big, little;
    if (!image.empty()) {
        UINT dpi = GetDpiForWindow(m_hwnd);
        if (!dpi)
            dpi = USER_DEFAULT_SCREEN_DPI;
        const int sizes[] = { GetSystemMetricsForDpi(SM_CXICON, dpi), GetSystemMetricsForDpi(SM_CXSMICON, dpi) };
        std::vector<PlatformResult<platform::UniqueIcon>> made = icons_from_png(image.bytes(), sizes);
        if (made[0])
            big = std::move(*made[0]);
        if (made[1])
            little = std::move(*made[1]);
    }
    m_setting_icon = true;
    SendMessageW(m_hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    SendMessageW(m_hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(little.get()));
    m_setting_icon = false;
    // The icons set before are released only now that the window no longer uses them.
    m_big_icon = std::move(big);
    m_small_icon = std::move(little);
}

PlatformStatus Win32WindowAdapter::set_visible(bool visible)
{
    if (visible) {
        // A layered window shows nothing until its first update.
        if (m_properties.transparent)
            paint_now();
        ShowWindow(m_hwnd, SW_SHOW);
        if (!m_properties.transparent)
            InvalidateRect(m_hwnd, nullptr, FALSE);
    } else {
        ShowWindow(m_hwnd, SW_HIDE);
        release_frame(); // made again by the next frame that shows
    }
    return {};
}

bool Win32WindowAdapter::visible() const { return IsWindowVisible(m_hwnd) != FALSE; }

bool Win32WindowAdapter::is_minimized() const { return IsIconic(m_hwnd) != FALSE; }

void Win32WindowAdapter::set_size(PhysicalSize size)
{
    RECT outer { 0, 0, LONG(size.width), LONG(size.height) };
    DWORD style = DWORD(GetWindowLongPtrW(m_hwnd, GWL_STYLE));
    if (!(style & WS_POPUP) || (style & WS_CAPTION))
        AdjustWindowRectEx(&outer, style, FALSE, DWORD(GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE)));
    m_size = size;
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame may measure differently from what AdjustWindowRectEx predicts (themes, Wine): correct once.
    RECT client {};
    if (GetClientRect(m_hwnd, &client) && (client.right != LONG(size.width) || client.bottom != LONG(size.height)) &&
        !IsIconic(m_hwnd)) {
        width += LONG(size.width) - client.right;
        height += LONG(size.height) - client.bottom;
        m_size = size;
        SetWindowPos(m_hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_size = size;
}

void Win32WindowAdapter::set_position(PhysicalPoint position)
{
    SetWindowPos(m_hwnd, nullptr, position.x, position.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

PhysicalPoint Win32WindowAdapter::position() const
{
    RECT rect {};
    if (!GetWindowRect(m_hwnd, &rect))
        return {};
    return { rect.left, rect.top };
}

void Win32WindowAdapter::set_minimized(bool minimized)
{
    // A layered window restored from here has its frame before it shows again, as it had before it was
    // minimised (Wine also gives it the X window with alpha it keeps then).
    if (!minimized && IsIconic(m_hwnd) && m_properties.transparent) {
        m_redraw_posted = false;
        report_frame([this] { return render_frame() && present_layered(); });
    }
    ShowWindow(m_hwnd, minimized ? SW_MINIMIZE : SW_RESTORE);
}

std::string Win32WindowAdapter::clipboard_text()
{
    OpenClipboardScope clipboard(m_hwnd);
    if (!clipboard.ok())
        return {};
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (!data)
        return {};
    const platform::GlobalLockView view(data);
    const auto* text = static_cast<const wchar_t*>(view.data());
    if (!text)
        return {};
    std::size_t limit = GlobalSize(data) / sizeof(wchar_t);
    return platform::from_wide(std::wstring_view(text, wcsnlen(text, limit)));
}

void Win32WindowAdapter::set_clipboard_text(const std::string& text)
{
    std::wstring wide = platform::to_wide(text);
    platform::UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t)));
    if (!memory)
        return;
    {
        const platform::GlobalLockView view(memory.get());
        if (!view.data())
            return;
        std::memcpy(view.data(), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    }
    OpenClipboardScope clipboard(m_hwnd);
    if (!clipboard.ok() || !EmptyClipboard())
        return;
    if (SetClipboardData(CF_UNICODETEXT, memory.get()))
        memory.release(); // the clipboard owns it now
}

// ---- painting

bool Win32WindowAdapter::request_redraw()
{
    ++m_frame_counters.frames_requested;
    if (m_redraw_posted)
        return true;
    m_redraw_posted = m_hwnd && PostMessageW(m_hwnd, redraw_message, 0, 0) != FALSE;
    if (!m_redraw_posted)
        ++m_frame_counters.frames_failed;
    return m_redraw_posted;
}

template <typename Draw>
bool Win32WindowAdapter::report_frame(Draw draw)
{
    bool presented = false;
    try {
        presented = draw();
    } catch (...) {
        ++m_frame_counters.frames_failed;
        m_window.frame_failed();
        throw;
    }
    if (presented) {
        ++m_frame_counters.frames_presented;
        m_window.frame_presented();
    } else {
        ++m_frame_counters.frames_failed;
        m_window.frame_failed();
    }
    return presented;
}

void Win32WindowAdapter::release_frame()
{
    m_renderer.release_pixels();
    if (m_frame_dc_previous)
        SelectObject(m_frame_dc.get(), m_frame_dc_previous);
    m_frame_dc_previous = nullptr;
    m_frame = {};
}

bool Win32WindowAdapter::render_frame()
{
    if (m_size.width == 0 || m_size.height == 0)
        return false;
    if (m_frame.width != m_size.width || m_frame.height != m_size.height || !m_frame.bitmap) {
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = LONG(m_size.width);
        info.bmiHeader.biHeight = -LONG(m_size.height); // top-down rows
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* pixels = nullptr;
        platform::UniqueGdiObject<HBITMAP> bitmap(
            CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0));
        if (!bitmap || !pixels)
            return false;
        if (m_frame_dc_previous)
            SelectObject(m_frame_dc.get(), m_frame_dc_previous);
        m_frame_dc_previous = SelectObject(m_frame_dc.get(), bitmap.get());
        m_frame.bitmap = std::move(bitmap);
        m_frame.pixels = pixels;
        m_frame.width = m_size.width;
        m_frame.height = m_size.height;
        m_renderer.set_target(pixels, m_frame.width, m_frame.height);
    }
    m_window.render(m_renderer);
    GdiFlush();
    return true;
}

bool Win32WindowAdapter::present_layered()
{
    SIZE size { LONG(m_frame.width), LONG(m_frame.height) };
    POINT source { 0, 0 };
    BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    auto update = [&] {
        return UpdateLayeredWindow(m_hwnd, nullptr, nullptr, &size, m_frame_dc.get(), &source, 0, &blend, ULW_ALPHA) !=
            FALSE;
    };
    if (update())
        return true;
    // After SetLayeredWindowAttributes the window refuses per-pixel updates until WS_EX_LAYERED is set anew.
    LONG_PTR ex = GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE);
    SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, ex & ~LONG_PTR(WS_EX_LAYERED));
    SetWindowLongPtrW(m_hwnd, GWL_EXSTYLE, ex | WS_EX_LAYERED);
    if (!update())
        return false;
    ++m_layered_restorations;
    return true;
}

bool Win32WindowAdapter::paint_now()
{
    m_redraw_posted = false;
    if (IsIconic(m_hwnd))
        return false; // nothing to show: the restore's resize asks for the frame
    if (m_properties.transparent)
        return report_frame([this] { return render_frame() && present_layered(); });
    // An opaque window's frame reaches the screen in the paint asked for here, which reports it.
    bool drawn = false;
    try {
        drawn = render_frame();
    } catch (...) {
        report_frame([] { return false; });
        throw;
    }
    if (!drawn)
        return report_frame([] { return false; });
    InvalidateRect(m_hwnd, nullptr, FALSE);
    return true;
}

std::optional<std::uint32_t> Win32WindowAdapter::frame_pixel(std::uint32_t x, std::uint32_t y) const
{
    if (!m_frame.pixels || x >= m_frame.width || y >= m_frame.height)
        return std::nullopt;
    return static_cast<const std::uint32_t*>(m_frame.pixels)[std::size_t(y) * m_frame.width + x];
}

// ---- input

LogicalPoint Win32WindowAdapter::logical_point(LPARAM lparam) const
{
    return to_logical(PhysicalPoint { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) }, m_window.scale_factor());
}

void Win32WindowAdapter::mouse_button(UINT message, LPARAM lparam)
{
    PointerButton button = PointerButton::other;
    bool pressed = false;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        button = PointerButton::left;
        pressed = true;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        button = PointerButton::right;
        pressed = true;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        button = PointerButton::middle;
        pressed = true;
        break;
    case WM_LBUTTONUP:
        button = PointerButton::left;
        break;
    case WM_RBUTTONUP:
        button = PointerButton::right;
        break;
    case WM_MBUTTONUP:
        button = PointerButton::middle;
        break;
    default:
        break;
    }
    LogicalPoint at = logical_point(lparam);
    if (pressed) {
        // The pointer stays ours while a button is held, even outside the window.
        if (m_buttons_down++ == 0)
            SetCapture(m_hwnd);
        m_window.dispatch_pointer_pressed(at, button);
    } else {
        if (m_buttons_down > 0 && --m_buttons_down == 0)
            ReleaseCapture();
        m_window.dispatch_pointer_released(at, button);
    }
}

void Win32WindowAdapter::deliver_key(KeyEvent::Kind kind, std::string text)
{
    m_window.dispatch_key(KeyEvent { kind, std::move(text), current_modifiers() });
}

bool Win32WindowAdapter::key_down(WPARAM vk, bool pressed)
{
    KeyEvent::Kind kind = pressed ? KeyEvent::Kind::pressed : KeyEvent::Kind::released;
    if (const char* text = key_text(vk)) {
        deliver_key(kind, text);
        return true;
    }
    KeyboardModifiers modifiers = current_modifiers();
    // Ctrl+letter: WM_CHAR would bring a control character, so the letter goes out from here.
    if (modifiers.control && !modifiers.alt && vk >= 'A' && vk <= 'Z') {
        deliver_key(kind, std::string(1, char('a' + (vk - 'A'))));
        return true;
    }
    return false;
}

void Win32WindowAdapter::deliver_characters(std::wstring_view text)
{
    for (wchar_t c : text) {
        if (IS_HIGH_SURROGATE(c)) {
            m_high_surrogate = c;
            continue;
        }
        std::wstring unit;
        if (IS_LOW_SURROGATE(c)) {
            if (!m_high_surrogate)
                continue;
            unit = { m_high_surrogate, c };
        } else {
            unit = { c };
        }
        m_high_surrogate = 0;
        if (c < 0x20 || c == 0x7f)
            continue; // keys without a character arrive through WM_KEYDOWN
        deliver_key(KeyEvent::Kind::pressed, platform::from_wide(unit));
    }
}

// ---- the window procedure

LRESULT CALLBACK Win32WindowAdapter::window_proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lparam);
        auto* adapter = static_cast<Win32WindowAdapter*>(create->lpCreateParams);
        adapter->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(adapter));
    }
    if (message == WM_DESTROY)
        release_uia_providers(hwnd); // also when the adapter let go first
    auto* adapter = reinterpret_cast<Win32WindowAdapter*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!adapter)
        return DefWindowProcW(hwnd, message, wparam, lparam);
    if (message == WM_NCDESTROY) {
        // Destroyed by someone else: there is nothing left to own.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        adapter->m_hwnd = nullptr;
        (void)adapter->m_owned_window.release();
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
    try {
        // A handler may release the component, which owns this adapter: the adapter lives until the message
        // is done, and is destroyed (with its window) only here.
        std::optional<ComponentRc> keep = adapter->m_window.component();
        return adapter->handle(message, wparam, lparam);
    } catch (...) {
        return 0; // the rest of this message is dropped; no exception crosses into the system
    }
}

LRESULT Win32WindowAdapter::handle(UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case icon_message:
        pay_owed_icon();
        return 0;
    case WM_SETICON:
        // An icon set from outside stays until the item's icon changes.
        if (!m_setting_icon)
            m_icon_replaced = true;
        break;
    case redraw_message:
        m_redraw_posted = false;
        if (IsIconic(m_hwnd))
            return 0; // nothing to show: the restore's resize asks for the frame
        if (m_properties.transparent)
            report_frame([this] { return render_frame() && present_layered(); });
        else
            InvalidateRect(m_hwnd, nullptr, FALSE); // drawn and reported in the WM_PAINT that follows
        return 0;
    case WM_PAINT: {
        {
            // Ended even when drawing throws: a paint left open would come back forever.
            PaintScope paint(m_hwnd);
            if (IsIconic(m_hwnd))
                return 0;
            if (!m_properties.transparent)
                report_frame([&] {
                    return render_frame() &&
                        BitBlt(paint.dc(), 0, 0, int(m_frame.width), int(m_frame.height), m_frame_dc.get(), 0, 0,
                               SRCCOPY) != FALSE;
                });
        }
        if (m_properties.transparent)
            report_frame([this] { return render_frame() && present_layered(); });
        return 0;
    }
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        if (wparam == SIZE_MINIMIZED)
            release_frame(); // a minimised window shows nothing: its pixels wait for the restore
        else {
            PhysicalSize size { LOWORD(lparam), HIWORD(lparam) };
            // The size chosen at creation is a placeholder: the window's own size comes with its component.
            if (m_created) {
                m_size = size;
                m_window.dispatch_resize(size);
                request_redraw();
            }
        }
        return 0;
    case WM_ENTERSIZEMOVE:
        m_in_size_move = true;
        break;
    case WM_EXITSIZEMOVE:
        m_in_size_move = false;
        break;
    case WM_GETMINMAXINFO:
        // Limits apply to the user's dragging only, so sizes the program sets are kept as given.
        if (m_in_size_move && m_properties_known) {
            auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
            float scale = m_window.scale_factor();
            RECT frame { 0, 0, 0, 0 };
            AdjustWindowRectEx(&frame, DWORD(GetWindowLongPtrW(m_hwnd, GWL_STYLE)), FALSE,
                               DWORD(GetWindowLongPtrW(m_hwnd, GWL_EXSTYLE)));
            LONG extra_x = frame.right - frame.left, extra_y = frame.bottom - frame.top;
            auto limit = [scale](float v) { return LONG(std::min(v * scale, 30000.0f)); };
            info->ptMinTrackSize = { limit(m_properties.horizontal.min) + extra_x,
                                     limit(m_properties.vertical.min) + extra_y };
            if (m_properties.horizontal.max < 1e30f)
                info->ptMaxTrackSize.x = limit(m_properties.horizontal.max) + extra_x;
            if (m_properties.vertical.max < 1e30f)
                info->ptMaxTrackSize.y = limit(m_properties.vertical.max) + extra_y;
            return 0;
        }
        break;
    case WM_DPICHANGED: {
        m_window.dispatch_scale_factor_change(float(HIWORD(wparam)) / 96.0f);
        if (!m_properties.icon.empty() && !m_icon_replaced)
            owe_icon(); // icon sizes follow the DPI
        const RECT* suggested = reinterpret_cast<const RECT*>(lparam);
        SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
        request_redraw();
        return 0;
    }
    case WM_DISPLAYCHANGE:
        // The screen under the window changed: its frame goes up again.
        request_redraw();
        break;
    case WM_CLOSE:
        m_window.dispatch_close_requested();
        return 0; // the window may be gone now: nothing of this adapter is touched after
    case WM_MOUSEMOVE:
        if (!m_tracking_leave) {
            TRACKMOUSEEVENT track { sizeof(track), TME_LEAVE, m_hwnd, 0 };
            m_tracking_leave = TrackMouseEvent(&track) != FALSE;
        }
        m_window.dispatch_pointer_moved(logical_point(lparam));
        return 0;
    case WM_MOUSELEAVE:
        m_tracking_leave = false;
        if (m_buttons_down == 0)
            m_window.dispatch_pointer_exited();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        mouse_button(message, lparam);
        return 0;
    case WM_CAPTURECHANGED:
        m_buttons_down = 0;
        return 0;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: {
        POINT at { GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam) };
        ScreenToClient(m_hwnd, &at);
        // One notch (120) scrolls three lines of about 16 logical pixels.
        float distance = float(GET_WHEEL_DELTA_WPARAM(wparam)) / WHEEL_DELTA * 48.0f;
        LogicalPoint position = to_logical(PhysicalPoint { at.x, at.y }, m_window.scale_factor());
        if (message == WM_MOUSEWHEEL)
            m_window.dispatch_pointer_wheel(position, 0, distance);
        else
            m_window.dispatch_pointer_wheel(position, -distance, 0);
        return 0;
    }
    case WM_SETCURSOR:
        if (LOWORD(lparam) == HTCLIENT) {
            POINT at {};
            GetCursorPos(&at);
            ScreenToClient(m_hwnd, &at);
            PointerCursor cursor =
                m_window.cursor_at(to_logical(PhysicalPoint { at.x, at.y }, m_window.scale_factor()));
            SetCursor(LoadCursorW(nullptr, cursor == PointerCursor::text ? IDC_IBEAM : IDC_ARROW));
            return TRUE;
        }
        break;
    case WM_KEYDOWN:
        if (key_down(wparam, true))
            return 0;
        break;
    case WM_KEYUP:
        if (key_down(wparam, false))
            return 0;
        break;
    case WM_CHAR: {
        KeyboardModifiers modifiers = current_modifiers();
        if (modifiers.control && !modifiers.alt)
            return 0; // already delivered as Ctrl+letter
        wchar_t c = wchar_t(wparam);
        deliver_characters(std::wstring_view(&c, 1));
        return 0;
    }
    case WM_IME_CHAR: {
        wchar_t c = wchar_t(wparam);
        deliver_characters(std::wstring_view(&c, 1));
        return 0;
    }
    case WM_IME_COMPOSITION:
        if (lparam & GCS_RESULTSTR) {
            ImeContext context(m_hwnd);
            if (context.get()) {
                LONG bytes = ImmGetCompositionStringW(context.get(), GCS_RESULTSTR, nullptr, 0);
                if (bytes > 0) {
                    std::wstring text(std::size_t(bytes) / sizeof(wchar_t), L'\0');
                    ImmGetCompositionStringW(context.get(), GCS_RESULTSTR, text.data(), DWORD(bytes));
                    deliver_characters(text);
                }
                return 0; // the committed text is delivered; no WM_IME_CHAR follows
            }
        }
        break;
    case WM_GETOBJECT:
        if (auto component = m_window.component())
            if (LRESULT answer = answer_uia_request(m_hwnd, wparam, lparam, ComponentWeak(*component)))
                return answer;
        break;
    case WM_SETFOCUS:
        m_window.dispatch_active_changed(true);
        return 0;
    case WM_KILLFOCUS:
        m_window.dispatch_active_changed(false);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_hwnd, message, wparam, lparam);
}

} // namespace toolkit::win32
