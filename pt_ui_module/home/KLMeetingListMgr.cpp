#include "home/KLMeetingListMgr.h"

#include "frame/PTModuleTrace.h"
#include "home/KLMeetingDetailView.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListHelper.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/IndexSet.h"
#include "ns/NotificationCenter.h"
#include "ns/OutlineView.h"

#include <algorithm>

KLMeetingListMgr::KLMeetingListMgr()
{
    pttrace::record("new KLMeetingListMgr");
}

KLMeetingListMgr::~KLMeetingListMgr()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    pttrace::record("delete KLMeetingListMgr");
}

ns::Ref<ns::View> KLMeetingListMgr::loadView()
{
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 900, 560));
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    detailView_ = ns::make<KLMeetingDetailView>(ns::Rect(kDetailLeft, 0, 600, 560));
    detailView_->setIdentifier("meetingDetail");
    detailView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    detailView_->awakeFromNib();
    briefList_ = ns::make<KLMeetingListBriefViewController>();
    ns::View* list = briefList_->view();
    list->setFrame(ns::Rect(0, 0, kDetailLeft, 560));
    view->addSubview(ns::refOf(list));
    ns::Weak<KLMeetingListMgr> weakMgr = std::static_pointer_cast<KLMeetingListMgr>(shared_from_this());
    briefList_->selectionHandler = [weakMgr](const ns::Ref<KLMeetingListItem>& item) {
        if (auto self = weakMgr.lock())
            if (self->detailView_)
                self->detailView_->setItem(item);
    };
    showUpcomingMeetings();
    struct Listener : ns::Object, KLMeetingListListener {
        ns::Weak<KLMeetingListMgr> mgr;
        void meetingListUpdated() override
        {
            if (auto self = mgr.lock())
                self->showUpcomingMeetings();
        }
    };
    auto listener = ns::make<Listener>();
    listener->mgr = weakMgr;
    listListener_ = listener;
    if (KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper())
        helper->addListener(listener);
    KLPTMainWindowMgr* mgr = mainWindowMgr();
    KLMasterWindow* master = mgr ? mgr->masterWindow() : nullptr;
    if (!master || !master->isCompressed())
        view->addSubview(detailView_);
    // The tab hears the switch whether or not it is the one shown.
    auto& center = ns::NotificationCenter::defaultCenter();
    ns::Weak<KLMeetingListMgr> weak = std::static_pointer_cast<KLMeetingListMgr>(shared_from_this());
    center.addObserver(this, kKLWindowDidCompressNotification, nullptr, [weak](const ns::Notification&) {
        if (auto self = weak.lock())
            self->windowDidCompress(nullptr);
    });
    center.addObserver(this, kKLWindowDidDecompressNotification, nullptr, [weak](const ns::Notification&) {
        if (auto self = weak.lock())
            self->windowDidDecompress(nullptr);
    });
    return view;
}

void KLMeetingListMgr::showUpcomingMeetings()
{
    KLMeetingListHelper* helper = KLMeetingListHelper::sharedHelper();
    if (!briefList_ || !helper)
        return;
    briefList_->setDays(helper->upcomingMeetingDays());
    detailView_->setItem(nullptr);
}

void KLMeetingListMgr::showMeetingListItem(const ns::Ref<KLMeetingListItem>& item)
{
    if (KLMainTabsMgr* tabs = mainTabsMgr())
        tabs->selectItemWithAssociatedMgr(this);
    view();
    ns::OutlineView* outline = briefList_->outlineView();
    const long row = item ? outline->rowForItem(item.get()) : -1;
    if (row >= 0)
        outline->selectRowIndexes(ns::IndexSet(size_t(row)), false);
    else
        outline->deselectAll();
    detailView_->setItem(row >= 0 ? item : nullptr);
    KLSpeecher::speakString(KXBundleHelper::localizedString("Meetings"));
}

// The compressed window shows the list alone.
void KLMeetingListMgr::windowDidCompress(ns::Object* sender)
{
    KLTabItemMgr::windowDidCompress(sender);
    if (detailView_)
        detailView_->removeFromSuperview();
}

void KLMeetingListMgr::windowDidDecompress(ns::Object* sender)
{
    KLTabItemMgr::windowDidDecompress(sender);
    if (detailView_ && isViewLoaded() && !detailView_->superview()) {
        ns::View* content = view();
        detailView_->setFrame(ns::Rect(kDetailLeft, 0, std::max(0.0, content->bounds().size.width - kDetailLeft),
                                       content->bounds().size.height));
        content->addSubview(detailView_);
    }
}

void KLMeetingListMgr::cleanUp()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    listListener_.reset();
    if (briefList_)
        briefList_->cleanUp();
    if (detailView_) {
        detailView_->setItem(nullptr);
        detailView_->removeFromSuperview();
    }
    KLTabItemMgr::cleanUp();
}
