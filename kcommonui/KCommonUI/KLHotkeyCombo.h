#pragma once
// KLHotkeyCombo: a key combination (a key and modifier keys) and the
// framework's hot-key configuration: each hot-key identifier has the
// user's combination (else its default) and whether it acts system-wide
// ("global") or only while the application is active. The configuration
// lives in the standard user defaults; changing it posts
// kKLHotkeyValueDidChanged with the identifier under kKLHotkeyName and
// updates the menu items that show the identifier (setHkIdentifier). Each
// identifier is also switched on or off per scope (getHotkeyState): a
// switched-off shortcut does not act in that scope.
//
// Stored form of a combination: modifier names and the key joined by "+"
// ("cmd+shift+j"; modifiers "ctrl", "opt", "shift", "cmd"); the empty text
// is the null combination (no shortcut). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ns {
class Event;
}

// --- Identifiers ----------------------------------------------------------------
inline constexpr const char kKLHotkeyJumpToChat[] = "kKLHotkeyJumpToChat";
inline constexpr const char kKLHotkeyScreenShot[] = "kKLHotkeyScreenShot";
inline constexpr const char kKLHotkeyJoinMeeting[] = "kKLHotkeyJoinMeeting";
inline constexpr const char kKLHotkeyStartMeeting[] = "kKLHotkeyStartMeeting";
inline constexpr const char kKLHotkeyScheduleMeeting[] = "kKLHotkeyScheduleMeeting";
inline constexpr const char kKLHotkeyShareScreen[] = "kKLHotkeyShareScreen";
inline constexpr const char kKLHotkeyOnOffAudio[] = "kKLHotkeyOnOffAudio";
inline constexpr const char kKLHotkeyOffAllAudio[] = "kKLHotkeyOffAllAudio";
inline constexpr const char kKLHotkeyOnAllAudio[] = "kKLHotkeyOnAllAudio";
inline constexpr const char kKLHotkeyPushToTalk[] = "kKLHotkeyPushToTalk";
inline constexpr const char kKLHotkeyOnOffVideo[] = "kKLHotkeyOnOffVideo";
inline constexpr const char kKLHotkeySwitchCamera[] = "kKLHotkeySwitchCamera";
inline constexpr const char kKLHotkeyOnOffShare[] = "kKLHotkeyOnOffShare";
inline constexpr const char kKLHotkeyPauseResumeShare[] = "kKLHotkeyPauseResumeShare";
inline constexpr const char kKLHotkeyLocalRecord[] = "kKLHotkeyLocalRecord";
inline constexpr const char kKLHotkeyCloudRecord[] = "kKLHotkeyCloudRecord";
inline constexpr const char kKLHotkeyPauseResumeRecord[] = "kKLHotkeyPauseResumeRecord";
inline constexpr const char kKLHotkeySwitchGallery[] = "kKLHotkeySwitchGallery";
inline constexpr const char kKLHotkeyPreGallery[] = "kKLHotkeyPreGallery";
inline constexpr const char kKLHotkeyNextGallery[] = "kKLHotkeyNextGallery";
inline constexpr const char kKLHotkeyParticipants[] = "kKLHotkeyParticipants";
inline constexpr const char kKLHotkeyOnOffChat[] = "kKLHotkeyOnOffChat";
inline constexpr const char kKLHotkeyOnInvite[] = "kKLHotkeyOnInvite";
inline constexpr const char kKLHotkeyToggleHand[] = "kKLHotkeyToggleHand";
inline constexpr const char kKLHotkeyGainRemoteControl[] = "kKLHotkeyGainRemoteControl";
inline constexpr const char kKLHotkeyStopRemoteControl[] = "kKLHotkeyStopRemoteControl";
inline constexpr const char kKLHotkeyFullScreen[] = "kKLHotkeyFullScreen";
inline constexpr const char kKLHotkeySwitchMinimal[] = "kKLHotkeySwitchMinimal";
inline constexpr const char kKLHotkeyShowHideFitbar[] = "kKLHotkeyShowHideFitbar";
inline constexpr const char kKLHotkeyMeetingControl[] = "kKLHotkeyMeetingControl";
inline constexpr const char kKLHotkeySwitchPortraitView[] = "kKLHotkeySwitchPortraitView";
inline constexpr const char kKLHotkeyCloseWindow[] = "kKLHotkeyCloseWindow";
inline constexpr const char kKLHotkeyShowHideFitbarEscGlobal[] = "kKLHotkeyShowHideFitbarEscGlobal";
inline constexpr const char kKLHotkeyInterpreterSwitchLanguage[] = "kKLHotkeyInterpreterSwitchLanguage";

// Posted when an identifier's combination or scope changed; the user info
// holds the identifier under kKLHotkeyName.
inline constexpr const char kKLHotkeyValueDidChanged[] = "kKLHotkeyValueDidChanged";
inline constexpr const char kKLHotkeyName[] = "kKLHotkeyName";

struct KLHotkeyCombo {
    // The key as typed without modifiers, lower-case ("j", "\\", "f1");
    // empty for the null combination.
    std::string key;
    // ns::EventModifier bits among Control, Option, Shift and Command.
    uint64_t modifierFlags = 0;

    bool operator==(const KLHotkeyCombo&) const = default;

    // No shortcut.
    bool isNullCombo() const { return key.empty() && modifierFlags == 0; }
    // Modifiers without a key, or modifier bits other than the four.
    bool isInvalid() const;
    // A key without modifiers.
    bool isSingleKeyCombo() const { return !key.empty() && modifierFlags == 0; }
    // The symbols a menu shows: "⌃⌥⇧⌘" in that order, then the key in
    // capitals ("⌃⌘J"); empty for the null combination.
    std::string characterSymbol() const;
    // Whether a key event is this combination (other modifier bits, caps
    // lock or the numeric pad, are ignored).
    bool matchesEvent(const ns::Event& event) const;

    // The stored form, and reading it back (nullopt for text that is not a
    // combination).
    std::string toString() const;
    static std::optional<KLHotkeyCombo> fromString(std::string_view text);
    // The combination of a key by its virtual key code (the keys a program
    // fixes: Esc, Return, Tab, Space); the null combination for other codes.
    static KLHotkeyCombo keyComboWithKeyCode(uint16_t keyCode, uint64_t modifiers);

    // --- Configuration ---------------------------------------------------------
    // The identifier's combination in that scope: the user's, else the
    // default; for the global scope the null combination unless the
    // identifier acts globally.
    static KLHotkeyCombo hotkeyCombo(const std::string& identifier, bool global);
    // The default combination of an identifier (null when it has none).
    static KLHotkeyCombo defaultCombo(const std::string& identifier);
    static bool isGlobal(const std::string& identifier);
    // Store the user's choice and announce it.
    static void setHotkeyCombo(const std::string& identifier, const KLHotkeyCombo& combo);
    static void setGlobal(const std::string& identifier, bool global);
    // Whether the identifier is switched on in that scope. The global
    // scope's state is whether it acts system-wide (isGlobal); the
    // application scope's is the user's switch, on by default except for
    // push-to-talk, which the user turns on in the audio settings.
    static bool getHotkeyState(const std::string& identifier, bool global);
    // Stores the state; announces it only when it changed.
    static void setHotkeyState(const std::string& identifier, bool global, bool state);
    // Back to the defaults for every identifier.
    static void restoreDefaults();
};
