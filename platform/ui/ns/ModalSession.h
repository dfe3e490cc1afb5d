#pragma once
// ns::ModalSession: one modal session of ns::Application, from
// beginModalSessionForWindow to endModalSession. The application keeps the
// running sessions in a stack; the innermost one is the modal window that
// events are limited to, and the one that stopModal ends.
//
// Guarantee: running a session never blocks. runUntilStopped() runs the
// main loop in the modal-panel mode (default-mode work waits, common-mode
// work runs) until the session is stopped; once that mode has nothing left
// to do it asks ns::ModalResponder, and with no answer it gives up with
// ModalResponse::Abort and logs why.

#include "ns/ModalResponder.h"
#include "ns/Object.h"

#include <cstdint>
#include <functional>

namespace ns {

class Window;

class ModalSession : public Object {
public:
    // Use Application::beginModalSessionForWindow.
    explicit ModalSession(Ref<Window> window);
    ~ModalSession() override;

    Window* window() const { return window_.get(); }

    // State --------------------------------------------------------------------------
    bool isStopped() const { return stopped_; }
    // The code it was stopped with (ModalResponse::Continue while running).
    int64_t response() const { return response_; }
    // Ends the session with code; the modal loop returns after the item in
    // progress. Later stops are ignored.
    void stopWithCode(int64_t code);

    // What the responder is asked; the application fills in a window
    // request, alerts describe themselves.
    ModalRequest& request() { return request_; }
    void setRequest(ModalRequest request) { request_ = std::move(request); }
    // Turns the responder's answer into the end of the session. The default
    // presses the default button for ModalResponder::kDefaultButton and
    // stops with any other code; alerts press the answered button.
    void setAnswerHandler(std::function<void(int64_t)> handler) { answerHandler_ = std::move(handler); }
    // Hands an answer over as if the user had given it.
    void deliverAnswer(int64_t answer);

    // Running ------------------------------------------------------------------------
    // Runs until stopped and returns the code (see the class comment).
    int64_t runUntilStopped();
    // One step of Application::runModalSession: the work due now in the
    // modal-panel mode, then the responder's answer if it gives one.
    // Returns the code, or ModalResponse::Continue while running.
    int64_t runOnce();

    // Internal, for Application: the window's level before the session.
    int savedLevel() const { return savedLevel_; }
    void setSavedLevel(int level) { savedLevel_ = level; }

private:
    // Presses the window's default button: a Return key equivalent offered
    // to its views. False when nothing took it.
    bool pressDefaultButton();
    bool askResponder();

    Ref<Window> window_;
    ModalRequest request_;
    std::function<void(int64_t)> answerHandler_;
    bool stopped_ = false;
    int64_t response_;
    int savedLevel_ = 0;
    int runDepth_ = 0;  // runs of the main loop inside ours, ours included
};

} // namespace ns
