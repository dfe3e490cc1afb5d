// The core-facing meeting list helper and its action object, against the
// simulated core: the lists it builds for every core notification, the
// failures it shows as error notices, and the actions of the lists (copy,
// delete, edit, join, play and reveal recordings) with their notices.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KXLoader.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLMeetingListHelper.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXMeetingListActionImp.h"
#include "home/KXMeetingListHelper.h"
#include "main_window/KLPTAlertMgr.h"
#include "updates/PTTranscodeLauncher.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"

#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"
#include "simcore/SimCVPTAppAPI.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Writes each callback down as one word in order of arrival, so a test compares the whole sequence
// with what it expects; an extra, missing or misplaced callback fails as well as a wrong one.
class ListenerLog : public ns::Object, public KLMeetingListListener {
public:
    void meetingListUpdated() override { heard.push_back("list"); }
    void meetingListUpdateFailed() override { heard.push_back("failed"); }
    void historyListUpdated() override { heard.push_back("history"); }
    std::vector<std::string> heard;
};

class KXMeetingListHelperTest : public MeetingTest {
protected:
    void SetUp() override
    {
        MeetingTest::SetUp();
        tipObserver_ = ns::make<ns::Object>();
        // The block captures the fixture itself, so the observer must be removed in TearDown
        // before the fixture goes. The null sender means that notices are collected whoever posts
        // them.
        ns::NotificationCenter::defaultCenter().addObserver(
            tipObserver_.get(), KXPTUtilKeys::kNotiConfPoppingUpTipRequest, nullptr, [this](const ns::Notification& n) {
                // Message and type are joined with a slash so that one string comparison checks
                // both: the text "Cannot delete this meeting. Error code: 9." with type 3 is kept
                // as "Cannot delete this meeting. Error code: 9./3".
                tips.push_back(n[KXPTUtilKeys::kParamConfPoppingUpTipMessage].toString() + "/" +
                               std::to_string(n[KXPTUtilKeys::kParamConfPoppingUpTipType].toInt32()));
            });
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(tipObserver_.get());
        // The edition is process-wide state, and one test switches it to NRV; without this reset
        // the personal meeting would be missing from the lists of whichever test ran next.
        KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::KeloApp);
        MeetingTest::TearDown();
    }
    static KXMeetingListHelper* bridge() { return KXLoader::sharedInstance()->meetingListController(); }
    static KLMeetingListHelper* lists() { return KLMeetingListHelper::sharedHelper(); }
    // Reduces the adapters to their numbers without sorting them, so the comparisons in the tests
    // check the order of a list as well as its members.
    static std::vector<int64_t> numbersOf(const std::vector<ns::Ref<KXMeetingItemAdapter>>& meetings)
    {
        std::vector<int64_t> numbers;
        for (const auto& meeting : meetings)
            numbers.push_back(meeting->getMeetingNumber());
        return numbers;
    }
    ns::RecordingWorkspaceBackend* workspace()
    {
        // The cast gives null unless the recording backend is installed. The tests use the result
        // unchecked, so that backend is a precondition of calling this.
        return dynamic_cast<ns::RecordingWorkspaceBackend*>(ns::Workspace::shared().backend().get());
    }

    std::vector<std::string> tips;

private:
    ns::Ref<ns::Object> tipObserver_;
};

TEST_F(KXMeetingListHelperTest, ListsAreBuiltOnEachCallInTheCoresOrder)
{
    signIn();
    // The demo account's personal meeting is the only one at first.
    EXPECT_EQ(numbersOf(bridge()->getMeetingListArray()), std::vector<int64_t>{5550001234});
    EXPECT_TRUE(bridge()->getMeetingHistoryArray().empty());
    // The core's meetings are emptied behind the helper's back, with no event fired. The next call
    // already returns an empty list, which shows that the helper keeps no copy from the call
    // before.
    helper().meetings().clear();
    EXPECT_TRUE(bridge()->getMeetingListArray().empty());

    // C is added first although it starts 7200 seconds after A (1767607200 against 1767600000).
    // The expected order C, A, personal therefore shows that the helper keeps the core's order and
    // does not sort by start time.
    helper().addMeeting(81000000003, "C", 1767607200, 30);
    helper().addMeeting(81000000001, "A", 1767600000, 30);
    fire("meeting", {"add", "5550009999", "Personal", "60", "30", "pmi"});
    fire("meeting", {"history", "7", "81000000007", "Old", "3600", "30"});
    fire("meeting", {"history", "5", "81000000005", "Older", "7200", "30"});
    runUntilIdle();
    EXPECT_EQ(numbersOf(bridge()->getMeetingListArray()), (std::vector<int64_t>{81000000003, 81000000001, 5550009999}));
    std::vector<int64_t> history;
    for (const auto& entry : bridge()->getMeetingHistoryArray())
        history.push_back(entry->getHistoryID());
    EXPECT_EQ(history, (std::vector<int64_t>{7, 5}));
    // The lookup key here is the history ID, not the meeting number: 5 finds the entry whose
    // meeting number is 81000000005. The meeting lookup below does take the meeting number, and
    // gives null for one it does not find.
    EXPECT_EQ(bridge()->getHistoryInfoByNumber(5)->getMeetingNumber(), 81000000005);
    EXPECT_EQ(bridge()->getMeetingInfoByNumber(81000000001)->getMeetingTopic(), "A");
    EXPECT_EQ(bridge()->getMeetingInfoByNumber(42), nullptr);

    // No calendar events; the core asked about its listing.
    EXPECT_TRUE(bridge()->getCalendarListArray().empty());
    EXPECT_FALSE(bridge()->isLoadingMeetingList());
    // The simulated core's answer to this one call is what isLoadingMeetingList reports, so
    // changing it to 1 flips the result from false to true with no event in between.
    core().setAnswer(simcore::SimMeetingHelper::kInterface, 0, 21, ns::Value(int64_t{1}));
    EXPECT_TRUE(bridge()->isLoadingMeetingList());
    bridge()->check4MeetingUpdate();
    EXPECT_EQ(helperCalls(53), 1u);
    bridge()->refreshMeetingHistory();
    EXPECT_EQ(helperCalls(22), 1u);

    // The edition built for NRV leaves the personal meeting out.
    helper().meetings().back()->personalMeetingID = true;
    // The meeting flagged just above is 5550009999, the last one added and so the one back()
    // returns. Only the edition changes between the two comparisons, and the list goes from three
    // meetings to two.
    KLProductBuildMgr::setEdition(KLProductBuildMgr::Edition::NRV);
    EXPECT_EQ(numbersOf(bridge()->getMeetingListArray()), (std::vector<int64_t>{81000000003, 81000000001}));
}

TEST_F(KXMeetingListHelperTest, CoreNotificationsReachTheListControllerAndFailuresBecomeNotices)
{
    signIn();
    // The list controller has to be validated before the events are fired. The end of this test
    // shows the other case: once it is invalidated, the same kind of event reaches nobody.
    lists()->validate();
    auto log = ns::make<ListenerLog>();
    lists()->addListener(log);
    helper().addMeeting(81000000011, "Design review", 1767607200, 30);

    struct Case {
        const char* name;
        std::vector<std::string> event;
        std::vector<std::string> heard;
        std::vector<std::string> tips;
    };
    // In each event the first number picks what happened (4 listing, 5 history, 2 update, 3
    // deletion) and the second is the result, with 0 for success. A failed listing is heard as
    // "failed" without a notice, while a failed update or deletion is still heard as "list" and
    // adds a notice carrying the code, such as 7 or 9.
    const Case cases[] = {
        {"listed", {"schedule-event", "4", "0"}, {"list"}, {}},
        {"listing failed", {"schedule-event", "4", "12"}, {"failed"}, {}},
        {"history", {"schedule-event", "5", "0"}, {"history"}, {}},
        {"updated", {"schedule-event", "2", "0", "result:81000000011:0"}, {"list"}, {}},
        {"update failed", {"schedule-event", "2", "7", "result:81000000011:0"}, {"list"},
         {"Update Meeting Info error for meeting ID: 81000000011, error code: 7./3"}},
        {"deleted", {"schedule-event", "3", "0", "meeting:81000000011"}, {"list"}, {}},
        {"delete failed", {"schedule-event", "3", "9", "meeting:81000000011"}, {"list"},
         {"Cannot delete this meeting. Error code: 9./3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both records are emptied for each row, so a row is compared with its own effects alone
        // and rows can be added or reordered freely.
        log->heard.clear();
        tips.clear();
        fire(c.event.front(), std::vector<std::string>(c.event.begin() + 1, c.event.end()));
        runUntilIdle();
        EXPECT_EQ(log->heard, c.heard);
        EXPECT_EQ(tips, c.tips);
    }

    // Without a list controller the results are dropped.
    lists()->invalidate();
    EXPECT_EQ(bridge()->meetingListController(), nullptr);
    log->heard.clear();
    tips.clear();
    // This is the event of the "update failed" row, which gave both a "list" callback and a notice
    // while the controller was valid. Now it must give neither.
    fire("schedule-event", {"2", "7", "result:81000000011:0"});
    runUntilIdle();
    EXPECT_TRUE(log->heard.empty());
    EXPECT_TRUE(tips.empty());
}

TEST_F(KXMeetingListHelperTest, CopiesNameWhatWasCopiedAndTheInvitationNoticeWaits)
{
    signIn();
    simcore::SimMeetingItem& review = helper().addMeeting(81000000021, "Design review", 1767607200, 30);
    // This slot holds the invitation text: onCopyURL below puts exactly this string on the
    // pasteboard.
    review.texts[57] = "Join the review";

    // 5550001234 is the demo account's personal meeting, which is what selects the "PMI" wording;
    // the added meeting gets the "meeting ID" wording. Both notices are there after a run of zero
    // seconds, unlike the invitation's.
    bridge()->onCopyMeetingID(5550001234);
    runFor(0);
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), "5550001234");
    bridge()->onCopyMeetingID(81000000021);
    runFor(0);
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), "81000000021");
    EXPECT_EQ(tips, (std::vector<std::string>{"The PMI has been copied to the Clipboard./0",
                                              "The meeting ID has been copied to the Clipboard./0"}));

    tips.clear();
    bridge()->onCopyURL(81000000021);
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), "Join the review");
    // The pasteboard is filled at once, but the notice waits 0.3 s. It is still absent at 0.25 s
    // and present at 0.35 s, so the two runs bracket the delay from both sides.
    runFor(0.25);
    EXPECT_TRUE(tips.empty());
    runFor(0.1);
    EXPECT_EQ(tips, std::vector<std::string>{"The invitation has been copied to the Clipboard./0"});

    // An unknown meeting copies nothing and claims nothing.
    tips.clear();
    bridge()->onCopyURL(42);
    runFor(1);
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), "Join the review");
    EXPECT_TRUE(tips.empty());

    // A clean-up within 0.3 s drops the notice.
    bridge()->onCopyURL(81000000021);
    runFor(0.1);
    // The clean-up comes 0.1 s after the copy, while the notice is still pending. The one-second
    // run that follows goes well past the 0.3 s at which it would have appeared.
    KXLoader::sharedInstance()->meetingListController()->cleanup();
    runFor(1);
    EXPECT_TRUE(tips.empty());
}

TEST_F(KXMeetingListHelperTest, ActionsReachTheCore)
{
    signIn();
    constexpr const char* kApp = simcore::SimCVPTAppAPI::kInterface;
    constexpr const char* kMeetings = simcore::SimMeetingHelper::kInterface;
    helper().addMeeting(81000000031, "Design review", 1767607200, 30);
    // This value is the only thing that sets the second meeting apart in kind, and it makes
    // onEditMeeting treat it as a webinar and call the core.
    helper().addMeeting(81000000032, "Webinar", 1767607200, 30).numbers[96] = 1;

    bridge()->onStartMeeting(81000000031);
    auto started = callsTo(kApp, 2, 35);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front().arguments.at(0).toInt64(), 81000000031);

    // Editing: a webinar opens in the core; any other meeting changes nothing.
    core().recorder().clear();
    bridge()->onEditMeeting(81000000031);
    EXPECT_EQ(callsTo(kMeetings, 0, 47).size(), 0u);
    bridge()->onEditMeeting(81000000032);
    EXPECT_EQ(callsTo(kMeetings, 0, 47).size(), 1u);

    bridge()->onDeleteMeeting(81000000031);
    auto deleted = callsTo(kMeetings, 0, 15);
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted.front().arguments.at(0).toInt64(), 81000000031);

    fire("meeting", {"history", "9", "81000000009", "Old", "3600", "30"});
    // The argument is the history ID 9, not the meeting number 81000000009. The test checks both
    // the call to the core and that the core's history is empty afterwards.
    bridge()->onDeleteHistory(9);
    EXPECT_EQ(callsTo(kMeetings, 0, 45).size(), 1u);
    EXPECT_TRUE(helper().history().empty());

    // Joining by number goes under the signed-in user's name, no password.
    bridge()->onJoinMeeting(81000000031);
    auto joins = callsTo(kApp, 3, 28);
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins.front().arguments.at(0).toString(), "Demo User");
    EXPECT_EQ(joins.front().arguments.at(1).toInt64(), 81000000031);
    EXPECT_EQ(joins.front().arguments.at(2).toString(), "");
    // A vanity ID is text, so it goes through a core call of its own, (3, 29), and not through the
    // one for numbers, (3, 28), checked above.
    bridge()->onJoinMeetingByVanityMeetingID("demo.user");
    EXPECT_EQ(callsTo(kApp, 3, 29).size(), 1u);
}

TEST_F(KXMeetingListHelperTest, RecordingsArePlayedOrRevealedOnlyWhenTheyExist)
{
    signIn();
    ns::Workspace::shared().registerApplication(
        {PTTranscodeLauncher::kTranscodeBundleIdentifier, "/opt/corvane/Transcode", "Transcode"});
    // CORVANE_DATA_DIR must be set before this test runs, because building a std::string from a
    // null pointer is undefined behaviour. The folder is created for real since the helper acts
    // only on paths that exist.
    const std::string folder = std::string(std::getenv("CORVANE_DATA_DIR")) + "/recordings/Standup";
    std::filesystem::create_directories(folder);
    workspace()->clearEvents();

    bridge()->onPlayRecording(folder);
    bridge()->onRevealRecording(folder);
    auto events = workspace()->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ns::WorkspaceEvent::Kind::Launch);
    EXPECT_EQ(events[0].arguments.back(), folder);
    EXPECT_EQ(events[1].kind, ns::WorkspaceEvent::Kind::ShowInFileViewer);

    // Gone: "This file does not exist." for 5 seconds, nothing started.
    workspace()->clearEvents();
    // Both actions are run through member pointers because they must fail alike. The wait of 5.5 s
    // outlasts the 5 s notice, so the second action starts with no alert showing and its own text
    // is what gets checked.
    for (const auto& act : {&KXMeetingListHelper::onPlayRecording, &KXMeetingListHelper::onRevealRecording}) {
        (bridge()->*act)(folder + "-gone");
        EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alertText(), "This file does not exist.");
        runFor(5.5);
        EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alert(), nullptr);
    }
    // An empty path does nothing at all.
    bridge()->onPlayRecording("");
    EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alert(), nullptr);
    // The events were last cleared before the loop, so this one check covers both missing paths
    // and the empty one.
    EXPECT_TRUE(workspace()->events().empty());
}

TEST_F(KXMeetingListHelperTest, CloudRecordingsOpenOnlyFromTheProductsSite)
{
    signIn();
    struct Case {
        const char* address;
        bool allowed;
    };
    // The scheme must be https and the host must be kelo.example or end in ".kelo.example",
    // whatever the letter case. So us02web.kelo.example passes, while evilkelo.example lacks the
    // dot and kelo.example.evil.example merely begins with the name. Anything before an @ is
    // refused, even in front of the right host.
    const Case cases[] = {
        {"https://kelo.example/rec/play/abc", true},
        {"https://us02web.kelo.example/rec/share/x?pwd=1", true},
        {"HTTPS://KELO.EXAMPLE/rec", true},
        {"http://kelo.example/rec", false},
        {"https://kelo.example.evil.example/rec", false},
        {"https://evilkelo.example/rec", false},
        {"https://kelo.example@evil.example/rec", false},
        {"https://user@kelo.example/rec", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(KXMeetingListHelper::isCloudRecordingAddressAllowed(c.address), c.allowed);
    }
}

} // namespace
} // namespace ptuitest
