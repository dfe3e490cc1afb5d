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
