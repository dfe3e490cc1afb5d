/*
 * Parses, prints and matches key combinations, and keeps the user's choices in the user defaults
 * over a table of built-in ones. Reads look for a stored field first and fall back to the table
 * when it is absent. Setters go through hotkeyStoreEntry and then hotkeyAnnounceChange, in that
 * order, so whoever reacts to the change reads the new value. toString and fromString define the
 * stored text, so a change to one needs the same change in the other.
 */
#include "KCommonUI/KLHotkeyCombo.h"

#include "KCommonUI/KLMenuItemHotkey.h"

#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/UserDefaults.h"

#include <array>
#include <utility>

namespace {

// The stored value is a dictionary from identifier to an entry with up to three fields: the
// combination as text, the global flag and the enabled flag. Each field may be absent, which means
// the default for that field.
constexpr const char* kHotkeyConfigurationKey = "KLHotkeyConfiguration";
constexpr const char* kHotkeyComboKey = "combo";
constexpr const char* kHotkeyGlobalKey = "global";
constexpr const char* kHotkeyEnabledKey = "enabled";

using namespace ns::EventModifier;
// The modifiers a combination may contain. Other flags on an event are masked off before
// comparing, but in a combination they make it invalid.
constexpr uint64_t kHotkeyComboModifiers = Control | Option | Shift | Command;

// One modifier in its two spellings: name is what toString writes and fromString accepts, so
// renaming one makes stored text unreadable; symbol is for display.
struct HotkeyModifierName {
    uint64_t flag;
    const char* name;
    const char* symbol;
};
// In the order menus show them.
constexpr std::array<HotkeyModifierName, 4> kHotkeyModifierNames = {{
    {Control, "ctrl", "\u2303"},
    {Option, "opt", "\u2325"},
    {Shift, "shift", "\u21E7"},
    {Command, "cmd", "\u2318"},
}};

struct HotkeyDefaultCombo {
    const char* identifier;
    const char* combo;
    bool global;
};
// Identifiers not listed have no default combination.
constexpr HotkeyDefaultCombo kHotkeyDefaultCombos[] = {
    {kKLHotkeyJumpToChat, "cmd+k", false},
    {kKLHotkeyScreenShot, "cmd+shift+t", true},
    {kKLHotkeyJoinMeeting, "cmd+j", false},
    {kKLHotkeyStartMeeting, "cmd+ctrl+v", false},
    {kKLHotkeyScheduleMeeting, "cmd+shift+s", false},
    {kKLHotkeyShareScreen, "cmd+ctrl+s", false},
    {kKLHotkeyOnOffAudio, "cmd+shift+a", false},
    {kKLHotkeyOnOffVideo, "cmd+shift+v", false},
    {kKLHotkeyOnOffShare, "cmd+shift+s", false},
    {kKLHotkeyToggleHand, "opt+y", false},
    {kKLHotkeyFullScreen, "cmd+shift+f", false},
    {kKLHotkeyShowHideFitbar, "ctrl+\\", false},
    {kKLHotkeyMeetingControl, "ctrl+opt+cmd+h", true},
    {kKLHotkeySwitchPortraitView, "cmd+l", false},
    {kKLHotkeyCloseWindow, "cmd+w", false},
};

const HotkeyDefaultCombo* hotkeyDefaultEntry(const std::string& identifier)
{
    for (const HotkeyDefaultCombo& entry : kHotkeyDefaultCombos) {
        if (identifier == entry.identifier)
            return &entry;
    }
    return nullptr;
}

ns::Dict hotkeyStoredConfiguration()
{
    return ns::UserDefaults::standardUserDefaults()->dictionaryForKey(kHotkeyConfigurationKey).value_or(ns::Dict{});
}

std::optional<ns::Dict> hotkeyStoredEntry(const std::string& identifier)
{
    const ns::Dict all = hotkeyStoredConfiguration();
    auto found = all.find(identifier);
    // An entry that is not a dictionary counts as absent, and the next store for that identifier
    // replaces it.
    if (found == all.end() || !found->second.isDict())
        return std::nullopt;
    return found->second.dictValue();
}

void hotkeyStoreEntry(const std::string& identifier, const char* field, ns::Value value)
{
    // Reads everything, changes one field and writes everything back, so other identifiers and the
    // other fields survive: setting the global flag keeps a stored combination.
    ns::Dict all = hotkeyStoredConfiguration();
    ns::Dict entry = hotkeyStoredEntry(identifier).value_or(ns::Dict{});
    entry[field] = std::move(value);
    all[identifier] = ns::Value(std::move(entry));
    ns::UserDefaults::standardUserDefaults()->setObject(ns::Value(std::move(all)), kHotkeyConfigurationKey);
}

void hotkeyAnnounceChange(const std::string& identifier)
{
    // Menus are updated first, so they already show the new combination when observers of the
    // notification run.
    kl_menu::hotkeyComboDidChange(identifier);
    ns::NotificationCenter::defaultCenter().postNotificationName(kKLHotkeyValueDidChanged, nullptr,
                                                                 ns::Dict{{kKLHotkeyName, ns::Value(identifier)}});
}

} // namespace

// Covers the four keys in the table; another code gives an empty combination. Modifiers outside
// the supported four are dropped, so the result is not invalid.
KLHotkeyCombo KLHotkeyCombo::keyComboWithKeyCode(uint16_t keyCode, uint64_t modifiers)
{
    // The characters the platform sends for each key.
    struct CodedKey {
        uint16_t code;
        const char* characters;
    };
    static constexpr CodedKey kCodedKeys[] = {
        {ns::KeyCode::Escape, "\x1b"},
        {ns::KeyCode::Return, "\r"},
        {ns::KeyCode::Tab, "\t"},
        {ns::KeyCode::Space, " "},
    };
    for (const CodedKey& key : kCodedKeys) {
        if (key.code == keyCode)
            return KLHotkeyCombo{key.characters, modifiers & kHotkeyComboModifiers};
    }
    return {};
}

bool KLHotkeyCombo::isInvalid() const
{
    if ((modifierFlags & ~kHotkeyComboModifiers) != 0)
        return true;
    // Modifiers without a key are invalid, whereas no key and no modifiers is the valid way to say
    // there is no shortcut.
    return key.empty() && modifierFlags != 0;
}

std::string KLHotkeyCombo::characterSymbol() const
{
    if (isNullCombo())
        return {};
    std::string symbol;
    for (const HotkeyModifierName& modifier : kHotkeyModifierNames) {
        if (modifierFlags & modifier.flag)
            symbol += modifier.symbol;
    }
    return symbol + ns::str::uppercase(key);
}

bool KLHotkeyCombo::matchesEvent(const ns::Event& event) const
{
    if (isNullCombo() || isInvalid())
        return false;
    if (event.type() != ns::EventType::KeyDown && event.type() != ns::EventType::KeyUp)
        return false;
    // The modifiers must be equal, not merely included: cmd+k does not act on cmd+shift+k. The
    // event's characters are lower-cased, so "T" matches a stored "t", and key itself must
    // therefore be lower case, as fromString makes it.
    return (event.modifierFlags() & kHotkeyComboModifiers) == modifierFlags &&
           ns::str::lowercase(event.charactersIgnoringModifiers()) == key;
}

std::string KLHotkeyCombo::toString() const
{
    std::string text;
    for (const HotkeyModifierName& modifier : kHotkeyModifierNames) {
        if (modifierFlags & modifier.flag)
            text += std::string(modifier.name) + "+";
    }
    return text + key;
}

std::optional<KLHotkeyCombo> KLHotkeyCombo::fromString(std::string_view text)
{
    KLHotkeyCombo combo;
    // Empty text is a successful result, the empty combination, and not a parse error. That lets a
    // cleared shortcut survive storing and reading.
    if (text.empty())
        return combo;
    // The key follows the last "+"; "ctrl++" is Control and "+", and "+"
    // alone is the "+" key, as toString writes it.
    std::string_view modifiers;
    std::string_view key = text;
    if (text == "+") {
        key = text;
    } else if (text.size() >= 2 && text.substr(text.size() - 2) == "++") {
        key = text.substr(text.size() - 1);
        modifiers = text.substr(0, text.size() - 2);
    } else if (const size_t plus = text.rfind('+'); plus != std::string_view::npos) {
        // "cmd+shift+t" splits into the key "t" and the modifiers "cmd+shift"; the loop below then
        // takes "cmd" and, on its second round, "shift". Text such as "+k", with nothing before
        // the plus, is refused.
        key = text.substr(plus + 1);
        modifiers = text.substr(0, plus);
        if (modifiers.empty())
            return std::nullopt;
    }
    // Reached by text such as "cmd+", which names a modifier but no key.
    if (key.empty())
        return std::nullopt;
    while (!modifiers.empty()) {
        const size_t plus = modifiers.find('+');
        const std::string_view name = modifiers.substr(0, plus);
        bool known = false;
        for (const HotkeyModifierName& modifier : kHotkeyModifierNames) {
            if (name == modifier.name) {
                // Order and repetition do not matter, since flags are merged: "shift+cmd+k" equals
                // "cmd+shift+k", and toString writes both in table order.
                combo.modifierFlags |= modifier.flag;
                known = true;
            }
        }
        if (!known)
            return std::nullopt;
        // Without another plus this was the last name, and the empty view ends the loop.
        modifiers = plus == std::string_view::npos ? std::string_view() : modifiers.substr(plus + 1);
    }
    combo.key = ns::str::lowercase(key);
    return combo;
}

KLHotkeyCombo KLHotkeyCombo::defaultCombo(const std::string& identifier)
{
    const HotkeyDefaultCombo* entry = hotkeyDefaultEntry(identifier);
    return entry ? fromString(entry->combo).value_or(KLHotkeyCombo{}) : KLHotkeyCombo{};
}

bool KLHotkeyCombo::isGlobal(const std::string& identifier)
{
    if (auto entry = hotkeyStoredEntry(identifier)) {
        // A stored false also wins over a default of true, which is how a shortcut that is global
        // by default gets limited to the application.
        if (auto found = entry->find(kHotkeyGlobalKey); found != entry->end())
            return found->second.toBool();
    }
    const HotkeyDefaultCombo* entry = hotkeyDefaultEntry(identifier);
    return entry && entry->global;
}

KLHotkeyCombo KLHotkeyCombo::hotkeyCombo(const std::string& identifier, bool global)
{
    // An identifier that is not global has no global combination. The application scope is
    // answered whatever the flag says: by default the screenshot shortcut gives cmd+shift+t in
    // both scopes, the jump-to-chat one gives cmd+k for the application alone.
    if (global && !isGlobal(identifier))
        return {};
    if (auto entry = hotkeyStoredEntry(identifier)) {
        if (auto found = entry->find(kHotkeyComboKey); found != entry->end()) {
            // A damaged stored value counts as no shortcut, not as the default.
            return fromString(found->second.toString()).value_or(KLHotkeyCombo{});
        }
    }
    return defaultCombo(identifier);
}

void KLHotkeyCombo::setHotkeyCombo(const std::string& identifier, const KLHotkeyCombo& combo)
{
    // An empty combination is stored as empty text, which hides the default; removing the field
    // would bring the default back.
    hotkeyStoreEntry(identifier, kHotkeyComboKey, ns::Value(combo.toString()));
    hotkeyAnnounceChange(identifier);
}

void KLHotkeyCombo::setGlobal(const std::string& identifier, bool global)
{
    hotkeyStoreEntry(identifier, kHotkeyGlobalKey, ns::Value(global));
    hotkeyAnnounceChange(identifier);
}

bool KLHotkeyCombo::getHotkeyState(const std::string& identifier, bool global)
{
    // The global scope has no switch of its own: being global and being on there are the same
    // flag.
    if (global)
        return isGlobal(identifier);
    if (auto entry = hotkeyStoredEntry(identifier)) {
        if (auto found = entry->find(kHotkeyEnabledKey); found != entry->end())
            return found->second.toBool();
    }
    // Without a stored switch a hot key is on for the application, except push-to-talk, which has
    // to be turned on.
    return identifier != kKLHotkeyPushToTalk;
}

void KLHotkeyCombo::setHotkeyState(const std::string& identifier, bool global, bool state)
{
    // An unchanged state causes no write and no notification. Otherwise the global branch returns
    // after setGlobal, which stores and announces by itself.
    if (getHotkeyState(identifier, global) == state)
        return;
    if (global) {
        setGlobal(identifier, state);
        return;
    }
    hotkeyStoreEntry(identifier, kHotkeyEnabledKey, ns::Value(state));
    hotkeyAnnounceChange(identifier);
}

void KLHotkeyCombo::restoreDefaults()
{
    // The copy is taken before removal because it names the identifiers to announce. Removal comes
    // before the announcements so that listeners already read the defaults; identifiers with
    // nothing stored are not announced.
    const ns::Dict all = hotkeyStoredConfiguration();
    ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kHotkeyConfigurationKey);
    for (const auto& [identifier, entry] : all)
        hotkeyAnnounceChange(identifier);
}
