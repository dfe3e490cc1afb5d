#pragma once
// KXHCWindowController: the participants window and its docked list, owned
// by the main UI manager as its plistMgr. So far it is the entry the
// meeting's participant events reach; the list and its window are not built
// yet, so its operations change nothing the user sees.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class View;
class Window;
}

class KXHCWindowController : public ns::Object {
public:
    // --- One participant changed ----------------------------------------------------

    virtual void userRenameWithId(uint32_t) {}
    virtual void updatePanelistItemUI(uint32_t) {}
    virtual void onUserAvatarUpdate(uint32_t) {}
    virtual void onPanelistUserUpdate(uint32_t) {}
    virtual void userJoinById(uint32_t) {}
    virtual void userLeftById(uint32_t) {}
    virtual void userRaiseHandWithId(uint32_t) {}
    virtual void userLowerHandWithId(uint32_t) {}
    virtual void userFeedbackChangedById(int) {}
    virtual void hostChangedWithId(uint32_t) {}
    virtual void coHostChangedWithId(uint32_t) {}

    // --- The whole list ----------------------------------------------------------------

    virtual void userFeedbackDidCleanedUp() {}
    virtual void setAdmitAllEnable(bool) {}
    virtual void updateAllUsersData(bool) {}
    virtual void activeSpeakerChanged() {}
    virtual void muteAllStatusChangedWithResult(int) {}
    // Least form: the status tips of the list's button bar come with the
    // list; until then a confirmed mute-all has no tip to show.
    virtual void showMuteAllStatusTip() {}
    virtual void updateLowAllHandButton() {}
    virtual void meetingLocked() {}
    virtual void meetingUnlocked() {}
    virtual void shareLocked() {}
    virtual void shareUnlocked() {}
    virtual void viewOnlyUserCountChanged() {}
    virtual void viewOnlyTelephoneUserCountChanged() {}
    // Its window is visible or the list is docked in the side panel.
    virtual bool isPlistViewShowing() const;
    // The meeting window entered or left full screen: the docked list follows.
    virtual void updateUI() {}

    // Least form: the list and its tab bar are not built yet, so the claim
    // host button and the tabs have nothing to show or refresh.
    virtual void showClaimHostButton() {}
    virtual void hideClaimHostButton() {}
    virtual void updateTabBar() {}
    virtual void becomeHost() {}
    virtual void loseHost() {}

    // --- Hands (KXHCWindowControllerHands.cpp) -----------------------------------------
    // Raises that user's hand (0: mine) by user command 36; when the meeting
    // has telephone-only users and I have no audio, asks me to join audio
    // instead. Nothing without the core.
    void onRaiseHandForUser(uint32_t userId);
    // Lowers that user's hand (0: mine) by user command 37; nothing without
    // the core.
    void onLowerHandForUser(uint32_t userId);
    // A webinar attendee (known by the Q&A component) raised his hand: for a
    // host or co-host the toolbar's hand tip follows, or, while I send a
    // share, a pop-up tip names him. Ids of 0 and ids of no attendee are
    // ignored, and so is everything before I am in the meeting.
    void webinarAttendeeRaisedHandWithUserId(uint32_t userId);
    // His hand went down: the toolbar's hand tip follows.
    void webinarAttendeeLoweredHandWithUserId(uint32_t userId);
    // Least form: the attendee rows come with the list.
    virtual void updateAttendeeItemUI(uint32_t) {}

    // Least form: the list has no entries that wait for the ready meeting yet.
    virtual void onConfReady() {}
    // Closes the list's own window.
    virtual void cleanUp();

    // --- The list's container and its own window, which the side panel and the
    // --- main UI manager move it between (KXHCWindowControllerSidePanel.cpp) -----
    // The list's container view, made on first ask.
    ns::View* containerView();
    // Moves the container into view (nothing when it is there already), fitted
    // to its bounds and laid out; null takes it out of wherever it is.
    virtual void moveViewToSuperView(ns::View* view);
    virtual void relayout() {}
    // The list's own window, made on first ask.
    ns::Window* window();
    virtual void showWindow();
    virtual void close();
    // Its own window is visible.
    bool isPlistWindowShowing() const;
    virtual void resetSearchField() {}
    virtual void plistViewDidVisible() {}

private:
    ns::Ref<ns::View> containerView_;
    ns::Ref<ns::Window> window_;
};
