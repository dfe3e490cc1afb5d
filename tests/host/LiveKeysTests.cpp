// How the live display's keys and modifiers read as the platform's.
#include "live/X11Keys.h"

#include "ns/Event.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

namespace {

TEST(LiveKeysTest, KeysymsBecomeThePlatformsKeyCodesAndCharacters)
{
    struct Case {
        uint32_t keysym;
        uint16_t code;
        const char* characters;  // empty: the keymap's own text
    };
    const Case cases[] = {
        {XKB_KEY_a, 0, ""},
        {XKB_KEY_A, 0, ""},
        {XKB_KEY_m, 46, ""},
        {XKB_KEY_1, 18, ""},
        {XKB_KEY_exclam, 18, ""},
        {XKB_KEY_question, 44, ""},
        {XKB_KEY_slash, 44, ""},
        {XKB_KEY_space, ns::KeyCode::Space, " "},
        {XKB_KEY_Return, ns::KeyCode::Return, "\r"},
        {XKB_KEY_KP_Enter, ns::KeyCode::KeypadEnter, "\x03"},
        {XKB_KEY_Tab, ns::KeyCode::Tab, "\t"},
        {XKB_KEY_BackSpace, ns::KeyCode::Delete, "\x7f"},
        {XKB_KEY_Delete, ns::KeyCode::ForwardDelete, "\xef\x9c\xa8"},
        {XKB_KEY_Escape, ns::KeyCode::Escape, "\x1b"},
        {XKB_KEY_Left, ns::KeyCode::LeftArrow, "\xef\x9c\x82"},
        {XKB_KEY_Up, ns::KeyCode::UpArrow, "\xef\x9c\x80"},
        {XKB_KEY_Page_Down, ns::KeyCode::PageDown, "\xef\x9c\xad"},
        {XKB_KEY_eacute, 0, ""},  // no key of the usual layout: the text alone
    };
    for (const Case& c : cases) {
        const live::PlatformKey key = live::platformKeyFor(c.keysym);
        EXPECT_EQ(key.code, c.code) << std::hex << c.keysym;
        EXPECT_EQ(key.characters, c.characters) << std::hex << c.keysym;
        EXPECT_FALSE(key.isModifier) << std::hex << c.keysym;
    }
}

TEST(LiveKeysTest, ModifierKeysAndStatesReadAsThePlatformsFlags)
{
    // Control is the desktop's shortcut key, so it is the platform's Command.
    const std::pair<uint32_t, uint64_t> keys[] = {
        {XKB_KEY_Control_L, ns::EventModifier::Command}, {XKB_KEY_Shift_R, ns::EventModifier::Shift},
        {XKB_KEY_Alt_L, ns::EventModifier::Option},      {XKB_KEY_Super_L, ns::EventModifier::Control},
        {XKB_KEY_Caps_Lock, ns::EventModifier::CapsLock},
    };
    for (const auto& [keysym, bit] : keys) {
        const live::PlatformKey key = live::platformKeyFor(keysym);
        EXPECT_TRUE(key.isModifier) << std::hex << keysym;
        EXPECT_EQ(key.modifierBit, bit) << std::hex << keysym;
    }
    // X's state bits: Shift 1, Lock 2, Control 4, Mod1 (Alt) 8, Mod4 (Super) 64;
    // buttons (256 and up) and Num Lock (Mod2, 16) are no modifiers.
    EXPECT_EQ(live::modifierFlags(0), 0u);
    EXPECT_EQ(live::modifierFlags(1 | 4), ns::EventModifier::Shift | ns::EventModifier::Command);
    EXPECT_EQ(live::modifierFlags(2 | 8 | 64),
              ns::EventModifier::CapsLock | ns::EventModifier::Option | ns::EventModifier::Control);
    EXPECT_EQ(live::modifierFlags(16 | 256), 0u);
}

} // namespace
