/*
 * Turns key events into hot-key actions. init installs one monitor for the application's own keys
 * and one for those of other applications, and both feed handleKeyEvent. That walks the bindings
 * in binding order and stops at the first one that bindingActsOn accepts and the delegate does not
 * skip. A hot key without a delay runs there and then; one with a delay goes through the single
 * pending press in longPress_, which a timer, the key-up, an unbinding or a configuration change
 * moves on or ends.
 */
#include "KCommonUI/KLHotkeyCenter.h"

#include "KCommonUI/KLHotkey.h"
#include "KCommonUI/KLHotkeyCombo.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr const char* kHotkeyCenterLongPress = "hotkeyCenterLongPress";

} // namespace

bool kl_app::inTyping()
{
    // Asks for an existing application so that a mere query does not create one; without an
    // application or a key window the answer is false.
    ns::Application* app = ns::Application::sharedIfExists();
    ns::Window* key = app ? app->keyWindow() : nullptr;
    auto* text = key ? dynamic_cast<ns::TextView*>(key->firstResponder()) : nullptr;
    return text && text->isEditable();
}

KLHotkeyCenter::KLHotkeyCenter() = default;

KLHotkeyCenter::~KLHotkeyCenter()
{
    KLHotkeyCenter::cleanUp();
}

void KLHotkeyCenter::init()
{
    // A second init would double the monitors and the observer. cleanUp resets this pointer, so
    // init can be called again after it.
    if (localMonitor_)
        return;
    ns::Application* app = &ns::Application::shared();
    const uint64_t keys = ns::EventMask::KeyDown | ns::EventMask::KeyUp;
    auto weakThis = ns::weakRef(this);
    localMonitor_ = app->addLocalMonitorForEvents(keys, [weakThis](ns::Ref<ns::Event> event) -> ns::Ref<ns::Event> {
        auto self = weakThis.lock();
        if (self && event && self->handleKeyEvent(*event, true))
            return nullptr;
        return event;
    });
    globalMonitor_ = app->addGlobalMonitorForEvents(keys, [weakThis](const ns::Event& event) {
        if (auto self = weakThis.lock())
            self->handleKeyEvent(event, false);
    });
    // The observer holds a plain this, unlike the weak references in the monitors, so cleanUp must
    // remove it before the object goes; the destructor sees to that.
    ns::NotificationCenter::defaultCenter().addObserver(this, kKLHotkeyValueDidChanged, nullptr,
                                                        [this](const ns::Notification& n) {
                                                            auto found = n.userInfo().find(kKLHotkeyName);
                                                            if (found != n.userInfo().end())
                                                                hotkeyValueWillChange(found->second.toString());
                                                        });
}

void KLHotkeyCenter::cleanUp()
{
    bindings_.clear();
    cancelLongPress();
    ns::NotificationCenter::defaultCenter().removeObserver(this, kKLHotkeyValueDidChanged);
    // The application may already be gone at this point; the references are dropped either way.
    // The started and paused flags are left as they are.
    ns::Application* app = ns::Application::sharedIfExists();
    for (ns::Ref<ns::EventMonitor>* monitor : {&localMonitor_, &globalMonitor_}) {
        if (*monitor && app)
            app->removeMonitor(monitor->get());
        monitor->reset();
    }
}

void KLHotkeyCenter::bindHotKey(const ns::Ref<KLHotkey>& hotkey, bool global)
{
    if (!hotkey)
        return;
    // Keeps one binding per identifier and scope. The new binding goes to the end, so after
    // rebinding it yields to earlier bindings that match the same key.
    unbindHotkeyByIdentifier(hotkey->identifier(), global);
    bindings_.push_back({hotkey, global});
}

void KLHotkeyCenter::unbindHotKey(const std::string& identifier)
{
    unbindHotkeyByIdentifier(identifier, true);
    unbindHotkeyByIdentifier(identifier, false);
}

void KLHotkeyCenter::unbindHotkeyByIdentifier(const std::string& identifier, bool global)
{
    std::erase_if(bindings_, [&](const Binding& binding) {
        return binding.global == global && binding.hotkey->identifier() == identifier;
    });
    // The identifier may still be bound in the other scope, and then a press under way carries on.
    if (longPress_ && longPress_->hotkey->identifier() == identifier && !hotkeyWithIdentifier(identifier))
        cancelLongPress();
}

KLHotkey* KLHotkeyCenter::hotkeyWithIdentifier(const std::string& identifier) const
{
    for (const Binding& binding : bindings_) {
        if (binding.hotkey->identifier() == identifier)
            return binding.hotkey.get();
    }
    return nullptr;
}

KLHotkey* KLHotkeyCenter::hotkeyWithIdentifier(const std::string& identifier, bool global) const
{
    for (const Binding& binding : bindings_) {
        if (binding.global == global && binding.hotkey->identifier() == identifier)
            return binding.hotkey.get();
    }
    return nullptr;
}

bool KLHotkeyCenter::isBoundGlobally(const std::string& identifier) const
{
    return hotkeyWithIdentifier(identifier, true) != nullptr;
}

std::vector<KLHotkeyCenter::ClaimedKey> KLHotkeyCenter::globallyClaimedKeys() const
{
    std::vector<ClaimedKey> keys;
    // Covers both a pause of the global scope and a centre not started yet, since neither takes
    // keys from other applications.
    if (isPaused(true))
        return keys;
    for (const Binding& binding : bindings_) {
        if (!binding.global)
            continue;
        const KLHotkeyCombo combo = binding.hotkey->currentCombo(true);
        // A key without modifiers acts only inside the application.
        if (combo.isNullCombo() || combo.isInvalid() || combo.isSingleKeyCombo())
            continue;
        keys.push_back({binding.hotkey->identifier(), combo});
    }
    return keys;
}

void KLHotkeyCenter::pause(bool global)
{
    (global ? globalPaused_ : applicationPaused_) = true;
}

void KLHotkeyCenter::resume(bool global)
{
    (global ? globalPaused_ : applicationPaused_) = false;
}

void KLHotkeyCenter::resumeAll()
{
    // Leaves both pause flags alone: a scope paused before this call stays paused until its own
    // resume.
    started_ = true;
}

bool KLHotkeyCenter::bindingActsOn(const Binding& binding, const ns::Event& event, bool local) const
{
    if (isPaused(binding.global) || (!binding.global && !local))
        return false;
    const std::string& identifier = binding.hotkey->identifier();
    // The enabled switch concerns configured hot keys in the application scope. A global binding
    // needs no check here, because currentCombo(true) gives an empty combination when the
    // identifier is not global, and that matches no event.
    if (!binding.global && !binding.hotkey->keyCombo() && !KLHotkeyCombo::getHotkeyState(identifier, false))
        return false;
    const KLHotkeyCombo combo = binding.hotkey->currentCombo(binding.global);
    // Another application's plain key is never ours to take.
    if (binding.global && !local && combo.isSingleKeyCombo())
        return false;
    return combo.matchesEvent(event);
}

bool KLHotkeyCenter::handleKeyEvent(const ns::Event& event, bool local)
{
    // An action or the delegate may release the last reference to the centre while this method is
    // still running.
    auto protect = ns::protect(this);
    // Bindings may change in an action: walk a copy.
    const std::vector<Binding> bindings = bindings_;
    for (const Binding& binding : bindings) {
        if (!bindingActsOn(binding, event, local))
            continue;
        // A skipped binding does not end the search; a later one with the same combination can
        // still take the event.
        if (delegate_ && delegate_->hotkeyCenterShouldSkipHotkey(*this, *binding.hotkey, event, false))
            continue;
        auto hotkey = binding.hotkey;
        if (hotkey->keyDownLongPressDelay() > 0)
            runLongPressHotkey(*hotkey, event);
        else
            runHotkey(*hotkey, event);
        // The event counts as handled even when the hot key has no action for its type, or when a
        // long press has merely begun, so the application does not see it.
        return true;
    }
    return false;
}

void KLHotkeyCenter::runHotkey(KLHotkey& hotkey, const ns::Event& event)
{
    const KLHotkey::Action& action =
        event.type() == ns::EventType::KeyDown ? hotkey.keyDownAction() : hotkey.keyUpAction();
    if (action)
        action(hotkey, &event);
}

void KLHotkeyCenter::runLongPressHotkey(KLHotkey& hotkey, const ns::Event& event)
{
    // With a delay of 0.5 seconds, a key released after 0.2 has its timer cancelled and the
    // delegate decides whether down and up run. Held for 0.8, the key-down action runs at 0.5 and
    // again on later repeats, and the release runs the key-up action.
    const bool same = longPress_ && longPress_->hotkey.get() == &hotkey;
    if (event.type() == ns::EventType::KeyDown) {
        if (event.isARepeat()) {
            // Held on: repeats count only once the press has begun.
            if (same && longPress_->fired)
                runHotkey(hotkey, event);
            return;
        }
        cancelLongPress();
        // The event belongs to the caller and the timer fires after this call returns, so the
        // press keeps a copy to hand to the key-down action later.
        longPress_ = LongPress{ns::protect(&hotkey), event.copyWithModifiers(event.modifierFlags()), false};
        ns::perform(this, kHotkeyCenterLongPress, hotkey.keyDownLongPressDelay(), [this] { longPressReached(); });
        return;
    }
    // No press of this hot key is pending, for example because it was cancelled meanwhile, so the
    // release is passed on as an ordinary key-up.
    if (!same) {
        runHotkey(hotkey, event);
        return;
    }
    // Copied first because cancelLongPress empties longPress_, while the event and the fired flag
    // are still needed below.
    const LongPress press = *longPress_;
    cancelLongPress();
    if (press.fired) {
        runHotkey(hotkey, event);
        return;
    }
    if (!delegate_ || !delegate_->hotkeyCenterLongPressFail(*this, &hotkey, event))
        return;
    runHotkey(hotkey, *press.down);
    runHotkey(hotkey, event);
}

void KLHotkeyCenter::longPressReached()
{
    if (!longPress_ || longPress_->fired)
        return;
    auto protect = ns::protect(this);
    // Set before the action runs, and longPress_ is kept, so that repeats and the key-up see a
    // press that has begun. The two local references keep the hot key and event alive if the
    // action unbinds the hot key and so resets longPress_.
    longPress_->fired = true;
    const auto hotkey = longPress_->hotkey;
    const auto down = longPress_->down;
    runHotkey(*hotkey, *down);
}

void KLHotkeyCenter::cancelLongPress()
{
    // State and timer go together; a timer left behind could fire early for the next press.
    longPress_.reset();
    ns::cancelPerforms(this, kHotkeyCenterLongPress);
}

void KLHotkeyCenter::hotkeyValueWillChange(const std::string& identifier)
{
    auto protect = ns::protect(this);
    // A press begun under the old combination must not complete under the new one. The
    // configuration is written before the notification goes out, so currentCombo already gives the
    // new value here.
    if (longPress_ && longPress_->hotkey->identifier() == identifier)
        cancelLongPress();
    if (!delegate_)
        return;
    // A hot key bound in both scopes appears twice in the bindings but is reported once.
    std::vector<ns::Ref<KLHotkey>> told;
    const std::vector<Binding> bindings = bindings_;
    for (const Binding& binding : bindings) {
        if (binding.hotkey->identifier() != identifier ||
            std::find(told.begin(), told.end(), binding.hotkey) != told.end())
            continue;
        told.push_back(binding.hotkey);
        // Tested on each round because a callback may clear the delegate.
        if (delegate_)
            delegate_->hotkeyCenterHotkeyWillUpdate(*this, *binding.hotkey);
    }
}
