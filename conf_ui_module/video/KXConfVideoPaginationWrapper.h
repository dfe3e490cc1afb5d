#pragma once
// KXConfVideoPaginationWrapper: the pagination of a gallery or strip. It
// owns the page arithmetic (a KXConfVideoPaginationMgr whose sink it is,
// deleted with the wrapper) and tells its owner of each change through
// KXConfVideoPaginationSinkProtocol. The owner is not retained: it clears
// the wrapper (or destroys it) before it goes. Main thread only.

#include "video/IConfVideoPaginationSink.h"

#include <cstdint>
#include <memory>
#include <vector>

class KXConfVideoPaginationMgr;

// What a pagination's owner hears: the same three events as the sink, by
// name. Every method may be left out.
class KXConfVideoPaginationSinkProtocol {
public:
    virtual void onUserUpdated() {}
    virtual void onPageCountIndexChanged() {}
    virtual void onPageSizeChanged() {}

protected:
    ~KXConfVideoPaginationSinkProtocol() = default;
};

class KXConfVideoPaginationWrapper final : public IConfVideoPaginationSink {
public:
    // A new manager (pages of 4) whose sink is this wrapper.
    explicit KXConfVideoPaginationWrapper(KXConfVideoPaginationSinkProtocol* owner = nullptr);
    ~KXConfVideoPaginationWrapper() override;
    KXConfVideoPaginationWrapper(const KXConfVideoPaginationWrapper&) = delete;
    KXConfVideoPaginationWrapper& operator=(const KXConfVideoPaginationWrapper&) = delete;

    // --- IConfVideoPaginationSink: passed to the owner by name ----------------------
    void onUserUpdated() override;
    void onPageCountIndexChanged() override;
    void onPageSizeChanged() override;

    void setOwner(KXConfVideoPaginationSinkProtocol* owner) { owner_ = owner; }
    KXConfVideoPaginationMgr* mgr() const { return mgr_.get(); }

    // --- The page model ---------------------------------------------------------------
    // Replaces the users: the page count follows, the index stays within it
    // (a change told as users, then page), a changed page count is told, and
    // the users always are.
    void resetPaginationUsers(const std::vector<uint32_t>& userIds);
    // The current page's users; the last of several pages holds a whole
    // page ending with the last user.
    std::vector<uint32_t> getCurrentPageUsers() const;
    const std::vector<uint32_t>& userIds() const;
    // Refuses 0 and the size in force (false).
    bool setPageSize(uint32_t size);
    // Kept within the pages.
    void setCurrentPage(int64_t index);
    uint32_t pageSize() const;
    uint32_t pageCount() const;
    uint32_t pageIndex() const;

private:
    std::unique_ptr<KXConfVideoPaginationMgr> mgr_;
    KXConfVideoPaginationSinkProtocol* owner_ = nullptr;
};
