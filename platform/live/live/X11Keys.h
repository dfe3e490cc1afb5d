#pragma once
// How the display's keys and modifiers read as the platform's: virtual key
// codes of the usual layout, the characters the platform sends for keys
// that type none (its private-use function-key characters), and modifier
// flags. Control is the platform's Command (the key a Linux desktop uses
// for shortcuts), the Super key its Control and Alt its Option.

#include <cstdint>
#include <string>

namespace live {

struct PlatformKey {
    uint16_t code = 0;
    // Empty: the characters the keymap gives the key.
    std::string characters;
    bool isModifier = false;
    uint64_t modifierBit = 0;
};

// The platform's key for an xkb keysym.
PlatformKey platformKeyFor(uint32_t keysym);
// The platform's modifier flags for an X event's state field.
uint64_t modifierFlags(uint16_t state);

} // namespace live

struct xkb_context;
struct xkb_compose_table;
struct xkb_compose_state;

namespace live {

// Dead keys and compose sequences as the desktop's locale defines them (its
// compose table, read through xkbcommon): the platform's composing path for
// a keyboard layout. A key that begins or continues a sequence types
// nothing; the key that completes one types the composed text; a key that
// breaks one types nothing and ends it. Without a table for the locale
// every key passes.
class KeyComposer {
public:
    enum class Result {
        Pass,      // not part of a sequence: the key types what it types
        Swallow,   // within a sequence, or one that was broken off
        Composed,  // the sequence is complete: its text replaces the key's
    };

    // The table of the locale LC_ALL, LC_CTYPE or LANG names (the first
    // set), or of "C".
    KeyComposer();
    // The table of the named locale.
    explicit KeyComposer(const char* locale);
    ~KeyComposer();
    KeyComposer(const KeyComposer&) = delete;
    KeyComposer& operator=(const KeyComposer&) = delete;

    bool hasTable() const { return state_ != nullptr; }
    // Feeds the keysym of a pressed key that is no modifier; for Composed,
    // text is the composed UTF-8 text.
    Result feed(uint32_t keysym, std::string& text);
    // Whether a sequence has begun and not ended.
    bool isComposing() const;
    void reset();

private:
    xkb_context* context_ = nullptr;
    xkb_compose_table* table_ = nullptr;
    xkb_compose_state* state_ = nullptr;
};

} // namespace live
