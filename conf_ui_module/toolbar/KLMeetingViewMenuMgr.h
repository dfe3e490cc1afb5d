#pragma once
// KLMeetingViewMenuMgr: the application's Meeting and View menus during a
// meeting, owned by the registry. It owns the two menu managers: at meeting
// ready the Meeting menu becomes the menu bar's second menu and the View
// menu its third; cleanup takes both out again. Main thread only.

#include "ns/Object.h"

class KLMeetingMenuMgr;
class KLViewMenuMgr;

class KLMeetingViewMenuMgr : public ns::Object {
public:
    // Creates both menu managers (their menus are built, not yet inserted).
    KLMeetingViewMenuMgr();
    ~KLMeetingViewMenuMgr() override;

    // Inserts the menus (once; a second call changes nothing).
    virtual void onConfReady();
    // The View menu's, then the Meeting menu's cleanup; both are released.
    virtual void cleanup();

    KLMeetingMenuMgr* meetingMenuMgr() const { return meetingMenuMgr_.get(); }
    KLViewMenuMgr* viewMenuMgr() const { return viewMenuMgr_.get(); }

private:
    ns::Ref<KLMeetingMenuMgr> meetingMenuMgr_;
    ns::Ref<KLViewMenuMgr> viewMenuMgr_;
};
