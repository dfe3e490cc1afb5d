// ns::Application: modal sessions and the events they let through.
#include "ns/Application.h"

#include "ns/Alert.h"
#include "ns/Error.h"
#include "ns/Event.h"
#include "ns/Log.h"
#include "ns/ModalSession.h"
#include "ns/Thread.h"
#include "ns/Window.h"

#include <algorithm>

namespace ns {

namespace {

// Picks the events a modal session may block. Anything tied to a tracking area is let through too,
// whichever window it is for.
bool appModalEventIsInput(const Event& event)
{
    switch (event.type()) {
    case EventType::MouseEntered:
    case EventType::MouseExited:
    case EventType::CursorUpdate:
    case EventType::ApplicationDefined:
        return false;  // bookkeeping of the pointer, not input
    default:
        return event.trackingArea() == nullptr;
    }
}

// The modal window itself, its sheets and child windows (at any depth).
bool appModalWindowBelongsTo(const Window* window, const Window* modal)
{
    // Climbs towards the owner, taking the sheet parent before the ordinary parent. A sheet on a
    // child of the modal window gets there in two steps: sheet, child, modal. A null window
    // belongs to nothing.
    for (const Window* w = window; w; w = w->sheetParent() ? w->sheetParent() : w->parentWindow())
        if (w == modal)
            return true;
    return false;
}

} // namespace

Ref<ModalSession> Application::beginModalSessionForWindow(Window* window)
{
    auto ref = refOf(window);
    if (!ref) {
        Log::write(LogSeverity::Error, "Modal", "beginModalSessionForWindow without a window");
        return nullptr;
    }
    auto session = make<ModalSession>(ref);
    // Has to be read before the level is raised, as endModalSession restores it.
    session->setSavedLevel(window->level());
    if (window->level() < WindowLevel::ModalPanel)
        window->setLevel(WindowLevel::ModalPanel);
    // The sessions form a stack whose last entry is current. Pushing comes before the window is
    // brought forward, so events sent during that step are already filtered for the new session.
    modalSessions_.push_back(session);
    if (window->canBecomeKeyWindow())
        window->makeKeyAndOrderFront();
    else
        window->orderFront();
    return session;
}

int64_t Application::runModalSession(ModalSession* session)
{
    NS_ASSERT_MAIN_THREAD("Application::runModalSession");
    if (!session)
        return ModalResponse::Abort;
    return session->runOnce();
}

void Application::endModalSession(ModalSession* session)
{
    // Searches the whole stack, since the session to end need not be the innermost. One that has
    // already ended is ignored.
    auto it = std::find_if(modalSessions_.begin(), modalSessions_.end(),
                           [&](const Ref<ModalSession>& s) { return s.get() == session; });
    if (it == modalSessions_.end())
        return;
    // Holds the session past the erase, which may drop the last other reference.
    Ref<ModalSession> ended = *it;
    modalSessions_.erase(it);
    // A level that was changed to something else during the session is left as it is.
    if (Window* window = ended->window(); window && window->level() == WindowLevel::ModalPanel)
        window->setLevel(ended->savedLevel());
}

int64_t Application::runModalForWindow(Window* window)
{
    auto session = beginModalSessionForWindow(window);
    if (!session)
        return ModalResponse::Abort;
    // Blocks until the session is stopped. The session stays on the stack meanwhile, so its window
    // filters input throughout.
    int64_t code = session->runUntilStopped();
    endModalSession(session.get());
    return code;
}

void Application::stopModal()
{
    stopModalWithCode(ModalResponse::Stop);
}

void Application::stopModalWithCode(int64_t code)
{
    if (modalSessions_.empty())
        return;
    // Stops the innermost session but leaves it on the stack; endModalSession is what removes it.
    auto session = modalSessions_.back();
    session->stopWithCode(code);
}

void Application::abortModal()
{
    stopModalWithCode(ModalResponse::Abort);
}

Window* Application::modalWindow() const
{
    return modalSessions_.empty() ? nullptr : modalSessions_.back()->window();
}

ModalSession* Application::currentModalSession() const
{
    return modalSessions_.empty() ? nullptr : modalSessions_.back().get();
}

bool Application::modalSessionAllowsEvent(const Event& event) const
{
    Window* modal = modalWindow();
    // With no session, or no window left in it, nothing is blocked.
    if (!modal || !appModalEventIsInput(event))
        return true;
    Window* target = event.window();
    // Follows sendEvent, which routes a key event without a window to the key window.
    if (!target && event.isKey())
        target = keyWindow();
    if (!target)
        return true;
    if (appModalWindowBelongsTo(target, modal))
        return true;
    auto* panel = dynamic_cast<Panel*>(target);
    return panel && panel->worksWhenModal();
}

bool Application::presentError(const Error& error)
{
    // The alert has a single button, so its response offers no choice and is ignored; the result
    // is false in every case.
    auto alert = make<Alert>();
    alert->setMessageText(error.message);
    alert->setInformativeText(error.recoverySuggestion);
    alert->setAlertStyle(AlertStyle::Warning);
    alert->addButtonWithTitle("OK");
    alert->runModal();
    return false;
}

} // namespace ns
