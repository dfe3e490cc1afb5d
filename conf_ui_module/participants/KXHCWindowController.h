#pragma once
// KXHCWindowController: the participants window and its docked list, owned
// by the main UI manager as its plistMgr. So far it is the entry the
// meeting's participant events reach; the list and its window are not built
// yet, so its operations change nothing the user sees.

#include "ns/Object.h"

#include <cstdint>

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
    virtual void updateLowAllHandButton() {}
    virtual void meetingLocked() {}
    virtual void meetingUnlocked() {}
    virtual void shareLocked() {}
    virtual void shareUnlocked() {}
    virtual void viewOnlyUserCountChanged() {}
    virtual void viewOnlyTelephoneUserCountChanged() {}
    // Its window is visible or the list is docked in the side panel.
    virtual bool isPlistViewShowing() const { return false; }
    // The meeting window entered or left full screen: the docked list follows.
    virtual void updateUI() {}

    virtual void cleanUp() {}
};
