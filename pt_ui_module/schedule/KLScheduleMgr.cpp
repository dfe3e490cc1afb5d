#include "schedule/KLScheduleMgr.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "schedule/KLEditPMIMgr.h"

KLScheduleMgr::KLScheduleMgr() = default;

KLScheduleMgr::~KLScheduleMgr() = default;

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
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    ns::Ref<KXMeetingItemAdapter> item = meetings ? meetings->getMeetingItemByNO(meetingNumber) : nullptr;
    if (item && item->isPersonalMeetingID()) {
        if (!editPMIMgr_) {
            editPMIMgr_ = ns::make<KLEditPMIMgr>();
            editPMIMgr_->init();
        }
        editPMIMgr_->startEditingPMI(meetingNumber);
        return editPMIMgr_->view();
    }
    return view();
}

void KLScheduleMgr::cleanUp()
{
    editing_ = 0;
    if (editPMIMgr_) {
        editPMIMgr_->cleanUp();
        editPMIMgr_.reset();
    }
    KLBaseViewController::cleanUp();
}
