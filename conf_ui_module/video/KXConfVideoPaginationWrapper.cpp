/*
 * Forwards page requests to the manager it owns and hands the manager's events on to the owner. A
 * call such as setCurrentPage may therefore reach the owner's methods before it returns. Without
 * an owner the events are dropped, while the page state still changes.
 */
#include "video/KXConfVideoPaginationWrapper.h"

#include "video/KXConfVideoPaginationMgr.h"

// The manager's constructor only stores the sink pointer, so it can be given before owner_ is set.
KXConfVideoPaginationWrapper::KXConfVideoPaginationWrapper(KXConfVideoPaginationSinkProtocol* owner)
    : mgr_(std::make_unique<KXConfVideoPaginationMgr>(this)), owner_(owner)
{
}

KXConfVideoPaginationWrapper::~KXConfVideoPaginationWrapper()
{
    // The manager tells nobody while it goes.
    if (mgr_)
        mgr_->setSink(nullptr);
    owner_ = nullptr;
}

void KXConfVideoPaginationWrapper::onUserUpdated()
{
    if (owner_)
        owner_->onUserUpdated();
}

void KXConfVideoPaginationWrapper::onPageCountIndexChanged()
{
    if (owner_)
        owner_->onPageCountIndexChanged();
}

void KXConfVideoPaginationWrapper::onPageSizeChanged()
{
    if (owner_)
        owner_->onPageSizeChanged();
}

void KXConfVideoPaginationWrapper::resetPaginationUsers(const std::vector<uint32_t>& userIds)
{
    // The manager takes the list by value, so the caller's vector is left alone.
    mgr_->setUserIds(userIds);
}

std::vector<uint32_t> KXConfVideoPaginationWrapper::getCurrentPageUsers() const
{
    return mgr_->getCurrentPageUserIds();
}

const std::vector<uint32_t>& KXConfVideoPaginationWrapper::userIds() const
{
    return mgr_->userIds();
}

bool KXConfVideoPaginationWrapper::setPageSize(uint32_t size)
{
    return mgr_->setPageSize(size);
}

void KXConfVideoPaginationWrapper::setCurrentPage(int64_t index)
{
    mgr_->setPageIndex(index);
}

uint32_t KXConfVideoPaginationWrapper::pageSize() const
{
    return mgr_->pageSize();
}

uint32_t KXConfVideoPaginationWrapper::pageCount() const
{
    return mgr_->pageCount();
}

uint32_t KXConfVideoPaginationWrapper::pageIndex() const
{
    return mgr_->pageIndex();
}
