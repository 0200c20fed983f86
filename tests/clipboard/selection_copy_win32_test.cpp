// The synthetic copy under Wine: its steps on their own (the keystroke, a busy clipboard, reading, the
// snapshot's caps, the restore), then end to end: an EDIT control on a UI thread of its own holds a
// selection and the foreground; the capture on the test thread copies it and must leave the clipboard as
// it found it, also when another program holds the clipboard open for a while after the copy. One
// late-answer test counts the user's input with the real input hooks.
// All in one program because the clipboard is shared by every process on the desktop.

#include "src/clipboard/selection_copy_win32.h"

#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "src/clipboard/synthetic_copy_count.h"
#include "src/clipboard/synthetic_input_mark.h"
#include "src/clipboard/win32/clipboard_guard.h"
#include "src/clipboard/win32/clipboard_owner_thread.h"
#include "src/clipboard/win32/clipboard_reading.h"
#include "src/clipboard/win32/clipboard_restorer.h"
#include "src/clipboard/win32/clipboard_snapshot.h"
#include "src/clipboard/win32/copy_keystroke.h"
#include "src/clipboard/win32/owners.h"
#include "src/hotkey/input_counters.h"
#include "src/hotkey/input_hooks_win32.h"
#include "src/hotkey/input_rings.h"
#include "src/win32/owners.h"
#include "tests/support/ctrl_c_remapper_win32.h"
#include "tests/support/foreground_window_win32.h"
#include "tests/support/hung_window_win32.h"
#include "tests/support/vexilo_program_win32.h"

namespace vexilo {
namespace {

std::vector<INPUT> recorded_inputs;
int recorded_input_size = 0;
UINT inserted_by_fake = 0;

UINT WINAPI recording_send_input(UINT count, LPINPUT inputs, int input_size)
{
    recorded_inputs.assign(inputs, inputs + count);
    recorded_input_size = input_size;
    return inserted_by_fake;
}

TEST(CopyKeystroke, SendsCtrlCAsFourKeyInputs)
{
    inserted_by_fake = 4;
    const std::uint64_t copies = load_synthetic_copy_count();
    const Status sent = send_copy_keystroke(recording_send_input);
    ASSERT_TRUE(sent.has_value()) << sent.error().to_string();
    EXPECT_EQ(load_synthetic_copy_count(), copies + 1);
    EXPECT_EQ(recorded_input_size, static_cast<int>(sizeof(INPUT)));
    ASSERT_EQ(recorded_inputs.size(), 4u);
    const WORD keys[] = { VK_CONTROL, 'C', 'C', VK_CONTROL };
    const DWORD flags[] = { 0, 0, KEYEVENTF_KEYUP, KEYEVENTF_KEYUP };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(recorded_inputs[i].type, static_cast<DWORD>(INPUT_KEYBOARD));
        EXPECT_EQ(recorded_inputs[i].ki.wVk, keys[i]);
        EXPECT_EQ(recorded_inputs[i].ki.wScan, 0);
        EXPECT_EQ(recorded_inputs[i].ki.dwFlags, flags[i]);
        EXPECT_EQ(recorded_inputs[i].ki.time, 0u);
        EXPECT_EQ(recorded_inputs[i].ki.dwExtraInfo, synthetic_input_mark);
    }
}

TEST(CopyKeystroke, ShortSendIsAnErrorAndStillCounted)
{
    for (const UINT inserted : { 0u, 3u }) {
        inserted_by_fake = inserted;
        const std::uint64_t copies = load_synthetic_copy_count();
        const Status sent = send_copy_keystroke(recording_send_input);
        ASSERT_FALSE(sent.has_value());
        EXPECT_EQ(sent.error().to_string(), "SendInput sent " + std::to_string(inserted) + " of 4 inputs");
        EXPECT_EQ(load_synthetic_copy_count(), copies + 1);
    }
}

// Another thread holds the clipboard open with a window of its own, as another application would, until
// told to let go. (The system refuses a second opener only when its owner window differs.)
class ClipboardHolder {
public:
    ClipboardHolder()
    {
        std::promise<bool> opened;
        auto result = opened.get_future();
        m_thread = std::thread([this, &opened] {
            const HWND window = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                                GetModuleHandleW(nullptr), nullptr);
            {
                const OpenedClipboard open(window);
                opened.set_value(open.is_open);
                m_release.get_future().wait();
            }
            DestroyWindow(window);
        });
        m_opened = result.get();
    }
    ~ClipboardHolder()
    {
        m_release.set_value();
        m_thread.join();
    }
    bool opened() const { return m_opened; }

private:
    struct OpenedClipboard {
        explicit OpenedClipboard(HWND owner) : is_open(owner != nullptr && OpenClipboard(owner)) {}
        ~OpenedClipboard()
        {
            if (is_open)
                CloseClipboard();
        }
        bool is_open;
    };

    std::promise<void> m_release;
    std::thread m_thread;
    bool m_opened = false;
};

TEST(ClipboardOpening, BusyClipboardGivesThePlatformErrorOfTheLastAttempt)
{
    ClipboardHolder holder;
    ASSERT_TRUE(holder.opened());

    const auto open = open_clipboard_with_retry();
    ASSERT_FALSE(open.has_value());
    ASSERT_EQ(open.error().chain().size(), 1u) << open.error().to_string();
    EXPECT_NE(open.error().message().find("(os error "), std::string::npos) << open.error().to_string();
    EXPECT_TRUE(open.error().code().has_value());

    // The capture fails at its first step and sends nothing.
    const std::uint64_t copies = load_synthetic_copy_count();
    SelectionCopier copier;
    const auto copied = copier.capture();
    ASSERT_FALSE(copied.has_value());
    EXPECT_EQ(copied.error(), open.error());
    EXPECT_EQ(load_synthetic_copy_count(), copies);
}

TEST(ClipboardOpening, GuardClosesTheClipboardForOthers)
{
    {
        auto open = open_clipboard_with_retry();
        ASSERT_TRUE(open.has_value()) << open.error().to_string();
    }
    std::promise<bool> opened;
    std::thread other([&] { opened.set_value(open_clipboard_with_retry().has_value()); });
    EXPECT_TRUE(opened.get_future().get());
    other.join();
}

TEST(ClipboardReading, TextIsTrimmedAndCutAtTheFirstNul)
{
    {
        auto open = open_clipboard_with_retry();
        ASSERT_TRUE(open.has_value());
        ASSERT_TRUE(EmptyClipboard());
        const std::u16string_view text(u" \r\n line one\tline two \r\n\0hidden\0", 32);
        auto block = alloc_global_copy(std::as_bytes(std::span(text.data(), text.size())));
        ASSERT_TRUE(block.has_value());
        ASSERT_NE(SetClipboardData(CF_UNICODETEXT, block->get()), nullptr);
        block->release();
    }
    const auto text = read_clipboard_text();
    ASSERT_TRUE(text.has_value()) << text.error().to_string();
    EXPECT_EQ(*text, CopiedText("line one\tline two"));
}

TEST(ClipboardSnapshot, OversizedBlockIsLeftOutAndMarksTheSnapshotIncomplete)
{
    const UINT large = RegisterClipboardFormatW(L"Vexilo Large Format");
    {
        auto open = open_clipboard_with_retry();
        ASSERT_TRUE(open.has_value());
        ASSERT_TRUE(EmptyClipboard());
        auto block = alloc_global_copy(std::vector<std::byte>(8 * 1024 * 1024 + 1));
        ASSERT_TRUE(block.has_value());
        ASSERT_NE(SetClipboardData(large, block->get()), nullptr);
        block->release();
    }
    const auto snapshot = snapshot_clipboard();
    ASSERT_TRUE(snapshot.has_value()) << snapshot.error().to_string();
    EXPECT_FALSE(snapshot->keeps_everything());
    EXPECT_TRUE(snapshot->formats().empty());
}

using Bytes = std::vector<std::byte>;

Bytes bytes_of(const void* data, std::size_t size)
{
    Bytes out(size);
    if (size != 0)
        std::memcpy(out.data(), data, size);
    return out;
}

template <typename T>
Bytes bytes_of(std::basic_string_view<T> text)
{
    return bytes_of(text.data(), text.size() * sizeof(T));
}

// An EDIT control in the foreground, run by a UI thread of its own.
struct ForegroundEdit : testing::ForegroundWindow {
    explicit ForegroundEdit(const wchar_t* text) : ForegroundWindow(L"EDIT", 0, text) {}
};

// Fills the clipboard; each set_* hands one format to the system.
class ClipboardWriter {
public:
    ClipboardWriter() : m_open(open_or_fail()) { EXPECT_TRUE(EmptyClipboard()); }

    void set_bytes(UINT format, const Bytes& bytes)
    {
        auto block = alloc_global_copy(bytes);
        ASSERT_TRUE(block.has_value());
        ASSERT_NE(SetClipboardData(format, block->get()), nullptr) << "format " << format;
        block->release();
    }
    void set_enhanced_metafile(UniqueEnhMetafile metafile)
    {
        ASSERT_NE(SetClipboardData(CF_ENHMETAFILE, metafile.get()), nullptr);
        metafile.release();
    }

    void set_metafile_picture(UniqueMetafile metafile)
    {
        const METAFILEPICT picture { MM_ANISOTROPIC, 1000, 800, metafile.get() };
        auto block = alloc_global_copy(std::as_bytes(std::span(&picture, 1)));
        ASSERT_TRUE(block.has_value());
        ASSERT_NE(SetClipboardData(CF_METAFILEPICT, block->get()), nullptr);
        block->release();
        metafile.release();
    }

private:
    static ClipboardGuard open_or_fail()
    {
        auto open = open_clipboard_with_retry();
        if (!open)
            ADD_FAILURE() << open.error().to_string();
        return std::move(*open);
    }
    ClipboardGuard m_open;
};

// What the clipboard holds, format by format, in a comparable form: blocks as their bytes, metafiles as
// their bits, bitmaps by their shape.
std::map<UINT, Bytes> clipboard_contents()
{
    std::map<UINT, Bytes> contents;
    auto open = open_clipboard_with_retry();
    if (!open) {
        ADD_FAILURE() << open.error().to_string();
        return contents;
    }
    for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
        const HANDLE data = GetClipboardData(format);
        Bytes& out = contents[format];
        if (data == nullptr)
            continue;
        if (format == CF_ENHMETAFILE) {
            const auto metafile = static_cast<HENHMETAFILE>(data);
            out.resize(GetEnhMetaFileBits(metafile, 0, nullptr));
            GetEnhMetaFileBits(metafile, static_cast<UINT>(out.size()), reinterpret_cast<BYTE*>(out.data()));
        } else if (format == CF_METAFILEPICT) {
            GlobalLockView lock(data);
            const auto* picture = static_cast<const METAFILEPICT*>(lock.data());
            if (picture == nullptr) {
                ADD_FAILURE() << "metafile picture cannot be locked";
                continue;
            }
            const LONG header[] = { picture->mm, picture->xExt, picture->yExt };
            out = bytes_of(header, sizeof header);
            Bytes bits(GetMetaFileBitsEx(picture->hMF, 0, nullptr));
            GetMetaFileBitsEx(picture->hMF, static_cast<UINT>(bits.size()), bits.data());
            out.insert(out.end(), bits.begin(), bits.end());
        } else if (format == CF_BITMAP) {
            BITMAP shape {};
            GetObjectW(data, sizeof shape, &shape);
            const LONG summary[] = { shape.bmWidth, shape.bmHeight, shape.bmBitsPixel };
            out = bytes_of(summary, sizeof summary);
        } else if (format == CF_PALETTE) {
            const UINT entries = GetPaletteEntries(static_cast<HPALETTE>(data), 0, 0, nullptr);
            out = bytes_of(&entries, sizeof entries);
        } else {
            GlobalLockView lock(data);
            out = bytes_of(lock.data(), lock.data() ? GlobalSize(data) : 0);
        }
    }
    return contents;
}

bool is_history_marker(UINT format)
{
    const auto markers = history_marker_formats();
    return std::find(markers.begin(), markers.end(), format) != markers.end();
}

// The user's formats, that is without the markers a restore adds.
void expect_same_contents(std::map<UINT, Bytes> before, std::map<UINT, Bytes> after)
{
    std::erase_if(before, [](const auto& entry) { return is_history_marker(entry.first); });
    std::erase_if(after, [](const auto& entry) { return is_history_marker(entry.first); });
    for (const auto& [format, bytes] : before) {
        const auto found = after.find(format);
        if (found == after.end()) {
            ADD_FAILURE() << "format " << format << " is missing after the capture";
            continue;
        }
        EXPECT_EQ(found->second.size(), bytes.size()) << "format " << format;
        EXPECT_TRUE(found->second == bytes) << "format " << format << " changed";
    }
    for (const auto& [format, bytes] : after)
        EXPECT_TRUE(before.contains(format)) << "format " << format << " appeared after the capture";
}

UINT registered(const wchar_t* name) { return RegisterClipboardFormatW(name); }

Bytes numbered_bytes(std::size_t size)
{
    Bytes out(size);
    for (std::size_t i = 0; i < size; ++i)
        out[i] = static_cast<std::byte>(i * 7 + i / 251);
    return out;
}

Bytes small_dib()
{
    BITMAPINFOHEADER header {};
    header.biSize = sizeof header;
    header.biWidth = 4;
    header.biHeight = 4;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    header.biSizeImage = 4 * 4 * 3;
    Bytes dib = bytes_of(&header, sizeof header);
    for (int i = 0; i < 4 * 4 * 3; ++i)
        dib.push_back(static_cast<std::byte>(i * 5));
    return dib;
}

// A screenshot as a 32-bit DIB; one of a 3840 x 2160 screen is about 33 MB.
Bytes screenshot_dib(LONG width = 3840, LONG height = 2160)
{
    BITMAPINFOHEADER header {};
    header.biSize = sizeof header;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(width * height * 4);
    Bytes dib = bytes_of(&header, sizeof header);
    const Bytes pixels = numbered_bytes(header.biSizeImage);
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

Bytes file_list()
{
    DROPFILES header {};
    header.pFiles = sizeof header;
    header.fWide = TRUE;
    Bytes drop = bytes_of(&header, sizeof header);
    const std::wstring_view files(L"C:\\users\\a.txt\0C:\\users\\b c.txt\0\0", 34);
    const Bytes names = bytes_of(files);
    drop.insert(drop.end(), names.begin(), names.end());
    return drop;
}

UniqueEnhMetafile small_enhanced_metafile()
{
    const HDC dc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
    MoveToEx(dc, 1, 1, nullptr);
    LineTo(dc, 40, 30);
    return UniqueEnhMetafile(CloseEnhMetaFile(dc));
}

UniqueMetafile small_metafile()
{
    const HDC dc = CreateMetaFileW(nullptr);
    MoveToEx(dc, 2, 3, nullptr);
    LineTo(dc, 50, 20);
    return UniqueMetafile(CloseMetaFile(dc));
}

struct ClipboardCase {
    const char* name;
    std::function<void(ClipboardWriter&)> fill;
};

const std::vector<ClipboardCase>& restored_cases()
{
    static const std::vector<ClipboardCase> cases = {
        { "empty", [](ClipboardWriter&) {} },
        { "unicode text with an embedded NUL",
          [](ClipboardWriter& w) {
              w.set_bytes(CF_UNICODETEXT, bytes_of(std::u16string_view(u"before\0after\0", 13)));
          } },
        { "text, HTML and RTF",
          [](ClipboardWriter& w) {
              w.set_bytes(CF_UNICODETEXT, bytes_of(std::u16string_view(u"Hello\0", 6)));
              w.set_bytes(registered(L"HTML Format"),
                          bytes_of(std::string_view("Version:0.9\r\nStartHTML:-1\r\n<b>Hello</b>")));
              w.set_bytes(registered(L"Rich Text Format"), bytes_of(std::string_view("{\\rtf1\\ansi {\\b Hello}}")));
          } },
        { "a DIB", [](ClipboardWriter& w) { w.set_bytes(CF_DIB, small_dib()); } },
        { "a file list", [](ClipboardWriter& w) { w.set_bytes(CF_HDROP, file_list()); } },
        { "a registered custom format",
          [](ClipboardWriter& w) { w.set_bytes(registered(L"Vexilo Test Format"), numbered_bytes(4096)); } },
        { "an enhanced metafile", [](ClipboardWriter& w) { w.set_enhanced_metafile(small_enhanced_metafile()); } },
        { "a metafile picture", [](ClipboardWriter& w) { w.set_metafile_picture(small_metafile()); } },
        { "a block of exactly 8 MiB",
          [](ClipboardWriter& w) {
              w.set_bytes(registered(L"Vexilo Large Format"), numbered_bytes(8 * 1024 * 1024));
          } },
        { "a 4K screenshot",
          [](ClipboardWriter& w) {
              w.set_bytes(CF_DIB, screenshot_dib());
              w.set_bytes(registered(L"PNG"), numbered_bytes(12 * 1024 * 1024));
          } },
    };
    return cases;
}

class SelectionCopy : public ::testing::Test {
protected:
    void fill(const ClipboardCase& c)
    {
        ClipboardWriter writer;
        c.fill(writer);
    }

    SelectionCopier copier;
};

TEST_F(SelectionCopy, CopiesTheSelectionAndRestoresEachClipboard)
{
    ForegroundEdit edit(L"  selected words\r\n and the rest");
    ASSERT_NE(edit.hwnd(), nullptr) << edit.creation_error();
    ASSERT_EQ(GetForegroundWindow(), edit.hwnd());
    for (const auto& c : restored_cases()) {
        SCOPED_TRACE(c.name);
        edit.select(0, 18);
        fill(c);
        const auto before = clipboard_contents();
        const std::uint64_t copies = load_synthetic_copy_count();

        const auto copied = copier.capture();

        ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
        EXPECT_EQ(*copied, CopiedText("selected words"));
        EXPECT_EQ(load_synthetic_copy_count(), copies + 1);
        expect_same_contents(before, clipboard_contents());
    }
}

TEST_F(SelectionCopy, NothingSelectedLeavesTheClipboardUntouched)
{
    ForegroundEdit edit(L"nothing selected here");
    edit.select(3, 3);
    fill(restored_cases()[2]);
    const auto before = clipboard_contents();
    const DWORD sequence = GetClipboardSequenceNumber();
    const std::uint64_t copies = load_synthetic_copy_count();

    const auto copied = copier.capture();

    ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
    EXPECT_FALSE(copied->has_value());
    EXPECT_EQ(load_synthetic_copy_count(), copies + 1);
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was written";
    expect_same_contents(before, clipboard_contents());
}

// Contents a snapshot could not put back: the copy is not tried at all.
TEST_F(SelectionCopy, UnkeepableContentsAreNotCopiedOver)
{
    ForegroundEdit edit(L"selected");
    const std::vector<ClipboardCase> cases = {
        { "a block of 8 MiB and one byte",
          [](ClipboardWriter& w) {
              w.set_bytes(CF_UNICODETEXT, bytes_of(std::u16string_view(u"kept\0", 5)));
              w.set_bytes(registered(L"Vexilo Large Format"), numbered_bytes(8 * 1024 * 1024 + 1));
          } },
        { "a private format", [](ClipboardWriter& w) { w.set_bytes(CF_PRIVATEFIRST, numbered_bytes(16)); } },
        { "images over the snapshot's budget",
          [](ClipboardWriter& w) {
              w.set_bytes(registered(L"PNG"), numbered_bytes(64 * 1024 * 1024));
              w.set_bytes(CF_DIB, screenshot_dib(4096, 2304));
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit.select(0, 8);
        fill(c);
        const auto before = clipboard_contents();
        const DWORD sequence = GetClipboardSequenceNumber();
        const std::uint64_t copies = load_synthetic_copy_count();

        const auto copied = copier.capture();

        ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
        EXPECT_FALSE(copied->has_value());
        EXPECT_EQ(load_synthetic_copy_count(), copies);
        EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
        expect_same_contents(before, clipboard_contents());
    }
}

// A format listed but with nothing behind it: a delayed format whose owner renders nothing when asked,
// as an OLE-only object gives nothing to GetClipboardData. The restore could not put it back, so the
// copy is not tried.
TEST_F(SelectionCopy, FormatWhoseDataCannotBeReadIsNotCopiedOver)
{
    ForegroundEdit edit(L"selected");
    edit.select(0, 8);
    const UniqueWindow owner(
        CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(owner);
    const UINT embedded = registered(L"Embed Source");
    {
        ASSERT_TRUE(OpenClipboard(owner.get()));
        EXPECT_TRUE(EmptyClipboard());
        const Bytes text = bytes_of(std::u16string_view(u"kept\0", 5));
        auto block = alloc_global_copy(text);
        ASSERT_TRUE(block.has_value());
        EXPECT_NE(SetClipboardData(CF_UNICODETEXT, block->get()), nullptr);
        block->release();
        // Delayed: the window is asked to render it, and does not.
        SetClipboardData(embedded, nullptr);
        CloseClipboard();
    }
    const auto before = clipboard_contents();
    ASSERT_TRUE(before.contains(embedded));
    const DWORD sequence = GetClipboardSequenceNumber();
    const std::uint64_t copies = load_synthetic_copy_count();

    const auto copied = copier.capture();

    ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
    EXPECT_FALSE(copied->has_value());
    EXPECT_EQ(load_synthetic_copy_count(), copies);
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
    expect_same_contents(before, clipboard_contents());
}

// A 32-bit DIBV5 whose alpha the system's conversion from a DIB would not give.
Bytes dibv5_with_alpha(LONG width, LONG height)
{
    BITMAPV5HEADER header {};
    header.bV5Size = sizeof header;
    header.bV5Width = width;
    header.bV5Height = height;
    header.bV5Planes = 1;
    header.bV5BitCount = 32;
    header.bV5Compression = BI_BITFIELDS;
    header.bV5RedMask = 0x00FF0000;
    header.bV5GreenMask = 0x0000FF00;
    header.bV5BlueMask = 0x000000FF;
    header.bV5AlphaMask = 0xFF000000;
    header.bV5CSType = 0x73524742; // LCS_sRGB, 'sRGB'
    header.bV5SizeImage = static_cast<DWORD>(width * height * 4);
    Bytes dib = bytes_of(&header, sizeof header);
    const Bytes pixels = numbered_bytes(header.bV5SizeImage);
    dib.insert(dib.end(), pixels.begin(), pixels.end());
    return dib;
}

// The DIB form the system converts a placed one to is not read into the snapshot: it comes back by
// itself once the placed one is back. One the application placed is read and put back as it was.
TEST_F(SelectionCopy, DibFormTheSystemConvertsToIsLeftToItAndOnePlacedIsKept)
{
    ForegroundEdit edit(L"selected");
    struct DibCase {
        const char* name;
        std::function<void(ClipboardWriter&)> fill;
        std::vector<UINT> saved;
    };
    const std::vector<DibCase> cases = {
        { "a DIB", [](ClipboardWriter& w) { w.set_bytes(CF_DIB, small_dib()); }, { CF_DIB } },
        { "a DIBV5 with alpha",
          [](ClipboardWriter& w) { w.set_bytes(CF_DIBV5, dibv5_with_alpha(4, 4)); },
          { CF_DIBV5 } },
        { "a DIB and a DIBV5 with alpha",
          [](ClipboardWriter& w) {
              w.set_bytes(CF_DIB, small_dib());
              w.set_bytes(CF_DIBV5, dibv5_with_alpha(4, 4));
          },
          { CF_DIB, CF_DIBV5 } },
        { "a screenshot and its PNG",
          [](ClipboardWriter& w) {
              w.set_bytes(CF_DIB, screenshot_dib(640, 480));
              w.set_bytes(registered(L"PNG"), numbered_bytes(4096));
          },
          { CF_DIB, registered(L"PNG") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fill({ c.name, c.fill });
        const auto snapshot = snapshot_clipboard();
        ASSERT_TRUE(snapshot.has_value()) << snapshot.error().to_string();
        EXPECT_TRUE(snapshot->keeps_everything());
        std::vector<UINT> saved;
        for (const SavedFormat& format : snapshot->formats())
            saved.push_back(format.format);
        EXPECT_EQ(saved, c.saved);

        edit.select(0, 8);
        const auto before = clipboard_contents();
        const auto copied = copier.capture();
        ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
        EXPECT_EQ(*copied, CopiedText("selected"));
        expect_same_contents(before, clipboard_contents());
    }
}

// What the clipboard looked like each time the restore set a format.
struct SetDataCall {
    UINT format = 0;
    HWND owner = nullptr;
    DWORD owner_thread = 0;
    HWND owner_parent = nullptr;
};
std::vector<SetDataCall> set_data_calls;
UINT refused_format = 0;

HANDLE WINAPI recording_set_data(UINT format, HANDLE data)
{
    const HWND owner = GetClipboardOwner();
    set_data_calls.push_back(
        { format, owner, GetWindowThreadProcessId(owner, nullptr), GetAncestor(owner, GA_PARENT) });
    if (format == refused_format) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return SetClipboardData(format, data);
}

// The parent every message-only window has.
HWND message_only_parent()
{
    const UniqueWindow reference(
        CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr));
    return GetAncestor(reference.get(), GA_PARENT);
}

TEST_F(SelectionCopy, RestoreWritesForAHiddenMessageOnlyWindowOfTheCapturingThread)
{
    ForegroundEdit edit(L"selected");
    edit.select(0, 8);
    fill(restored_cases()[2]);
    const auto before = clipboard_contents();
    set_data_calls.clear();
    refused_format = 0;
    SelectionCopier recording({}, recording_set_data);

    const auto copied = recording.capture();

    ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
    EXPECT_EQ(*copied, CopiedText("selected"));
    ASSERT_EQ(set_data_calls.size(), before.size() + history_marker_formats().size());
    const HWND owner = set_data_calls[0].owner;
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(set_data_calls[0].owner_thread, GetCurrentThreadId());
    EXPECT_EQ(set_data_calls[0].owner_parent, message_only_parent());
    for (const SetDataCall& call : set_data_calls)
        EXPECT_EQ(call.owner, owner) << "format " << call.format;
    // The window went with the restore; the clipboard keeps what it was given.
    EXPECT_FALSE(IsWindow(owner));
    expect_same_contents(before, clipboard_contents());
}

TEST_F(SelectionCopy, FormatTheSystemRefusesIsSkippedAndTheOthersAreRestored)
{
    ForegroundEdit edit(L"selected");
    edit.select(0, 8);
    fill(restored_cases()[2]); // text, HTML and RTF
    auto before = clipboard_contents();
    set_data_calls.clear();
    refused_format = registered(L"HTML Format");
    SelectionCopier refusing({}, recording_set_data);

    const auto copied = refusing.capture();
    refused_format = 0;

    ASSERT_FALSE(copied.has_value());
    EXPECT_EQ(copied.error().message(),
              "failed to restore clipboard format " + std::to_string(registered(L"HTML Format")));
    EXPECT_EQ(copied.error().code(), std::optional<std::int64_t>(ERROR_NOT_ENOUGH_MEMORY))
        << copied.error().to_string();
    EXPECT_FALSE(refusing.restore_pending());
    before.erase(registered(L"HTML Format"));
    expect_same_contents(before, clipboard_contents());
}

HANDLE WINAPI refusing_set_data(UINT, HANDLE)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}

// Without an owner window the system refuses every format after EmptyClipboard (Wine does not, so
// here it is told apart by the owner given, and the refusal comes from a stand-in for SetClipboardData):
// a restore that could put nothing back has not written the clipboard, and stays owed.
TEST_F(SelectionCopy, RestoreThatPutsNothingBackIsNotWritten)
{
    fill(restored_cases()[2]);
    const auto before = clipboard_contents();
    const Result<ClipboardSnapshot> snapshot = snapshot_clipboard();
    ASSERT_TRUE(snapshot.has_value()) << snapshot.error().to_string();
    const DWORD sequence = GetClipboardSequenceNumber();

    const RestoreOutcome ownerless = restore_clipboard(*snapshot, nullptr, clipboard_restore_patience);
    EXPECT_FALSE(ownerless.written);
    EXPECT_FALSE(ownerless.status.has_value());
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence) << "the clipboard was touched";
    expect_same_contents(before, clipboard_contents());

    const UniqueWindow owner(
        CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr));
    const RestoreOutcome refused =
        restore_clipboard(*snapshot, owner.get(), clipboard_restore_patience, refusing_set_data);
    EXPECT_FALSE(refused.written);
    EXPECT_TRUE(refused.emptied);
    ASSERT_FALSE(refused.status.has_value());
    EXPECT_EQ(refused.status.error().code(), std::optional<std::int64_t>(ERROR_ACCESS_DENIED));

    // Through the copier: the text is good, the user's clipboard is owed.
    ForegroundEdit edit(L"selected");
    edit.select(0, 8);
    fill(restored_cases()[2]);
    SelectionCopier refusing({}, refusing_set_data);
    const auto copied = refusing.capture();
    ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
    EXPECT_EQ(*copied, CopiedText("selected"));
    EXPECT_TRUE(refusing.restore_pending());
    // The refused restore emptied the clipboard itself: a retry takes that for no newer write.
    refusing.follow_up();
    EXPECT_TRUE(refusing.restore_pending());
}

// An application whose Ctrl+C writes the clipboard, which it then keeps open, as a clipboard-history
// tool does right after each change: until the copier's restore is waiting for it, or until the test
// lets go; with a new text set at the end of the hold, as if the user had copied something meanwhile.
enum class BusyHold { until_the_restore_waits, until_let_go };
struct BusyCopyScript {
    BusyHold hold = BusyHold::until_let_go;
    DWORD copier_thread = 0;
    HANDLE let_go = nullptr; // manual reset, set by the test
    std::optional<std::wstring> written_at_the_end;
};
BusyCopyScript busy_copy;

// How long the application still holds the clipboard once the restore waits, so that the restore's
// first tries find it busy; the restore's patience is a second.
constexpr DWORD busy_after_the_restore_began_ms = 50;

void put_text(const std::wstring& text)
{
    auto block = alloc_global_copy(std::as_bytes(std::span(text.c_str(), text.size() + 1)));
    if (block && SetClipboardData(CF_UNICODETEXT, block->get()) != nullptr)
        block->release();
}

// The restore opens the clipboard for a message-only window of the copier's thread, made for it alone:
// while that window exists the restore is trying to get at the clipboard.
bool restore_owner_window_exists(DWORD copier_thread)
{
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"Message", nullptr); window != nullptr;
         window = FindWindowExW(HWND_MESSAGE, window, L"Message", nullptr)) {
        if (GetWindowThreadProcessId(window, nullptr) == copier_thread)
            return true;
    }
    return false;
}

LRESULT CALLBACK busy_copy_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_KEYDOWN && wparam == 'C' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        if (OpenClipboard(window)) {
            EmptyClipboard();
            put_text(L"copied by the application");
            CloseClipboard();
        }
        // The history tool's turn, at once: it only reads while it holds the clipboard. (Under Wine a
        // holder that writes can be overtaken by another opener.)
        if (OpenClipboard(window)) {
            if (busy_copy.hold == BusyHold::until_the_restore_waits) {
                const ULONGLONG give_up = GetTickCount64() + 10000;
                while (!restore_owner_window_exists(busy_copy.copier_thread) && GetTickCount64() < give_up)
                    Sleep(2);
                Sleep(busy_after_the_restore_began_ms);
            } else {
                WaitForSingleObject(busy_copy.let_go, 30000);
            }
            if (busy_copy.written_at_the_end) {
                EmptyClipboard();
                put_text(*busy_copy.written_at_the_end);
            }
            CloseClipboard();
        }
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

class BusyAfterTheCopy : public SelectionCopy {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSW window_class {};
        window_class.lpfnWndProc = busy_copy_proc;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"VexiloBusyCopy";
        RegisterClassW(&window_class);
        busy_copy.let_go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    }
    static void TearDownTestSuite() { CloseHandle(busy_copy.let_go); }
    void TearDown() override { let_go(); }

    // Copies in the busy application with the user's text, HTML and RTF on the clipboard; the
    // application holds the clipboard as `hold` says.
    Result<CopiedText> copy_while_busy(BusyHold hold, std::optional<std::wstring> written_at_the_end = {})
    {
        ResetEvent(busy_copy.let_go);
        busy_copy.hold = hold;
        busy_copy.copier_thread = GetCurrentThreadId();
        busy_copy.written_at_the_end = std::move(written_at_the_end);
        EXPECT_FALSE(restore_owner_window_exists(busy_copy.copier_thread)) << "a window would pass for the restore's";
        fill(restored_cases()[2]);
        m_before = clipboard_contents();
        m_app.emplace(L"VexiloBusyCopy", 0, L"");
        EXPECT_EQ(GetForegroundWindow(), m_app->hwnd());
        return copier.capture();
    }
    // Ends the hold and waits for it to be over (the application's window goes with it).
    void let_go()
    {
        SetEvent(busy_copy.let_go);
        m_app.reset();
    }

    std::optional<testing::ForegroundWindow> m_app;
    std::map<UINT, Bytes> m_before;
};

TEST_F(BusyAfterTheCopy, RestoreWaitsForAClipboardHeldForLessThanASecond)
{
    // The read gives up first (the text is lost to the busy moment); the restore waits until the
    // application lets go, a moment after the restore began.
    (void)copy_while_busy(BusyHold::until_the_restore_waits);
    let_go();
    EXPECT_FALSE(copier.restore_pending());
    expect_same_contents(m_before, clipboard_contents());
}

TEST_F(BusyAfterTheCopy, ClipboardHeldPastTheRestoreIsRestoredByALaterTry)
{
    (void)copy_while_busy(BusyHold::until_let_go);
    ASSERT_TRUE(copier.restore_pending());
    // No new copy while the user's clipboard is owed and the clipboard still busy.
    const std::uint64_t copies = load_synthetic_copy_count();
    const auto skipped = copier.capture();
    ASSERT_TRUE(skipped.has_value()) << skipped.error().to_string();
    EXPECT_FALSE(skipped->has_value());
    EXPECT_EQ(load_synthetic_copy_count(), copies);
    EXPECT_TRUE(copier.restore_pending());

    let_go();
    copier.follow_up();
    EXPECT_FALSE(copier.restore_pending());
    expect_same_contents(m_before, clipboard_contents());
}

TEST_F(BusyAfterTheCopy, NewerContentsWinOverAnOwedRestore)
{
    (void)copy_while_busy(BusyHold::until_let_go, L"the user's newer copy");
    ASSERT_TRUE(copier.restore_pending());
    let_go();
    copier.follow_up();
    EXPECT_FALSE(copier.restore_pending());
    const auto text = read_clipboard_text();
    ASSERT_TRUE(text.has_value()) << text.error().to_string();
    EXPECT_EQ(*text, CopiedText("the user's newer copy"));
}

// Putting the user's contents back is no new copy of theirs: the clipboard history and the cloud
// clipboard are told to leave it out, also when the saved contents asked to be kept in.
TEST_F(SelectionCopy, RestoredContentsAreMarkedToStayOutOfTheClipboardHistory)
{
    ForegroundEdit edit(L"selected");
    const DWORD keep_in = 1;
    const std::vector<ClipboardCase> cases = {
        restored_cases()[2],
        { "a text whose application asked for the history",
          [&](ClipboardWriter& w) {
              w.set_bytes(CF_UNICODETEXT, bytes_of(std::u16string_view(u"kept in\0", 8)));
              w.set_bytes(registered(L"CanIncludeInClipboardHistory"), bytes_of(&keep_in, sizeof keep_in));
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        edit.select(0, 8);
        fill(c);
        const auto before = clipboard_contents();

        const auto copied = copier.capture();

        ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
        EXPECT_EQ(*copied, CopiedText("selected"));
        const auto after = clipboard_contents();
        for (const UINT marker : history_marker_formats()) {
            ASSERT_NE(marker, 0u);
            const auto found = after.find(marker);
            ASSERT_NE(found, after.end()) << "marker " << marker << " is missing";
            EXPECT_TRUE(found->second == Bytes(sizeof(DWORD))) << "marker " << marker << " is not a DWORD 0";
        }
        expect_same_contents(before, after);
    }
}

// An application that answers Ctrl+C only when the test lets it: its handler holds until then (past the
// wait, or within it), then writes the clipboard.
struct LateCopyScript {
    HANDLE begun = nullptr;   // set by the application when the keystroke reaches it
    HANDLE answer = nullptr;  // set by the test: write now
    HANDLE written = nullptr; // set by the application once it wrote
};
LateCopyScript late_copy;

LRESULT CALLBACK late_copy_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_KEYDOWN && wparam == 'C' && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        SetEvent(late_copy.begun);
        WaitForSingleObject(late_copy.answer, 10000);
        if (OpenClipboard(window)) {
            EmptyClipboard();
            put_text(L"copied late");
            CloseClipboard();
        }
        SetEvent(late_copy.written);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

class LateAnsweringApplication : public SelectionCopy {
protected:
    void SetUp() override
    {
        WNDCLASSW window_class {};
        window_class.lpfnWndProc = late_copy_proc;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = L"VexiloLateCopy";
        RegisterClassW(&window_class);
        late_copy = { begun.get(), answer.get(), written.get() };
    }

    // The application in front; at its end it answers whatever keystroke it still holds, and leaves no
    // event set for the next one.
    struct App {
        explicit App(LateAnsweringApplication& test) : test(test) { ResetEvent(test.begun.get()); }
        ~App()
        {
            SetEvent(test.answer.get());
            window.reset();
            ResetEvent(test.answer.get());
            ResetEvent(test.written.get());
        }
        HWND hwnd() const { return window->hwnd(); }

        LateAnsweringApplication& test;
        std::optional<testing::ForegroundWindow> window { std::in_place, L"VexiloLateCopy", 0, L"" };
    };

    const UniqueKernelHandle begun { CreateEventW(nullptr, TRUE, FALSE, nullptr) };
    const UniqueKernelHandle answer { CreateEventW(nullptr, FALSE, FALSE, nullptr) };
    const UniqueKernelHandle written { CreateEventW(nullptr, FALSE, FALSE, nullptr) };
};

TEST_F(LateAnsweringApplication, LateAnswerOfTheApplicationIsPutBackUnlessTheUserPressedAKey)
{
    for (const bool key_pressed : { false, true }) {
        SCOPED_TRACE(key_pressed ? "a key pressed before the answer" : "no key pressed");
        std::uint64_t user_input = 0;
        SelectionCopier watching_copier(UserInputCounts { [&] { return user_input; } });
        fill(restored_cases()[2]);
        const auto before = clipboard_contents();
        const App app(*this);
        ASSERT_EQ(GetForegroundWindow(), app.hwnd());

        const auto copied = watching_copier.capture();
        ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
        EXPECT_FALSE(copied->has_value()) << "no answer within the wait";
        ASSERT_TRUE(watching_copier.watching());

        if (key_pressed)
            ++user_input;
        SetEvent(answer.get());
        ASSERT_EQ(WaitForSingleObject(written.get(), 10000), WAIT_OBJECT_0);
        watching_copier.follow_up();

        if (key_pressed) {
            EXPECT_FALSE(watching_copier.watching());
            const auto text = read_clipboard_text();
            ASSERT_TRUE(text.has_value()) << text.error().to_string();
            EXPECT_EQ(*text, CopiedText("copied late"));
        } else {
            expect_same_contents(before, clipboard_contents());
        }
    }
}

void expect_clipboard_text(const char* expected)
{
    const auto text = read_clipboard_text();
    ASSERT_TRUE(text.has_value()) << text.error().to_string();
    EXPECT_EQ(*text, CopiedText(expected));
}

// The same application with the real input hooks counting the user's input, as the program's clipboard
// engine counts it.
class LateAnswerUnderTheHooks : public LateAnsweringApplication {
protected:
    static void SetUpTestSuite()
    {
        // The hooks live as long as the process: one start for every test of the suite.
        static const bool started = start_input_hooks().has_value();
        ASSERT_TRUE(started);
        ASSERT_TRUE(wait_for([] { return input_hook_running(InputHook::keyboard); })) << "no keyboard hook";
    }

    // As the clipboard engine binds them.
    static UserInputCounts hook_counts()
    {
        return { .copies = [] { return load_copy_key_count() + load_menu_pick_count(); },
                 .actions = &load_user_action_count,
                 .keystroke_going_out = &begin_own_keystroke_span,
                 .keystroke_wait_over = &end_own_keystroke_span };
    }

    static bool wait_for(const std::function<bool()>& condition)
    {
        for (int i = 0; i < 500; ++i) {
            if (condition())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }
};

bool send_side_button(bool up)
{
    INPUT input {};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = up ? MOUSEEVENTF_XUP : MOUSEEVENTF_XDOWN;
    input.mi.mouseData = XBUTTON1;
    return SendInput(1, &input, sizeof(INPUT)) == 1;
}

// A mouse's Copy button: the side button pressed, and Ctrl+C sent for it as the mouse's software sends it,
// injected and unmarked, at a person's speed. False when an input was not sent.
bool press_copy_side_button()
{
    if (!send_side_button(false))
        return false;
    const std::pair<WORD, bool> keys[] = { { VK_CONTROL, false }, { 'C', false }, { 'C', true }, { VK_CONTROL, true } };
    for (const auto& [key, up] : keys) {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        if (!testing::send_key(key, up))
            return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    return send_side_button(true);
}

// The injected key events the keyboard hook reported since this was made.
class InjectedKeysSeen {
public:
    std::size_t count()
    {
        m_count += static_cast<std::size_t>(std::ranges::count_if(m_keys.take().events, &KeyEvent::injected));
        return m_count;
    }

private:
    RingReader<KeyEvent, key_ring_capacity> m_keys { key_event_ring() };
    std::size_t m_count = 0;
};

// The hook tells the program's own Ctrl+C by its mark: it is nobody's copy, and the application's late
// answer to it is put back. So is the Ctrl+C that a key remapper sends in place of the marked keys it
// swallowed while the copy waits. A Ctrl+C that another program injects for the user during the wait (a
// mouse's Copy button, which starts with a press of the button) is the user's copy: the application's
// write after it stays.
TEST_F(LateAnswerUnderTheHooks, OwnKeystrokeIsNobodysCopyEvenRemappedAndAnInjectedCtrlCIsTheUsers)
{
    enum class During { nothing, copy_button, remapper };
    struct Case {
        const char* name;
        During during;
    };
    const Case cases[] = {
        { "no input of the user's", During::nothing },
        { "the mouse's Copy button pressed during the wait", During::copy_button },
        { "a key remapper sending Ctrl+C for the program's", During::remapper },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<testing::CtrlCRemapper> remapper;
        if (c.during == During::remapper) {
            remapper.emplace();
            ASSERT_TRUE(remapper->installed());
        }
        SelectionCopier hooked_copier(hook_counts());
        fill(restored_cases()[2]);
        const auto before = clipboard_contents();
        const App app(*this);
        ASSERT_EQ(GetForegroundWindow(), app.hwnd());
        const std::uint64_t copies = load_copy_key_count();
        InjectedKeysSeen seen;

        std::thread copy_button;
        if (c.during == During::copy_button) {
            copy_button = std::thread([&, ours = InjectedKeysSeen()]() mutable {
                // After our four keys went through the hook: a Ctrl the user holds across our Ctrl's release
                // is let go for the application too, and its C would type.
                EXPECT_TRUE(wait_for([&] { return ours.count() >= 4; }) && press_copy_side_button());
            });
        }
        const auto copied = hooked_copier.capture();
        if (copy_button.joinable())
            copy_button.join();
        ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
        EXPECT_FALSE(copied->has_value()) << "no answer within the wait";
        if (remapper) {
            ASSERT_TRUE(wait_for([&] { return remapper->sent() == 4; }))
                << "the remapper sent " << remapper->sent() << " of the four keys again";
        }
        // The remapper's hook may come before ours or after it: ours sees its four keys, and perhaps ours too.
        const std::size_t sent_keys = c.during == During::copy_button ? 8 : 4;
        ASSERT_TRUE(wait_for([&] { return seen.count() >= sent_keys; }))
            << "the hook saw " << seen.count() << " of " << sent_keys << " injected keys";
        if (c.during == During::copy_button)
            EXPECT_NE(load_copy_key_count(), copies) << "the user's Ctrl+C was not counted as their copy";
        else
            EXPECT_EQ(load_copy_key_count(), copies) << "the program's own Ctrl+C was counted as the user's";

        // The application answers the keystroke it holds (the user's Ctrl+C waits behind it until the end).
        SetEvent(answer.get());
        ASSERT_EQ(WaitForSingleObject(written.get(), 10000), WAIT_OBJECT_0);
        hooked_copier.follow_up();

        if (c.during == During::copy_button) {
            EXPECT_FALSE(hooked_copier.watching());
            expect_clipboard_text("copied late");
        } else {
            expect_same_contents(before, clipboard_contents());
        }
    }
}

// Another program, in a process of its own: Wine's notepad holding a text, which it copies when told.
class AnotherProgram {
public:
    AnotherProgram()
    {
        m_notepad = testing::start_notepad(std::chrono::seconds(30));
        if (!m_notepad) {
            ADD_FAILURE() << "notepad did not start";
            return;
        }
        SendMessageW(m_notepad->edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
        SendMessageW(m_notepad->edit, EM_SETSEL, 0, -1);
    }
    bool started() const { return m_notepad.has_value(); }
    // Its edit copies its text; returns once it has.
    void copy() const { SendMessageW(m_notepad->edit, WM_COPY, 0, 0); }

    static constexpr const wchar_t* text = L"the password of another program";

private:
    std::optional<testing::Notepad> m_notepad;
};

// A password manager's Copy while the program waits for the application's answer: its text is never
// taken for the selection and stays on the clipboard, and the user's old contents are not put back.
TEST_F(LateAnsweringApplication, AnotherProgramsWriteDuringTheWaitIsNotTakenAndStays)
{
    const AnotherProgram other;
    ASSERT_TRUE(other.started());
    fill(restored_cases()[2]);
    const App app(*this);
    ASSERT_EQ(GetForegroundWindow(), app.hwnd());
    std::thread password_manager([&] {
        if (WaitForSingleObject(begun.get(), 10000) == WAIT_OBJECT_0)
            other.copy();
    });

    const auto copied = copier.capture();
    password_manager.join();

    ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
    EXPECT_FALSE(copied->has_value()) << "another program's text was taken: " << **copied;
    expect_clipboard_text("the password of another program");
    // Nothing of the user's old contents is kept to put back over it.
    EXPECT_FALSE(copier.watching());
    SetEvent(answer.get());
    ASSERT_EQ(WaitForSingleObject(written.get(), 10000), WAIT_OBJECT_0);
}

// Another program's write after the snapshot, just before the keystroke, is newer than the snapshot: the
// keystroke, whose answer would write over it, is not sent, and the write stays.
TEST_F(SelectionCopy, WriteBetweenTheSnapshotAndTheKeystrokeIsKept)
{
    const AnotherProgram other;
    ASSERT_TRUE(other.started());
    ForegroundEdit edit(L"selected");
    edit.select(0, 8);
    fill(restored_cases()[2]);
    auto restorer = std::make_shared<ClipboardRestorer>(&SetClipboardData);
    CopyCaptureSteps<ClipboardSnapshot> steps = system_copy_steps({}, restorer);
    steps.copy_target = [&other, target = steps.copy_target] {
        other.copy();
        return target();
    };
    CopyCapture<ClipboardSnapshot> capture(std::move(steps));
    const std::uint64_t copies = load_synthetic_copy_count();

    const auto copied = capture.capture();

    ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
    EXPECT_FALSE(copied->has_value());
    EXPECT_EQ(load_synthetic_copy_count(), copies);
    expect_clipboard_text("the password of another program");
}

// A restore told a sequence number the clipboard has moved past leaves its newer contents alone.
TEST_F(SelectionCopy, RestoreLeavesContentsNewerThanExpectedAlone)
{
    fill(restored_cases()[2]);
    const Result<ClipboardSnapshot> snapshot = snapshot_clipboard();
    ASSERT_TRUE(snapshot.has_value()) << snapshot.error().to_string();
    EXPECT_EQ(snapshot->sequence_number(), GetClipboardSequenceNumber());
    ASSERT_TRUE(testing::set_clipboard_text(L"newer"));
    const auto newer = clipboard_contents();
    const DWORD sequence = GetClipboardSequenceNumber();
    const UniqueWindow owner(
        CreateWindowExW(0, L"Message", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr));

    const RestoreOutcome left =
        restore_clipboard(*snapshot, owner.get(),
                          { .patience = clipboard_restore_patience, .expected_sequence = snapshot->sequence_number() });

    EXPECT_FALSE(left.written);
    EXPECT_FALSE(left.emptied);
    EXPECT_TRUE(left.newer_contents);
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
    expect_same_contents(newer, clipboard_contents());

    const RestoreOutcome restored = restore_clipboard(
        *snapshot, owner.get(), { .patience = clipboard_restore_patience, .expected_sequence = sequence });
    EXPECT_TRUE(restored.written);
    EXPECT_EQ(restored.sequence, GetClipboardSequenceNumber());
}

// A snapshot would wait for a hung owner to render its formats, and a hung application in front would
// answer the keystroke long after the restore: nothing is tried, and the clipboard stays as it is.
TEST_F(SelectionCopy, HungClipboardOwnerOrWindowInFrontIsNotCopiedFrom)
{
    for (const bool owner : { false, true }) {
        SCOPED_TRACE(owner ? "hung clipboard owner" : "hung window in front");
        fill(restored_cases()[2]);
        testing::HungWindow hung;
        std::optional<ForegroundEdit> edit;
        if (owner) {
            ASSERT_TRUE(hung.take_clipboard(L"the hung owner's text"));
            edit.emplace(L"selected");
            edit->select(0, 8);
            ASSERT_EQ(GetClipboardOwner(), hung.hwnd());
        }
        ASSERT_EQ(GetForegroundWindow(), owner ? edit->hwnd() : hung.hwnd());
        hung.stop_answering();
        ASSERT_TRUE(hung.wait_until_hung()) << "the window was never counted as not responding";
        const DWORD sequence = GetClipboardSequenceNumber();
        const std::uint64_t copies = load_synthetic_copy_count();

        const auto copied = copier.capture();

        ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
        EXPECT_FALSE(copied->has_value());
        EXPECT_EQ(load_synthetic_copy_count(), copies);
        EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
        EXPECT_FALSE(copier.watching());
    }
}

// Each SetClipboardData of a restore or a render, seen from the thread that made it.
struct DataCall {
    UINT format = 0;
    bool with_data = false;
    DWORD thread = 0;
};
std::mutex data_calls_mutex;
std::vector<DataCall> data_calls;

HANDLE WINAPI data_recording_set_data(UINT format, HANDLE data)
{
    {
        const std::lock_guard lock(data_calls_mutex);
        data_calls.push_back({ format, data != nullptr, GetCurrentThreadId() });
    }
    return SetClipboardData(format, data);
}

std::vector<DataCall> take_data_calls(UINT format)
{
    const std::lock_guard lock(data_calls_mutex);
    std::vector<DataCall> calls;
    for (const DataCall& call : data_calls)
        if (call.format == format)
            calls.push_back(call);
    data_calls.clear();
    return calls;
}

// A selection in front, and a clipboard with a text beside two blocks large enough for delayed rendering.
class LargeBlocks : public SelectionCopy {
protected:
    void fill_with_large_blocks()
    {
        ClipboardWriter writer;
        writer.set_bytes(CF_UNICODETEXT, bytes_of(std::u16string_view(u"Hello\0", 6)));
        writer.set_bytes(large, numbered_bytes(delayed_rendering_min_bytes + 3));
        writer.set_bytes(larger, numbered_bytes(2 * delayed_rendering_min_bytes));
    }

    const UINT large = registered(L"Vexilo Large Format");
    const UINT larger = registered(L"Vexilo Larger Format");
    ForegroundEdit edit { L"selected" };
};

// A screenshot is put back as a format with no data, by a thread of the copier's own that hands out a
// copy when an application asks; the next capture's snapshot takes the bytes the copier holds instead
// of having them rendered and copied again.
TEST_F(LargeBlocks, LargeBlockIsRenderedOnlyWhenAnApplicationAsksForIt)
{
    fill_with_large_blocks();
    const auto before = clipboard_contents();
    take_data_calls(0);
    SelectionCopier delaying({}, data_recording_set_data);

    for (const char* capture : { "first capture", "second capture" }) {
        SCOPED_TRACE(capture);
        edit.select(0, 8);
        const auto copied = delaying.capture();
        ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
        EXPECT_EQ(*copied, CopiedText("selected"));
        const std::vector<DataCall> calls = take_data_calls(large);
        ASSERT_EQ(calls.size(), 1u) << "the block was rendered during the capture";
        EXPECT_FALSE(calls[0].with_data);
        EXPECT_NE(calls[0].thread, GetCurrentThreadId());
    }
    const DWORD owner_thread = GetWindowThreadProcessId(GetClipboardOwner(), nullptr);

    expect_same_contents(before, clipboard_contents());
    const std::vector<DataCall> renders = take_data_calls(large);
    ASSERT_EQ(renders.size(), 1u);
    EXPECT_TRUE(renders[0].with_data);
    EXPECT_EQ(renders[0].thread, owner_thread);
    // Asked once, rendered once.
    expect_same_contents(before, clipboard_contents());
    EXPECT_TRUE(take_data_calls(large).empty());
}

// An owner window that goes takes its delayed formats off the clipboard, and the program ends by
// TerminateProcess: before the copier ends, every delayed format gets its data.
TEST_F(LargeBlocks, DelayedBlocksGetTheirDataBeforeTheCopierEnds)
{
    for (const bool finished : { true, false }) {
        SCOPED_TRACE(finished ? "finish()" : "destroyed without finish()");
        fill_with_large_blocks();
        const auto before = clipboard_contents();
        HWND owner = nullptr;
        {
            SelectionCopier delaying;
            edit.select(0, 8);
            const auto copied = delaying.capture();
            ASSERT_TRUE(copied.has_value()) << copied.error().to_string();
            owner = GetClipboardOwner();
            ASSERT_NE(owner, nullptr);
            if (finished)
                delaying.finish();
        }
        EXPECT_FALSE(IsWindow(owner));
        expect_same_contents(before, clipboard_contents());
    }
}

// While the owner thread waits to open the clipboard for its last renders, the application holding the
// clipboard open may be asking it for a delayed format: it is answered during the wait, so the
// application lets go in time for the last renders to get the clipboard.
TEST_F(LargeBlocks, ApplicationHoldingTheClipboardIsAnsweredWhileTheLastRenderWaits)
{
    fill_with_large_blocks();
    const auto before = clipboard_contents();
    Result<std::unique_ptr<ClipboardOwnerThread>> owner = ClipboardOwnerThread::start();
    ASSERT_TRUE(owner.has_value()) << owner.error().to_string();
    const Result<ClipboardSnapshot> snapshot = snapshot_clipboard();
    ASSERT_TRUE(snapshot.has_value()) << snapshot.error().to_string();
    const std::optional<RestoreOutcome> restored = (*owner)->restore(*snapshot, clipboard_restore_patience);
    ASSERT_TRUE(restored.has_value());
    ASSERT_TRUE(restored->written);

    SIZE_T answered_size = 0;
    const UniqueKernelHandle holding(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::thread application([&] {
        if (!OpenClipboard(nullptr))
            return;
        SetEvent(holding.get());
        // Long enough for the last renders to be waiting for the clipboard.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const HANDLE data = GetClipboardData(large);
        answered_size = data != nullptr ? GlobalSize(data) : 0;
        CloseClipboard();
    });
    ASSERT_EQ(WaitForSingleObject(holding.get(), 10000), WAIT_OBJECT_0);
    const Status rendered = (*owner)->finish(clipboard_restore_patience);
    application.join();

    EXPECT_TRUE(rendered.has_value()) << rendered.error().to_string();
    EXPECT_EQ(answered_size, delayed_rendering_min_bytes + 3);
    owner->reset();
    expect_same_contents(before, clipboard_contents());
}

// The owner thread's window, found as any program on the desktop finds it.
HWND found_owner_window(const ClipboardOwnerThread& owner)
{
    for (HWND window = FindWindowExW(HWND_MESSAGE, nullptr, L"ClipboardOwnerThreadWindow", nullptr); window != nullptr;
         window = FindWindowExW(HWND_MESSAGE, window, L"ClipboardOwnerThreadWindow", nullptr)) {
        if (owner.is_owner_window(window))
            return window;
    }
    return nullptr;
}

// What an application gets when it asks for one format (a delayed one is rendered for it).
Bytes asked_format(UINT format)
{
    auto open = open_clipboard_with_retry();
    if (!open) {
        ADD_FAILURE() << open.error().to_string();
        return {};
    }
    const HANDLE data = GetClipboardData(format);
    if (data == nullptr)
        return {};
    GlobalLockView lock(data);
    return bytes_of(lock.data(), lock.data() ? GlobalSize(data) : 0);
}

class OwnerThread : public LargeBlocks {
protected:
    void SetUp() override
    {
        fill_with_large_blocks();
        before = clipboard_contents();
        Result<ClipboardSnapshot> saved = snapshot_clipboard();
        ASSERT_TRUE(saved.has_value()) << saved.error().to_string();
        snapshot = std::move(*saved);
    }

    std::unique_ptr<ClipboardOwnerThread> start(SetClipboardDataFunction set_data = &SetClipboardData)
    {
        Result<std::unique_ptr<ClipboardOwnerThread>> owner = ClipboardOwnerThread::start(set_data);
        if (!owner) {
            ADD_FAILURE() << owner.error().to_string();
            return nullptr;
        }
        return std::move(*owner);
    }

    std::map<UINT, Bytes> before;
    ClipboardSnapshot snapshot;
};

// A program sending the window private messages while a restore waits for a busy clipboard (the owner
// thread then answers sent messages) makes it do nothing: each restore is made once, and returns only
// when it is over.
TEST_F(OwnerThread, MessagesFromElsewhereRunNoRestore)
{
    std::unique_ptr<ClipboardOwnerThread> owner = start();
    ASSERT_NE(owner, nullptr);
    const HWND window = found_owner_window(*owner);
    ASSERT_NE(window, nullptr);
    std::atomic<bool> sending = true;
    // Several, so that one of them is always waiting for an answer.
    std::vector<std::thread> senders;
    for (int i = 0; i < 4; ++i) {
        senders.emplace_back([&] {
            for (UINT message = WM_APP; sending; message = message == WM_APP + 3 ? WM_APP : message + 1)
                SendMessageW(window, message, 0, 0);
        });
    }

    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        std::optional<ClipboardHolder> busy(std::in_place);
        ASSERT_TRUE(busy->opened());
        std::chrono::steady_clock::time_point let_go;
        std::thread holder([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            let_go = std::chrono::steady_clock::now();
            busy.reset();
        });
        const std::optional<RestoreOutcome> restored = owner->restore(snapshot, clipboard_restore_patience);
        const auto returned = std::chrono::steady_clock::now();
        holder.join();
        ASSERT_TRUE(restored.has_value());
        EXPECT_TRUE(restored->written) << (restored->status ? "" : restored->status.error().to_string());
        EXPECT_TRUE(returned > let_go) << "the restore returned while the clipboard was still busy";
    }
    sending = false;
    for (std::thread& sender : senders)
        sender.join();
    owner.reset();
    expect_same_contents(before, clipboard_contents());
}

// Waits until the owner thread has handled every message posted to it so far (a marker posted after
// them comes back), or its window is gone.
bool posted_messages_handled(HWND window)
{
    const HICON marker = LoadIconW(nullptr, IDI_APPLICATION);
    if (!PostMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(marker)))
        return false;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < give_up) {
        if (!IsWindow(window))
            return false;
        if (reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0)) == marker)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Close and quit messages from elsewhere leave the window and its thread serving: restores and renders
// go on, and the owner still renders what it owes and ends when its own program ends it.
TEST_F(OwnerThread, CloseOrQuitFromElsewhereIsIgnored)
{
    struct Case {
        const char* name;
        std::function<void(HWND window, DWORD thread)> deliver;
    };
    const Case cases[] = {
        { "WM_CLOSE sent", [](HWND window, DWORD) { SendMessageW(window, WM_CLOSE, 0, 0); } },
        { "WM_QUIT posted to the window", [](HWND window, DWORD) { PostMessageW(window, WM_QUIT, 0, 0); } },
        { "WM_QUIT posted to the thread", [](HWND, DWORD thread) { PostThreadMessageW(thread, WM_QUIT, 0, 0); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ClipboardOwnerThread> owner = start();
        ASSERT_NE(owner, nullptr);
        const HWND window = found_owner_window(*owner);
        ASSERT_NE(window, nullptr);

        c.deliver(window, GetWindowThreadProcessId(window, nullptr));

        ASSERT_TRUE(posted_messages_handled(window)) << "the owner's window is gone";
        const std::optional<RestoreOutcome> restored = owner->restore(snapshot, clipboard_restore_patience);
        ASSERT_TRUE(restored.has_value());
        EXPECT_TRUE(restored->written);
        EXPECT_EQ(asked_format(large).size(), delayed_rendering_min_bytes + 3);
        owner.reset();
        EXPECT_FALSE(IsWindow(window));
        expect_same_contents(before, clipboard_contents());
    }
}

// Stands in for whatever might end the owner's window unasked: at the next write on the owner thread, the
// window that owns the clipboard is destroyed.
std::atomic<bool> owner_window_to_destroy = false;

HANDLE WINAPI window_destroying_set_data(UINT format, HANDLE data)
{
    if (owner_window_to_destroy.exchange(false))
        DestroyWindow(GetClipboardOwner());
    return data_recording_set_data(format, data);
}

// An owner thread whose window is gone is noticed: the restore is made at once, for a window of the
// capturing thread, and the copier still ends.
TEST_F(OwnerThread, RestoreWithTheOwnersWindowGoneIsMadeAtOnce)
{
    {
        ClipboardRestorer restorer(window_destroying_set_data);
        owner_window_to_destroy = true;
        (void)restorer.restore(snapshot, RestoreWait::patient);
        ASSERT_FALSE(owner_window_to_destroy);
        take_data_calls(0);

        const RestoreOutcome restored = restorer.restore(snapshot, RestoreWait::patient);

        EXPECT_TRUE(restored.written);
        EXPECT_TRUE(restored.status.has_value()) << restored.status.error().to_string();
        const std::vector<DataCall> calls = take_data_calls(large);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_TRUE(calls[0].with_data);
        EXPECT_EQ(calls[0].thread, GetCurrentThreadId());
    }
    expect_same_contents(before, clipboard_contents());
}

// Another program writing a format without emptying the clipboard leaves the owner window its owner:
// a render after that must not take the newer text for ours, so the next snapshot reads it from the
// clipboard instead of taking the bytes the owner holds.
TEST_F(OwnerThread, FormatWrittenByAnotherProgramIsNotTakenForOurs)
{
    std::unique_ptr<ClipboardOwnerThread> owner = start();
    ASSERT_NE(owner, nullptr);
    const std::optional<RestoreOutcome> restored = owner->restore(snapshot, clipboard_restore_patience);
    ASSERT_TRUE(restored.has_value());
    ASSERT_TRUE(restored->written);
    const std::wstring newer = L"another program's text";
    {
        auto open = open_clipboard_with_retry();
        ASSERT_TRUE(open.has_value()) << open.error().to_string();
        put_text(newer);
    }
    ASSERT_TRUE(owner->is_owner_window(GetClipboardOwner()));
    ASSERT_EQ(asked_format(large).size(), delayed_rendering_min_bytes + 3);

    const Result<ClipboardSnapshot> next =
        snapshot_clipboard([&](std::uint32_t format) { return owner->held_bytes(format); });

    ASSERT_TRUE(next.has_value()) << next.error().to_string();
    const SharedBytes text = saved_bytes(*next, CF_UNICODETEXT);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(*text == bytes_of(std::wstring_view(newer.c_str(), newer.size() + 1)));
}

// A render the system refuses (a 33 MB block it cannot allocate, say) keeps the format delayed and its
// bytes held: the next request gets them, also when it was the last format still delayed.
std::atomic<UINT> render_refused_format = 0;

HANDLE WINAPI render_refusing_set_data(UINT format, HANDLE data)
{
    UINT refused = format;
    if (data != nullptr && render_refused_format.compare_exchange_strong(refused, 0)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return SetClipboardData(format, data);
}

TEST_F(OwnerThread, RefusedRenderIsMadeAgainAtTheNextRequest)
{
    std::unique_ptr<ClipboardOwnerThread> owner = start(render_refusing_set_data);
    ASSERT_NE(owner, nullptr);
    const std::optional<RestoreOutcome> restored = owner->restore(snapshot, clipboard_restore_patience);
    ASSERT_TRUE(restored.has_value());
    ASSERT_TRUE(restored->written);
    EXPECT_EQ(asked_format(larger).size(), 2 * delayed_rendering_min_bytes);

    render_refused_format = large;
    EXPECT_TRUE(asked_format(large).empty());
    ASSERT_EQ(render_refused_format, 0u) << "no render was asked for";

    expect_same_contents(before, clipboard_contents());
    owner.reset();
    expect_same_contents(before, clipboard_contents());
}

} // namespace
} // namespace vexilo
