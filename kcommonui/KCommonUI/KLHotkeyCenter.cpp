#include "KCommonUI/KLHotkeyCenter.h"

#include "KCommonUI/KLHotkey.h"
#include "KCommonUI/KLHotkeyCombo.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/EventMonitor.h"

#include <algorithm>

KLHotkeyCenter::KLHotkeyCenter() = default;

KLHotkeyCenter::~KLHotkeyCenter()
{
    KLHotkeyCenter::cleanUp();
}

void KLHotkeyCenter::init()
{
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
}

void KLHotkeyCenter::cleanUp()
{
    bindings_.clear();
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
    unbindHotKey(hotkey->identifier());
    bindings_.push_back({hotkey, global});
}

void KLHotkeyCenter::unbindHotKey(const std::string& identifier)
{
    std::erase_if(bindings_, [&](const Binding& binding) { return binding.hotkey->identifier() == identifier; });
}

KLHotkey* KLHotkeyCenter::hotkeyWithIdentifier(const std::string& identifier) const
{
    for (const Binding& binding : bindings_) {
        if (binding.hotkey->identifier() == identifier)
            return binding.hotkey.get();
    }
    return nullptr;
}

bool KLHotkeyCenter::isBoundGlobally(const std::string& identifier) const
{
    return std::any_of(bindings_.begin(), bindings_.end(), [&](const Binding& binding) {
        return binding.global && binding.hotkey->identifier() == identifier;
    });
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
    globalPaused_ = false;
    applicationPaused_ = false;
}

bool KLHotkeyCenter::handleKeyEvent(const ns::Event& event, bool local)
{
    auto protect = ns::protect(this);
    // Bindings may change in an action: walk a copy.
    const std::vector<Binding> bindings = bindings_;
    for (const Binding& binding : bindings) {
        if (binding.global ? globalPaused_ : (applicationPaused_ || !local))
            continue;
        if (!binding.global && !KLHotkeyCombo::getHotkeyState(binding.hotkey->identifier(), false))
            continue;
        const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(binding.hotkey->identifier(), binding.global);
        if (!combo.matchesEvent(event))
            continue;
        if (delegate_ && delegate_->hotkeyCenterShouldSkipHotkey(*this, *binding.hotkey, event, false))
            continue;
        KLHotkey& hotkey = *binding.hotkey;
        const KLHotkey::Action& action =
            event.type() == ns::EventType::KeyDown ? hotkey.keyDownAction() : hotkey.keyUpAction();
        if (action)
            action(hotkey, &event);
        return true;
    }
    return false;
}
