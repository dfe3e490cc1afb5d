#pragma once
// KXCMDWindowManager: the incoming-call windows, one controller per call
// invitation, in the order they were shown. Owned by the main-window
// manager (its invitationCallMgr), which hands it each invitation and closes
// the window of a call handled elsewhere.
//
// So far a window shows the caller and closes; ringing, accepting and
// declining join with the incoming-call feature.

#include "frame/KLWindowMgr.h"

#include <cstdint>
#include <vector>

class KXCMDWindowManager;
class KXCMDWindowModel;

// One incoming-call window.
class KXCMDWindowController : public KLWindowMgr {
public:
    static constexpr const char* kWindowClassName = "KXCMDWindow";

    KXCMDWindowController(ns::Ref<KXCMDWindowModel> model, KXCMDWindowManager* manager);

    KXCMDWindowModel* model() const { return model_.get(); }
    // YES at creation; cleared before closing a call handled elsewhere.
    bool shouldSendNotification() const { return shouldSendNotification_; }
    void setShouldSendNotification(bool send) { shouldSendNotification_ = send; }

    void manualLoadWindow() override;
    // Closes the window and leaves the manager's list.
    void closeAndRemoveWindow();

private:
    ns::Ref<KXCMDWindowModel> model_;
    KXCMDWindowManager* manager_;
    bool shouldSendNotification_ = true;
};

class KXCMDWindowManager : public ns::Object {
public:
    // Shows the invitation's window; a second invitation to a meeting that
    // already has one updates that window instead.
    void incomeaVideoCall(ns::Ref<KXCMDWindowModel> model);
    // The first controller of that meeting; null when none.
    KXCMDWindowController* getWindowControllerWithMeetingNumber(int64_t meetingNumber) const;
    // Whether any call window is visible.
    bool existsCMDWindow() const;
    void removeCmdItems(KXCMDWindowController* controller);
    const std::vector<ns::Ref<KXCMDWindowController>>& controllers() const { return controllers_; }
    KXCMDWindowModel* incomeModel() const { return incomeModel_.get(); }
    // Closes every window and forgets them.
    void cleanUp();

private:
    std::vector<ns::Ref<KXCMDWindowController>> controllers_;
    ns::Ref<KXCMDWindowModel> incomeModel_;
};
