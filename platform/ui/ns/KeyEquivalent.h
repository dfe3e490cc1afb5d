#pragma once
// Key equivalents of menu items and buttons: a character ("q", "\r" for
// Return, "\x1b" for Escape) and a mask of EventModifier bits. An
// upper-case letter implies Shift. Only Shift, Control, Option and Command
// take part in the match; the letter's case does not, except that an
// upper-case letter typed counts as typed with Shift.

#include <cstdint>
#include <string>

namespace ns {

class Event;

// Whether the key-down event types this key equivalent.
bool keyEquivalentMatches(const std::string& key, uint64_t modifierMask, const Event& event);
// How menus show it: "Shift+Cmd+S", "Return", "Esc"; empty when there is none.
std::string keyEquivalentDisplayText(const std::string& key, uint64_t modifierMask);

} // namespace ns
