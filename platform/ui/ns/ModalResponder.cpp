#include "ns/ModalResponder.h"

#include "ns/MenuItem.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"

#include <memory>

namespace ns {

namespace {

struct ModalResponderState {
    ModalResponder::Handler handler;
    uint64_t requests = 0;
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

    void askOrWait()
    {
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
        endObserver = NotificationCenter::defaultCenter().addObserverForName(
            WindowDidEndSheetNotification, parentWindow.get(), [weakSelf](const Notification&) {
                auto self = weakSelf.lock();
                if (!self)
                    return;
                // The next sheet is begun right after this notification.
                RunLoop::main().async([self] { self->askOrWait(); });
            });
        keepAlive = shared_from_this();
    }

    void finish()
    {
        if (endObserver)
            NotificationCenter::defaultCenter().removeObserver(endObserver.get());
        endObserver.reset();
        keepAlive.reset();
    }

    std::shared_ptr<ModalSheetWait> keepAlive;  // while waiting for the parent's sheets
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

ModalResponder::Handler ModalResponder::answerDefault()
{
    return [](const ModalRequest& request) -> std::optional<int64_t> { return request.defaultResponse; };
}

ModalResponder::Handler ModalResponder::always(int64_t code)
{
    return [code](const ModalRequest&) -> std::optional<int64_t> { return code; };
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
