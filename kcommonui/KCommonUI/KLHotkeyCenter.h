#pragma once
// KLHotkeyCenter: binds hot keys to their configured combinations and runs
// their actions. A hot key bound globally acts on its global combination
// whether the application is active or not (the key events of other
// applications included); one bound for the application acts on its
// combination only while the application receives the key. A key press
// that runs a hot key goes no further in the application.
//
// Nothing acts until the owner has bound its hot keys and calls resumeAll.
// Each scope can also be paused and resumed by itself; resumeAll does not
// lift such a pause, so an owner may pause a scope before it starts.
// Each identifier has at most one binding per scope. Combinations are read
// at each key press, so a changed configuration acts at once (the delegate
// hears of the change first); a hot key switched off for the application
// scope (KLHotkeyCombo::getHotkeyState) does not act there. A key without
// modifiers is never taken from other applications: a global binding of
// one acts only on the application's own keys. The delegate may skip a
// press. A hot key with a long-press delay runs its key-down action once
// the key has been held that long; released earlier, the delegate decides
// whether the press counts as a short one (key-down then key-up action).
// The centre installs its event monitors in init and removes them in
// cleanUp (also on destruction). Main thread only.

#include "ns/Object.h"

#include "KCommonUI/KLHotkeyCombo.h"

#include <optional>
#include <string>
#include <vector>

class KLHotkey;
class KLHotkeyCenter;
namespace ns {
class Event;
class EventMonitor;
} // namespace ns

class KLHotkeyCenterDelegate {
public:
    virtual ~KLHotkeyCenterDelegate() = default;
    // Whether to leave a press alone; `suggest` is the centre's own answer.
    virtual bool hotkeyCenterShouldSkipHotkey(KLHotkeyCenter&, KLHotkey&, const ns::Event&, bool suggest)
    {
        return suggest;
    }
    // The key went up before the hot key's long-press delay (hotkey null
    // when unknown): whether the press still acts as a short press.
    virtual bool hotkeyCenterLongPressFail(KLHotkeyCenter&, KLHotkey*, const ns::Event& /*upEvent*/)
    {
        return false;
    }
    // A bound hot key's combination or scope is about to change.
    virtual void hotkeyCenterHotkeyWillUpdate(KLHotkeyCenter&, KLHotkey&) {}
};

namespace kl_app {
// The user is typing: the key window's first responder is editable text.
bool inTyping();
} // namespace kl_app

class KLHotkeyCenter : public ns::Object {
public:
    KLHotkeyCenter();
    ~KLHotkeyCenter() override;

    // Installs the key monitors.
    void init();
    // Unbinds everything and removes the monitors.
    virtual void cleanUp();

    // --- Bindings ------------------------------------------------------------
    // Binds (or rebinds) the hot key's identifier in one scope.
    void bindHotKey(const ns::Ref<KLHotkey>& hotkey, bool global);
    // Unbinds the identifier in both scopes, or in one.
    void unbindHotKey(const std::string& identifier);
    void unbindHotkeyByIdentifier(const std::string& identifier, bool global);
    // A hot key with a combination of its own (KLHotkey::keyCombo), bound
    // in one scope, and taken away again.
    void registerHotKey(const ns::Ref<KLHotkey>& hotkey, bool global) { bindHotKey(hotkey, global); }
    void unregisterHotKeyByIdentifier(const std::string& identifier, bool global)
    {
        unbindHotkeyByIdentifier(identifier, global);
    }
    // The hot key bound under the identifier (either scope, or one).
    KLHotkey* hotkeyWithIdentifier(const std::string& identifier) const;
    KLHotkey* hotkeyWithIdentifier(const std::string& identifier, bool global) const;
    bool isBoundGlobally(const std::string& identifier) const;

    // The keys this centre takes from every application at this moment, in
    // binding order: what a settings page shows the user.
    struct ClaimedKey {
        std::string identifier;
        KLHotkeyCombo combo;
    };
    std::vector<ClaimedKey> globallyClaimedKeys() const;

    // --- Pausing -------------------------------------------------------------
    // One scope stops acting, or acts again once the centre has started.
    void pause(bool global);
    void resume(bool global);
    // Starts the centre: every scope that is not paused acts.
    void resumeAll();
    // The scope does not act now (not started yet, or paused).
    bool isPaused(bool global) const { return !started_ || (global ? globalPaused_ : applicationPaused_); }

    // Handles a key event: runs the matching hot key's action and answers
    // whether one ran. `local` says whether the event is the application's.
    bool handleKeyEvent(const ns::Event& event, bool local);

    KLHotkeyCenterDelegate* delegate() const { return delegate_; }
    void setDelegate(KLHotkeyCenterDelegate* delegate) { delegate_ = delegate; }

private:
    struct Binding {
        ns::Ref<KLHotkey> hotkey;
        bool global;
    };
    // A long press under way: the key-down event that began it and whether
    // the key-down action ran.
    struct LongPress {
        ns::Ref<KLHotkey> hotkey;
        ns::Ref<ns::Event> down;
        bool fired = false;
    };

    // Whether the binding acts on the event in its scope now.
    bool bindingActsOn(const Binding& binding, const ns::Event& event, bool local) const;
    void runHotkey(KLHotkey& hotkey, const ns::Event& event);
    void runLongPressHotkey(KLHotkey& hotkey, const ns::Event& event);
    void longPressReached();
    void cancelLongPress();
    void hotkeyValueWillChange(const std::string& identifier);

    std::vector<Binding> bindings_;
    std::optional<LongPress> longPress_;
    bool started_ = false;
    bool globalPaused_ = false;
    bool applicationPaused_ = false;
    KLHotkeyCenterDelegate* delegate_ = nullptr;
    ns::Ref<ns::EventMonitor> localMonitor_;
    ns::Ref<ns::EventMonitor> globalMonitor_;
};
