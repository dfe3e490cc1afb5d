#pragma once
// KLHotkey: one shortcut as a hot-key centre binds it: the identifier whose
// configured combination triggers it (or a combination of its own, for a
// key its owner fixes), an optional object for its owner, and the actions
// run when its combination is pressed and released. A key-down long-press
// delay makes the centre wait that long with the key held before the
// key-down action runs.

#include "KCommonUI/KLHotkeyCombo.h"

#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>
#include <optional>
#include <string>

namespace ns {
class Event;
}

class KLHotkey : public ns::Object {
public:
    // The hot key and the key event (null when run without one).
    using Action = std::function<void(KLHotkey& hotkey, const ns::Event* event)>;

    static ns::Ref<KLHotkey> hotkeyWithIdentifier(std::string identifier, ns::Value object = {});
    // A hot key acting on this combination whatever the configuration says.
    static ns::Ref<KLHotkey> hotkeyWithIdentifier(std::string identifier, const KLHotkeyCombo& keyCombo,
                                                  ns::Value object = {});
    KLHotkey(std::string identifier, ns::Value object);

    const std::string& identifier() const { return identifier_; }
    const ns::Value& object() const { return object_; }
    // The combination of its own; none when the configuration decides.
    const std::optional<KLHotkeyCombo>& keyCombo() const { return keyCombo_; }
    // The combination that triggers it in that scope now.
    KLHotkeyCombo currentCombo(bool global) const;

    const Action& keyDownAction() const { return keyDown_; }
    void setKeyDownAction(Action action) { keyDown_ = std::move(action); }
    const Action& keyUpAction() const { return keyUp_; }
    void setKeyUpAction(Action action) { keyUp_ = std::move(action); }

    // Seconds the key is held before the key-down action runs; 0 at once.
    double keyDownLongPressDelay() const { return longPressDelay_; }
    void setKeyDownLongPressDelay(double seconds) { longPressDelay_ = seconds > 0 ? seconds : 0; }

private:
    std::string identifier_;
    ns::Value object_;
    std::optional<KLHotkeyCombo> keyCombo_;
    Action keyDown_;
    Action keyUp_;
    double longPressDelay_ = 0;
};
