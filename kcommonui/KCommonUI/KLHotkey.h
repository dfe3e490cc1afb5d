#pragma once
// KLHotkey: one shortcut as a hot-key centre binds it: the identifier whose
// configured combination triggers it, an optional object for its owner, and
// the actions run when its combination is pressed and released.

#include "ns/Object.h"
#include "ns/Value.h"

#include <functional>
#include <string>

namespace ns {
class Event;
}

class KLHotkey : public ns::Object {
public:
    // The hot key and the key event (null when run without one).
    using Action = std::function<void(KLHotkey& hotkey, const ns::Event* event)>;

    static ns::Ref<KLHotkey> hotkeyWithIdentifier(std::string identifier, ns::Value object = {});
    KLHotkey(std::string identifier, ns::Value object);

    const std::string& identifier() const { return identifier_; }
    const ns::Value& object() const { return object_; }

    const Action& keyDownAction() const { return keyDown_; }
    void setKeyDownAction(Action action) { keyDown_ = std::move(action); }
    const Action& keyUpAction() const { return keyUp_; }
    void setKeyUpAction(Action action) { keyUp_ = std::move(action); }

private:
    std::string identifier_;
    ns::Value object_;
    Action keyDown_;
    Action keyUp_;
};
