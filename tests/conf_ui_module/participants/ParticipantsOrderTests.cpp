// The participants order of the panel's lists: classes, names, hands and
// recent talkers; insertion of newcomers by binary search (checked as a
// property against a full sort); the search filter; the title's count; the
// breakout rule; and joins and leaves through the simulated core.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUser.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"

#include "simcore/SimConfObjects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace confuitest {
namespace {

class ParticipantsOrderTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        ASSERT_NE(plist(), nullptr);
        // Ann has not joined audio.
        fire("audio", {"7", "none"});
    }
    KXHCWindowController* plist() const { return main() ? main()->plistMgr() : nullptr; }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    std::vector<uint32_t> ids(const KXHCWindowController::Users& users) const
    {
        std::vector<uint32_t> out;
        for (const auto& user : users)
            out.push_back(user->userId());
        return out;
    }
    std::vector<uint32_t> order()
    {
        plist()->updateAllUsersData(false);
        return ids(plist()->usersArray());
    }
};

TEST_F(ParticipantsOrderTest, ClassesGoFromMeToNoAudio)
{
    // Ann (7) is here without audio; each newcomer takes one class.
    fire("join", {"20", "Host"});
    fire("role", {"20", "host"});
    fire("join", {"21", "Sharer"});
    fire("user", {"21", "share=1"});
    fire("join", {"22", "Hand"});
    fire("hand", {"22", "up"});
    fire("join", {"23", "Cohost"});
    fire("role", {"23", "cohost"});
    fire("join", {"24", "Unmuted"});
    fire("audio", {"24", "computer"});
    fire("join", {"25", "Muted"});
    fire("audio", {"25", "phone", "muted"});
    // Even with my hand up I come first, and the host before the sharer.
    fire("hand", {"1", "up"});
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 20, 21, 22, 23, 24, 25, 7}));
}

TEST_F(ParticipantsOrderTest, NamesFoldAsciiCaseAndEmptyNamesGoLast)
{
    fire("join", {"20", "bob"});
    fire("join", {"21", "Alice"});
    fire("join", {"22", "-"});
    fire("rename", {"22", ""});
    fire("join", {"23", "ann"});
    // Ann (7) and ann (23) are equal: the earlier entry stays first.
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 21, 7, 23, 20, 22}));
}

TEST_F(ParticipantsOrderTest, HandsKeepTheOrderTheyWentUpIn)
{
    fire("join", {"20", "Zed"});
    fire("join", {"21", "Abe"});
    fire("hand", {"20", "up"});
    fire("hand", {"21", "up"});
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 20, 21, 7}));
    // Equal orders fall back on the id, whichever way round they are listed.
    fire("user", {"20", "hand-order=5"});
    fire("user", {"21", "hand-order=5"});
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 20, 21, 7}));
}

TEST_F(ParticipantsOrderTest, RecentTalkersLeadFromSevenListedUsers)
{
    // Six users: no one is a recent talker.
    for (int id = 20; id < 24; ++id)
        fire("join", {std::to_string(id), "U" + std::to_string(id)});
    fire("audio", {"23", "computer", "talking"});
    fire("audio", {"20", "computer"});
    plist()->activeSpeakerChanged();
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 20, 23, 7, 21, 22}));
    // The seventh: the talker goes before the other unmuted user.
    fire("join", {"24", "U24"});
    plist()->activeSpeakerChanged();
    ASSERT_TRUE(plist()->activeTalkingArray());
    EXPECT_EQ(*plist()->activeTalkingArray(), std::vector<uint32_t>{23});
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 23, 20, 7, 21, 22, 24}));
}

TEST_F(ParticipantsOrderTest, AFifthTalkerReplacesTheLeastRecentOnlyWhenItIsOlder)
{
    for (int id = 20; id < 26; ++id)
        fire("join", {std::to_string(id), "U" + std::to_string(id)});
    for (int id = 20; id < 24; ++id)
        fire("audio", {std::to_string(id), "computer", "talking"});
    plist()->updateAllUsersData(false);
    EXPECT_EQ(*plist()->activeTalkingArray(), (std::vector<uint32_t>{20, 21, 22, 23}));
    // 24 talks later than 20 did: 20 makes room.
    fire("audio", {"24", "computer", "talking"});
    EXPECT_TRUE(plist()->updateActiveTalkingArray());
    EXPECT_EQ(*plist()->activeTalkingArray(), (std::vector<uint32_t>{24, 21, 22, 23}));
    // 25 talked before all of them: nothing changes.
    fire("user", {"25", "hand=0"});
    conf().user(25)->set(15, ns::Array{0, 0, 0, 1, 0});
    EXPECT_FALSE(plist()->updateActiveTalkingArray());
    EXPECT_EQ(*plist()->activeTalkingArray(), (std::vector<uint32_t>{24, 21, 22, 23}));
}

TEST_F(ParticipantsOrderTest, BinaryInsertionEqualsAFullSort)
{
    // Random classes, names (some equal, some empty), equal hand orders, and
    // 6 or 7 users; the comparator must be a strict weak ordering.
    std::mt19937 random(20261217);
    const char* names[] = {"", "a", "A", "b", "ab", "Ab", "zz"};
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int users = 5 + round % 2;  // with Me and Ann: 7 or 8 listed
        for (int i = 0; i < users; ++i) {
            const std::string id = std::to_string(100 + i);
            fire("join", {id, "x"});
            conf().user(uint32_t(100 + i))->set(19, std::string(names[random() % 7]));
            const int kind = int(random() % 6);
            if (kind == 0)
                fire("user", {id, "host=1"});
            if (kind == 1)
                fire("user", {id, "hand=1", "hand-order=" + std::to_string(random() % 2)});
            if (kind == 2)
                fire("user", {id, "cohost=1"});
            if (kind == 3)
                fire("audio", {id, "computer", random() % 2 ? "talking" : "muted"});
            if (kind == 4)
                fire("user", {id, "share=1"});
        }
        KXHCWindowController& list = *plist();
        // The rebuild sorts before it learns the recent talkers; the next
        // re-sort brings them in.
        list.updateAllUsersData(false);
        list.resortUserArray();
        const std::vector<uint32_t> sorted = ids(list.usersArray());
        const KLParticipantSortContext context = list.sortContext();
        std::vector<KLParticipantSortKey> keys;
        for (const auto& user : list.usersArray())
            keys.push_back(KXHCWindowController::sortKeyFor(user.get(), context));
        // Antisymmetric and transitive over every pair and triple.
        for (const auto& a : keys) {
            for (const auto& b : keys) {
                EXPECT_EQ(KXHCWindowController::compareSortKeys(a, b),
                          -KXHCWindowController::compareSortKeys(b, a));
                for (const auto& c : keys) {
                    if (KXHCWindowController::compareSortKeys(a, b) < 0 &&
                        KXHCWindowController::compareSortKeys(b, c) < 0) {
                        EXPECT_LT(KXHCWindowController::compareSortKeys(a, c), 0);
                    }
                }
            }
        }
        // Each leave and rejoin puts the user back where the sort puts him.
        for (uint32_t id : sorted) {
            if (id == 1)
                continue;
            list.userLeftById(id);
            list.userJoinById(id);
            KXHCWindowController::Users copy = list.usersArray();
            std::stable_sort(copy.begin(), copy.end(), [&](const auto& x, const auto& y) {
                return KXHCWindowController::compareParticipantsForSort(x.get(), y.get(), context) < 0;
            });
            EXPECT_EQ(ids(list.usersArray()), ids(copy));
        }
        for (int i = 0; i < users; ++i)
            fire("leave", {std::to_string(100 + i)});
    }
}

TEST_F(ParticipantsOrderTest, JoinsLeavesAndTheWaitingList)
{
    fire("role", {"1", "host"});
    plist()->updateAllUsersData(false);
    fire("join", {"9", "Cy"});
    fire("join", {"10", "Dee", "waiting"});
    EXPECT_EQ(ids(plist()->usersArray()), (std::vector<uint32_t>{1, 7, 9}));
    ASSERT_TRUE(plist()->waitingUsersArray());
    EXPECT_EQ(ids(*plist()->waitingUsersArray()), std::vector<uint32_t>{10});
    // As host I count the waiting user too.
    EXPECT_EQ(plist()->title(), "Participants (4)");
    // Admitted: out of the waiting list and into the sorted one.
    fire("user", {"10", "waiting=0"});
    plist()->onPanelistUserUpdate(10);
    EXPECT_EQ(ids(plist()->usersArray()), (std::vector<uint32_t>{1, 7, 9, 10}));
    EXPECT_TRUE(plist()->waitingUsersArray()->empty());
    fire("leave", {"7"});
    EXPECT_EQ(ids(plist()->usersArray()), (std::vector<uint32_t>{1, 9, 10}));
    // The panel is hidden: the shown list waits for its next reload.
    EXPECT_EQ(ids(plist()->displayUsersArray()), (std::vector<uint32_t>{1, 7, 9, 10}));
    plist()->reloadData();
    EXPECT_EQ(ids(plist()->displayUsersArray()), (std::vector<uint32_t>{1, 9, 10}));
    EXPECT_EQ(KXHCWindowController::getUserRowById(10, &plist()->usersArray()), 2);
    EXPECT_EQ(KXHCWindowController::getUserRowById(7, &plist()->usersArray()), KXHCWindowController::kNotFound);
    EXPECT_EQ(KXHCWindowController::getUserRowById(7, nullptr), KXHCWindowController::kNotFound);
    EXPECT_EQ(KXHCWindowController::getUserAtIndex(-1, &plist()->usersArray()), nullptr);
}

TEST_F(ParticipantsOrderTest, TheTitleCountsByRoleAndAParticipantSeesNoWaitingList)
{
    fire("join", {"9", "Cy"});
    fire("join", {"10", "Dee", "waiting"});
    fire("join", {"11", "Talker"});
    fire("user", {"11", "view-only=1", "talk=1"});
    plist()->updateAllUsersData(false);
    // Neither host nor co-host: no waiting list, waiting and talkers not counted.
    EXPECT_FALSE(plist()->waitingUsersArray());
    EXPECT_EQ(plist()->title(), "Participants (3)");
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    plist()->updateTitle();
    EXPECT_EQ(plist()->title(), "Breakout Room Participants (3)");
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    plist()->updateTitle();
    EXPECT_EQ(plist()->title(), "Participants");
}

TEST_F(ParticipantsOrderTest, BreakoutUsersAreListedOnlyFromInsideABreakoutSession)
{
    fire("join", {"9", "Cy"});
    fire("user", {"9", "breakout=1"});
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 7}));
    plist()->userJoinById(9);
    EXPECT_EQ(ids(plist()->usersArray()), (std::vector<uint32_t>{1, 7}));
    core().setAnswer("IRnxBOMgrAPI", 0, 8, 1);
    EXPECT_EQ(order(), (std::vector<uint32_t>{1, 7, 9}));
}

TEST_F(ParticipantsOrderTest, TheSearchKeepsMyRow)
{
    fire("join", {"9", "Cyril"});
    fire("join", {"10", "Dee"});
    plist()->updateAllUsersData(false);
    plist()->setSearchText("CYR");
    EXPECT_EQ(ids(plist()->displayUsersArray()), (std::vector<uint32_t>{1, 9}));
    // A newcomer who matches shows at his place; one who does not, not.
    fire("join", {"11", "Acyr"});
    fire("join", {"12", "Bo"});
    EXPECT_EQ(ids(plist()->displayUsersArray()), (std::vector<uint32_t>{1, 11, 9}));
    plist()->setSearchText("");
    EXPECT_EQ(ids(plist()->displayUsersArray()), (std::vector<uint32_t>{1, 11, 7, 12, 9, 10}));
}

TEST_F(ParticipantsOrderTest, AttendeesRebuildOncePerSecondWithThePhoneEntryFirst)
{
    fire("attendee", {"30", "Zed"});
    plist()->updateAllUsersData(false);
    EXPECT_EQ(plist()->attendeesArray().size(), 1u);
    core().setAnswer("IRnxConfMgrAPI", 0, 97, 2);
    fire("attendee", {"31", "Ada"});
    plist()->updateAttendeeList();
    plist()->updateAttendeeList();
    EXPECT_EQ(plist()->attendeesArray().size(), 1u);
    ns::RunLoop::main().runFor(1.1);
    ASSERT_EQ(plist()->attendeesArray().size(), 3u);
    EXPECT_EQ(*plist()->attendeesArray()[0]->userJid(), KXHCWindowController::kPhoneEntryJid);
    EXPECT_EQ(plist()->attendeesArray()[2]->userId(), 31u);
}

} // namespace
} // namespace confuitest
