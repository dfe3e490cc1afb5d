#pragma once
// KXConfVideoPaginationMgr: the page arithmetic of the thumbnail strip and
// the gallery: a list of user ids cut into pages of a size (4 at first), a
// current page kept within the pages, and the ids the current page shows.
// Changes are told to the sink (not owned; it must outlive this object or be
// cleared with setSink(nullptr)). A plain value of its owner; main thread.

#include <cstdint>
#include <vector>

class IConfVideoPaginationSink;

class KXConfVideoPaginationMgr {
public:
    static constexpr uint32_t kDefaultPageSize = 4;

    explicit KXConfVideoPaginationMgr(IConfVideoPaginationSink* sink = nullptr) : sink_(sink) {}
    // Forgets the sink and the users; the page size is back to 4.
    ~KXConfVideoPaginationMgr();
    KXConfVideoPaginationMgr(const KXConfVideoPaginationMgr&) = delete;
    KXConfVideoPaginationMgr& operator=(const KXConfVideoPaginationMgr&) = delete;

    void setSink(IConfVideoPaginationSink* sink) { sink_ = sink; }

    // --- Users ---------------------------------------------------------------------

    // A new list: the page count is recomputed and the current index kept
    // within it; the sink hears of a changed page count, then of the users.
    void setUserIds(std::vector<uint32_t> userIds);
    const std::vector<uint32_t>& userIds() const { return userIds_; }
    // The ids of the current page, in order; the last of several pages is
    // filled from the end of the list so that it holds a whole page.
    std::vector<uint32_t> getCurrentPageUserIds() const;
    // 0 without users; a whole page except on the last page, which holds the
    // rest.
    uint32_t userCountOnCurrentPage() const;

    // --- Pages ---------------------------------------------------------------------

    // Kept within the pages (0 without pages; a negative index is 0); a
    // change is told to the sink as users, then page index.
    void setPageIndex(int64_t index);
    // Refuses 0 and the size in force (false). A larger page moves a current
    // index of 2 or more back by one and keeps it within the pages.
    bool setPageSize(uint32_t size);
    bool needScrollPageLeft() const { return pageIndex_ != 0; }
    bool needScrollPageRight() const { return pageCount_ > 0 && pageIndex_ != pageCount_ - 1; }
    uint32_t pageCount() const { return pageCount_; }
    uint32_t pageIndex() const { return pageIndex_; }
    uint32_t pageSize() const { return pageSize_; }

private:
    uint32_t countPages() const;
    uint32_t lastPageIndex() const { return pageCount_ == 0 ? 0 : pageCount_ - 1; }

    IConfVideoPaginationSink* sink_ = nullptr;
    std::vector<uint32_t> userIds_;
    uint32_t pageCount_ = 0;
    uint32_t pageIndex_ = 0;
    uint32_t pageSize_ = kDefaultPageSize;
};
