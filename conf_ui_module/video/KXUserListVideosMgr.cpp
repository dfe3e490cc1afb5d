#include "video/KXUserListVideosMgr.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/layout/KXConfLayoutMgr.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "video/KXConfVideoActiveFrameViewController.h"
#include "video/KXConfVideoMainViewController.h"
#include "video/KXConfVideoMgr.h"

#include "ns/View.h"

#include <algorithm>

KXUserListVideosMgr::~KXUserListVideosMgr() = default;

void KXUserListVideosMgr::createVideos()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    userList_ = ns::make<ns::View>(layout ? layout->getFloatingUserListRect() : ns::Rect());
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfVideoMainViewController* mainController = main ? main->mainViewController() : nullptr;
    ns::View* mainView = mainController ? mainController->view() : nullptr;
    if (!mainView)
        return;
    KXConfVideoActiveFrameViewController* active = main->activeVideoController();
    ns::View* activeView = active ? active->view() : nullptr;
    if (activeView && activeView->superview() == mainView)
        mainView->addSubview(userList_, ns::WindowOrderingMode::Below, activeView);
    else
        mainView->addSubview(userList_);
}

void KXUserListVideosMgr::cleanUp()
{
    if (userList_)
        userList_->removeFromSuperview();
    userList_.reset();
    users_.clear();
    recomputePages();
    selectedUserID_ = 0;
}

void KXUserListVideosMgr::relayoutUI()
{
    KXConfLayoutMgr* layout = KXConfUIMgr::sharedLayoutMgr();
    // A strip in no window has no window to take its rectangle from.
    if (!userList_ || !userList_->window() || !layout)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (KXConfHelper::sharedConfHelper()->isSendingSharing() || (main && main->isFullScreen()))
        return;
    userList_->setFrame(layout->getThumbViewResizingRect(userList_->window()));
}

ns::Rect KXUserListVideosMgr::getThumbViewCurrentRect() const
{
    return userList_ ? userList_->frame() : ns::Rect();
}

void KXUserListVideosMgr::updateVideoUsers()
{
    KXConfHelper& helper = *KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    const int active = video ? int(video->activeVideoID()) : 0;
    users_ = helper.getVideoUserListWithActiveId(active, helper.isShowNoVideoUser(), helper.isShowMySelfVideo())
                 .value_or(std::vector<int>{});
    recomputePages();
}

void KXUserListVideosMgr::recomputePages()
{
    const int count = int(users_.size());
    pageCount_ = (count + pageSize_ - 1) / pageSize_;
    currentPage_ = std::clamp(currentPage_, 0, std::max(pageCount_ - 1, 0));
}

std::vector<int> KXUserListVideosMgr::getDisplayingUserIDs() const
{
    const size_t size = size_t(pageSize_);
    size_t begin = size_t(currentPage_) * size;
    if (pageCount_ > 1 && currentPage_ == pageCount_ - 1 && users_.size() >= size)
        begin = users_.size() - size;
    begin = std::min(begin, users_.size());
    const size_t end = std::min(begin + size, users_.size());
    return std::vector<int>(users_.begin() + long(begin), users_.begin() + long(end));
}

bool KXUserListVideosMgr::setMaxCountPerPage(int count)
{
    if (count <= 0 || count == pageSize_)
        return false;
    const bool grew = count > pageSize_;
    pageSize_ = count;
    if (grew && currentPage_ >= 2)
        --currentPage_;
    recomputePages();
    return true;
}

void KXUserListVideosMgr::scrollLeft()
{
    currentPage_ = std::max(currentPage_ - 1, 0);
}

void KXUserListVideosMgr::scrollRight()
{
    currentPage_ = std::clamp(currentPage_ + 1, 0, std::max(pageCount_ - 1, 0));
}

void KXUserListVideosMgr::setSelectedByID(int userId, bool selected)
{
    selectedUserID_ = userId != 0 && selected ? userId : 0;
}

bool KXUserListVideosMgr::isSelectedByID(int userId) const
{
    return selectedUserID_ != 0 && KXConfHelper::sharedConfHelper()->isSameUser(userId, selectedUserID_);
}
