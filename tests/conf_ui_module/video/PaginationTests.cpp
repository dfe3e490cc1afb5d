// The page arithmetic of the strip and the gallery: pages kept within the
// users, the last page filled from the end, and the sink told of each change.
#include "video/KXConfVideoPaginationMgr.h"
#include "video/KXConfVideoPaginationWrapper.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace confuitest {
namespace pagination {

// The owner of a pagination, writing down what it hears.
class PaginationOwner : public KXConfVideoPaginationSinkProtocol {
public:
    explicit PaginationOwner(std::vector<std::string>& events) : events_(events) {}
    void onUserUpdated() override { events_.push_back("users"); }
    void onPageCountIndexChanged() override { events_.push_back("page"); }
    void onPageSizeChanged() override { events_.push_back("size"); }

private:
    std::vector<std::string>& events_;
};

class PaginationTest : public ::testing::Test {
protected:
    static std::vector<uint32_t> users(uint32_t count)
    {
        std::vector<uint32_t> ids(count);
        std::iota(ids.begin(), ids.end(), 100u);
        return ids;
    }

    std::vector<std::string> events;
    PaginationOwner owner{events};
    KXConfVideoPaginationWrapper sink{&owner};
    KXConfVideoPaginationMgr pages{&sink};
};

TEST_F(PaginationTest, NineUsersInPagesOfFour)
{
    EXPECT_EQ(pages.pageSize(), 4u);
    pages.setUserIds(users(9));
    EXPECT_EQ(pages.pageCount(), 3u);
    EXPECT_EQ(events, (std::vector<std::string>{"page", "users"}));
    EXPECT_EQ(pages.getCurrentPageUserIds(), (std::vector<uint32_t>{100, 101, 102, 103}));
    EXPECT_FALSE(pages.needScrollPageLeft());
    EXPECT_TRUE(pages.needScrollPageRight());

    events.clear();
    pages.setPageIndex(7);
    EXPECT_EQ(pages.pageIndex(), 2u);
    EXPECT_EQ(events, (std::vector<std::string>{"users", "page"}));
    EXPECT_EQ(pages.userCountOnCurrentPage(), 1u);
    // The last page shows a whole page, from the end.
    EXPECT_EQ(pages.getCurrentPageUserIds(), (std::vector<uint32_t>{105, 106, 107, 108}));
    EXPECT_TRUE(pages.needScrollPageLeft());
    EXPECT_FALSE(pages.needScrollPageRight());

    // The same index again, or a negative one from page 0, tells nobody.
    events.clear();
    pages.setPageIndex(2);
    EXPECT_TRUE(events.empty());
    pages.setPageIndex(-3);
    EXPECT_EQ(pages.pageIndex(), 0u);
    EXPECT_EQ(pages.userCountOnCurrentPage(), 4u);
}

TEST_F(PaginationTest, PageSizeChanges)
{
    struct Case {
        const char* name;
        uint32_t users;
        int64_t index;
        uint32_t size;
        bool accepted;
        uint32_t pagesAfter;
        uint32_t indexAfter;
    };
    const Case cases[] = {
        // Grown from page 2: back by one, then within the only page.
        {"grown to one page", 9, 2, 9, true, 1, 0},
        {"grown, index 2 to 1", 20, 2, 8, true, 3, 1},
        {"grown from page 1 stays", 20, 1, 5, true, 4, 1},
        {"shrunk keeps the page", 9, 2, 2, true, 5, 2},
        {"zero refused", 9, 1, 0, false, 3, 1},
        {"same refused", 9, 1, 4, false, 3, 1},
        {"no users", 0, 0, 6, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KXConfVideoPaginationMgr grid(&sink);
        grid.setUserIds(users(c.users));
        grid.setPageIndex(c.index);
        events.clear();
        EXPECT_EQ(grid.setPageSize(c.size), c.accepted);
        EXPECT_EQ(grid.pageCount(), c.pagesAfter);
        EXPECT_EQ(grid.pageIndex(), c.indexAfter);
        EXPECT_EQ(events, c.accepted ? std::vector<std::string>{"size"} : std::vector<std::string>{});
    }
}

TEST_F(PaginationTest, FewerUsersKeepTheIndexWithinThePages)
{
    pages.setUserIds(users(12));
    pages.setPageIndex(2);
    events.clear();
    pages.setUserIds(users(5));
    EXPECT_EQ(pages.pageCount(), 2u);
    EXPECT_EQ(pages.pageIndex(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"users", "page", "page", "users"}));
    EXPECT_EQ(pages.getCurrentPageUserIds(), (std::vector<uint32_t>{101, 102, 103, 104}));

    pages.setUserIds({});
    EXPECT_EQ(pages.pageCount(), 0u);
    EXPECT_EQ(pages.pageIndex(), 0u);
    EXPECT_EQ(pages.userCountOnCurrentPage(), 0u);
    EXPECT_TRUE(pages.getCurrentPageUserIds().empty());
    EXPECT_FALSE(pages.needScrollPageRight());
    // Without pages every index is 0.
    pages.setPageIndex(3);
    EXPECT_EQ(pages.pageIndex(), 0u);
}

} // namespace pagination
} // namespace confuitest

namespace confuitest {
namespace pagination {

// For any list and any page size (0 refused), every order of operations
// keeps the pages consistent: ceil(users / size) pages, the index within
// them, a page of the size's users (the last filled from the end), and
// nothing divides by zero.
TEST_F(PaginationTest, AnyListAndPageSizeKeepThePagesConsistent)
{
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return bound == 0 ? 0u : (seed >> 8) % bound;
    };
    KXConfVideoPaginationWrapper wrapper(&owner);
    uint32_t expectedSize = KXConfVideoPaginationMgr::kDefaultPageSize;
    for (int step = 0; step < 3000; ++step) {
        switch (next(4)) {
        case 0: {
            const uint32_t count = next(5) == 0 ? 0 : next(120);
            wrapper.resetPaginationUsers(users(count));
            break;
        }
        case 1: {
            const uint32_t size = next(60);
            EXPECT_EQ(wrapper.setPageSize(size), size != 0 && size != expectedSize);
            if (size != 0)
                expectedSize = size;
            break;
        }
        default:
            wrapper.setCurrentPage(int64_t(next(12)) - 3);
            break;
        }
        SCOPED_TRACE(step);
        const uint32_t n = uint32_t(wrapper.userIds().size());
        const uint32_t size = wrapper.pageSize();
        ASSERT_EQ(size, expectedSize);
        ASSERT_EQ(wrapper.pageCount(), (n + size - 1) / size);
        ASSERT_TRUE(wrapper.pageCount() == 0 ? wrapper.pageIndex() == 0 : wrapper.pageIndex() < wrapper.pageCount());
        const std::vector<uint32_t> page = wrapper.getCurrentPageUsers();
        ASSERT_EQ(page.size(), std::min(n, size));
        if (page.empty())
            continue;
        // The page is a run of the list; the last of several ends with the last user.
        const size_t first = size_t(page.front() - 100);
        ASSERT_EQ(page, std::vector<uint32_t>(wrapper.userIds().begin() + long(first),
                                              wrapper.userIds().begin() + long(first + page.size())));
        if (wrapper.pageCount() > 1 && wrapper.pageIndex() == wrapper.pageCount() - 1)
            ASSERT_EQ(page.back(), wrapper.userIds().back());
        else
            ASSERT_EQ(first, size_t(wrapper.pageIndex()) * size);
    }
}

} // namespace pagination
} // namespace confuitest
