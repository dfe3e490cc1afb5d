/*
 * Compares key-down events with key equivalents and spells the equivalents out for menus. Both
 * functions treat an upper-case letter in the key as a request for Shift, so the text shown agrees
 * with what matches.
 */
#include "ns/KeyEquivalent.h"

#include "ns/Event.h"

namespace ns {

namespace {

constexpr uint64_t kKeyEquivalentModifiers =
    EventModifier::Shift | EventModifier::Control | EventModifier::Option | EventModifier::Command;

// Changes ASCII letters alone and leaves other bytes as they are, so multi-byte UTF-8 characters
// survive and no locale is involved.
std::string keyEquivalentLowercase(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return s;
}

bool keyEquivalentIsUpperLetter(const std::string& s)
{
    return s.size() == 1 && s[0] >= 'A' && s[0] <= 'Z';
}

} // namespace

bool keyEquivalentMatches(const std::string& key, uint64_t modifierMask, const Event& event)
{
    if (key.empty() || event.type() != EventType::KeyDown)
        return false;
    const std::string& typed = event.charactersIgnoringModifiers();
    if (typed.empty() || keyEquivalentLowercase(typed) != keyEquivalentLowercase(key))
        return false;
    uint64_t wanted = modifierMask & kKeyEquivalentModifiers;
    if (keyEquivalentIsUpperLetter(key))
        wanted |= EventModifier::Shift;
    // An upper-case letter means Shift was held, unless Caps Lock made it.
    uint64_t held = event.modifierFlags() & kKeyEquivalentModifiers;
    if (keyEquivalentIsUpperLetter(typed) && !(event.modifierFlags() & EventModifier::CapsLock))
        held |= EventModifier::Shift;
    // The sets must be equal, so an extra modifier also fails. Key "s" with Command matches a
    // typed "S" under Caps Lock, as Shift is not added; key "S" with Command then fails unless
    // Shift is really held.
    return wanted == held;
}

std::string keyEquivalentDisplayText(const std::string& key, uint64_t modifierMask)
{
    if (key.empty())
        return {};
    uint64_t mask = modifierMask;
    // "S" with Command gives "Shift+Cmd+S", while "s" with Command gives "Cmd+S", since the letter
    // is shown in upper case either way.
    if (keyEquivalentIsUpperLetter(key))
        mask |= EventModifier::Shift;
    std::string text;
    if (mask & EventModifier::Control)
        text += "Ctrl+";
    if (mask & EventModifier::Option)
        text += "Opt+";
    if (mask & EventModifier::Shift)
        text += "Shift+";
    if (mask & EventModifier::Command)
        text += "Cmd+";
    if (key == "\r")
        return text + "Return";
    if (key == "\x1b")
        return text + "Esc";
    std::string upper = key;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text + upper;
}

} // namespace ns
