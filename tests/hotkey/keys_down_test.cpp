/*
 * Replays key-down and key-up steps into a KeyPressTracker around a mark and checks what
 * pressed_since answers for that mark. The table test notes the earlier steps, takes the mark,
 * notes the later steps and asks once at the end. A true answer needs a down noted after the mark
 * with no later release of that key. The last test shows that a newer mark leaves an older press
 * behind.
 */
#include "src/hotkey/keys_down.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace vexilo {
namespace {

struct KeyStep {
    std::uint32_t key;
    bool down;
};

// The codes from vk_hangul to vk_ime_off, and the last two, must give false even right after a
// down with no up; counted like letters, they would look held for good. vk_shift does count like a
// letter.
constexpr std::uint32_t vk_shift = 0x10, vk_hangul = 0x15, vk_junja = 0x17, vk_hanja = 0x19, vk_ime_off = 0x1A,
                        vk_escape = 0x1B, vk_processkey = 0xE5, vk_packet = 0xE7;

// What the hook saw before the mark and after it, and whether a key went down after the mark and is still
// down when the last look asks.
TEST(KeyPressTracker, TellsAKeyPressedSinceTheMarkAndStillDown)
{
    struct Case {
        const char* name;
        std::vector<KeyStep> before;
        std::vector<KeyStep> since;
        bool pressed;
    };
    const std::vector<Case> cases = {
        { "nothing", {}, {}, false },
        { "a letter pressed since and still down", {}, { { 'A', true } }, true },
        { "a letter pressed and released since", {}, { { 'A', true }, { 'A', false } }, false },
        { "a key stuck down since before, its release never come", { { 'A', true } }, {}, false },
        { "a key held since before, repeating since", { { 'A', true } }, { { 'A', true } }, true },
        { "a key held since before, released since", { { 'A', true } }, { { 'A', false } }, false },
        { "a repeat then the release", {}, { { 'A', true }, { 'A', true }, { 'A', false } }, false },
        { "one of two keys still down", {}, { { 'A', true }, { 'B', true }, { 'A', false } }, true },
        { "a modifier pressed since", {}, { { vk_shift, true } }, true },
        { "a key up whose down came before", { { vk_escape, true } }, { { vk_escape, false } }, false },
        { "Han/Yeong, which sends no release", {}, { { vk_hangul, true } }, false },
        { "Junja", {}, { { vk_junja, true } }, false },
        { "Hanja", {}, { { vk_hanja, true } }, false },
        { "IME off", {}, { { vk_ime_off, true } }, false },
        { "a key the IME processes", {}, { { vk_processkey, true } }, false },
        { "a character injected without a key", {}, { { vk_packet, true } }, false },
        { "no key 0 or beyond the virtual keys", {}, { { 0, true }, { 0x1FF, true } }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyPressTracker keys;
        for (const KeyStep& step : c.before)
            keys.note(step.key, step.down);
        // Taken between the two loops, so that a down in `before` alone gives false, while a
        // repeat of the same key in `since` gives true.
        const std::uint64_t mark = keys.mark();
        for (const KeyStep& step : c.since)
            keys.note(step.key, step.down);
        EXPECT_EQ(keys.pressed_since(mark), c.pressed);
    }
}

TEST(KeyPressTracker, AKeyStuckDownHoldsNothingBackOnceTheNextMarkIsTaken)
{
    KeyPressTracker keys;
    const std::uint64_t first = keys.mark();
    keys.note('A', true); // its release never comes
    EXPECT_TRUE(keys.pressed_since(first));
    // 'A' is still down, but this newer mark comes after its one down, so the answer turns false
    // without a release.
    EXPECT_FALSE(keys.pressed_since(keys.mark()));
}

} // namespace
} // namespace vexilo
