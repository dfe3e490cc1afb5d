#pragma once
// KLShortcuts: the meeting's keyboard shortcuts, created by the registry
// with the other feature managers (init right after make) and its own
// hot-key centre's delegate. At meeting ready it binds every meeting
// shortcut to its command, each in its scope (system-wide, the
// application's, or both) with the guard that command needs, and keeps the
// system-wide scope paused unless the user switched on system-wide meeting
// shortcuts. Push-to-talk is refined here: it starts once per press, stops
// on release, and is ignored while the user types, without audio, while
// unmuted and in the waiting room. Esc brings back the hidden share
// controls, and the interpreter's key switches language, only while those
// are shown. cleanUp ends every binding. Main thread only.

#include "KCommonUI/KLHotkeyCenter.h"

#include <string>
#include <vector>

class KLShortcuts : public KLHotkeyCenter, public KLHotkeyCenterDelegate {
public:
    // The setting that lets meeting shortcuts act in other applications.
    static constexpr const char* kGlobalShortcutsSettingKey = "KeloAccessibilityGlobalShortcuts";
    // Push-to-talk begins after the key is held this long.
    static constexpr double kPushToTalkLongPressDelay = 0.25;

    // --- Lifecycle ----------------------------------------------------------------------
    // The centre's init, then this object becomes its delegate.
    void init();
    // Pauses or resumes the global scope by the setting, binds the table's
    // shortcuts and resumes the centre.
    virtual void onConfReady();
    void cleanUp() override;
    // The system-wide scope acts only while the setting is on and the
    // meeting is ready; the setting changed in the main-window module.
    virtual void resetShortcutRegistration();
    // Binds the shortcut table, in its order.
    void registerHotkey();

    // --- Keys that come and go ------------------------------------------------------------
    // Esc shows the hidden floating share controls; registered while they
    // are hidden. It acts only on the application's own keys: a plain key
    // is never taken from other applications.
    virtual void registerEscHKForFitWindows();
    virtual void unregisterEscHKForFitWindows();
    bool isEscHKForFitWindowsRegistered() const;
    // The interpreter's switch to the next language, while the switcher shows.
    void registerHKForInterpreterSwitchLanguage();
    void unregisterHKForInterpreterSwitchLanguage();

    // --- What the user can see -------------------------------------------------------------
    // "⌃⌥⇧⌘K" texts of the keys the meeting takes from every application
    // now, in binding order.
    std::vector<std::string> globalShortcutSymbols() const;

    // --- The centre's delegate -----------------------------------------------------------
    bool hotkeyCenterShouldSkipHotkey(KLHotkeyCenter& center, KLHotkey& hotkey, const ns::Event& event,
                                      bool suggest) override;
    bool hotkeyCenterLongPressFail(KLHotkeyCenter& center, KLHotkey* hotkey, const ns::Event& upEvent) override;
    void hotkeyCenterHotkeyWillUpdate(KLHotkeyCenter& center, KLHotkey& hotkey) override;
};
