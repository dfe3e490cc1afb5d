#pragma once
// KLFitMgr: the floating share controls (the share toolbar window and the
// share status window), owned by the share manager (its getFitMgr). It
// shows and hides the toolbar window, keeps the Esc shortcut registered only
// while the controls are hidden, and answers whether my share is paused from
// the core. The toolbar's buttons, badges and flashes come with sharing: the
// window is empty so far and the operations on its buttons keep only their
// state.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstdint>

class KLFitStatusWindow;
class KLFitToolbarWindow;
namespace ns {
class Event;
class Screen;
class Window;
}

class KLFitMgr : public ns::Object {
public:
    ~KLFitMgr() override;

    // Mouse monitors: a mouse event anywhere, for its toolbar and status
    // windows.
    virtual void receiveEvent(ns::Event&) {}
    // The sharing toolbar stays visible (YES) or may hide itself.
    virtual void updateToolbarShowing(bool) {}

    virtual void userJoinById(uint32_t) {}
    virtual void userLeftById(uint32_t) {}
    virtual void updateVideo() {}
    virtual void updateAudio() {}
    // Refreshes the toolbar's buttons. Least form: the toolbar has no
    // buttons yet.
    virtual void updateUI() {}
    virtual void updateTimeClockStatus() {}
    virtual void onActiveSpaceChanged() {}
    virtual void annotationWhiteboardWindowStateChanged() {}
    virtual void annotationWhiteboardAutoSave() {}
    // The user clicked a tip window (the tips of the sharing toolbar close).
    virtual void tipWindowShouldCloseWithWindow(ns::Window*) {}
    virtual void screenResolutionDidChanged() {}

    // --- The toolbar and status windows ----------------------------------------------

    // The share toolbar window, made on first ask.
    KLFitToolbarWindow* toolbarWindow();
    // The share toolbar window is visible.
    bool isToolbarShowing() const;
    // Shows the toolbar and the status window / hides both (hiding registers
    // Esc to bring them back).
    void showFitWindow();
    void hideFitWindow();
    // Shows the toolbar and, for as long as my share runs, the sending
    // status window with its Stop Share button.
    void showToolbarWindow();
    // Shows the toolbar for a notice (a chat, a hand) while I share.
    void showToolbarWindowForNotify();
    void hideToolbarWindow();
    // Hides the toolbar and the sending status window: no share is sent any
    // more.
    // Withdraws Esc and closes the windows; the owner calls it before
    // releasing the manager.
    void cleanUp();
    // Puts the floating controls where the shared screen wants them /
    // back on screen. Least form: the placement of the floating controls
    // is not built, so they stay where they are.
    virtual void tryUpdateFitbarLocation() {}
    virtual void resetFitLocationIfNeeded() {}

    // --- What the meeting toolbar and menus ask of it --------------------------------

    // The audio options button's screen rectangle; the zero rectangle when
    // it is hidden. Least form: the toolbar has no buttons yet, so always
    // the zero rectangle.
    ns::Rect audioOptionButtonFrame() const { return ns::Rect(); }
    // Flashes of the chat and participants buttons (0 ends a flash).
    // Least form: the toolbar has no buttons yet; the ticket is kept.
    void flashChatButtonWithTimerTicket(int ticket) { chatFlashTicket_ = ticket; }
    void flashParticipantButtonWithTimerTicket(int ticket) { participantFlashTicket_ = ticket; }
    int chatFlashTicket() const { return chatFlashTicket_; }
    int participantFlashTicket() const { return participantFlashTicket_; }
    // Host changes and badges: refresh the toolbar's buttons.
    void becomeHost() { updateUI(); }
    void loseHost() { updateUI(); }
    void updateBadge() { updateUI(); }
    // The Q&A and poll controls follow their managers.
    void updateQA() { updateUI(); }
    void updatePollButton(bool) { updateUI(); }
    // YES while my outgoing share is paused, as the core says (NO without
    // the share interface or when the core does not answer).
    bool isSendingSharePaused(bool* paused = nullptr) const;

    // My share was paused (1: by me) / resumed: the controls follow.
    void sendingSharePausedWithReason(int reason);
    void sendingShareResumed();
    bool sendingSharePaused() const { return sendingSharePaused_; }
    int sendingSharePausedReason() const { return sendingSharePausedReason_; }

    // The floating share status window while I share; null until sharing
    // shows one.
    KLFitStatusWindow* statusWindow() const { return statusWindow_.get(); }
    void setStatusWindow(ns::Ref<KLFitStatusWindow> window) { statusWindow_ = std::move(window); }
    // The screen that holds the status window now; null without one.
    ns::Ref<ns::Screen> getFITScreen() const;

private:
    void showSendingStatusWindow();

    ns::Ref<KLFitStatusWindow> statusWindow_;
    ns::Ref<KLFitToolbarWindow> toolbarWindow_;
    bool sendingSharePaused_ = false;
    int sendingSharePausedReason_ = 0;
    int chatFlashTicket_ = 0;
    int participantFlashTicket_ = 0;
};
