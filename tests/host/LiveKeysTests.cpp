// How the live display's keys and modifiers read as the platform's.
#include "live/X11Desktop.h"
#include "live/X11Keys.h"
#include "live/X11Scroll.h"

#include "ns/Event.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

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

TEST(LiveKeysTest, DeadKeysAndComposeSequencesTypeTheComposedText)
{
    live::KeyComposer composer("en_US.UTF-8");
    if (!composer.hasTable())
        GTEST_SKIP() << "no compose table for en_US.UTF-8 on this machine";
    using Result = live::KeyComposer::Result;
    struct Step {
        uint32_t keysym;
        Result result;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a dead key, then the letter",
         {{XKB_KEY_dead_acute, Result::Swallow, ""}, {XKB_KEY_e, Result::Composed, "\xc3\xa9"}}},
        {"the compose key's sequence",
         {{XKB_KEY_Multi_key, Result::Swallow, ""},
          {XKB_KEY_o, Result::Swallow, ""},
          {XKB_KEY_c, Result::Composed, "\xc2\xa9"}}},
        {"a key that breaks the sequence types nothing; the next one types",
         {{XKB_KEY_dead_acute, Result::Swallow, ""}, {XKB_KEY_Left, Result::Swallow, ""}, {XKB_KEY_a, Result::Pass, ""}}},
        {"keys outside any sequence pass", {{XKB_KEY_a, Result::Pass, ""}, {XKB_KEY_Return, Result::Pass, ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        composer.reset();
        for (const Step& step : c.steps) {
            std::string text;
            EXPECT_EQ(composer.feed(step.keysym, text), step.result) << std::hex << step.keysym;
            EXPECT_EQ(text, step.text) << std::hex << step.keysym;
        }
        EXPECT_FALSE(composer.isComposing());
    }
    // A table that does not exist leaves every key alone.
    live::KeyComposer none("xx_NOWHERE.UTF-8");
    std::string text;
    if (!none.hasTable()) {
        EXPECT_EQ(none.feed(XKB_KEY_dead_acute, text), Result::Pass);
        EXPECT_FALSE(none.isComposing());
    }
}

TEST(LiveKeysTest, TheDesktopsScaleComesFromItsResourcesElseTheMonitor)
{
    struct Case {
        const char* resources;
        int pixels;
        int millimetres;
        double scale;
    };
    const Case cases[] = {
        {"", 1440, 0, 1},
        {"Xft.dpi:\t96\n", 2880, 300, 1},           // the resources win over the panel
        {"Xcursor.size: 48\nXft.dpi: 192\n", 1440, 0, 2},
        {"Xft.dpi: 144", 1440, 0, 2},                 // 1.5 rounds to 2
        {"Xft.dpi: 120\n", 1440, 0, 1},
        {"Xft.dpi: 960\n", 1440, 0, 3},              // at most 3
        {"Xft.dpi: ninety\nXft.antialias: 1\n", 2880, 300, 2},  // unreadable: the panel
        {"Xft.dpi: 0\n", 1440, 380, 1},
        {"Xft.dpi: 96\nXft.dpi: 192\n", 1440, 0, 2},  // the last setting wins
        {"", 2880, 300, 2},                           // 244 dots an inch
        {"", 1920, 520, 1},                           // 94 dots an inch
    };
    for (const Case& c : cases)
        EXPECT_EQ(live::desktopScale(c.resources, c.pixels, c.millimetres), c.scale) << c.resources << " " << c.pixels;
}

// An XSETTINGS block as a settings manager writes it, in either byte order.
struct XSetting {
    int type;  // 0 integer, 1 string, 2 colour
    std::string name;
    int32_t number = 0;
    std::string text;
};

std::string xsettingsBlock(bool bigEndian, const std::vector<XSetting>& settings, size_t count = SIZE_MAX)
{
    std::string block;
    auto put = [&](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
            block += char((value >> shift) & 0xff);
        }
    };
    auto pad = [&] { block.append((4 - block.size() % 4) % 4, '\0'); };
    put(bigEndian ? 1 : 0, 1);
    block.append(3, '\0');
    put(7, 4);  // serial
    put(uint32_t(count == SIZE_MAX ? settings.size() : count), 4);
    for (const XSetting& setting : settings) {
        put(uint32_t(setting.type), 1);
        block += '\0';
        put(uint32_t(setting.name.size()), 2);
        block += setting.name;
        pad();
        put(3, 4);  // last change
        if (setting.type == 0) {
            put(uint32_t(setting.number), 4);
        } else if (setting.type == 1) {
            put(uint32_t(setting.text.size()), 4);
            block += setting.text;
            pad();
        } else {
            put(0xffff, 2), put(0, 2), put(0, 2), put(0xffff, 2);
        }
    }
    return block;
}

TEST(LiveKeysTest, TheDesktopsDoubleClickIntervalComesFromItsSettingsElseItsResources)
{
    const std::vector<XSetting> desktop = {
        {1, "Net/ThemeName", 0, "Adwaita"}, {2, "Gtk/Color", 0, ""}, {0, "Net/DoubleClickTime", 250, ""}};
    const std::string little = xsettingsBlock(false, desktop);
    const std::string truncated = little.substr(0, little.size() - 2);
    // The theme name's length (after the header, the setting's head, its
    // name and its serial) says 1,000 bytes: what follows is no setting.
    std::string stringTooLong = little;
    stringTooLong.replace(12 + 4 + 16 + 4, 4, std::string("\xe8\x03\0\0", 4));
    struct Case {
        std::string name;
        std::string xsettings;
        std::string resources;
        double seconds;
    };
    const Case cases[] = {
        {"neither", "", "Xft.dpi: 96\n", 0},
        {"settings, little-endian", little, "", 0.25},
        {"settings, big-endian", xsettingsBlock(true, desktop), "", 0.25},
        {"the settings win", little, "*multiClickTime: 400\n", 0.25},
        {"settings without it: the resources", xsettingsBlock(false, {desktop[0]}), "*multiClickTime: 400\n", 0.4},
        {"resources by any path", "", "XTerm*multiClickTime:\t600\nmultiClickTime: 300\n", 0.3},
        {"a cut block sets nothing", truncated, "*multiClickTime: 400\n", 0.4},
        {"more settings counted than held", xsettingsBlock(false, {desktop[0]}, 9), "", 0},
        {"a string longer than the block", stringTooLong, "", 0},
        {"an unknown type", xsettingsBlock(false, {{7, "Net/DoubleClickTime", 250, ""}}), "", 0},
        {"an unknown byte order", std::string(1, '\x05') + little.substr(1), "", 0},
        {"too short", xsettingsBlock(false, {{0, "Net/DoubleClickTime", 20, ""}}), "", 0},
        {"too long", xsettingsBlock(false, {{0, "Net/DoubleClickTime", 60000, ""}}), "", 0},
        {"negative", xsettingsBlock(false, {{0, "Net/DoubleClickTime", -5, ""}}), "", 0},
        {"unreadable resource", "", "*multiClickTime: soon\n", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(live::desktopDoubleClickInterval(c.xsettings, c.resources), c.seconds) << c.name;
}

TEST(LiveKeysTest, ATouchpadsScrollAxesScrollByTheirIncrements)
{
    live::SmoothScroll scroll;
    // A touchpad (device 11) with a vertical axis at valuator 2 and a
    // horizontal one at 3, 120 a line; device 12 scrolls only by buttons.
    scroll.setAxes(11, {{2, true, 120}, {3, false, 120}, {4, true, 0}});
    scroll.setAxes(12, {});
    EXPECT_TRUE(scroll.scrollsSmoothly(11));
    EXPECT_FALSE(scroll.scrollsSmoothly(12));
    using Lines = std::pair<double, double>;
    struct Step {
        int device;
        std::vector<std::pair<int, double>> valuators;
        Lines lines;  // dx, dy: positive up and left
    };
    const Step steps[] = {
        {11, {{0, 500}, {1, 300}, {2, 1000}, {3, 50}}, {0, 0}},  // where the axes stand
        {11, {{2, 1060}}, {0, -0.5}},                          // half a line down
        {11, {{2, 940}, {3, 290}}, {-2, 1}},                   // a line up, two to the right
        {11, {{0, 510}, {4, 9}}, {0, 0}},                      // pointer motion, an axis of no increment
        {12, {{2, 5000}}, {0, 0}},                             // a device without axes
    };
    for (const Step& step : steps) {
        EXPECT_EQ(scroll.motion(step.device, step.valuators), step.lines);
    }
    // After the pointer comes back, positions start afresh.
    scroll.restart();
    EXPECT_EQ(scroll.motion(11, {{2, 9000}}), Lines(0, 0));
    EXPECT_EQ(scroll.motion(11, {{2, 9120}}), Lines(0, -1));
    scroll.forgetDevices();
    EXPECT_EQ(scroll.motion(11, {{2, 9240}}), Lines(0, 0));
}

} // namespace
