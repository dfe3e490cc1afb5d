/*
 * Reads keysyms and X state bits as the platform's keys, characters and modifier flags, and turns
 * dead-key and compose sequences into text. The key and flag lookups are pure functions over
 * constant tables. KeyComposer alone keeps state from one key to the next: feed advances an
 * xkbcommon compose state, and clears it once a sequence completes or breaks. When that state
 * could not be set up, feed passes each key on unchanged.
 */
#include "live/X11Keys.h"

#include "ns/Event.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <string_view>

namespace live {

namespace {

struct SpecialKey {
    uint32_t keysym;
    uint16_t code;
    const char* characters;
};

// Keys that type no text of their own, with what the platform sends.
constexpr SpecialKey kSpecialKeys[] = {
    {XKB_KEY_Return, ns::KeyCode::Return, "\r"},
    {XKB_KEY_KP_Enter, ns::KeyCode::KeypadEnter, "\x03"},
    {XKB_KEY_Tab, ns::KeyCode::Tab, "\t"},
    {XKB_KEY_ISO_Left_Tab, ns::KeyCode::Tab, "\x19"},
    {XKB_KEY_space, ns::KeyCode::Space, " "},
    {XKB_KEY_BackSpace, ns::KeyCode::Delete, "\x7f"},
    {XKB_KEY_Delete, ns::KeyCode::ForwardDelete, "\xef\x9c\xa8"},
    {XKB_KEY_Escape, ns::KeyCode::Escape, "\x1b"},
    {XKB_KEY_Up, ns::KeyCode::UpArrow, "\xef\x9c\x80"},
    {XKB_KEY_Down, ns::KeyCode::DownArrow, "\xef\x9c\x81"},
    {XKB_KEY_Left, ns::KeyCode::LeftArrow, "\xef\x9c\x82"},
    {XKB_KEY_Right, ns::KeyCode::RightArrow, "\xef\x9c\x83"},
    {XKB_KEY_Home, ns::KeyCode::Home, "\xef\x9c\xa9"},
    {XKB_KEY_End, ns::KeyCode::End, "\xef\x9c\xab"},
    {XKB_KEY_Page_Up, ns::KeyCode::PageUp, "\xef\x9c\xac"},
    {XKB_KEY_Page_Down, ns::KeyCode::PageDown, "\xef\x9c\xad"},
};

// The left and right keys of a pair share one flag bit and differ only in code, so the bit alone
// does not tell the side.
struct ModifierKey {
    uint32_t keysym;
    uint16_t code;
    uint64_t bit;
};

constexpr ModifierKey kModifierKeys[] = {
    {XKB_KEY_Shift_L, 56, ns::EventModifier::Shift},     {XKB_KEY_Shift_R, 60, ns::EventModifier::Shift},
    {XKB_KEY_Control_L, 55, ns::EventModifier::Command}, {XKB_KEY_Control_R, 54, ns::EventModifier::Command},
    {XKB_KEY_Alt_L, 58, ns::EventModifier::Option},      {XKB_KEY_Alt_R, 61, ns::EventModifier::Option},
    {XKB_KEY_Super_L, 59, ns::EventModifier::Control},   {XKB_KEY_Super_R, 62, ns::EventModifier::Control},
    {XKB_KEY_Caps_Lock, 57, ns::EventModifier::CapsLock},
};

// The characters of the usual layout's keys by virtual key code ('?' where
// the code is no character key), and their shifted forms.
constexpr std::string_view kByCode = "asdfhgzxcv?bqweryt123465=97-80]ou[ip?lj'k;\\,/nm.??`";
// Pairs with kUnshifted by position, so both strings must keep the same length and order: '{' at
// index 12 stands over '['.
constexpr std::string_view kShifted = "!@#$%^&*()_+{}|:\"<>?~";
constexpr std::string_view kUnshifted = "1234567890-=[]\\;',./`";

// Undoes Shift first, because kByCode holds unshifted characters only; the index found there is
// the key code. '$' is at 3 in kShifted, becomes '4', and '4' is at 21, so the code is 21. 0 is
// the code of 'a' and also the answer for a character not in the table.
uint16_t characterKeyCode(char c)
{
    if (c >= 'A' && c <= 'Z')
        c = char(c - 'A' + 'a');
    if (const size_t shifted = kShifted.find(c); shifted != std::string_view::npos)
        c = kUnshifted[shifted];
    const size_t at = c == '?' ? std::string_view::npos : kByCode.find(c);
    return at == std::string_view::npos ? 0 : uint16_t(at);
}

} // namespace

PlatformKey platformKeyFor(uint32_t keysym)
{
    // The special keys go first: the space keysym also lies in the ASCII range below, but needs
    // the characters given here.
    for (const SpecialKey& key : kSpecialKeys) {
        if (key.keysym == keysym)
            return {key.code, key.characters, false, 0};
    }
    for (const ModifierKey& key : kModifierKeys) {
        if (key.keysym == keysym)
            return {key.code, {}, true, key.bit};
    }
    // Printable ASCII keysyms equal their character codes, so the cast to char loses nothing. Any
    // other keysym keeps code 0, and empty characters leave the text to the keymap.
    PlatformKey key;
    if (keysym == '?')
        key.code = 44;  // the slash key, shifted
    else if (keysym >= 0x20 && keysym < 0x7f)
        key.code = characterKeyCode(char(keysym));
    return key;
}

// A state of 5 (1 + 4) gives Shift and Command. X reports the state from just before the event, so
// the press of Shift itself does not carry its bit yet. Bits not tested here, such as those of the
// pointer buttons, are dropped.
uint64_t modifierFlags(uint16_t state)
{
    uint64_t flags = 0;
    if (state & 1)
        flags |= ns::EventModifier::Shift;
    if (state & 2)
        flags |= ns::EventModifier::CapsLock;
    if (state & 4)
        flags |= ns::EventModifier::Command;
    if (state & 8)
        flags |= ns::EventModifier::Option;
    if (state & 64)
        flags |= ns::EventModifier::Control;
    return flags;
}

} // namespace live

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdlib>

namespace live {

namespace {

const char* desktopLocale()
{
    // A variable that is set but empty counts as unset: with LC_ALL="" and LC_CTYPE unset, LANG
    // decides.
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "C";
}

} // namespace

KeyComposer::KeyComposer() : KeyComposer(desktopLocale()) {}

KeyComposer::KeyComposer(const char* locale)
{
    // Each object needs the one before it. A failure leaves the later members null, which the
    // other methods and the destructor check for.
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (!context_)
        return;
    table_ = xkb_compose_table_new_from_locale(context_, locale, XKB_COMPOSE_COMPILE_NO_FLAGS);
    if (table_)
        state_ = xkb_compose_state_new(table_, XKB_COMPOSE_STATE_NO_FLAGS);
}

KeyComposer::~KeyComposer()
{
    if (state_)
        xkb_compose_state_unref(state_);
    if (table_)
        xkb_compose_table_unref(table_);
    if (context_)
        xkb_context_unref(context_);
}

KeyComposer::Result KeyComposer::feed(uint32_t keysym, std::string& text)
{
    // xkbcommon ignores modifier keysyms and leaves the sequence as it was, so they pass without
    // breaking it.
    if (!state_ || xkb_compose_state_feed(state_, keysym) == XKB_COMPOSE_FEED_IGNORED)
        return Result::Pass;
    switch (xkb_compose_state_get_status(state_)) {
    case XKB_COMPOSE_COMPOSING:
        return Result::Swallow;
    case XKB_COMPOSE_COMPOSED: {
        char composed[64] = {};
        // The text has to be read before the reset, which clears the result. The call cuts a
        // longer result to the buffer and still ends it with a null.
        xkb_compose_state_get_utf8(state_, composed, sizeof composed);
        xkb_compose_state_reset(state_);
        text = composed;
        // A sequence that makes a keysym with no text types nothing.
        return text.empty() ? Result::Swallow : Result::Composed;
    }
    case XKB_COMPOSE_CANCELLED:
        // The key that broke the sequence is swallowed too; the next key starts from a clean
        // state.
        xkb_compose_state_reset(state_);
        return Result::Swallow;
    case XKB_COMPOSE_NOTHING:
    default:
        return Result::Pass;
    }
}

bool KeyComposer::isComposing() const
{
    return state_ && xkb_compose_state_get_status(state_) == XKB_COMPOSE_COMPOSING;
}

void KeyComposer::reset()
{
    if (state_)
        xkb_compose_state_reset(state_);
}

} // namespace live
