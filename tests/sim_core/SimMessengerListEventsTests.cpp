// The messaging lines that shape the chat list's special groups: stored
// stars, contact groups (the installed apps among them) and contact
// requests, each read back through the messenger's own slots; bad lines
// fail with a reason and change nothing.
#include "core/IKeloBuddy.h"
#include "core/IKeloBuddyGroup.h"
#include "core/IKeloMessenger.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimSubscribeRequest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace simcore {
namespace {

// Each test gets a fresh fixture, and with it a fresh core, so the counts and group lookups below
// start from an empty messenger and the tests can run in any order.
class SimListEventsTest : public ::testing::Test {
protected:
    // Sends one messaging line: the event name and its words, without the shell-like splitting a
    // real line would need. The reason is cleared first, so text found in error_ after a false
    // result belongs to this call and not to an earlier one.
    bool fire(const std::string& event, std::vector<std::string> words)
    {
        error_.clear();
        return core_.fireEvent(event, std::move(words), error_);
    }
    SimMessenger& m() { return core_.messenger(); }

    SimCore core_;
    std::string error_;
};

TEST_F(SimListEventsTest, StarsGroupsAndRequestsReachTheMessengersSlots)
{
    // Starring b, starring a, then unstarring b leaves a alone, which covers both values of the
    // last word.
    ASSERT_TRUE(fire("im-star", {"b@x", "1"}));
    ASSERT_TRUE(fire("im-star", {"a@x", "1"}));
    ASSERT_TRUE(fire("im-star", {"b@x", "0"}));
    std::vector<Rnx::CStringT<char>> starred;
    EXPECT_EQ(m().GetStarredSessions(starred), 1);
    ASSERT_EQ(starred.size(), 1u);
    EXPECT_EQ(std::string(starred[0]), "a@x");
    EXPECT_TRUE(m().IsSessionStarred("a@x"));

    ASSERT_TRUE(fire("im-buddy-group", {"apps", "type=61", "name=Apps", "members=bot1@x,bot2@x"}));
    IKeloBuddyGroup* apps = m().GetBuddyGroupByType(61);
    ASSERT_TRUE(apps);
    EXPECT_EQ(std::string(apps->GetID()), "apps");
    EXPECT_EQ(std::string(apps->GetName()), "Apps");
    ASSERT_EQ(apps->GetBuddyCount(), 2u);
    EXPECT_EQ(std::string(apps->GetBuddyAt(1)->GetJid()), "bot2@x");
    EXPECT_EQ(apps->ContainsBuddy("bot1@x"), 1);
    // The pointer fetched before this line is used again after it, so the line has to change the
    // same group object. Emptying the members must also leave alone the type, which the line does
    // not name.
    ASSERT_TRUE(fire("im-buddy-group", {"apps", "members=-"}));
    EXPECT_EQ(apps->GetBuddyCount(), 0u);
    EXPECT_EQ(apps->GetType(), 61);

    ASSERT_TRUE(fire("im-request", {"zed@x"}));
    ASSERT_TRUE(fire("im-request", {"yan@x", "read"}));
    ASSERT_TRUE(fire("im-request", {"xia@x"}));
    // A request is unread unless the line says "read": zed and xia count, yan does not, so 2 of 3.
    EXPECT_EQ(m().GetUnreadRequestCount(), 2u);
    EXPECT_EQ(m().subscribeRequestCount(), 3u);
}

TEST_F(SimListEventsTest, TheUnreadRequestCountFollowsAddingReadingAndDeleting)
{
    // Each step, then what a walk over the listed requests would count.
    const auto walked = [this] {
        uint32_t count = 0;
        for (size_t i = 0; i < m().subscribeRequestCount(); ++i)
            count += m().subscribeRequestAt(i)->read() ? 0 : 1;
        return count;
    };
    // Kept outside the steps because the request is used again after the loop, when it is no
    // longer listed.
    SimSubscribeRequest* deleted = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        uint32_t unread;
    };
    // The steps share one messenger and build on each other. After the first, a and c are unread
    // (2); reading a gives 1, unreading b gives 2, deleting c at index 2 gives 1. Reordering rows
    // changes the expected numbers.
    const Step steps[] = {
        {"three added, one read", [this] {
             m().addSubscribeRequest("a@x");
             m().addSubscribeRequest("b@x", true);
             m().addSubscribeRequest("c@x");
         }, 2},
        {"read elsewhere", [this] { m().setSubscribeRequestRead(*m().subscribeRequestAt(0), true); }, 1},
        {"read twice", [this] { m().setSubscribeRequestRead(*m().subscribeRequestAt(0), true); }, 1},
        {"unread again", [this] { m().setSubscribeRequestRead(*m().subscribeRequestAt(1), false); }, 2},
        {"an unread one deleted", [this] { EXPECT_TRUE(m().DeleteSubscribeRequest(2)); }, 1},
        {"a read one deleted", [&] {
             // The pointer has to be taken before the deletion, since afterwards index 0 is
             // another request.
             deleted = m().subscribeRequestAt(0);
             EXPECT_TRUE(m().DeleteSubscribeRequest(0));
         }, 1},
        {"a bad index", [this] { EXPECT_FALSE(m().DeleteSubscribeRequest(9)); }, 1},
        {"every one read", [this] {
             m().addSubscribeRequest("d@x");
             EXPECT_TRUE(m().SetAllRequestAsRead());
         }, 0},
        {"one unread after all", [this] { ASSERT_TRUE(fire("im-request", {"e@x"})); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        // The reported count is compared with the row and with a fresh walk, so a counter that
        // drifts from the list shows up at the step that caused it.
        EXPECT_EQ(m().GetUnreadRequestCount(), step.unread);
        EXPECT_EQ(walked(), step.unread);
    }
    // A request marked after it left the list changes no count.
    ASSERT_NE(deleted, nullptr);
    // The deleted request was read, so marking it unread would raise the count from 1 to 2 if its
    // absence from the list were ignored.
    m().setSubscribeRequestRead(*deleted, false);
    EXPECT_EQ(m().GetUnreadRequestCount(), 1u);
}

TEST_F(SimListEventsTest, BadLinesFailAndChangeNothing)
{
    // Two group rows put a valid type=61 before the bad word, so a line applied word by word would
    // leave a group of that type behind.
    const std::vector<std::pair<std::string, std::vector<std::string>>> bad = {
        {"im-star", {}},
        {"im-star", {"a@x"}},
        {"im-star", {"a@x", "yes"}},
        {"im-star", {"-", "1"}},
        {"im-buddy-group", {}},
        {"im-buddy-group", {"g", "type=many"}},
        {"im-buddy-group", {"g", "type=61", "colour=red"}},
        {"im-buddy-group", {"g", "type=61", "members=a@x,,b@x"}},
        {"im-request", {}},
        {"im-request", {"zed@x", "unread"}},
    };
    for (const auto& [event, words] : bad) {
        EXPECT_FALSE(fire(event, words)) << event << " " << words.size();
        EXPECT_FALSE(error_.empty());
    }
    EXPECT_EQ(m().sessionCount(), 0u);
    EXPECT_EQ(m().GetBuddyGroupByType(61), nullptr);
    EXPECT_EQ(m().subscribeRequestCount(), 0u);
}

} // namespace
} // namespace simcore
