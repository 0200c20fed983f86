#include "src/settings/app_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexilo {
namespace {

TEST(AppSettings, DefaultsUseTheDeploymentEndpoint)
{
    const AppSettings settings = AppSettings::defaults();
    EXPECT_EQ(settings.ai_base_url, default_ai_base_url());
    EXPECT_EQ(settings.ai_api_key, default_ai_api_key());
    EXPECT_TRUE(default_ai_base_url().ends_with("/v1"));
    EXPECT_EQ(settings.hover_trigger_delay, 0.35f);
    EXPECT_EQ(settings.panel_opacity, 0.94f);
    EXPECT_EQ(settings.theme_index, 15);
    EXPECT_EQ(settings.target_language_index, 1);
    EXPECT_TRUE(settings.settings_test_text.empty());
}

TEST(AppSettings, LegacyMouseAnchorTurnsOnFollowMouseForSelectedAndClickedText)
{
    AppSettings settings = AppSettings::defaults();
    settings.migrate_mouse_text_anchor();
    EXPECT_EQ(settings, AppSettings::defaults());

    settings.mouse_text_anchor_enabled = true;
    settings.migrate_mouse_text_anchor();
    EXPECT_TRUE(settings.selected_text_follow_mouse_enabled);
    EXPECT_TRUE(settings.clicked_text_follow_mouse_enabled);
    EXPECT_FALSE(settings.hovered_text_follow_mouse_enabled);
    EXPECT_TRUE(settings.mouse_text_anchor_enabled);
}

TEST(AppSettings, BlankAiFieldsTakeTheDeploymentValues)
{
    struct Case {
        const char* name;
        std::string url;
        std::string key;
        std::string expected_url;
        std::string expected_key;
    };
    const std::string deployment_url(default_ai_base_url());
    const std::string deployment_key(default_ai_api_key());
    const Case cases[] = {
        { "both blank", "", "", deployment_url, deployment_key },
        { "Unicode blanks", " \t\u3000\u00a0", "\u2003\n", deployment_url, deployment_key },
        { "values kept with their blanks", "  http://h:1/v1 ", " k ", "  http://h:1/v1 ", " k " },
        { "own server keeps a blank key", "https://example.test/v1", "  ", "https://example.test/v1", "  " },
        { "deployment endpoint with blanks", " " + deployment_url + " ", "", " " + deployment_url + " ",
          deployment_key },
        { "own key on the deployment endpoint", deployment_url, "mine", deployment_url, "mine" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings = AppSettings::defaults();
        settings.ai_base_url = c.url;
        settings.ai_api_key = c.key;
        settings.fill_blank_ai_endpoint();
        EXPECT_EQ(settings.ai_base_url, c.expected_url);
        EXPECT_EQ(settings.ai_api_key, c.expected_key);
    }
}

TEST(AppSettings, NormalizedBringsEveryNumberIntoItsRange)
{
    AppSettings settings = AppSettings::defaults();
    settings.hover_trigger_delay = 7.0f;
    settings.overlay_line_limit = 0;
    settings.overlay_width = 5000.0f;
    settings.overlay_panel_height = 100.5f;
    settings.accent_bar_height = 0.25f;
    settings.translated_font_size = 50.5f;
    settings.target_language_index = -3;
    settings.translation_provider_index = 7;
    settings.theme_index = 11;
    settings.panel_opacity = -1.0f;
    settings.panel_radius = std::numeric_limits<float>::infinity();
    settings.overlay_font_index = 9;
    settings.settings_test_text = "typed text";
    settings.mouse_text_anchor_enabled = true;

    AppSettings expected = settings;
    expected.hover_trigger_delay = 3.0f;
    expected.overlay_line_limit = 1;
    expected.overlay_width = 720.0f;
    expected.overlay_panel_height = 101.0f; // halves away from zero
    expected.accent_bar_height = 1.0f;
    expected.translated_font_size = 36.0f;
    expected.target_language_index = 0;
    expected.translation_provider_index = 0;
    expected.theme_index = 10;
    expected.panel_opacity = 0.0f;
    expected.panel_radius = 24.0f;
    expected.overlay_font_index = 3;
    EXPECT_EQ(settings.normalized(), expected);

    EXPECT_EQ(AppSettings::defaults().normalized(), AppSettings::defaults());
}

TEST(AppSettings, NormalizedRoundsBeforeClampingAndKeepsNaN)
{
    struct Case {
        float width;
        float expected;
    };
    const Case cases[] = {
        { 555.5f, 556.0f }, { 300.0f, 440.0f }, { 439.5f, 440.0f }, { 720.4f, 720.0f }, { -1e30f, 440.0f }
    };
    for (const Case& c : cases) {
        AppSettings settings = AppSettings::defaults();
        settings.overlay_width = c.width;
        EXPECT_EQ(settings.normalized().overlay_width, c.expected) << c.width;
    }
    AppSettings settings = AppSettings::defaults();
    settings.accent_bar_height = 2.5f;
    settings.translated_font_size = 12.7f;
    settings.theme_index = 17;
    settings.translation_provider_index = 1;
    settings.panel_opacity = std::numeric_limits<float>::quiet_NaN();
    const AppSettings out = settings.normalized();
    EXPECT_EQ(out.accent_bar_height, 2.5f);
    EXPECT_EQ(out.translated_font_size, 12.7f);
    EXPECT_EQ(out.theme_index, 16);
    EXPECT_EQ(out.translation_provider_index, 1);
    EXPECT_TRUE(std::isnan(out.panel_opacity));
}

} // namespace
} // namespace vexilo
