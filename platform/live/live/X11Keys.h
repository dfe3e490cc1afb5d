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
