#pragma once
// KLHotkeyCenter: binds hot keys to their configured combinations and runs
// their actions. A hot key bound globally acts on its global combination
// whether the application is active or not (the key events of other
// applications included); one bound for the application acts on its
// combination only while the application receives the key. A key press
// that runs a hot key goes no further in the application.
//
// Both scopes start paused: the owner binds its hot keys, then resumes.
// Combinations are read at each key press, so a changed configuration acts
// at once; a hot key switched off for the application scope
// (KLHotkeyCombo::getHotkeyState) does not act there. The delegate may skip
// a press. The centre installs its event monitors in init and removes them
// in cleanUp (also on destruction).
// Main thread only.

#include "ns/Object.h"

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
};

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
    void unbindHotKey(const std::string& identifier);
    KLHotkey* hotkeyWithIdentifier(const std::string& identifier) const;
    bool isBoundGlobally(const std::string& identifier) const;

    // --- Pausing -------------------------------------------------------------
    void pause(bool global);
    void resume(bool global);
    void resumeAll();
    bool isPaused(bool global) const { return global ? globalPaused_ : applicationPaused_; }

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

    std::vector<Binding> bindings_;
    bool globalPaused_ = true;
    bool applicationPaused_ = true;
    KLHotkeyCenterDelegate* delegate_ = nullptr;
    ns::Ref<ns::EventMonitor> localMonitor_;
    ns::Ref<ns::EventMonitor> globalMonitor_;
};
