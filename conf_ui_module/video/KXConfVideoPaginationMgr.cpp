/*
 * Cuts a list of user ids into pages and keeps the page count and the current index in step with
 * it. A new list or page size first recounts the pages, then brings the index back within them,
 * and only then calls the sink, which can therefore read settled values. Without a sink the state
 * changes silently.
 */
#include "video/KXConfVideoPaginationMgr.h"

#include "video/IConfVideoPaginationSink.h"

#include <algorithm>
#include <utility>

KXConfVideoPaginationMgr::~KXConfVideoPaginationMgr()
{
    sink_ = nullptr;
    pageCount_ = 0;
    pageIndex_ = 0;
    pageSize_ = kDefaultPageSize;
    userIds_.clear();
}

uint32_t KXConfVideoPaginationMgr::countPages() const
{
    // Rounds up: 9 users in pages of 4 give (9 + 3) / 4 = 3 pages, and no users give 0.
    const size_t users = userIds_.size();
    return uint32_t((users + pageSize_ - 1) / pageSize_);
}

void KXConfVideoPaginationMgr::setUserIds(std::vector<uint32_t> userIds)
{
    userIds_ = std::move(userIds);
    const uint32_t before = pageCount_;
    pageCount_ = countPages();
    setPageIndex(pageIndex_);
    if (sink_ && pageCount_ != before)
        sink_->onPageCountIndexChanged();
    if (sink_)
        sink_->onUserUpdated();
}

std::vector<uint32_t> KXConfVideoPaginationMgr::getCurrentPageUserIds() const
{
    const size_t users = userIds_.size();
    size_t first = size_t(pageIndex_) * pageSize_;
    // With 9 users in pages of 4, index 2 starts at 5 instead of 8 and shows four ids, three of
    // them also on the page before.
    if (pageCount_ > 1 && pageIndex_ == pageCount_ - 1)
        first = users > pageSize_ ? users - pageSize_ : 0;
    if (first >= users)
        return {};
    const size_t last = std::min(users, first + pageSize_);
    return std::vector<uint32_t>(userIds_.begin() + long(first), userIds_.begin() + long(last));
}

uint32_t KXConfVideoPaginationMgr::userCountOnCurrentPage() const
{
    const size_t users = userIds_.size();
    if (users == 0)
        return 0;
    if (pageCount_ > 0 && pageIndex_ < pageCount_ - 1)
        return pageSize_;
    const uint32_t rest = uint32_t(users % pageSize_);
    return rest == 0 ? pageSize_ : rest;
}

void KXConfVideoPaginationMgr::setPageIndex(int64_t index)
{
    uint32_t wanted = 0;
    if (index >= 1 && pageCount_ > 0)
        wanted = uint32_t(std::min<int64_t>(index, lastPageIndex()));
    if (wanted == pageIndex_)
        return;
    pageIndex_ = wanted;
    if (!sink_)
        return;
    sink_->onUserUpdated();
    sink_->onPageCountIndexChanged();
}

bool KXConfVideoPaginationMgr::setPageSize(uint32_t size)
{
    if (size == 0 || size == pageSize_)
        return false;
    const bool grew = size > pageSize_;
    pageSize_ = size;
    pageCount_ = countPages();
    // A smaller size can only add pages, so the index needs no check then.
    if (grew) {
        if (pageIndex_ >= 2)
            --pageIndex_;
        pageIndex_ = std::min(pageIndex_, lastPageIndex());
    }
    if (sink_)
        sink_->onPageSizeChanged();
    return true;
}
