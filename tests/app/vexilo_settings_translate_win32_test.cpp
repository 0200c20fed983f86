// The translate section of the real Vexilo.exe under Wine, used with the mouse at a person's speed: a click
// on a language option, on ">" and on "<" writes the target language into "settings.json" at once and the
// name between the arrows follows; a click on "AI Translate" saves the engine and marks its button.
//
// With VEXILO_SCREENSHOT_DIR set (a Windows path), the settings page with Japanese and the AI engine chosen is
// written there as settings-translate-japanese-ai.bmp.
//
// The program holds the single-instance guard's own port, 127.0.0.1:39741: it must be free.

#include <windows.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "src/appearance/themes.h"
#include "tests/app/settings_window_program_win32.h"
#include "tests/support/child_program_win32.h"
#include "tests/support/screen_shot_win32.h"
#include "tests/support/temp_folder_win32.h"
#include "tests/support/vexilo_program_win32.h"
#include "tests/win32/test_window.h"

namespace vexilo {
namespace {

using namespace std::chrono_literals;
using testing::ChildProgram;
using testing::rgb_of;
using testing::wait_until;

constexpr std::chrono::milliseconds generous = 60s;
constexpr std::int32_t default_light = 15; // the theme of a fresh install

// Places in the window's client area (logical pixels, which are physical ones at 96 DPI): the middle
// section starts at 339.33, 134.
constexpr POINT google_button_fill { 361, 232 }; // inside the button, above its label
constexpr POINT ai_button { 559, 243 };
constexpr POINT ai_button_fill { 500, 232 };
constexpr POINT previous_button { 372, 327 };
constexpr POINT next_button { 608, 327 };
constexpr POINT japanese_option { 476, 474 }; // the third row of the list
constexpr POINT empty_panel { 200, 100 };     // beside the product name
// The language name between the arrows.
constexpr POINT value_origin { 398, 316 };
constexpr std::uint32_t value_width = 184, value_height = 22;

// The columns between the first and the last that hold a pixel other than `background`.
std::uint32_t ink_width(const testing::ScreenShot& shot, std::uint32_t background)
{
    std::optional<std::uint32_t> first, last;
    for (std::uint32_t x = 0; x < shot.width; ++x)
        for (std::uint32_t y = 0; y < shot.height; ++y)
            if (shot.at(x, y) != background) {
                first = first.value_or(x);
                last = x;
                break;
            }
    return first ? *last - *first + 1 : 0;
}

class VexiloSettingsTranslate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(testing::loopback_port_free(testing::single_instance_port))
            << "127.0.0.1:" << testing::single_instance_port << " is taken: end the Vexilo holding it";
        // A fresh install: the program beside no settings file.
        process = ChildProgram::start(testing::copy_program(folder, std::nullopt));
        ASSERT_TRUE(process);
        ASSERT_TRUE(wait_until([&] { return testing::program_started(*process); }, generous)) << "start-up did not end";
        window = testing::program_settings_window(*process);
        ASSERT_TRUE(testing::open_settings_from_tray(*process, generous));
        ASSERT_TRUE(wait_until([&] { return testing::title_bar_shows(window, colours.background); }, generous))
            << "the settings window is not drawn";
    }

    POINT screen_point(POINT client) const { return testing::client_to_screen(window, client); }
    std::uint32_t client_pixel(POINT client) const { return testing::client_pixel(window, client); }
    bool click(POINT client) const { return testing::click_window_at(window, client, generous); }
    bool move_to(POINT client) const
    {
        const POINT at = screen_point(client);
        return testing::xdotool_pointer("mousemove " + std::to_string(at.x) + " " + std::to_string(at.y));
    }
    testing::ScreenShot value_shot() const
    {
        return testing::screen_shot_at(screen_point(value_origin), value_width, value_height);
    }
    // The name as the screen shows it, once two looks 50 ms apart agree.
    testing::ScreenShot settled_value_shot() const
    {
        testing::ScreenShot before = value_shot();
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(50ms);
            testing::ScreenShot now = value_shot();
            if (now.pixels == before.pixels)
                return now;
            before = std::move(now);
        }
        return before;
    }
    // A number the settings file holds, if it holds it.
    std::optional<int> saved(const char* key) const
    {
        const nlohmann::json file = testing::saved_settings(folder.file());
        if (file.is_discarded() || !file.is_object() || !file.contains(key) || !file[key].is_number_integer())
            return std::nullopt;
        return file[key].get<int>();
    }
    bool saved_becomes(const char* key, int value) const
    {
        return wait_until([&] { return saved(key) == value; }, generous);
    }

    // The pointer is the desktop's: no other test may move it meanwhile.
    testing::ForegroundLock lock;
    testing::TempFolder folder { L"vexilo-settings-translate-" };
    std::optional<ChildProgram> process;
    HWND window = nullptr;
    const ThemePalette colours = theme_palette(default_light);
};

TEST_F(VexiloSettingsTranslate, ALanguageClickAndTheArrowsSaveTheTargetLanguageAtOnceAndShowItsName)
{
    const testing::ScreenShot english = settled_value_shot();
    ASSERT_GT(ink_width(english, rgb_of(colours.background)), 0u) << "no language name drawn";

    ASSERT_TRUE(click(japanese_option));
    EXPECT_TRUE(saved_becomes("target_language_index", 2))
        << "the file holds " << saved("target_language_index").value_or(-1);
    ASSERT_TRUE(wait_until([&] { return value_shot().pixels != english.pixels; }, generous)) << "the name stays";
    const testing::ScreenShot japanese = settled_value_shot();

    ASSERT_TRUE(click(next_button));
    EXPECT_TRUE(saved_becomes("target_language_index", 3));
    ASSERT_TRUE(wait_until([&] { return value_shot().pixels != japanese.pixels; }, generous)) << "the name stays";
    const testing::ScreenShot korean = settled_value_shot();
    EXPECT_NE(korean.pixels, english.pixels);
    // "Korean" is two letters shorter than "Japanese".
    EXPECT_LT(ink_width(korean, rgb_of(colours.background)), ink_width(japanese, rgb_of(colours.background)));

    ASSERT_TRUE(click(previous_button));
    EXPECT_TRUE(saved_becomes("target_language_index", 2));
    EXPECT_TRUE(wait_until([&] { return value_shot().pixels == japanese.pixels; }, generous))
        << "Japanese is not drawn as before";
    EXPECT_TRUE(process->running());
}

TEST_F(VexiloSettingsTranslate, AClickOnAiTranslateSavesTheEngineAndMarksItsButton)
{
    ASSERT_NE(rgb_of(colours.surface), rgb_of(colours.background));
    ASSERT_TRUE(click(ai_button));
    EXPECT_TRUE(saved_becomes("translation_provider_index", 1));
    ASSERT_TRUE(click(japanese_option));
    EXPECT_TRUE(saved_becomes("target_language_index", 2));
    EXPECT_EQ(saved("translation_provider_index"), 1);
    // Away from the buttons, so that no hover colours them: the chosen one keeps the surface fill.
    ASSERT_TRUE(move_to(empty_panel));
    EXPECT_TRUE(wait_until([&] { return client_pixel(ai_button_fill) == rgb_of(colours.surface); }, generous))
        << std::hex << client_pixel(ai_button_fill);
    EXPECT_TRUE(wait_until([&] { return client_pixel(google_button_fill) == rgb_of(colours.background); }, generous))
        << std::hex << client_pixel(google_button_fill);

    if (std::getenv("VEXILO_SCREENSHOT_DIR")) {
        std::this_thread::sleep_for(300ms); // the last frame settles
        testing::save_screenshot_if_asked("settings-translate-japanese-ai.bmp", testing::client_screen_shot(window));
    }
}

} // namespace
} // namespace vexilo
