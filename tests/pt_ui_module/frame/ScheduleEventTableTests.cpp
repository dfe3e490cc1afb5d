// Table of the core's schedule events, the meeting items they hand over,
// and their forwarding to the calendar integration.
#include "pt_ui_module/AppSinkFixture.h"

#include "frame/ICVPTScheduleSink.h"
#include "frame/KXPTSinkEventHandler.h"
#include "home/KXMeetingItemAdapter.h"

#include "core/AppSinkRecords.h"
#include "simcore/SimMeetingItem.h"

namespace ptuitest {
namespace {

class ScheduleEventTableTest : public AppSinkTest {
protected:
    // A meeting item the core hands over; released here unless the module
    // took it.
    simcore::SimMeetingItem* handOver(int64_t number, const std::string& host, bool personal, int64_t original = 0)
    {
        // Every item is remembered, whoever ends up owning it. The tests pass it on as a raw
        // pointer, as the core does, and then ask isAlive who has released it.
        auto* item = new simcore::SimMeetingItem();
        item->meetingNumber = number;
        item->hostID = host;
        item->personalMeetingID = personal;
        item->originalMeetingNumber = original;
        handedOver_.push_back(item);
        return item;
    }
    void TearDown() override
    {
        for (auto* item : handedOver_) {
            // An item that the module took over has been deleted already. isAlive is asked with
            // the bare address, so this avoids a second delete without touching the object.
            if (simcore::SimMeetingItem::isAlive(item))
                delete item;
        }
        AppSinkTest::TearDown();
    }
    // Counts calls to the core's meeting helper. The tests below use slot 74 for making a copy of
    // an item and slot 9 for giving one back.
    size_t helperCalls(int slot) { return core().recorder().count("ICVPTMeetingHelper", 0, slot); }

private:
    std::vector<simcore::SimMeetingItem*> handedOver_;
};

TEST_F(ScheduleEventTableTest, EventsThatPost)
{
    // These items live on the stack, which works because the events in this table read an item
    // without taking it over. The events that do, 24 and 25, are tested separately with items from
    // handOver.
    simcore::SimMeetingItem item;
    item.meetingNumber = 111;
    simcore::SimMeetingItem renumbered;
    renumbered.meetingNumber = 111;
    renumbered.originalMeetingNumber = 222;
    // The kind decides which part of the record is read. withError also holds an item, number 111,
    // but its row expects 0 because the kind says error text; the unknown kind 7 yields neither a
    // number nor a text.
    ScheduleResult_s withItem{ScheduleResult_s::kKindMeetingItem, &item, {}};
    ScheduleResult_s withRenumbered{ScheduleResult_s::kKindMeetingItem, &renumbered, {}};
    ScheduleResult_s withError{ScheduleResult_s::kKindErrorText, &item, "Meeting is full"};
    ScheduleResult_s withEmptyError{ScheduleResult_s::kKindErrorText, nullptr, ""};
    ScheduleResult_s ofOtherKind{7, &item, "ignored"};
    H323CalloutNode_s node{7, "Room 4"};
    Rnx::CStringT<char> ssoAddress("https://sso.example");
    struct Case {
        int32_t event;
        int32_t value;
        void* record;
        std::vector<std::string> posted;
    };
    const char* const kItem = "Param_PT_Scheduler_MeetingItem";
    // Builds the expected line with its keys in alphabetical order, which puts the error text
    // first. The error entry is left out altogether when no text is given, as the row with the
    // empty error expects.
    auto result = [kItem](const char* name, int64_t number, int32_t value, const char* error = nullptr) {
        std::string line = std::string("queued ") + name + " {";
        if (error)
            line += std::string("Param_PT_Scheduler_ErrorMessage = \"") + error + "\"; ";
        return line + kItem + " = " + std::to_string(number) + "; Param_PT_Scheduler_Result = " +
               std::to_string(value) + "}";
    };
    // For a renumbered item events 0 and 2 report the original number, 222, while 9 and 10 report
    // 111. Event 3 gets a bare item instead of a result record, so it is cast to its interface
    // before it becomes a void pointer. Without an item its post keeps the result and drops the
    // item entry, whereas events 0 to 2 would write 0. Events 1 and 30 post nothing.
    const Case cases[] = {
        {0, 0, &withItem, {result("Noti_PT_Schedule_Meeting", 111, 0)}},
        {0, 0, &withRenumbered, {result("Noti_PT_Schedule_Meeting", 222, 0)}},
        {0, 3, &withError, {result("Noti_PT_Schedule_Meeting", 0, 3, "Meeting is full")}},
        {0, 3, &withEmptyError, {result("Noti_PT_Schedule_Meeting", 0, 3)}},
        {0, 3, &ofOtherKind, {result("Noti_PT_Schedule_Meeting", 0, 3)}},
        {0, 3, nullptr, {result("Noti_PT_Schedule_Meeting", 0, 3)}},
        {2, 0, &withRenumbered, {result("Noti_PT_Update_Meeting", 222, 0)}},
        // The personal meeting rows always take the meeting number.
        {9, 0, &withRenumbered, {result("Noti_PT_Personal_Meeting_Info_Updated", 111, 0)}},
        {10, 1, &withRenumbered, {result("Noti_PT_Personal_Meeting_ID_Updated", 111, 1)}},
        {3, 0, static_cast<ICVMeetingItem*>(&item), {result("Noti_PT_Delete_Meeting", 111, 0)}},
        {3, 1, nullptr, {"queued Noti_PT_Delete_Meeting {Param_PT_Scheduler_Result = 1}"}},
        {4, 2, nullptr, {"queued Noti_PT_List_Meeting {param = 2}"}},
        {5, 2, nullptr, {"queued Noti_PT_List_History"}},
        {8, 4, nullptr, {"queued Noti_H323CalloutStatusChanged {param = 4}"}},
        {22, 0, &node,
         {"queued Noti_H323CalloutNodeIdChanged {Param_H323CaloutUserId = 7; Param_H323CaloutUserName = \"Room 4\"}"}},
        {22, 0, nullptr, {}},
        {23, 0, nullptr, {"queued Noti_OpenInviteSip"}},
        {26, 0, &ssoAddress, {"queued Noti_OpenSSOLogin {param = \"https://sso.example\"}"}},
        // Without a base address the single sign-on starts over, signed out.
        {26, 0, nullptr, {"queued Noti_SignOut {param = NO}", "queued Noti_OpenSSOLogin {param = \"\"}"}},
        {27, 0, nullptr, {"queued Noti_OpenLoginUI"}},
        {28, 0, nullptr, {"queued kNoti_PT_MeetingExtInfoChanged"}},
        {1, 0, nullptr, {}},
        {30, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_EQ(fire([&] { sink()->OnScheduleEvent(c.event, c.value, c.record); }), c.posted);
    }
}

TEST_F(ScheduleEventTableTest, ACallOutNodeNeedsAUserAndAName)
{
    H323CalloutNode_s noUser{0, "Room"};
    H323CalloutNode_s noName{7, nullptr};
    H323CalloutNode_s emptyName{7, ""};
    // Each node lacks one of the two parts: the id is 0, or the name is null or empty. One missing
    // part is enough to suppress the post.
    for (H323CalloutNode_s* node : {&noUser, &noName, &emptyName})
        EXPECT_TRUE(fire([&] { sink()->OnScheduleEvent(22, 0, node); }).empty());
}

TEST_F(ScheduleEventTableTest, MeetingDetailOfAnotherUsersPersonalMeetingGoesOutAsACopy)
{
    // The signed-in user's id, which the host of each item below is compared with.
    core().setAnswer("ISCVPTUserProfile", 0, 37, ns::Value("me"));
    struct Case {
        const char* what;
        int32_t value;
        const char* host;
        bool personal;
        int64_t original;
        bool posted;
    };
    // The first row meets all the conditions at once. Each later row breaks a single one, so a
    // condition that is no longer checked makes exactly its own row fail.
    const Case cases[] = {
        {"another user's personal meeting", 0, "other", true, 0, true},
        {"the signed-in user's own", 0, "me", true, 0, false},
        {"not a personal meeting", 0, "other", false, 0, false},
        {"renumbered", 0, "other", true, 99, false},
        {"a failed request", 1, "other", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        simcore::SimMeetingItem* item = handOver(845, c.host, c.personal, c.original);
        MeetingDetail_s detail{0, item};
        // The recorder keeps counting across rows, so the number of copies is compared with the
        // value from before the event.
        const size_t clones = helperCalls(74);
        const auto posted = fire([&] { sink()->OnScheduleEvent(24, c.value, &detail); });
        if (!c.posted) {
            EXPECT_TRUE(posted.empty());
            // The core keeps its item.
            EXPECT_TRUE(simcore::SimMeetingItem::isAlive(item));
            EXPECT_EQ(helperCalls(74), clones);
            continue;
        }
        EXPECT_EQ(posted, std::vector<std::string>{"queued Noti_PT_Get_Meeting_Detail {param = <KXMeetingItemAdapter>}"});
        // The original is released by the module as soon as the copy exists, so a caller must not
        // use its item after an accepted event.
        EXPECT_FALSE(simcore::SimMeetingItem::isAlive(item));
        auto adapter = KXPTSinkEventHandler::parseNotify(notifications().at(0)).objectAs<KXMeetingItemAdapter>();
        ASSERT_NE(adapter, nullptr);
        // The adapter is marked as owner of its item. That is what makes it give the copy back
        // later on.
        EXPECT_TRUE(adapter->needDestroyMeetingItem());
        EXPECT_EQ(adapter->getMeetingNumber(), 845);
        // The copy goes back to the core's meeting helper with its adapter.
        const size_t releases = helperCalls(9);
        // The address has to be fetched while the adapter still exists; afterwards it serves only
        // for the isAlive question.
        ICVMeetingItem* copy = adapter->getMeetingItem();
        adapter.reset();
        // The recorded notification holds the adapter too, so dropping this test's reference is
        // not enough. An empty fire replaces the recorded notifications, and with that the last
        // reference goes and the copy is released.
        fire([] {});
        EXPECT_EQ(helperCalls(9), releases + 1);
        EXPECT_FALSE(simcore::SimMeetingItem::isAlive(copy));
    }
}

TEST_F(ScheduleEventTableTest, MeetingDetailNeedsTheProfileAndAnItem)
{
    MeetingDetail_s noItem{0, nullptr};
    EXPECT_TRUE(fire([&] { sink()->OnScheduleEvent(24, 0, &noItem); }).empty());
    EXPECT_TRUE(fire([&] { sink()->OnScheduleEvent(24, 0, nullptr); }).empty());
    // The item below would qualify by the first row of the test above. With this answer false
    // there is no user to compare its host with, so nothing is posted and the core keeps the item.
    core().setAnswer("ICVPTAppAPI", 1, 36, ns::Value(false));
    simcore::SimMeetingItem* item = handOver(845, "other", true);
    MeetingDetail_s detail{0, item};
    EXPECT_TRUE(fire([&] { sink()->OnScheduleEvent(24, 0, &detail); }).empty());
    EXPECT_TRUE(simcore::SimMeetingItem::isAlive(item));
}

TEST_F(ScheduleEventTableTest, MeetingInvitationTakesTheItemOver)
{
    // Neither personal nor with a host: event 25 does not filter by owner as event 24 does, so the
    // item is accepted.
    simcore::SimMeetingItem* item = handOver(612, "", false);
    MeetingDetail_s detail{0, item};
    EXPECT_EQ(fire([&] { sink()->OnScheduleEvent(25, 0, &detail); }),
              std::vector<std::string>{"queued Noti_PT_Get_Meeting_Invitation {param = <KXMeetingItemAdapter>}"});
    EXPECT_FALSE(simcore::SimMeetingItem::isAlive(item));
    auto adapter = KXPTSinkEventHandler::parseNotify(notifications().at(0)).objectAs<KXMeetingItemAdapter>();
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(adapter->getMeetingNumber(), 612);

    simcore::SimMeetingItem* kept = handOver(613, "", false);
    MeetingDetail_s failed{0, kept};
    // A result other than 0 means that the request failed. The item is then left with the caller,
    // though the record does hold one.
    EXPECT_TRUE(fire([&] { sink()->OnScheduleEvent(25, 4, &failed); }).empty());
    EXPECT_TRUE(simcore::SimMeetingItem::isAlive(kept));
    MeetingDetail_s empty{0, nullptr};
    EXPECT_TRUE(fire([&] { sink()->OnScheduleEvent(25, 0, &empty); }).empty());
}

TEST_F(ScheduleEventTableTest, AnItemThatCannotBeCopiedIsNotPosted)
{
    // Without the core's meeting helper no copy can be made: the core's
    // item is still released, and nothing half-made reaches the observers.
    core().setAnswer("ICVPTAppAPI", 1, 9, ns::Value(false));
    simcore::SimMeetingItem* item = handOver(612, "", false);
    MeetingDetail_s detail{0, item};
    EXPECT_TRUE(fire([&] { sink()->OnScheduleEvent(25, 0, &detail); }).empty());
    // Ownership passes to the module even when the copy fails; keeping the item alive here would
    // leak it, since a caller counts on its release for a result of 0.
    EXPECT_FALSE(simcore::SimMeetingItem::isAlive(item));
    EXPECT_TRUE(log().contains("Not posting Noti_PT_Get_Meeting_Invitation"));
}

class ScheduleTableForwardTarget final : public ICVPTScheduleSink {
public:
    void OnScheduleEvent(int32_t event, int32_t value, void* record) override
    {
        // Notes whether a record came along but does not look inside, since its type depends on
        // the event. Event 30 with value 2 and a record gives "30/2/record".
        received.push_back(std::to_string(event) + "/" + std::to_string(value) + (record ? "/record" : ""));
    }
    std::vector<std::string> received;
};

TEST_F(ScheduleEventTableTest, EveryEventIsForwardedToTheCalendarIntegration)
{
    ScheduleTableForwardTarget target;
    module()->SetScheduleForwardTarget(&target);
    // Any non-null address will do as a record, because event 30 has no row in the table that
    // would interpret it.
    int marker = 0;
    EXPECT_EQ(fire([&] { sink()->OnScheduleEvent(4, 1, nullptr); }),
              std::vector<std::string>{"queued Noti_PT_List_Meeting {param = 1}"});
    // Not in the table: only forwarded.
    EXPECT_TRUE(fire([&] { sink()->OnScheduleEvent(30, 2, &marker); }).empty());
    // With the table's wrapper gone event 4 posts nothing, yet it still reaches the target as
    // "4/3": forwarding does not depend on the wrapper.
    sinkWrapper().m_pScheduleEventWrapper.reset();
    EXPECT_TRUE(fire([&] { sink()->OnScheduleEvent(4, 3, nullptr); }).empty());
    EXPECT_EQ(target.received, (std::vector<std::string>{"4/1", "30/2/record", "4/3"}));
    // The target is a local variable, so the module has to let go of it before the test returns.
    module()->SetScheduleForwardTarget(nullptr);
}

} // namespace
} // namespace ptuitest
