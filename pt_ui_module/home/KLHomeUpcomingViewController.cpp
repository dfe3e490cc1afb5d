#include "home/KLHomeUpcomingViewController.h"

#include "home/KLHomeSingleUpcomingItem.h"
#include "home/KLHomeUpcomingBannerView.h"
#include "home/KLMeetingDay.h"
#include "home/KLMeetingListItem.h"

#include "ns/TabView.h"
#include "ns/TabViewItem.h"

KLHomeUpcomingViewController::~KLHomeUpcomingViewController() = default;

ns::Ref<ns::View> KLHomeUpcomingViewController::loadView()
{
    auto view = ns::make<ns::View>(ns::Rect(0, 0, kWidth, kPageHeight + kBannerHeight));
    view->setIdentifier("upcomingPane");
    tabView_ = ns::make<ns::TabView>(ns::Rect(0, kBannerHeight, kWidth, kPageHeight));
    tabView_->setTabViewType(ns::TabViewType::NoTabsNoBorder);
    emptyItem_ = ns::make<ns::TabViewItem>(ns::Value(std::string("empty")));
    emptyItem_->setView(ns::make<ns::View>(ns::Rect(0, 0, kWidth, kPageHeight)));
    tabView_->addTabViewItem(emptyItem_);
    singleItem_ = ns::make<KLHomeSingleUpcomingItem>(ns::Value(std::string("single")));
    singleItem_->awakeFromNib();
    tabView_->addTabViewItem(singleItem_);
    tabView_->selectTabViewItem(emptyItem_.get());
    view->addSubview(tabView_);
    bannerView_ = ns::make<KLHomeUpcomingBannerView>(ns::Rect(0, 0, kWidth, kBannerHeight));
    bannerView_->setIdentifier("upcomingBanner");
    bannerView_->awakeFromNib();
    bannerView_->setHidden(true);
    view->addSubview(bannerView_);
    return view;
}

void KLHomeUpcomingViewController::start()
{
    view();
    if (!listening_) {
        listening_ = true;
        if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
            helper->addListener(std::static_pointer_cast<KLHomeUpcomingViewController>(shared_from_this()));
    }
    meetingListUpdated();
}

void KLHomeUpcomingViewController::cleanUp()
{
    if (listening_) {
        listening_ = false;
        if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
            helper->removeListener(std::static_pointer_cast<KLHomeUpcomingViewController>(shared_from_this()));
    }
    KLBaseViewController::cleanUp();
}

void KLHomeUpcomingViewController::meetingListUpdated()
{
    if (!tabView_)
        return;
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    const ns::Ref<KLMeetingDay> today = helper ? helper->today() : nullptr;
    const std::vector<ns::Ref<KLMeetingListItem>> next = today ? today->nextMeetings() : std::vector<ns::Ref<KLMeetingListItem>>();
    if (next.size() == 1) {
        singleItem_->setRepresentedObject(next.front());
        tabView_->selectTabViewItem(singleItem_.get());
    } else {
        tabView_->selectTabViewItem(emptyItem_.get());
    }
    const bool moreToday = today && today->countOfTodaysNextMeeting() > 0;
    bannerView_->setHidden(!moreToday);
    if (moreToday)
        bannerView_->updateWithElements(KLHomeUpcomingBannerView::kElementMoreMeetings);
}

void KLHomeUpcomingViewController::meetingStateChange(int64_t)
{
    meetingStateChange();
}

void KLHomeUpcomingViewController::meetingStateChange()
{
    if (tabView_ && tabView_->selectedTabViewItem() == singleItem_.get())
        singleItem_->meetingStateChange();
}
