#include "schedule/KLScheduleMgr.h"

#include "schedule/KLScheduleMainView.h"

void KLScheduleMgr::scheduleKeloMeeting()
{
    editing_ = 0;
    if (auto* form = dynamic_cast<KLScheduleMainView*>(view()))
        form->resetAlternateHosts();
}

ns::View* KLScheduleMgr::editMeetingWithMeetingID(int64_t meetingNumber)
{
    if (meetingNumber <= 0)
        return nullptr;
    editing_ = meetingNumber;
    return view();
}

void KLScheduleMgr::cleanUp()
{
    editing_ = 0;
    if (auto* form = isViewLoaded() ? dynamic_cast<KLScheduleMainView*>(view()) : nullptr)
        form->cleanUp();
    KLBaseViewController::cleanUp();
}

ns::Ref<ns::View> KLScheduleMgr::loadView()
{
    return KLScheduleMainView::create();
}
