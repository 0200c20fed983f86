/*
 * Pins down the JSON form of AppSettings in both directions: which documents are read and into
 * what record, the exact wording and position of the error for those refused, and the bytes
 * written back. Reading goes through parse or error_of, while the writing tests call
 * serialize_settings and in several cases feed its text back to the reader. The API key passes
 * through a KeyProtector on both ways, so the tests share one deterministic protector and build
 * their own where protection has to fail. Expected records start from AppSettings::defaults() and
 * apply the changes a case names, so fields a document leaves out are checked as well.
 */
#include "src/settings/settings_json.h"
#include "src/settings/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace vexilo {
namespace {

// Stands in for the Windows data protection: "sealed:" and the secret reversed.
class StandInProtector final : public KeyProtector {
public:
    // Deterministic, so a stored key can be written as a literal in the expectations:
    // protect("secret") gives "sealed:terces", which the code under test then turns into Base64
    // behind "dpapi:".
    Result<std::string> protect(std::string_view secret) const override
    {
        if (fail)
            return make_error("failed to protect the AI API key");
        return "sealed:" + std::string(secret.rbegin(), secret.rend());
    }
    // Gives nullopt for bytes without the marker, which is how the tests imitate a key sealed for
    // somebody else. After the marker the remaining bytes are reversed again, so "sealed:terces"
    // becomes "secret".
    std::optional<std::string> unprotect(std::string_view bytes) const override
    {
        if (!bytes.starts_with("sealed:"))
            return std::nullopt;
        // 7 is the length of "sealed:". The check above guarantees that many bytes, without which
        // remove_prefix would be undefined.
        bytes.remove_prefix(7);
        return std::string(bytes.rbegin(), bytes.rend());
    }
    // Makes protect fail while unprotect goes on working. It has a default value, which a const
    // object defined without an initializer, such as the shared one below, needs.
    bool fail = false;
};

// Shared by the tests and const, so its fail flag stays false. A test that needs a failing
// protector creates a local one and sets the flag there.
const StandInProtector protector;

// Gives the record alone. A stored key that cannot be unprotected shows up here as an empty
// ai_api_key and not as an error; tests that need to tell the two apart call parse_settings_text.
Result<AppSettings> parse(std::string_view text) { return parse_settings_json(text, protector); }

// Turns success into the text "<no error>", so a document accepted by mistake fails the comparison
// with a readable message instead of reading the error of a successful result.
std::string error_of(std::string_view text)
{
    Result<AppSettings> result = parse(text);
    return result ? std::string("<no error>") : result.error().to_string();
}

// Each case compares the whole record with the defaults plus its own changes, so a reader that
// touched an unrelated field would fail too.
TEST(SettingsJson, AcceptedDocuments)
{
    struct Case {
        const char* name;
        std::string text;
        // A plain function pointer is enough because the lambdas in the table capture nothing; a
        // capturing lambda would not convert to it.
        void (*adjust)(AppSettings&); // the expected changes from the defaults
    };
    // Floats are lenient and integers strict: a float field takes any JSON number, even one too
    // large, while an index is kept unchecked as long as it fits 32 bits. In the unknown-keys case
    // the nested "overlay_enabled": 3 and the differently cased "Overlay_Enabled": "no" would be
    // type errors if they were matched, so keys count only at the top level and with exact case.
    const Case cases[] = {
        { "empty object", "{}", [](AppSettings&) {} },
        { "white space around", " \r\n\t{ }\n\n ", [](AppSettings&) {} },
        { "width beyond its range", R"({"overlay_width": 5000})", [](AppSettings& s) { s.overlay_width = 5000; } },
        { "float key takes an integer", R"({"overlay_width": 600})", [](AppSettings& s) { s.overlay_width = 600; } },
        { "float nearest", R"({"panel_opacity": 0.1, "panel_radius": -2.5e1})",
          [](AppSettings& s) {
              s.panel_opacity = 0.1f;
              s.panel_radius = -25.0f;
          } },
        { "float beyond the float range", R"({"overlay_width": 1e39, "panel_radius": -3.5e38})",
          [](AppSettings& s) {
              // The largest float is about 3.4e38, so 1e39 and -3.5e38 both fit a double but
              // overflow when narrowed. The reader turns them into infinity with the sign kept
              // instead of refusing the document.
              s.overlay_width = std::numeric_limits<float>::infinity();
              s.panel_radius = -std::numeric_limits<float>::infinity();
          } },
        { "float beyond the double range", R"({"overlay_width": 1e400, "accent_bar_height": -2E+999})",
          [](AppSettings& s) {
              // Here the number does not even fit a double, whose largest value is about 1.8e308,
              // yet the outcome has to be the same infinity as for a number that overflows only
              // the float.
              s.overlay_width = std::numeric_limits<float>::infinity();
              s.accent_bar_height = -std::numeric_limits<float>::infinity();
          } },
        { "numbers beyond the double range everywhere",
          R"({"z": [1e999, {"y": -9e99999999999}], "settings_test_text": "\" 1e999", "panel_radius": 5e308})",
          [](AppSettings& s) {
              // The string holds an escaped quote followed by something that looks like a huge
              // number. It must come through untouched, so handling of such numbers may not
              // mistake the escaped quote for the end of the string.
              s.settings_test_text = "\" 1e999";
              s.panel_radius = std::numeric_limits<float>::infinity();
          } },
        { "float below the float range", R"({"panel_radius": 1e-60, "panel_opacity": -1e-400})",
          [](AppSettings& s) {
              // The smallest positive float is about 1.4e-45, so 1e-60 rounds to zero. -1e-400 is
              // below the double range as well and has to become a zero that keeps its minus sign.
              s.panel_radius = 0.0f;
              s.panel_opacity = -0.0f;
          } },
        { "long integer for a float", R"({"overlay_width": 123456789012345678901234567890})",
          [](AppSettings& s) { s.overlay_width = 1.2345679e29f; } },
        { "integer limits",
          R"({"overlay_line_limit": -2147483648, "theme_index": 2147483647, "overlay_font_index": -0})",
          [](AppSettings& s) {
              // Both ends of the 32-bit range are accepted; one more, 2147483648, is among the
              // rejected documents. The integer -0 reads as plain 0.
              s.overlay_line_limit = std::numeric_limits<std::int32_t>::min();
              s.theme_index = std::numeric_limits<std::int32_t>::max();
              s.overlay_font_index = 0;
          } },
        { "values kept as stored", R"({"theme_index": 11, "translation_provider_index": 7})",
          [](AppSettings& s) {
              // The reader does not clamp or check an index against a list of choices; it hands on
              // the number as stored.
              s.theme_index = 11;
              s.translation_provider_index = 7;
          } },
        { "unknown keys of any type",
          R"({"x": [1, {"overlay_enabled": 3}, []], "y": {"a": {"b": null}}, "z": 1e999, "Overlay_Enabled": "no",
             "w": "s", "v": null, "overlay_enabled": false, "u": true})",
          [](AppSettings& s) { s.overlay_enabled = false; } },
        { "strings unescaped", R"({"settings_test_text": "a\"b\\c\n\u00e9\ud83d\ude00 ✓"})",
          [](AppSettings& s) { s.settings_test_text = "a\"b\\c\n\u00e9\U0001F600 \u2713"; } },
        { "array of three booleans", "[false, true, true]",
          [](AppSettings& s) {
              // An array fills the fields by position, starting from the first. Three elements set
              // the first three fields, and the remaining ones keep their defaults instead of
              // causing an error.
              s.overlay_enabled = false;
              s.debug_overlay_enabled = true;
              s.last_click_only_enabled = true;
          } },
        { "legacy key read", R"({"mouse_text_anchor_enabled": true})",
          [](AppSettings& s) { s.mouse_text_anchor_enabled = true; } },
        { "blank AI fields kept by the reader", R"({"ai_base_url": "  ", "ai_api_key": ""})",
          [](AppSettings& s) {
              // Blank text is a value like any other to the reader: it is neither trimmed nor
              // replaced by the default.
              s.ai_base_url = "  ";
              s.ai_api_key = "";
          } },
        { "plain API key", R"({"ai_api_key": " plain-key "})", [](AppSettings& s) { s.ai_api_key = " plain-key "; } },
        { "protected API key", R"({"ai_api_key": "dpapi:c2VhbGVkOnRlcmNlcw=="})",
          [](AppSettings& s) { s.ai_api_key = "secret"; } },
        { "API key that cannot be unprotected", R"({"ai_api_key": "dpapi:b3RoZXI="})",
          [](AppSettings& s) { s.ai_api_key = ""; } },
        { "API key with broken Base64", R"({"ai_api_key": "dpapi:%%%"})", [](AppSettings& s) { s.ai_api_key = ""; } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<AppSettings> result = parse(c.text);
        // ASSERT leaves the test at the first document that is refused, since *result could not be
        // read; the cases after it then do not run. The trace adds the case name to the failure.
        ASSERT_TRUE(result) << result.error().to_string();
        AppSettings expected = AppSettings::defaults();
        c.adjust(expected);
        EXPECT_EQ(*result, expected);
        // -0.0f == 0.0f is true, so the comparison of records cannot see a lost sign. This check
        // is what makes the -1e-400 case meaningful.
        EXPECT_EQ(std::signbit(result->panel_opacity), std::signbit(expected.panel_opacity));
    }
}

// One value for every field, in declaration order.
const std::string full_array_items = R"(true, true, true, false, true, 1.5, false, false, true, true, true, true, true,
        true, true, true, true, true, true, false, 5, true, false, 600, false, 80, 2, 20, 3, 1,
        "http://h/v1", "k", 4, 0.5, 6, 2, "t")";

// Position decides the field, so the values are chosen to expose a shift: the false for
// lock_horizontal_anchor_enabled is the 20th element and the 5 for overlay_line_limit the 21st.
// mouse_text_anchor_enabled has a place in the array although the writer leaves it out. A field
// added to the record needs a value at the same place in the literal.
TEST(SettingsJson, FullArrayFillsEveryFieldInOrder)
{
    Result<AppSettings> result = parse("[" + full_array_items + "]");
    ASSERT_TRUE(result) << result.error().to_string();
    EXPECT_TRUE(result->mouse_text_anchor_enabled);
    EXPECT_FALSE(result->lock_horizontal_anchor_enabled);
    EXPECT_EQ(result->hover_trigger_delay, 1.5f);
    EXPECT_EQ(result->overlay_line_limit, 5);
    EXPECT_EQ(result->overlay_panel_height, 80.0f);
    EXPECT_EQ(result->translation_provider_index, 1);
    EXPECT_EQ(result->ai_base_url, "http://h/v1");
    EXPECT_EQ(result->ai_api_key, "k");
    EXPECT_EQ(result->theme_index, 4);
    EXPECT_EQ(result->overlay_font_index, 2);
    EXPECT_EQ(result->settings_test_text, "t");
}

TEST(SettingsJson, RejectedDocuments)
{
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // The position is that of the last character read when the fault was noticed. In
    // {"theme_index": 2147483648} the number covers columns 17 to 26, so the error says 26; for an
    // array or object it is the opening bracket, and for a repeated key the key's closing quote.
    // Integer fields judge the notation before the size: 2.0 and 1e1 are refused although their
    // values are whole, and -1e999 is reported for its exponent, not its range.
    const Case cases[] = {
        { "empty file", "",
          "parse error at line 1, column 1: syntax error while parsing value - unexpected end of input; expected "
          "'[', '{', or a literal" },
        { "white space only", "  \n ",
          "parse error at line 2, column 2: syntax error while parsing value - unexpected end of input; expected "
          "'[', '{', or a literal" },
        { "byte-order mark", "\xEF\xBB\xBF{}",
          "parse error at line 1, column 1: syntax error while parsing value - unexpected byte order mark; expected "
          "'[', '{', or a literal" },
        { "line limit with a fraction", "{\n  \"overlay_line_limit\": 2.5\n}",
          "parse error at line 2, column 27: invalid value for \"overlay_line_limit\": expected a 32-bit integer, "
          "found a number with a fraction or an exponent" },
        { "line limit written as 2.0", R"({"overlay_line_limit": 2.0})",
          "parse error at line 1, column 26: invalid value for \"overlay_line_limit\": expected a 32-bit integer, "
          "found a number with a fraction or an exponent" },
        { "integer with exponent", R"({"theme_index": 1e1})",
          "parse error at line 1, column 19: invalid value for \"theme_index\": expected a 32-bit integer, found a "
          "number with a fraction or an exponent" },
        { "integer out of range", R"({"theme_index": 2147483648})",
          "parse error at line 1, column 26: invalid value for \"theme_index\": expected a 32-bit integer, found "
          "a number out of its range" },
        { "huge integer", R"({"theme_index": -1e999})",
          "parse error at line 1, column 22: invalid value for \"theme_index\": expected a 32-bit integer, found "
          "a number with a fraction or an exponent" },
        { "duplicate key", "{\"overlay_width\": 600,\n \"overlay_width\": 700}",
          "parse error at line 2, column 16: duplicate field \"overlay_width\"" },
        { "boolean from a number", R"({"overlay_enabled": 1})",
          "parse error at line 1, column 21: invalid type for \"overlay_enabled\": expected a boolean, found a "
          "number" },
        { "boolean from null", R"({"overlay_enabled": null})",
          "parse error at line 1, column 24: invalid type for \"overlay_enabled\": expected a boolean, found null" },
        { "boolean from a string", R"({"overlay_enabled": "true"})",
          "parse error at line 1, column 26: invalid type for \"overlay_enabled\": expected a boolean, found a "
          "string" },
        { "string from a number", R"({"ai_base_url": 5})",
          "parse error at line 1, column 17: invalid type for \"ai_base_url\": expected a string, found a number" },
        { "float from an array", R"({"overlay_width": [1]})",
          "parse error at line 1, column 19: invalid type for \"overlay_width\": expected a number, found an array" },
        { "integer from an object", R"({"theme_index": {}})",
          "parse error at line 1, column 17: invalid type for \"theme_index\": expected a 32-bit integer, found an "
          "object" },
        { "array element of the wrong type", "[true, 3]",
          "parse error at line 1, column 8: invalid type for \"debug_overlay_enabled\": expected a boolean, found a "
          "number" },
        { "top-level boolean", "true",
          "parse error at line 1, column 4: invalid type: found a boolean, expected struct AppSettings" },
        { "top-level string", "\"x\"",
          "parse error at line 1, column 3: invalid type: found a string, expected struct AppSettings" },
        { "top-level number", "12",
          "parse error at line 1, column 2: invalid type: found a number, expected struct AppSettings" },
        { "trailing content", "{} x",
          "parse error at line 1, column 4: syntax error while parsing value - invalid literal; expected end of "
          "input" },
        { "second document", "{} {}",
          "parse error at line 1, column 4: syntax error while parsing value - unexpected '{'; expected end of input" },
        { "unterminated object", "{\"overlay_enabled\": true",
          "parse error at line 1, column 25: syntax error while parsing object - unexpected end of input; expected "
          "'}'" },
        { "trailing comma", "{\"overlay_enabled\": true,}",
          "parse error at line 1, column 26: syntax error while parsing object key - unexpected '}'; expected string "
          "literal" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = error_of(c.text);
        EXPECT_EQ(error, c.error);
    }
}

TEST(SettingsJson, AFaultNamesItsPlaceAndKindButNeverTheTextTypedByHand)
{
    // A key typed into the file by hand, with a quote or an escape gone wrong: the reader's message
    // names where and what, and quotes nothing of what it read.
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    // A raw line break is reported at column 0 of the next line, because reading it has already
    // moved the position there. The case with the stray byte splits its literal in two after \xff,
    // since a hex escape in C++ takes all hex digits that follow and would swallow the 0123456789.
    const Case cases[] = {
        { "closing quote missing at the end of the line", "{\n  \"ai_api_key\": \"sk-typed-0123456789\n}\n",
          "parse error at line 3, column 0: syntax error while parsing value - invalid string: control character "
          "U+000A (LF) must be escaped to \\u000A or \\n" },
        { "closing quote missing before the next key",
          "{\n  \"ai_api_key\": \"sk-typed-0123456789,\n  \"overlay_width\": 600\n}",
          "parse error at line 3, column 0: syntax error while parsing value - invalid string: control character "
          "U+000A (LF) must be escaped to \\u000A or \\n" },
        { "opening quote missing", "{\"ai_api_key\": sk-typed-0123456789\"}",
          "parse error at line 1, column 16: syntax error while parsing value - invalid literal" },
        { "a backslash that escapes nothing", "{\"ai_api_key\": \"sk-typed-\\q0123456789\"}",
          "parse error at line 1, column 27: syntax error while parsing value - invalid string: forbidden character "
          "after backslash" },
        { "a byte that is no UTF-8",
          "{\"ai_api_key\": \"sk-typed-\xff"
          "0123456789\"}",
          "parse error at line 1, column 26: syntax error while parsing value - invalid string: ill-formed UTF-8 "
          "byte" },
        { "the key after the document", "{}\nsk-typed-0123456789",
          "parse error at line 2, column 1: syntax error while parsing value - invalid literal; expected end of "
          "input" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string error = error_of(c.text);
        // Both halves of the typed key are searched for, because a fault in the middle could let
        // out one part without the other. These checks hold whatever the expected wording in the
        // table becomes.
        EXPECT_EQ(error.find("typed"), std::string::npos) << error;
        EXPECT_EQ(error.find("0123456789"), std::string::npos) << error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(SettingsJson, ArrayLongerThanTheRecordNamesItsLength)
{
    // The extra true is the 38th element. The position depends on how full_array_items is wrapped:
    // its third line has 45 characters, then come ", " and true, which ends at column 51.
    // Rewrapping the literal changes the expected line and column.
    EXPECT_EQ(error_of("[" + full_array_items + ", true]"),
              "parse error at line 3, column 51: invalid length: expected an array of at most 37 elements");
}

// Fixes the layout as well as the values: declaration order, two spaces of indentation, floats
// without a needless fraction (560, not 560.0) and a line feed after the closing brace. Changing a
// default or adding a written field means changing the expected text.
TEST(SettingsJson, DefaultsAreWrittenByteForByte)
{
    AppSettings settings = AppSettings::defaults();
    settings.ai_base_url = "http://127.0.0.1:20128/v1";
    settings.ai_api_key = "";
    settings.mouse_text_anchor_enabled = true; // never written
    Result<std::string> text = serialize_settings(settings, protector);
    ASSERT_TRUE(text) << text.error().to_string();
    // The raw string starts directly at the brace and ends after a line break, so both the missing
    // blank line at the top and the final line feed are part of the comparison.
    EXPECT_EQ(*text, R"({
  "overlay_enabled": true,
  "debug_overlay_enabled": false,
  "last_click_only_enabled": false,
  "click_to_translate_enabled": true,
  "hover_to_translate_enabled": false,
  "hover_trigger_delay": 0.35,
  "select_to_translate_enabled": true,
  "compact_until_typing_enabled": true,
  "always_dot_enabled": false,
  "compact_selected_text_enabled": false,
  "compact_clicked_text_enabled": false,
  "compact_hovered_text_enabled": false,
  "selected_text_follow_mouse_enabled": false,
  "clicked_text_follow_mouse_enabled": false,
  "hovered_text_follow_mouse_enabled": false,
  "selected_text_auto_hide_enabled": false,
  "clicked_text_auto_hide_enabled": false,
  "hovered_text_auto_hide_enabled": false,
  "lock_horizontal_anchor_enabled": true,
  "overlay_line_limit": 2,
  "overlay_unlimited_lines_enabled": false,
  "overlay_stroke_enabled": true,
  "overlay_width": 560,
  "overlay_auto_height_enabled": true,
  "overlay_panel_height": 72,
  "accent_bar_height": 4,
  "translated_font_size": 15,
  "target_language_index": 1,
  "translation_provider_index": 0,
  "ai_base_url": "http://127.0.0.1:20128/v1",
  "ai_api_key": "",
  "theme_index": 15,
  "panel_opacity": 0.94,
  "panel_radius": 12,
  "overlay_font_index": 0,
  "settings_test_text": ""
}
)");
}

// Shortest means the fewest digits that read back to the same float, so 0.1f is written as 0.1 and
// not as the longer decimal value it holds. In strings, quotes, backslashes and control characters
// below 0x20 are escaped, while 0x7f, the slash and characters beyond ASCII are written as they
// are.
TEST(SettingsJson, StringsAndFloatsAreWrittenInTheirShortestExactForm)
{
    AppSettings settings = AppSettings::defaults();
    settings.settings_test_text = "\"q\" \\ \n\t\x01\x1f\x7f / \u00e9\u4e2d\U0001F600";
    settings.ai_api_key = "secret";
    settings.hover_trigger_delay = 0.1f;
    settings.panel_radius = -0.0f;
    settings.overlay_width = 1e20f;
    // The smallest positive float. One digit is enough to identify it, so the writer gives 1e-45,
    // which rounds to this same value when read.
    settings.panel_opacity = 1.4e-45f;
    Result<std::string> text = serialize_settings(settings, protector);
    ASSERT_TRUE(text) << text.error().to_string();
    // The match runs from the line break before the key to the one after the brace, so it also
    // shows that this field comes last and has no comma after it.
    EXPECT_NE(
        text->find(
            "\n  \"settings_test_text\": \"\\\"q\\\" \\\\ \\n\\t\\u0001\\u001f\x7f / \u00e9\u4e2d\U0001F600\"\n}\n"),
        std::string::npos)
        << *text;
    EXPECT_NE(text->find("\"ai_api_key\": \"dpapi:c2VhbGVkOnRlcmNlcw==\","), std::string::npos) << *text;
    EXPECT_NE(text->find("\"hover_trigger_delay\": 0.1,"), std::string::npos) << *text;
    EXPECT_NE(text->find("\"panel_radius\": -0,"), std::string::npos) << *text;
    EXPECT_NE(text->find("\"overlay_width\": 1e+20,"), std::string::npos) << *text;
    EXPECT_NE(text->find("\"panel_opacity\": 1e-45,"), std::string::npos) << *text;
    // The key may appear in its protected form only, nowhere in the text as it was entered.
    EXPECT_EQ(text->find("secret"), std::string::npos);
}

// Uses values that a careless conversion would change: 2.9999998f is the float just below 3,
// 1.17549435e-38f the smallest normal one. The spaces around the base URL must survive too.
TEST(SettingsJson, WrittenRecordReadsBackTheSame)
{
    AppSettings settings = AppSettings::defaults();
    settings.overlay_enabled = false;
    settings.hover_trigger_delay = 2.9999998f;
    settings.overlay_width = 555.5f;
    settings.panel_opacity = 0.33333334f;
    settings.translated_font_size = 1.17549435e-38f;
    settings.overlay_line_limit = -7;
    settings.theme_index = 11;
    settings.ai_base_url = "  https://example.test/v1 ";
    settings.ai_api_key = "sk-\u00e9\"x\\";
    settings.settings_test_text = "line\nnext \u00e9";
    Result<std::string> text = serialize_settings(settings, protector);
    ASSERT_TRUE(text) << text.error().to_string();
    Result<AppSettings> back = parse(*text);
    ASSERT_TRUE(back) << back.error().to_string();
    EXPECT_EQ(*back, settings);

    Result<std::string> again = serialize_settings(*back, protector);
    ASSERT_TRUE(again);
    // Writing the record that was read gives the same bytes, so loading and saving without a
    // change leaves the file's content alone. This relies on the protector being deterministic.
    EXPECT_EQ(*again, *text);
}

// Texts beyond their bound are shortened, not refused, and the cut never splits a UTF-8 character.
// With a bound of N, a two-byte character starting after N - 1 bytes would end at N + 1 and is
// dropped whole, leaving N - 1; a three-byte one starting after N - 3 ends exactly at N and stays.
TEST(SettingsJson, TextsAreWrittenCutAtTheLastCharacterThatFits)
{
    struct Case {
        const char* name;
        std::string text;
        std::size_t kept; // bytes of the text written
    };
    // "é" is two bytes, "€" three, "😀" four.
    const std::string filler(saved_text_limit - 1, 'a');
    const Case cases[] = {
        { "at the limit", std::string(saved_text_limit, 'a'), saved_text_limit },
        { "one byte over", std::string(saved_text_limit + 1, 'a'), saved_text_limit },
        { "a two-byte character across the limit", filler + "\u00e9", saved_text_limit - 1 },
        { "a four-byte character across the limit", filler + "\U0001F600", saved_text_limit - 1 },
        { "a three-byte character ending at the limit", std::string(saved_text_limit - 3, 'a') + "\u20ac",
          saved_text_limit },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings = AppSettings::defaults();
        settings.ai_base_url = c.text;
        settings.ai_api_key = c.text;
        // The test text has its own bound. Padding it with the difference between the two bounds
        // puts the character under test at the same place relative to that bound, so one kept
        // value serves all three fields. saved_test_text_limit must therefore not be below
        // saved_text_limit.
        settings.settings_test_text = std::string(saved_test_text_limit - saved_text_limit, 'b') + c.text;
        Result<std::string> written = serialize_settings(settings, protector);
        ASSERT_TRUE(written) << written.error().to_string();
        Result<AppSettings> read = parse(*written);
        ASSERT_TRUE(read) << read.error().to_string();
        EXPECT_EQ(read->ai_base_url, c.text.substr(0, c.kept));
        // The key comes back as a clean prefix, so the cut is made on the plain key before it is
        // protected. Cutting the stored form would leave Base64 that no longer decodes.
        EXPECT_EQ(read->ai_api_key, c.text.substr(0, c.kept));
        EXPECT_EQ(read->settings_test_text,
                  settings.settings_test_text.substr(0, saved_test_text_limit - saved_text_limit + c.kept));
        // bounded_for_file has to give the very record that writing and reading back produces, so
        // it can tell beforehand what the file will hold.
        EXPECT_EQ(*read, bounded_for_file(settings));
    }
}

TEST(SettingsJson, LongestWrittenFileIsReadAtStart)
{
    // Every text beyond its bound, of characters written six bytes long each (the stand-in protector
    // makes the key no longer).
    AppSettings settings = AppSettings::defaults();
    settings.settings_test_text = std::string(settings_file_size_limit, '\x01');
    settings.ai_base_url = std::string(settings_file_size_limit, '\x02');
    settings.ai_api_key = std::string(settings_file_size_limit, '\x03');
    Result<std::string> written = serialize_settings(settings, protector);
    ASSERT_TRUE(written) << written.error().to_string();
    // Ties the text bounds to the file size limit: raising saved_text_limit or
    // saved_test_text_limit without room in settings_file_size_limit fails here, since the program
    // could then write a file longer than the one it accepts.
    EXPECT_LE(written->size(), settings_file_size_limit);
}

// JSON has no notation for infinity or NaN, and its text must be valid UTF-8, where the byte 0xff
// cannot occur. Such a value fails the whole serialization, with an error that names the field,
// instead of being replaced. The reader does produce infinity for a number like 1e39, so a record
// that was read is not certain to be writable.
TEST(SettingsJson, UnwritableValuesFailToSerialize)
{
    struct Case {
        const char* name;
        void (*change)(AppSettings&);
        bool protector_fails;
        const char* cause;
    };
    const Case cases[] = {
        { "infinite width", [](AppSettings& s) { s.overlay_width = std::numeric_limits<float>::infinity(); }, false,
          "overlay_width is not a finite number" },
        { "NaN opacity", [](AppSettings& s) { s.panel_opacity = std::numeric_limits<float>::quiet_NaN(); }, false,
          "panel_opacity is not a finite number" },
        { "broken UTF-8", [](AppSettings& s) { s.settings_test_text = "a\xff"; }, false,
          "settings_test_text is not valid UTF-8" },
        { "key cannot be protected", [](AppSettings& s) { s.ai_api_key = "k"; }, true,
          "failed to protect the AI API key" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppSettings settings = AppSettings::defaults();
        c.change(settings);
        // A protector of its own for each case, so a failure set for one does not carry over to
        // the next.
        StandInProtector failing;
        failing.fail = c.protector_fails;
        Result<std::string> text = serialize_settings(settings, failing);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error().to_string(), std::string("failed to serialize settings: ") + c.cause);
    }
}

TEST(SettingsJson, StoredKeyThatCannotBeReadIsReportedAsStored)
{
    struct Case {
        const char* name;
        std::string text;
        // nullopt means there was nothing unreadable, which covers an empty, a plain and an absent
        // key. An empty key in the record alone does not tell these apart from a key that could
        // not be unprotected.
        std::optional<std::string> unreadable; // the stored text reported
        std::string key;                       // the record's key
    };
    const Case cases[] = {
        { "protected for another user", R"({"ai_api_key": "dpapi:b3RoZXI="})", "dpapi:b3RoZXI=", "" },
        { "broken Base64", R"({"ai_api_key": "dpapi:%%%"})", "dpapi:%%%", "" },
        { "prefix alone", R"({"ai_api_key": "dpapi:"})", "dpapi:", "" },
        { "escaped in the file", R"({"ai_api_key": "dpapi:\u0041\/"})", "dpapi:A/", "" },
        { "in the array form", R"([true, true, true, false, true, 1.5, false, false, true, true, true, true, true,
            true, true, true, true, true, true, false, 5, true, false, 600, false, 80, 2, 20, 3, 1,
            "http://h/v1", "dpapi:b3RoZXI="])",
          "dpapi:b3RoZXI=", "" },
        { "readable protected key", R"({"ai_api_key": "dpapi:c2VhbGVkOnRlcmNlcw=="})", std::nullopt, "secret" },
        { "plain key", R"({"ai_api_key": "plain"})", std::nullopt, "plain" },
        { "empty key", R"({"ai_api_key": ""})", std::nullopt, "" },
        { "no key", "{}", std::nullopt, AppSettings::defaults().ai_api_key },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result<ParsedSettings> parsed = parse_settings_text(c.text, protector);
        ASSERT_TRUE(parsed) << parsed.error().to_string();
        EXPECT_EQ(parsed->unreadable_stored_key, c.unreadable);
        EXPECT_EQ(parsed->settings.ai_api_key, c.key);
    }
}

TEST(SettingsJson, StoredKeyGivenIsWrittenAsItIsInPlaceOfTheRecordsKey)
{
    AppSettings settings = AppSettings::defaults();
    settings.ai_api_key = "ignored";
    // The third argument is the stored form, prefix included. It takes the place of
    // settings.ai_api_key and is not protected a second time, so saving other settings does not
    // destroy a key this user cannot read.
    Result<std::string> text = serialize_settings(settings, protector, "dpapi:b3RoZXI=");
    ASSERT_TRUE(text) << text.error().to_string();
    EXPECT_NE(text->find("\n  \"ai_api_key\": \"dpapi:b3RoZXI=\",\n"), std::string::npos) << *text;
    EXPECT_EQ(text->find("ignored"), std::string::npos);

    // What it reads back as is what was read before: the same stored text, still unreadable.
    Result<ParsedSettings> back = parse_settings_text(*text, protector);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->unreadable_stored_key, "dpapi:b3RoZXI=");

    // A failing protector is never asked.
    StandInProtector failing;
    failing.fail = true;
    // Success with a protector that fails on every protect call shows that the stored text
    // bypasses it.
    EXPECT_TRUE(serialize_settings(settings, failing, "dpapi:b3RoZXI="));
    // Passing through still does not mean unchecked: the text becomes a JSON string, so a byte
    // that is not UTF-8 makes serialization fail.
    EXPECT_FALSE(serialize_settings(settings, protector, "dpapi:\xff"));
}

TEST(StoredKey, EmptyKeyIsStoredEmptyAndPrefixMarksProtection)
{
    ASSERT_TRUE(encode_stored_key("", protector));
    EXPECT_EQ(*encode_stored_key("", protector), "");
    EXPECT_EQ(decode_stored_key("", protector), "");
    // The lengths go through the Base64 padding forms. With the 7 bytes of "sealed:" in front, "a"
    // makes 8 bytes and one '=', "ab" makes 9 and none, "abc" makes 10 and two.
    for (const std::string key : { "a", "ab", "abc", "abcd", "sk-0123456789abcdefghijklmnopqrstuvwx" }) {
        Result<std::string> stored = encode_stored_key(key, protector);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(stored->starts_with(protected_key_prefix));
        EXPECT_EQ(decode_stored_key(*stored, protector), key);
    }
    EXPECT_EQ(decode_stored_key("dpapi:c2VhbGVkOmE", protector), "");  // missing padding
    EXPECT_EQ(decode_stored_key("dpapi:c2VhbGVkOmF=", protector), ""); // bits left over
    EXPECT_EQ(decode_stored_key("dpapi:", protector), "");
    // The prefix is matched with exact case, so this is taken for a plain key and returned whole.
    EXPECT_EQ(decode_stored_key("DPAPI:abc", protector), "DPAPI:abc");

    // Telling an unreadable key from an empty one.
    EXPECT_EQ(read_stored_key("", protector), "");
    // decode_stored_key gives "" for both of these, while read_stored_key keeps them apart: an
    // empty stored text is an empty key, but the prefix with nothing after it is a protected key
    // that could not be read.
    EXPECT_EQ(read_stored_key("dpapi:", protector), std::nullopt);
    EXPECT_EQ(read_stored_key("dpapi:b3RoZXI=", protector), std::nullopt);
    EXPECT_EQ(read_stored_key(*encode_stored_key("k", protector), protector), "k");
}

} // namespace
} // namespace vexilo
