#include "home/KXMeetingItemAdapter.h"

#include "frame/CCVPTUI.h"

#include "core/ICVMeetingItem.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTMeetingHelper.h"

KXMeetingItemAdapter::~KXMeetingItemAdapter()
{
    if (!needDestroy_ || !item_)
        return;
    if (ICVPTMeetingHelper* helper = getMeetingHelper())
        helper->DestroyMeetingItem(item_);
    item_ = nullptr;
}

void KXMeetingItemAdapter::initWithMeetingItem(ICVMeetingItem* item)
{
    item_ = item;
    needDestroy_ = false;
}

void KXMeetingItemAdapter::initWithClonedMeetingItem(ICVMeetingItem* item)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    item_ = helper ? helper->CloneMeetingItem(item) : nullptr;
    needDestroy_ = item_ != nullptr;
}

void KXMeetingItemAdapter::initWithOwnedMeetingItem(ICVMeetingItem* item)
{
    item_ = item;
    needDestroy_ = item_ != nullptr;
}

int64_t KXMeetingItemAdapter::getMeetingNumber() const
{
    return item_ ? item_->GetMeetingNumber() : 0;
}

int64_t KXMeetingItemAdapter::getOriginalMeetingNumber() const
{
    return item_ ? item_->GetOriginalMeetingNumber() : 0;
}

ICVPTMeetingHelper* KXMeetingItemAdapter::getMeetingHelper()
{
    CCVPTUI* sink = GetCVPTUI();
    ICVPTAppAPI* app = sink ? sink->GetPTAppAPI() : nullptr;
    return app ? app->GetMeetingHelper() : nullptr;
}
