// ns::Application: the main menu, the standard actions and sending actions
// along the responder chain.
#include "ns/Application.h"

#include "ns/Event.h"
#include "ns/Menu.h"
#include "ns/Responder.h"
#include "ns/Value.h"
#include "ns/Window.h"

namespace ns {

namespace {

// Guards against a responder chain that loops back on itself.
constexpr int kAppActionChainLimit = 1000;

// Looks from the window's first responder along nextResponder, then at the window itself, then at
// its delegate. With no first responder the loop is skipped and the window is still asked.
Object* appActionTargetInWindow(Window* window, const std::string& action)
{
    if (!window)
        return nullptr;
    int steps = 0;
    for (Responder* r = window->firstResponder(); r && steps < kAppActionChainLimit; r = r->nextResponder(), ++steps)
        if (r->respondsTo(action))
            return r;
    if (window->respondsTo(action))
        return window;
    // A delegate that is null or not also an Object makes the cast yield null and is passed over.
    if (auto* delegate = dynamic_cast<Object*>(window->delegate()); delegate && delegate->respondsTo(action))
        return delegate;
    return nullptr;
}

} // namespace

Application::Application()
{
    static uint64_t lastSerial = 0;
    // The counter outlives each application: the first made gets 1, the next 2.
    serial_ = ++lastSerial;
    // The application's own actions, which the standard menu items send.
    registerAction("hide:", [this](const Value&) { hide(); });
    registerAction("unhideAllApplications:", [this](const Value&) { unhide(); });
    // Does nothing, but registering it makes the application respond to the action, so
    // targetForAction can find it.
    registerAction("hideOtherApplications:", [](const Value&) {});
    registerAction("terminate:", [this](const Value&) { terminate(); });
    registerAction("arrangeInFront:", [this](const Value&) { arrangeInFront(); });
}

void Application::arrangeInFront()
{
    // Back to front, so the windows keep their order among themselves.
    const auto ordered = orderedWindows();
    // With A, B, C front to back, C is raised first and A last, which leaves A foremost again.
    for (auto it = ordered.rbegin(); it != ordered.rend(); ++it)
        (*it)->orderFront();
}

void Application::setMainMenu(Ref<Menu> menu)
{
    mainMenu_ = std::move(menu);
    // Reads mainMenu_ at each key event, and the local Ref keeps that menu alive should its action
    // install another. A null menu consumes nothing.
    setMenuKeyEquivalentHandler([this](Event& event) {
        Ref<Menu> main = mainMenu_;
        return main && main->performKeyEquivalent(event);
    });
}

Object* Application::targetForAction(const std::string& action, Object* to) const
{
    if (action.empty())
        return nullptr;
    // An explicit target is never replaced by one from the chain.
    if (to)
        return to->respondsTo(action) ? to : nullptr;
    Window* key = keyWindow();
    if (Object* target = appActionTargetInWindow(key, action))
        return target;
    // Skips a second search when one window is both key and main.
    if (Window* main = mainWindow(); main != key)
        if (Object* target = appActionTargetInWindow(main, action))
            return target;
    auto* self = const_cast<Application*>(this);
    if (self->respondsTo(action))
        return self;
    if (auto* d = dynamic_cast<Object*>(delegate()); d && d->respondsTo(action))
        return d;
    return nullptr;
}

bool Application::sendAction(const std::string& action, Object* to, Object* from)
{
    Object* target = targetForAction(action, to);
    if (!target)
        return false;
    // Keeps the target alive while its action runs, as the action may drop the last other
    // reference.
    auto protectTarget = ns::protect(target);
    return target->perform(action, from ? Value(refOf(from)) : Value());
}

} // namespace ns
