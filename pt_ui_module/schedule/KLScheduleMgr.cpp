#include "schedule/KLScheduleMgr.h"

void KLScheduleMgr::scheduleKeloMeeting()
{
    editing_ = 0;
    view();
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
    KLBaseViewController::cleanUp();
}
