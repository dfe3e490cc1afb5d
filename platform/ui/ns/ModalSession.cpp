/*
 * Holds one modal session's state and runs the main loop for it until a code ends it. The first
 * code given to stopWithCode wins. runUntilStopped drains the modal-panel mode, then asks the
 * responder once, and aborts if the session is still running after the work that answer caused;
 * runOnce takes a single step and leaves an unanswered session running.
 */
#include "ns/ModalSession.h"

#include "ns/Event.h"
#include "ns/Log.h"
#include "ns/RunLoop.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace ns {

ModalSession::ModalSession(Ref<Window> window) : window_(std::move(window)), response_(ModalResponse::Continue)
{
    request_.kind = ModalKind::Window;
    request_.window = window_.get();
    request_.defaultResponse = ModalResponder::kDefaultButton;
}

ModalSession::~ModalSession() = default;

void ModalSession::stopWithCode(int64_t code)
{
    if (stopped_)
        return;
    stopped_ = true;
    response_ = code;
    // Only our own run may be stopped; a run nested inside it stops ours as
    // it exits (see runUntilStopped).
    if (runDepth_ == 1)
        RunLoop::main().stop();
}

void ModalSession::deliverAnswer(int64_t answer)
{
    if (stopped_)
        return;
    auto protect = ns::protect(this);
    if (answerHandler_) {
        // A copy, so a handler that replaces itself through setAnswerHandler does not destroy the
        // function it is running in.
        auto handler = answerHandler_;
        handler(answer);
        return;
    }
    if (answer == ModalResponder::kDefaultButton) {
        pressDefaultButton();
        return;
    }
    stopWithCode(answer);
}

bool ModalSession::pressDefaultButton()
{
    if (!window_ || !window_->contentView())
        return false;
    auto returnKey = Event::keyEvent(EventType::KeyDown, KeyCode::Return, "\r", window_.get());
    auto content = window_->contentViewRef();
    return content->performKeyEquivalent(*returnKey);
}

bool ModalSession::askResponder()
{
    auto answer = ModalResponder::ask(request_);
    if (!answer)
        return false;
    deliverAnswer(*answer);
    return true;
}

int64_t ModalSession::runUntilStopped()
{
    auto protect = ns::protect(this);
    auto& loop = RunLoop::main();
    // runDepth_ goes up on entry and down on exit of each main-loop run. With one run nested in
    // ours it is 2, so stopWithCode only sets stopped_; when that run exits it falls to 1 and our
    // own run is stopped here. The observer captures a bare this, so it must be removed before
    // protect goes.
    auto observer = loop.addObserver(RunLoopActivity::Entry | RunLoopActivity::Exit, [this](RunLoopActivity activity) {
        if (activity == RunLoopActivity::Entry) {
            ++runDepth_;
            return;
        }
        --runDepth_;
        // A stop that came from a run nested in ours ends ours now.
        if (runDepth_ == 1 && stopped_)
            RunLoop::main().stop();
    });
    bool answered = false;
    while (!stopped_) {
        loop.runUntilIdle(RunLoopMode::ModalPanel);
        if (stopped_)
            break;
        if (answered) {
            // The answer did not end the session (no default button, or its
            // action did not stop the session) and nothing else will.
            Log::write(LogSeverity::Warning, "Modal",
                       "modal session answered but not stopped by its window; aborting");
            stopWithCode(ModalResponse::Abort);
            break;
        }
        if (!askResponder()) {
            Log::write(LogSeverity::Warning, "Modal",
                       std::string("nothing can end the modal ") + modalKindName(request_.kind) +
                           " (no modal responder answer); aborting");
            stopWithCode(ModalResponse::Abort);
            break;
        }
        answered = true;
    }
    loop.removeObserver(observer.get());
    return response_;
}

int64_t ModalSession::runOnce()
{
    auto protect = ns::protect(this);
    if (!stopped_) {
        RunLoop::main().runFor(0, RunLoopMode::ModalPanel);
    }
    if (!stopped_) {
        // A copy, so that request_ keeps its own kind for later steps. Without an answer the step
        // returns Continue and the caller may step again; nothing is aborted here.
        ModalRequest step = request_;
        step.kind = ModalKind::Session;
        if (auto answer = ModalResponder::ask(step))
            deliverAnswer(*answer);
    }
    return stopped_ ? response_ : ModalResponse::Continue;
}

} // namespace ns
