#include "ns/ModalResponder.h"

#include "ns/Application.h"
#include "ns/HeldObjects.h"
#include "ns/MenuItem.h"
#include "ns/ModalSession.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace ns {

namespace {

struct ModalSheetWait;

struct ModalResponderState {
    ModalResponder::Handler handler;
    uint64_t requests = 0;
    // Sheets queued behind another sheet of their parent, held until their
    // turn comes, the parent closes or dies, or the process state is reset.
    std::vector<std::shared_ptr<ModalSheetWait>> sheetWaits;
};

ModalResponderState& modalResponderState()
{
    // Never destroyed: exit must not depend on destruction order or reach
    // into a module already unloaded.
    static ModalResponderState& state = *new ModalResponderState;
    return state;
}

// A sheet waiting to be attached before its answer is asked for.
struct ModalSheetWait : std::enable_shared_from_this<ModalSheetWait> {
    Ref<Window> sheet;
    Weak<Window> parent;
    ModalRequest request;
    std::function<void(int64_t)> answer;
    Ref<Object> endObserver;
    Ref<Object> closeObserver;
    bool dropped = false;

    void askOrWait()
    {
        if (dropped)
            return;
        auto parentWindow = parent.lock();
        if (!parentWindow)
            return finish();
        if (sheet->sheetParent() == parentWindow.get()) {
            finish();
            request.window = sheet.get();
            request.parentWindow = parentWindow.get();
            if (auto code = ModalResponder::ask(request))
                answer(*code);
            return;
        }
        // Queued behind another sheet: the parent begins it when the current
        // one ends. Without any sheet the queued one was withdrawn.
        if (!parentWindow->attachedSheet())
            return finish();
        if (endObserver)
            return;
        std::weak_ptr<ModalSheetWait> weakSelf = shared_from_this();
        auto& center = NotificationCenter::defaultCenter();
        endObserver = center.addObserverForName(
            WindowDidEndSheetNotification, parentWindow.get(), [weakSelf](const Notification&) {
                auto self = weakSelf.lock();
                if (!self)
                    return;
                // The next sheet is begun right after this notification.
                RunLoop::main().async([self] { self->askOrWait(); });
            });
        // A closed parent may never end its sheet: stop waiting, end nothing.
        closeObserver = center.addObserverForName(WindowWillCloseNotification, parentWindow.get(),
                                                  [weakSelf](const Notification&) {
                                                      if (auto self = weakSelf.lock())
                                                          self->finish();
                                                  });
        hold();
    }

    void hold()
    {
        auto& waits = modalResponderState().sheetWaits;
        // Waits whose parent died without closing would never hear again.
        std::vector<std::shared_ptr<ModalSheetWait>> orphans;
        for (auto& wait : waits)
            if (wait->parent.expired())
                orphans.push_back(wait);
        for (auto& orphan : orphans)
            orphan->finish();
        waits.push_back(shared_from_this());
    }

    // Stops waiting without answering, and lets go of the sheet once the
    // last caller is done with this wait.
    void finish()
    {
        auto protect = shared_from_this();
        dropped = true;
        auto& center = NotificationCenter::defaultCenter();
        if (endObserver)
            center.removeObserver(endObserver.get());
        if (closeObserver)
            center.removeObserver(closeObserver.get());
        endObserver.reset();
        closeObserver.reset();
        auto& waits = modalResponderState().sheetWaits;
        waits.erase(std::remove(waits.begin(), waits.end(), protect), waits.end());
    }
};

} // namespace

const char* modalKindName(ModalKind kind)
{
    switch (kind) {
    case ModalKind::Window:
        return "window";
    case ModalKind::Session:
        return "session";
    case ModalKind::Alert:
        return "alert";
    case ModalKind::Sheet:
        return "sheet";
    case ModalKind::Menu:
        return "menu";
    case ModalKind::Panel:
        return "panel";
    }
    return "?";
}

std::optional<int64_t> ModalRequest::itemWithTitle(const std::string& title) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] && items[i]->title() == title)
            return int64_t(i);
    return std::nullopt;
}

std::optional<int64_t> ModalRequest::buttonWithTitle(const std::string& title) const
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i] == title)
            return ModalResponse::FirstButton + int64_t(i);
    return std::nullopt;
}

ModalResponder::Handler ModalResponder::set(Handler handler)
{
    std::swap(modalResponderState().handler, handler);
    return handler;
}

const ModalResponder::Handler& ModalResponder::handler()
{
    return modalResponderState().handler;
}

std::optional<int64_t> ModalResponder::ask(const ModalRequest& request)
{
    auto& state = modalResponderState();
    ++state.requests;
    // A copy, so a handler may replace itself while answering.
    Handler handler = state.handler;
    if (!handler)
        return std::nullopt;
    return handler(request);
}

uint64_t ModalResponder::requestCount()
{
    return modalResponderState().requests;
}

size_t ModalResponder::waitingSheetCount()
{
    return modalResponderState().sheetWaits.size();
}

void ModalResponder::visitHeld(const std::function<void(const void*, const std::string&)>& visitor)
{
    for (const auto& wait : modalResponderState().sheetWaits) {
        visitor(HeldObjects::anchorOf(wait->sheet.get()), "modal responder: sheet waiting for its turn");
        visitor(HeldObjects::anchorOfClosure(wait->answer), "modal responder: answer of a waiting sheet");
    }
}

void ModalResponder::resetForTesting()
{
    auto& state = modalResponderState();
    state.handler = nullptr;
    state.requests = 0;
    // Moved out first: a sheet released here may begin another wait.
    auto waits = std::move(state.sheetWaits);
    state.sheetWaits.clear();
    for (auto& wait : waits)
        wait->finish();
}

ModalResponder::Handler ModalResponder::answerDefault()
{
    return [](const ModalRequest& request) -> std::optional<int64_t> { return request.defaultResponse; };
}

ModalResponder::Handler ModalResponder::always(int64_t code)
{
    return [code](const ModalRequest&) -> std::optional<int64_t> { return code; };
}

ModalResponder::Handler ModalResponder::waitForPerson(std::function<bool()> present, Handler otherwise)
{
    return [present = std::move(present), otherwise = std::move(otherwise)](
               const ModalRequest& request) -> std::optional<int64_t> {
        const bool runsModally =
            request.kind == ModalKind::Window || request.kind == ModalKind::Alert || request.kind == ModalKind::Panel;
        ModalSession* running = Application::shared().currentModalSession();
        if (!runsModally || !running || !request.window || running->window() != request.window ||
            (present && !present()))
            return otherwise ? otherwise(request) : std::nullopt;
        auto session = ns::protect(running);
        auto window = ns::protect(request.window);
        // Short waits: a window ordered out wakes nobody, and neither does
        // the person leaving unless the run loop is stopped for it.
        constexpr double kPersonWait = 0.1;
        while (!session->isStopped() && window->isVisible() && (!present || present()))
            RunLoop::main().runFor(kPersonWait, RunLoopMode::ModalPanel);
        if (session->isStopped())
            return session->response();
        if (present && !present())
            return otherwise ? otherwise(request) : std::nullopt;
        // Closed with no answer given (its close button, or a button that
        // only ordered the window out).
        return int64_t(ModalResponse::Abort);
    };
}

void ModalResponder::askWhenSheetShows(Ref<Window> sheet, ModalRequest request, std::function<void(int64_t)> answer)
{
    if (!sheet || !answer)
        return;
    auto wait = std::make_shared<ModalSheetWait>();
    wait->sheet = std::move(sheet);
    wait->parent = weakRef(request.parentWindow);
    wait->request = std::move(request);
    wait->answer = std::move(answer);
    RunLoop::main().async([wait] { wait->askOrWait(); });
}

} // namespace ns
