// The writer of the run's settings file under Wine: what a failed save tells the user, and what it tells of
// a file it kept aside.

#include "src/app/settings_form/settings_form.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/win32/owners.h"
#include "src/settings/settings_file_calls_win32.h"
#include "tests/support/temp_folder_win32.h"

namespace vexilo {
namespace {

using testing::hold_file_unshared;
using testing::read_bytes;
using testing::TempFolder;
using testing::write_bytes;

// A failed save is told through the returned Status. While the cause stays the same, later saves
// return success although nothing reaches the file, and save_owed is what still shows the
// difference. A save that goes through ends this state, so the next refusal is told afresh.
TEST(SettingsFileWriterWin32, ReadOnlyFileIsToldOnceWhileItStaysReadOnly)
{
    TempFolder folder;
    write_bytes(folder.file(), "{}");
    const auto file = std::make_shared<SettingsFile>(folder.file());
    (void)file->load();
    const SettingsFileWriter file_writer = settings_file_writer(file);
    AppSettings settings = AppSettings::defaults();
    settings.overlay_width = 600;
    const auto write = [&](const AppSettings& values) {
        return file_writer(SettingsSave { values, { SettingId::overlay_width }, {} });
    };
    const auto set_read_only = [&](bool on) {
        // FILE_ATTRIBUTE_NORMAL clears the read-only attribute. The result says whether the call
        // worked, not whether the file is read-only.
        return SetFileAttributesW(folder.file().c_str(), on ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL) != 0;
    };

    ASSERT_TRUE(set_read_only(true));
    const Status first = write(settings);
    ASSERT_FALSE(first);
    EXPECT_NE(first.error().to_string().find("the file is read-only"), std::string::npos) << first.error().to_string();
    // A new value does not make the refusal news again; the file stays at its first bytes.
    settings.overlay_width = 610;
    EXPECT_TRUE(write(settings)) << "told already";
    EXPECT_TRUE(write(settings)) << "told already";
    EXPECT_TRUE(file->save_owed());
    EXPECT_EQ(read_bytes(folder.file()), "{}");

    // Writable again, the save goes through; read-only once more, it is told again.
    ASSERT_TRUE(set_read_only(false));
    ASSERT_TRUE(write(settings));
    EXPECT_FALSE(file->save_owed());
    ASSERT_TRUE(set_read_only(true));
    EXPECT_FALSE(write(settings));
    EXPECT_TRUE(write(settings));
    // Windows refuses to delete a read-only file, so the attribute must not outlast the test's use
    // of the folder.
    ASSERT_TRUE(set_read_only(false));
    EXPECT_EQ(AppSettings::load(folder.file()).value().overlay_width, 610.0f);
}

// The user is told in one line on stderr, and its wording depends on how the replace ended. So the
// line may not be printed before the replace: the hook below splits the captured output at that
// moment to check it.
TEST(SettingsFileWriterWin32, AFileKeptAsideIsSaidToBeReplacedOnlyOnceItWas)
{
    struct Case {
        const char* name;
        std::optional<DWORD> refuse_replace; // the replace fails with this
        bool names_taken;                    // every name the file could be kept under holds another file
        // How the told line ends. When names_taken is set, it is instead the text that follows the
        // notice that no change is saved.
        std::string line_ends;
        std::string failure_starts; // empty: the save goes through
    };
    const Case cases[] = {
        { "the save goes through", std::nullopt, false,
          "settings.json.bad and replaced by the settings the program shows\n", "" },
        { "the replace is refused", ERROR_ACCESS_DENIED, false,
          "settings.json.bad before the next save that goes through replaces it\n", "failed to write " },
        { "no name is free to keep it under", std::nullopt, true, "failed to keep ", "failed to keep " },
    };
    // Cut off after a comma with no closing brace, so it does not parse.
    const std::string broken = "{ \"theme_index\": 3,";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        write_bytes(folder.file(), "{}");
        // With each candidate name occupied, the unreadable file cannot be kept aside, and the
        // save must leave it as it is.
        if (c.names_taken)
            for (const std::filesystem::path& name : unreadable_file_names(folder.file()))
                write_bytes(name, "another file");
        std::string told_before_the_replace;
        // A copy of the system's calls, so the changed replace affects this case alone.
        auto calls = std::make_shared<SettingsFileCalls>(system_settings_file_calls());
        calls->replace = [&](const wchar_t* from, const wchar_t* to) -> BOOL {
            // Reading the captured text also ends the capture, so it is started again at once.
            // What is printed from here on lands in told, and the read after the save finds a
            // capture to end.
            told_before_the_replace += ::testing::internal::GetCapturedStderr();
            ::testing::internal::CaptureStderr();
            if (c.refuse_replace) {
                SetLastError(*c.refuse_replace);
                return FALSE;
            }
            return system_settings_file_calls().replace(from, to);
        };
        const auto file = std::make_shared<SettingsFile>(folder.file(), calls);
        // The file is readable at the load and broken only afterwards, so it is the save that
        // first meets the unreadable bytes.
        ASSERT_FALSE(file->load().failure);
        write_bytes(folder.file(), broken);

        ::testing::internal::CaptureStderr();
        const Status saved = settings_file_writer(file)(SettingsSave { AppSettings::defaults(), {}, {} });
        const std::string told = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(told_before_the_replace, "");
        EXPECT_TRUE(told.starts_with("failed to load portable settings: failed to parse ")) << told;
        // The first line break is also the last character. For empty text both sides would be
        // npos, so it is the check of the beginning that rules out silence.
        EXPECT_EQ(told.find('\n'), told.size() - 1) << "one line: " << told;
        if (c.names_taken) {
            EXPECT_NE(told.find("; no change is saved while it cannot be kept aside: " + c.line_ends),
                      std::string::npos)
                << told;
        } else {
            EXPECT_TRUE(told.ends_with(c.line_ends)) << told;
        }
        if (c.failure_starts.empty()) {
            EXPECT_TRUE(saved) << saved.error().to_string();
            EXPECT_EQ(AppSettings::load(folder.file()).value(), AppSettings::defaults());
        } else {
            ASSERT_FALSE(saved);
            EXPECT_TRUE(saved.error().to_string().starts_with(c.failure_starts)) << saved.error().to_string();
            // A save that fails leaves the user's broken text in place, byte for byte.
            EXPECT_EQ(read_bytes(folder.file()), broken);
        }
    }
}

// The settings file as another program has it open while a save waits to replace it: the seam's holder
// shares reading (the replace is refused and the probe finds the file held), a real handle shares
// nothing. The pauses wait for nothing but move the holder on, so the outcome does not depend on timing.
struct HeldSettingsFile {
    // Declared before the handle below, so the handle is closed before the folder is destroyed.
    TempFolder folder;
    // Simulated hold: the calls below refuse as if the file were open elsewhere, while the test
    // itself can still write it.
    bool held = false;
    platform::UniqueFile unshared;
    // Every look answers the first write time (FAT and exFAT keep it in two-second steps).
    bool write_time_stays = false;
    std::optional<FILETIME> first_write_time;
    // Counts from 1, and only while on_pause is set.
    int pauses = 0;
    std::function<void(HeldSettingsFile& holder, int pause)> on_pause;
    // The holder's next step once the program has read the file: done at the program's next look at it.
    std::function<void(HeldSettingsFile& holder)> once_read;
    bool read_since_armed = false;

    // The returned calls refer to this holder, so it must outlive the SettingsFile that uses them
    // and must not be moved.
    std::shared_ptr<const SettingsFileCalls> calls()
    {
        const SettingsFileCalls& system = system_settings_file_calls();
        auto calls = std::make_shared<SettingsFileCalls>(system);
        calls->get_attributes = [this, &system](const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA* data) -> BOOL {
            // The step runs before the attributes are fetched, so this very look already sees what
            // the holder did.
            if (once_read && read_since_armed) {
                // Emptied before it runs, so the step happens once, and one that arms another does
                // not have it erased.
                const auto step = std::exchange(once_read, {});
                step(*this);
            }
            if (!system.get_attributes(path, data))
                return FALSE;
            if (write_time_stays) {
                if (!first_write_time)
                    first_write_time = data->ftLastWriteTime;
                data->ftLastWriteTime = *first_write_time;
            }
            return TRUE;
        };
        calls->open_existing = [this, &system](const wchar_t* path, DWORD access, DWORD share) {
            // Share mode 0 asks for the file exclusively, which is how the probe is recognised.
            // Opens that share go on to the system, so the file can be read while it is held.
            if (held && share == 0) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return INVALID_HANDLE_VALUE;
            }
            const HANDLE file = system.open_existing(path, access, share);
            // While a step is armed, an open that succeeds counts as the program's read.
            if (file != INVALID_HANDLE_VALUE && once_read)
                read_since_armed = true;
            return file;
        };
        calls->replace = [this, &system](const wchar_t* from, const wchar_t* to) -> BOOL {
            // Needed for the simulated hold only. With a real unshared handle, held stays false
            // and the system itself refuses.
            if (held) {
                SetLastError(ERROR_SHARING_VIOLATION);
                return FALSE;
            }
            return system.replace(from, to);
        };
        calls->pause = [this](DWORD) {
            if (on_pause)
                on_pause(*this, ++pauses);
        };
        return calls;
    }
    void arm(std::function<void(HeldSettingsFile& holder)> step)
    {
        once_read = std::move(step);
        // Reads made before arming do not count; the step waits for a fresh one.
        read_since_armed = false;
    }
    void let_go()
    {
        held = false;
        unshared.reset();
    }
};

// Each case changes the file at chosen pauses of the waiting save. Whatever was read on the way,
// the file must end up with the content found last plus the user's one change, and the program
// must show the same values.
TEST(SettingsFileWriterWin32, ASaveThatWaitedWritesAndTellsWhatItFoundLast)
{
    const std::string at_start = "{\"overlay_width\": 600}";
    const std::string hand_edit = "{\"overlay_width\": 600, \"theme_index\": 3}";
    const std::string holders = "{\"theme_index\": 5}";
    struct Case {
        const char* name;
        std::optional<std::string> edited_before; // by hand before the save, after the start
        bool unshared;                            // held from the save on by a handle that shares nothing
        bool write_time_stays;
        std::function<void(HeldSettingsFile& holder, int pause)> holder;
        int theme_index; // what the file holds after the save, with the user's change on top
        float overlay_width;
        // When true, the settings file must be the only file left in the folder.
        bool nothing_kept;
    };
    const int after_the_reread = held_file_attempts; // the reread waited out the pauses before this one
    const Case cases[] = {
        { "the holder writes, then puts back the bytes the program knew", hand_edit, false, false,
          [&](HeldSettingsFile& h, int pause) {
              // The program reads theme 5 after pause 2, and its next look finds the hand edit
              // back, with theme 3. The bytes are ones it knew before, yet they are news compared
              // with its last read, so keeping 5 would be wrong.
              if (pause == 2) {
                  write_bytes(h.folder.file(), holders);
                  h.arm([&](HeldSettingsFile& h) { write_bytes(h.folder.file(), hand_edit); });
              }
              if (pause == 4)
                  h.let_go();
          },
          3, 600.0f, true },
        { "the holder writes, then removes the file", hand_edit, false, false,
          [&](HeldSettingsFile& h, int pause) {
              // The file vanishes after theme 5 was read. The result expected is theme 3, from the
              // hand edit, and not the 5 that was there only for a moment.
              if (pause == 2) {
                  write_bytes(h.folder.file(), holders);
                  h.arm([](HeldSettingsFile& h) {
                      std::filesystem::remove(h.folder.file());
                      h.let_go();
                  });
              }
          },
          3, 600.0f, true },
        { "a half-written file, written whole while the save waits", hand_edit.substr(0, hand_edit.size() - 1), false,
          false,
          [&](HeldSettingsFile& h, int pause) {
              // The text lacks its closing brace until now. Once it is whole, its theme 3 must
              // count and nothing may be told of an unreadable file.
              if (pause == 2)
                  write_bytes(h.folder.file(), hand_edit);
              if (pause == 4)
                  h.let_go();
          },
          3, 600.0f, false },
        { "held past the reread without sharing reads, its size and time as known", std::nullopt, true, false,
          [&](HeldSettingsFile& h, int pause) {
              // No text in this case or the next names a theme_index, so 15 is what loading gives
              // without one.
              if (pause == after_the_reread + 2)
                  h.let_go();
          },
          15, 600.0f, true },
        { "held so, then edited to the same size and time before it is let go", std::nullopt, true, true,
          [&](HeldSettingsFile& h, int pause) {
              if (pause == after_the_reread + 2) {
                  // As long as the text at the start, with 700 in place of 600. As the write time
                  // is frozen too, only reading the content can reveal the edit.
                  const std::string edit = "{\"overlay_width\": 700}";
                  DWORD written = 0;
                  // The edit goes through the holder's own handle, since no other can be opened
                  // while it shares nothing. Writing from the beginning covers the old text fully
                  // because the lengths match. A failed ASSERT leaves only this lambda, without
                  // letting go.
                  ASSERT_NE(SetFilePointer(h.unshared.get(), 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
                  ASSERT_TRUE(
                      WriteFile(h.unshared.get(), edit.data(), static_cast<DWORD>(edit.size()), &written, nullptr));
                  h.let_go();
              }
          },
          15, 700.0f, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldSettingsFile holder;
        write_bytes(holder.folder.file(), at_start);
        holder.write_time_stays = c.write_time_stays;
        const auto file = std::make_shared<SettingsFile>(holder.folder.file(), holder.calls());
        // Loaded before the hand edit and the hold, so the save starts from values that are
        // already out of date.
        AppSettings window = file->load().settings.normalized();
        ASSERT_EQ(window.overlay_width, 600.0f);
        if (c.edited_before)
            write_bytes(holder.folder.file(), *c.edited_before);
        if (c.unshared) {
            holder.unshared = hold_file_unshared(holder.folder.file());
            ASSERT_TRUE(holder.unshared);
        } else {
            holder.held = true;
        }
        // Set only after the load, so pause numbers count from the save.
        holder.on_pause = c.holder;
        window.hover_to_translate_enabled = true;
        std::vector<AppSettings> taken_over;
        // Collects the values the save hands back to the program when the file held something
        // other than the window.
        const SettingsTakeOver take_over = [&](const AppSettings& values) { taken_over.push_back(values); };
        const SettingsSave save { window, { SettingId::hover_to_translate_enabled }, take_over };

        ::testing::internal::CaptureStderr();
        const Status saved = settings_file_writer(file)(save);
        const std::string told = ::testing::internal::GetCapturedStderr();

        ASSERT_TRUE(saved) << saved.error().to_string();
        EXPECT_EQ(told, "") << "nothing unreadable was replaced";
        const Result<AppSettings> in_file = AppSettings::load(holder.folder.file());
        ASSERT_TRUE(in_file) << in_file.error().to_string();
        EXPECT_EQ(in_file->theme_index, c.theme_index);
        EXPECT_EQ(in_file->overlay_width, c.overlay_width);
        EXPECT_TRUE(in_file->hover_to_translate_enabled) << "the user's change";
        // Compares all settings: with nothing taken over, the file must match the window as saved,
        // otherwise the last values handed over.
        EXPECT_EQ(*in_file, taken_over.empty() ? window : taken_over.back()) << "what the program shows";
        EXPECT_FALSE(file->save_owed());
        if (c.nothing_kept) {
            EXPECT_EQ(holder.folder.names(), std::vector<std::wstring> { L"settings.json" });
        }
    }
}

} // namespace
} // namespace vexilo
