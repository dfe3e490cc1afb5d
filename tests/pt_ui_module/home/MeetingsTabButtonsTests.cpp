// The Meetings tab's action buttons as the signed-in user meets them, with
// the simulated core's meetings and recordings: which buttons show, with
// what titles, images and enabled states, for each segment and kind of
// item; where each click leads; the split view in the compressed window;
// and that remaking the tab at every sign-in leaves no listener behind.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "frame/KXLoader.h"
#include "home/KLHistoryItemAdapter.h"
#include "home/KLHomeMgr.h"
#include "home/KLMeetingDetailView.h"
#include "home/KLMeetingListBriefViewController.h"
#include "home/KLMeetingListHelper.h"
#include "home/KLMeetingListItem.h"
#include "home/KLMeetingListMgr.h"
#include "home/KLPTMeetingManager.h"
#include "home/KXMeetingListHelper.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLPTAlertMgr.h"
#include "updates/PTTranscodeLauncher.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLStackView.h"

#include "ns/ButtonCell.h"
#include "ns/FileManager.h"
#include "ns/Image.h"
#include "ns/IndexSet.h"
#include "ns/NotificationCenter.h"
#include "ns/OutlineView.h"
#include "ns/Pasteboard.h"
#include "ns/PopUpButton.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/SegmentedControl.h"
#include "ns/SplitView.h"
#include "ns/Workspace.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMeetingItem.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace ptuitest {
namespace {

// These names are the first key of a core call; a base number and a slot number complete it. The
// same triple scripts the call's answer through setAnswer() and finds its record through
// callsTo().
constexpr const char* kTabApp = simcore::SimCVPTAppAPI::kInterface;
constexpr const char* kTabMeetings = simcore::SimMeetingHelper::kInterface;
constexpr const char* kTabProfile = "ISCVPTUserProfile";
constexpr const char* kTabRecord = "IRnxRecordAPI";
// Serves both as the signed-in user's address and as the host of the user's own meetings. The two
// must be equal for a meeting to count as hosted and show "Start" instead of "Join".
constexpr const char* kSelf = "me@corvane.example";

// The tests share one order of calls: openMeetings() first, since list() and the buttons hang off
// the tab it shows; then entries go into the core through addMeeting() or fire(); then announce()
// if addMeeting() was used; then select(), and only after that are the buttons read.
class MeetingsTabButtonsTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        // The overload taking an error code does not report failures by throwing, so a folder that
        // can't be removed neither fails the test nor keeps the base class's TearDown() from
        // running.
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
        MainWindowTest::TearDown();
    }

    // Signs in, shows the Meetings tab and lets the lists arrive.
    KLMeetingListMgr* openMeetings()
    {
        // Set before signIn(), so that whatever asks for the address while signing in already gets
        // this one.
        core().setAnswer(kTabProfile, 0, 37, ns::Value(std::string(kSelf)));
        // The demo account's personal meeting is the user's own.
        for (const auto& meeting : helper().meetings())
            if (meeting->personalMeetingID)
                meeting->hostID = kSelf;
        // An ASSERT can't be used here because the method returns a value. A failed sign-in is
        // handed back as null instead, and each test stops on it with ASSERT_NE.
        if (!signIn())
            return nullptr;
        KLMeetingListMgr* meetings = uiMgr()->meetingListMgr();
        mainMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(meetings);
        runUntilIdle();
        return meetings;
    }
    simcore::SimMeetingHelper& helper() { return core().meetingHelper(); }
    // Returns void because ASSERT_TRUE leaves the function with a bare return. A rejected event
    // therefore marks the test as failed but ends only this helper; the test itself goes on to its
    // next line.
    void fire(const std::string& event, const std::vector<std::string>& words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, words, error)) << error;
        runUntilIdle();
    }
    // A scheduled meeting an hour ahead, hosted by the user or not.
    simcore::SimMeetingItem& addMeeting(int64_t number, const std::string& topic, bool host = true)
    {
        // The start is worked out from the current time, now plus 3600 seconds, and not from a
        // fixed date, so the meeting is still to come whenever the test runs.
        simcore::SimMeetingItem& item = helper().addMeeting(number, topic, int64_t(ns::Date::now().timeIntervalSince1970()) + 3600, 30);
        item.hostID = host ? kSelf : "someone@corvane.example";
        // The reference lets a caller alter the item before announcing it, as the webinar case
        // does through numbers[96] and the copy test through texts[57].
        return item;
    }
    // Needed after addMeeting() and before select(): select() searches the client's own lists,
    // which learn of the core's new meetings through this announcement.
    void announce()
    {
        helper().announceMeetingList();
        runUntilIdle();
    }
    // The user is in the meeting of that number (0: none).
    void inMeeting(int64_t number)
    {
        // Both answers are in place before the event goes out, so a listener that responds by
        // asking the core finds the new state. For a nonzero number the state is 2 in the answer
        // and in the event's second word; for number 0 both are 0.
        core().setAnswer(kTabApp, 3, 3, ns::Value(number));
        core().setAnswer(kTabApp, 3, 0, ns::Value(int64_t{number ? 2 : 0}));
        std::string error;
        ASSERT_TRUE(core().fireEvent("app-event", {"22", number ? "2" : "0"}, error)) << error;
        runUntilIdle();
    }
    // Looked up afresh on each use, so it follows the current tab even after the window has been
    // torn down and set up again within one test.
    KLMeetingListBriefViewController* list() { return uiMgr()->meetingListMgr()->briefList(); }
    // Selects the row of the list showing the entry with that topic
    // ("PMI": the personal meeting's).
    bool select(const std::string& topic)
    {
        KLMeetingListHelper* lists = KLMeetingListHelper::sharedHelper();
        ns::Ref<KLMeetingListItem> item;
        if (topic == "PMI") {
            item = lists->PMIItem();
        } else {
            // The same topic is looked for in whichever list the chosen segment shows, so
            // showRecorded() must come before selecting a recording.
            const auto& entries = list()->displayType() == KLMeetingListBriefViewController::kDisplayRecorded
                                      ? lists->historyMeetings()
                                      : lists->upcomingMeetings();
            // The loop does not stop at a match, so with duplicate topics the last entry wins.
            // Tests give their entries distinct topics to keep the choice clear.
            for (const auto& entry : entries)
                if (entry->topic == topic)
                    item = entry;
        }
        // A topic that isn't found and an entry without a row both end as a negative row, which
        // makes select() answer false. The check must come before the cast to size_t below, where
        // -1 would become a huge index.
        const long row = item ? list()->outlineView()->rowForItem(item.get()) : -1;
        if (row < 0)
            return false;
        // The false argument replaces the selection instead of extending it, so one row is
        // selected afterwards.
        list()->outlineView()->selectRowIndexes(ns::IndexSet(size_t(row)), false);
        runUntilIdle();
        return true;
    }
    void showRecorded()
    {
        // Setting the segment from code does not run its action, so the action is sent separately;
        // together they stand for the user's click.
        list()->segmentedView()->setSelectedSegment(1);
        list()->segmentedView()->sendAction();
        runUntilIdle();
    }

    // What a button shows: "-" hidden, else its title, "*" when disabled,
    // and "+image" when it has one of the row's images.
    static std::string face(KLButton* button)
    {
        // A missing button reads the same as a hidden one. A disabled "Start" reads "Start*".
        // Images are not part of this text; imageOf() reads them.
        if (!button || button->isHidden())
            return "-";
        std::string text = button->title();
        if (!button->isEnabled())
            text += "*";
        return text;
    }
    // The same five buttons serve both segments, always in this order. For a recording the Join
    // button reads "Open", the Copy button "Play Video" or "Convert", and the Edit button "Play
    // Audio Only".
    std::vector<std::string> faces()
    {
        KLMeetingListMgr* m = uiMgr()->meetingListMgr();
        return {face(m->btnJoin()), face(m->btnCopyInvication()), face(m->btnEdit()), face(m->btnDelete()),
                face(m->btnJoinByRoom())};
    }
    static std::string imageOf(KLButton* button)
    {
        // No button and no image both give an empty string, so a comparison with an expected name
        // fails with a message instead of crashing.
        return button && button->image() ? button->image()->name() : std::string();
    }
    // Presses the button of that title on the main window's sheet.
    bool pressSheetButton(const std::string& title)
    {
        ns::Window* sheet = mainMgr()->window()->attachedSheet();
        if (!sheet)
            return false;
        // The search calls itself for the children, so it needs a declared std::function type; a
        // lambda held in an auto variable could not refer to itself here. It goes depth first and
        // the first button with the title wins.
        std::function<ns::Button*(ns::View*)> find = [&](ns::View* view) -> ns::Button* {
            if (auto* button = dynamic_cast<ns::Button*>(view); button && button->title() == title)
                return button;
            for (const auto& child : view->subviews())
                if (ns::Button* found = find(child.get()))
                    return found;
            return nullptr;
        };
        ns::Button* button = find(sheet->contentView());
        if (!button)
            return false;
        // Clicking runs the button's action, and the idle run after it lets the sheet close and
        // its follow-up work finish before the test looks at the result.
        button->performClick(nullptr);
        runUntilIdle();
        return true;
    }
    size_t callCount(const char* interface, int base, int slot)
    {
        // Counts what has been recorded since the recorder was last cleared, so a test that wants
        // an exact number for one click clears it first.
        return core().recorder().callsTo(interface, base, slot).size();
    }
    std::string makeFolder()
    {
        // The process id keeps test processes running side by side out of each other's folder.
        // Repeated calls give the same path, and create_directories() accepts a folder that
        // already exists, so a test may call this more than once.
        folder_ = (std::filesystem::temp_directory_path() / ("meetings-tab-" + std::to_string(::getpid()))).string();
        std::filesystem::create_directories(folder_);
        return folder_;
    }

    static ns::RecordingWorkspaceBackend* workspace()
    {
        // The cast gives null if another kind of backend is installed. The tests use the result
        // unchecked, so they depend on the recording backend being in place.
        return dynamic_cast<ns::RecordingWorkspaceBackend*>(ns::Workspace::shared().backend().get());
    }

    // Stays empty until makeFolder() runs, which is how TearDown() knows whether there is anything
    // to remove.
    std::string folder_;
};

// One row of the table test. The name goes into the failure trace, and prepare runs after sign-in
// but before the list is announced.
struct UpcomingButtonsCase {
    const char* name;
    // Prepares the core and the settings; answers the topic to select.
    std::function<std::string()> prepare;
    std::vector<std::string> faces;  // Join, Copy, Edit, Delete, Room
};

TEST_F(MeetingsTabButtonsTest, UpcomingButtonsFollowTheItemAndTheMeetingInProgress)
{
    // The lambdas keep this pointer across the whole loop. That holds because TearDown() and
    // SetUp() restart the same fixture object and don't replace it.
    const UpcomingButtonsCase cases[] = {
        {"hosted meeting", [this]() { addMeeting(81000000001, "Design review"); return std::string("Design review"); },
         {"Start", "Copy Invitation", "Edit", "Delete", "Join from a Room"}},
        {"someone else's meeting",
         [this]() { addMeeting(81000000002, "Their sync", false); return std::string("Their sync"); },
         {"Join", "Copy Invitation", "Edit", "Delete", "-"}},
        {"companion mode offers the room",
         [this]() {
             // This answer is what brings "Join from a Room" to a meeting hosted by someone else;
             // the case before has the same kind of meeting without it and expects the button
             // hidden.
             core().setAnswer(kTabApp, 3, 31, ns::Value(true));
             addMeeting(81000000003, "Their sync", false);
             return std::string("Their sync");
         },
         {"Join", "Copy Invitation", "Edit", "Delete", "Join from a Room"}},
        {"webinar", [this]() { addMeeting(81000000004, "Webinar").numbers[96] = 1; return std::string("Webinar"); },
         {"Start", "-", "Edit", "-", "Join from a Room"}},
        {"recurring web meeting",
         [this]() { addMeeting(81000000005, "Weekly").numbers[97] = 1; return std::string("Weekly"); },
         {"Start", "Copy Invitation", "Edit", "-", "Join from a Room"}},
        {"PMI", []() { return std::string("PMI"); },
         {"Start", "Copy Invitation", "Edit", "-", "Join from a Room"}},
        {"PMI always used (app setting)",
         []() {
             // Compared with the plain personal meeting just above, only "Start" disappears;
             // copying, editing and the room button stay.
             KXPTUtilHelper::sharedHelper()->enableAlwaysUsePMI4Meeting(true);
             return std::string("PMI");
         },
         {"-", "Copy Invitation", "Edit", "-", "Join from a Room"}},
        {"PMI always used (web setting)",
         [this]() {
             // The setting from the web arrives through the profile's answer and leads to the same
             // five faces as the app's own setting.
             core().setAnswer(kTabProfile, 0, 79, ns::Value(int64_t{1}));
             return std::string("PMI");
         },
         {"-", "Copy Invitation", "Edit", "-", "Join from a Room"}},
        {"in another meeting",
         [this]() {
             addMeeting(81000000006, "Design review");
             // The meeting in progress has a number that differs from the selected one, so "Start"
             // and the room button are disabled while editing and deleting stay possible.
             inMeeting(81999999999);
             return std::string("Design review");
         },
         {"Start*", "Copy Invitation", "Edit", "Delete", "Join from a Room*"}},
        {"in this meeting",
         [this]() {
             addMeeting(81000000007, "Design review");
             // Here the numbers match, so "Edit" and "Delete" are disabled as well. Copying the
             // invitation remains enabled in both cases.
             inMeeting(81000000007);
             return std::string("Design review");
         },
         {"Start*", "Copy Invitation", "Edit*", "Delete*", "Join from a Room*"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KLMeetingListMgr* meetings = openMeetings();
        ASSERT_NE(meetings, nullptr);
        const std::string topic = c.prepare();
        announce();
        ASSERT_TRUE(select(topic));
        // Compares the objects themselves: the details pane must show the very entry the list has
        // selected, not merely one that looks alike.
        EXPECT_EQ(meetings->detailView()->item(), list()->currentItem());
        EXPECT_EQ(faces(), c.faces);
        if (!meetings->btnEdit()->isHidden()) {
            EXPECT_EQ(imageOf(meetings->btnEdit()), "NewUI_meetinglist_edit");
        }
        // The webinar case hides this button, so its image is checked only where the button can be
        // seen.
        if (!meetings->btnCopyInvication()->isHidden()) {
            EXPECT_EQ(imageOf(meetings->btnCopyInvication()), "NewUI_meetinglist_copy");
        }
        // Restarting the fixture keeps one case's meetings and answers out of the next. The
        // SetUp() after the last case pairs with the TearDown() that the test framework itself
        // runs at the end.
        TearDown();
        SetUp();
    }
}

// Every shown action button is as wide as its image and whole title need:
// the cell lays them out side by side, and the title is never cut.
TEST_F(MeetingsTabButtonsTest, TheActionButtonsFitTheirImagesAndTitles)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    addMeeting(81000000001, "Design review");
    announce();
    ASSERT_TRUE(select("Design review"));
    int shown = 0;
    for (KLButton* button : {meetings->btnJoin(), meetings->btnCopyInvication(), meetings->btnEdit(),
                             meetings->btnDelete(), meetings->btnJoinByRoom()}) {
        if (button->isHidden())
            continue;
        SCOPED_TRACE(button->title());
        ++shown;
        // Text widths can be fractional, so the width is rounded up; a title 41.2 points wide
        // needs 42.
        const double titleWidth = std::ceil(button->attributedTitle()->size().width);
        const double imageWidth = button->image() ? button->image()->size().width : 0;
        // A lower bound and not an equality, because a button may add padding or a gap. A button
        // without an image counts 0 for it.
        EXPECT_GE(button->intrinsicContentSize().width, imageWidth + titleWidth)
            << "the natural width has room for the image and every letter";
        // Laid out at that width, the cell puts the image before the whole title.
        const ns::Rect bounds(0, 0, button->intrinsicContentSize().width, button->frame().size.height);
        const ns::Rect imageRect = button->buttonCell()->imageRectForBounds(bounds);
        const ns::Rect titleRect = button->buttonCell()->titleRectForBounds(bounds);
        EXPECT_GE(titleRect.size.width, titleWidth) << "the title has room for every letter";
        if (button->image()) {
            // The image's right edge must not pass the title's left edge, which rules out overlap
            // as well as an image placed after the title.
            EXPECT_LE(ns::maxX(imageRect), titleRect.origin.x) << "the image sits beside the title";
        }
    }
    // Hidden buttons are skipped, so without this count the test would pass with nothing measured.
    EXPECT_GE(shown, 4);
}

TEST_F(MeetingsTabButtonsTest, ACalendarEventOfAnotherServiceHasNoJoinOrRoom)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    // The answer that offers the room for other people's meetings is switched on, which shows that
    // "Dentist" lacks the room button because of the entry and not because of this setting.
    core().setAnswer(kTabApp, 3, 31, ns::Value(true));
    fire("calendar-event", {"connect", "google", "ann@gmail.example"});
    fire("calendar-event", {"add", "google", "ev1", "Dentist", "3600", "30", "0"});
    // The last word makes the difference: "Dentist" has 0 there, while "Review" carries a meeting
    // number and so gets "Join" and the room button.
    fire("calendar-event", {"add", "google", "ev2", "Review", "7200", "30", "81000000008"});
    ASSERT_TRUE(select("Dentist"));
    EXPECT_EQ(list()->currentItem()->type, KLMeetingListItem::kTypeCalendar);
    EXPECT_EQ(faces(), (std::vector<std::string>{"-", "-", "-", "-", "-"}));
    ASSERT_TRUE(select("Review"));
    // Copy, Edit and Delete stay hidden even though this event has a meeting number.
    EXPECT_EQ(faces(), (std::vector<std::string>{"Join", "-", "-", "-", "Join from a Room"}));
}

TEST_F(MeetingsTabButtonsTest, RecordedButtonsFollowTheRecording)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    // The first number, 11, is the history id. The "recording" event below uses it to attach a
    // path to this entry, and getHistoryID() later gives it back.
    fire("meeting", {"history", "11", "81000000011", "Local", "3600", "30"});
    fire("meeting", {"recording", "11", "/rec/Local%20one"});
    // The closing "cmr" marks the entry as a cloud recording; the lookup by meeting number further
    // down finds it only with the cloud flag set.
    fire("meeting", {"history", "12", "81000000012", "Cloud", "7200", "30", "cmr"});
    fire("meeting", {"recording", "12", "https://kelo.example/rec/play/abc"});
    showRecorded();
    EXPECT_EQ(list()->displayType(), KLMeetingListBriefViewController::kDisplayRecorded);

    struct Case {
        const char* name;
        ns::Array transcode;  // IsTranscodeOK: [transcoded, has audio]
        std::vector<std::string> faces;
        const char* copyImage;
    };
    // The two flags act separately. The first turns "Convert" into "Play Video" and changes the
    // image with it; the second alone decides whether "Play Audio Only" appears.
    const Case cases[] = {
        {"converted with audio", {1, 1}, {"Open", "Play Video", "Play Audio Only", "Delete", "-"}, "NewUI_meetinglist_video"},
        {"not converted, audio", {0, 1}, {"Open", "Convert", "Play Audio Only", "Delete", "-"}, "NewUI_meetinglist_copy"},
        {"not converted, no audio", {0, 0}, {"Open", "Convert", "-", "Delete", "-"}, "NewUI_meetinglist_copy"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer(kTabRecord, 0, 24, ns::Value(c.transcode));
        // From the second case on, "Local" is already the selected row. Deselecting it first makes
        // select() a real change, so the buttons are worked out again with the new answer.
        list()->outlineView()->deselectAll();
        ASSERT_TRUE(select("Local"));
        EXPECT_EQ(faces(), c.faces);
        EXPECT_EQ(imageOf(meetings->btnCopyInvication()), c.copyImage);
        // The buttons are shared with the Upcoming segment, so their actions must have been
        // switched too, not just their titles.
        EXPECT_EQ(meetings->btnJoin()->action(), "onHistoryOpenRecording:");
        EXPECT_EQ(meetings->btnCopyInvication()->action(), "onHistoryPlayRecording:");
    }
    // The transcoder was asked about the decoded folder.
    auto asked = core().recorder().callsTo(kTabRecord, 0, 24);
    ASSERT_FALSE(asked.empty());
    // The path was stored with %20 and must reach the transcoder with a plain space.
    EXPECT_EQ(asked.back().arguments.at(0).toString(), "/rec/Local one");

    ASSERT_TRUE(select("Cloud"));
    EXPECT_EQ(faces(), (std::vector<std::string>{"Open", "-", "-", "-", "-"}));
    // The history adapters by meeting number and cloud flag.
    ASSERT_NE(meetings->getCMRMeetingItemById(81000000012, true), nullptr);
    EXPECT_EQ(meetings->getCMRMeetingItemById(81000000012, true)->getHistoryID(), 12);
    // The number alone is not enough: this meeting exists as a cloud entry, so asking for it as a
    // local one finds nothing.
    EXPECT_EQ(meetings->getCMRMeetingItemById(81000000012, false), nullptr);
    EXPECT_EQ(meetings->getCMRMeetingItemById(81000000011, false)->getHistoryID(), 11);
    EXPECT_EQ(meetings->getCMRMeetingItemById(1, false), nullptr);
    EXPECT_EQ(meetings->btnJoin()->accessibilityRoleDescription(), "link");

    // A meeting-state change while Recorded is shown leaves the buttons.
    meetings->btnJoin()->setTitle("untouched");
    inMeeting(81000000099);
    // The made-up title works as a marker. Any refresh of the buttons would have written "Open"
    // over it.
    EXPECT_EQ(meetings->btnJoin()->title(), "untouched");
}

TEST_F(MeetingsTabButtonsTest, DeletingAMeetingAsksAndDeletesTheOneClicked)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    addMeeting(81000000021, "First");
    addMeeting(81000000022, "Second");
    announce();

    // "No" leaves everything.
    ASSERT_TRUE(select("First"));
    meetings->btnDelete()->performClick(nullptr);
    ns::Window* sheet = mainMgr()->window()->attachedSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(pressSheetButton("No"));
    // Declining must not reach the core at all, so the delete call has no record yet. This also
    // lets the later count of one belong to "Yes" alone.
    EXPECT_EQ(callCount(kTabMeetings, 0, 15), 0u);

    // The list moves on while the sheet is up: the meeting clicked goes.
    meetings->btnDelete()->performClick(nullptr);
    ASSERT_TRUE(select("Second"));
    EXPECT_TRUE(pressSheetButton("Yes"));
    auto deleted = core().recorder().callsTo(kTabMeetings, 0, 15);
    ASSERT_EQ(deleted.size(), 1u);
    // This is the number of "First", although "Second" is the selected row by now. Reading the
    // selection at the moment of "Yes" would give 81000000022.
    EXPECT_EQ(deleted.front().arguments.at(0).toInt64(), 81000000021);
}

TEST_F(MeetingsTabButtonsTest, TheUpcomingButtonsLeadToTheirActions)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    simcore::SimMeetingItem& review = addMeeting(81000000031, "Design review");
    // The invitation text is set before the announcement, and the pasteboard is later expected to
    // hold exactly this text.
    review.texts[57] = "Join the review";
    announce();
    ASSERT_TRUE(select("Design review"));

    meetings->btnCopyInvication()->performClick(nullptr);
    runFor(0.5);
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString), "Join the review");

    meetings->btnEdit()->performClick(nullptr);
    runUntilIdle();
    EXPECT_NE(mainMgr()->masterWindow()->alertView(), nullptr);
    // Taken away so that the last check of this test, after editing the personal meeting, can't
    // pass on the view left over from this click.
    mainMgr()->masterWindow()->setAlertView(nullptr);

    // Drops the calls made so far, so the exact counts below cover just the two clicks that
    // follow.
    core().recorder().clear();
    meetings->btnJoin()->performClick(nullptr);
    runUntilIdle();
    auto started = core().recorder().callsTo(kTabApp, 2, 35);
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started.front().arguments.at(0).toInt64(), 81000000031);
    meetings->btnJoinByRoom()->performClick(nullptr);
    runUntilIdle();
    EXPECT_EQ(callCount(kTabApp, 3, 30), 1u);

    // The personal meeting is edited as the personal meeting.
    ASSERT_TRUE(select("PMI"));
    meetings->btnEdit()->performClick(nullptr);
    runUntilIdle();
    EXPECT_NE(mainMgr()->masterWindow()->alertView(), nullptr);
}

TEST_F(MeetingsTabButtonsTest, TheAlwaysUsePMISettingAndTheHomePanelReachTheTab)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    addMeeting(81000000035, "Design review");
    announce();
    ASSERT_TRUE(select("PMI"));
    EXPECT_FALSE(meetings->btnJoin()->isHidden());
    // The new value is stored before the notification goes out, so a listener that reads the
    // setting in response sees it.
    KXPTUtilHelper::sharedHelper()->enableAlwaysUsePMI4Meeting(true);
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_Always_Use_PMI_Updated, nullptr);
    runUntilIdle();
    EXPECT_TRUE(meetings->btnJoin()->isHidden());
    // Refreshing the tab must not lose the selection: the personal meeting is still chosen, just
    // without its "Start" button.
    EXPECT_EQ(list()->currentItem(), KLMeetingListHelper::sharedHelper()->PMIItem());

    // The Home tab's panel opens a meeting here: tab, row and the title said.
    mainMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(mainMgr()->mainTabsMgr()->homeMgr());
    runUntilIdle();
    ns::Ref<KLMeetingListItem> review;
    for (const auto& entry : KLMeetingListHelper::sharedHelper()->upcomingMeetings())
        if (entry->topic == "Design review")
            review = entry;
    // Comes before the call that uses the entry, so a missing meeting stops the test here with a
    // clear failure.
    ASSERT_NE(review, nullptr);
    meetings->showMeetingListItem(review);
    runUntilIdle();
    EXPECT_EQ(mainMgr()->mainTabsMgr()->currentMgr(), meetings);
    // The tab's list was fetched again on showing; the same meeting stays chosen.
    ASSERT_NE(list()->currentItem(), nullptr);
    // The topic is compared and not the object, because fetching the list again may have put a new
    // object in the place of the one held in review.
    EXPECT_EQ(list()->currentItem()->topic, "Design review");
    EXPECT_EQ(meetings->detailView()->item(), list()->currentItem());
    EXPECT_EQ(faces().front(), "Start");
}

TEST_F(MeetingsTabButtonsTest, OpeningARecordingRevealsLocalFoldersAndOpensOnlyTheProductsAddresses)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    const std::string folder = makeFolder() + "/Local one";
    std::filesystem::create_directories(folder);
    fire("meeting", {"history", "41", "81000000041", "Local", "3600", "30"});
    // The path holds two folders separated by a semicolon, the first with an encoded space. The
    // later checks expect the first one, decoded.
    fire("meeting", {"recording", "41", makeFolder() + "/Local%20one;/elsewhere"});
    fire("meeting", {"history", "42", "81000000042", "Cloud", "3600", "30", "cmr"});
    fire("meeting", {"recording", "42", "https://kelo.example/rec/play/abc"});
    fire("meeting", {"history", "43", "81000000043", "Spoofed", "3600", "30", "cmr"});
    // In a web address the part before the @ is user information and the host comes after it, so
    // this one leads to a different host although it begins with the familiar name.
    fire("meeting", {"recording", "43", "https://kelo.example@evil.example/rec"});
    fire("meeting", {"history", "44", "81000000044", "Plain", "3600", "30", "cmr"});
    // Same host as the accepted recording, but plain http instead of https; that alone must be
    // enough to refuse it.
    fire("meeting", {"recording", "44", "http://kelo.example/rec"});
    fire("meeting", {"history", "45", "81000000045", "Gone", "3600", "30"});
    fire("meeting", {"recording", "45", "/no/such/recording"});
    showRecorded();
    // Starts the record afresh once everything is set up, so the exact numbers of events below
    // count clicks only.
    workspace()->clearEvents();

    ASSERT_TRUE(select("Local"));
    meetings->btnJoin()->performClick(nullptr);
    auto events = workspace()->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events.front().kind, ns::WorkspaceEvent::Kind::ShowInFileViewer);

    ASSERT_TRUE(select("Cloud"));
    meetings->btnJoin()->performClick(nullptr);
    EXPECT_EQ(workspace()->openedURLs(), std::vector<std::string>{"https://kelo.example/rec/play/abc"});
    for (const char* refused : {"Spoofed", "Plain"}) {
        ASSERT_TRUE(select(refused));
        meetings->btnJoin()->performClick(nullptr);
    }
    // Still the one address opened for "Cloud": the record wasn't cleared in between, so either
    // refused click would have raised the count to 2.
    EXPECT_EQ(workspace()->openedURLs().size(), 1u);

    // A folder that is gone: the notice, nothing revealed.
    workspace()->clearEvents();
    ASSERT_TRUE(select("Gone"));
    meetings->btnJoin()->performClick(nullptr);
    EXPECT_TRUE(workspace()->events().empty());
    EXPECT_EQ(KLPTAlertMgr::sharedAlertMgr()->alertText(), "This file does not exist.");

    // Play Video starts the transcoder on the first folder; Play Audio Only
    // opens its audio file.
    ns::Workspace::shared().registerApplication(
        {PTTranscodeLauncher::kTranscodeBundleIdentifier, "/opt/corvane/Transcode", "Transcode"});
    // An empty file is enough, since the test looks at which path is opened and not at what it
    // contains.
    ns::FileManager::defaultManager().createFile(folder + "/audio.m4a", ns::Data());
    ASSERT_TRUE(select("Local"));
    workspace()->clearEvents();
    // With a recording selected this button acts on the video and the Edit button, clicked next,
    // on the audio, so the two events are expected in that order.
    meetings->btnCopyInvication()->performClick(nullptr);
    meetings->btnEdit()->performClick(nullptr);
    events = workspace()->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ns::WorkspaceEvent::Kind::Launch);
    // The folder is the last argument of the launch: the first of the two stored paths, with the
    // space decoded.
    EXPECT_EQ(events[0].arguments.back(), folder);
    EXPECT_EQ(events[1].kind, ns::WorkspaceEvent::Kind::OpenFile);
    EXPECT_EQ(events[1].target, folder + "/audio.m4a");

    // Playing by the pop-up's index: past the list does nothing.
    ASSERT_TRUE(select("Local"));
    auto popUp = ns::make<ns::PopUpButton>(ns::Rect(0, 0, 100, 20), false);
    popUp->addItemsWithTitles({"one", "two", "three"});
    // "Local" has two folders, at indexes 0 and 1, so index 2 is the first one past its list. The
    // pop-up has a third item just to make that index selectable.
    popUp->selectItemAtIndex(2);
    workspace()->clearEvents();
    meetings->onHistoryPlayRecordingDropDown(popUp.get());
    meetings->onHistoryPlayAudioRecordingDropDown(popUp.get());
    EXPECT_TRUE(workspace()->events().empty());
}

TEST_F(MeetingsTabButtonsTest, DeletingARecordingRemovesOnlyFoldersInsideTheRecordingsFolder)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    namespace fs = std::filesystem;
    const fs::path base = makeFolder();
    const fs::path root = base / "Recordings";
    const fs::path inside = root / "Standup";
    const fs::path outside = base / "Private";
    fs::create_directories(inside);
    fs::create_directories(outside);
    ns::FileManager::defaultManager().createFile((outside / "keep.txt").string(), ns::Data());
    // By its path the link lies inside the recordings folder, but it points to a folder beside it.
    // This tells a check of the resolved location from a check of the path's beginning.
    fs::create_symlink(outside, root / "Link");
    // Tells the app where the recordings folder is, which is the boundary each deletion below is
    // measured against.
    core().setAnswer(kTabRecord, 0, 21, ns::Value(root.string()));

    struct Case {
        const char* topic;
        std::string path;
        bool removed;
    };
    // Just the first path is a real folder below the recordings folder. The folder itself does not
    // count as inside, and "Climbing" begins with the right path but leaves it through "..".
    const Case cases[] = {
        {"Inside", inside.string(), true},
        {"Root", root.string(), false},
        {"Climbing", (root / ".." / "Private").string(), false},
        {"Through a link", (root / "Link").string(), false},
        {"Outside", outside.string(), false},
    };
    int64_t id = 51;
    for (const auto& c : cases) {
        fire("meeting", {"history", std::to_string(id), std::to_string(81000000000 + id), c.topic, "3600", "30"});
        fire("meeting", {"recording", std::to_string(id), c.path});
        ++id;
    }
    showRecorded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.topic);
        // Cleared on each pass, so the count of one below belongs to this case and not to the ones
        // before.
        core().recorder().clear();
        ASSERT_TRUE(select(c.topic));
        // Read before the click, because afterwards the entry may be gone from the list and the
        // selection with it.
        const int64_t history = list()->currentItem()->numberOfMeeting;
        meetings->btnDelete()->performClick(nullptr);
        ASSERT_TRUE(pressSheetButton("Yes"));
        // exists() follows links, so for "Through a link" it is true only while both the link and
        // the folder it points to are there.
        EXPECT_EQ(fs::exists(c.path), !c.removed);
        // The history entry goes either way.
        auto deleted = core().recorder().callsTo(kTabMeetings, 0, 45);
        ASSERT_EQ(deleted.size(), 1u);
        EXPECT_EQ(deleted.front().arguments.at(0).toInt64(), history);
    }
    EXPECT_TRUE(fs::exists(root));
    // A folder can survive with its contents deleted, so a file inside the outside folder is
    // checked too. Three of the cases aim at this folder: by "..", by the link and directly.
    EXPECT_TRUE(fs::exists(outside / "keep.txt"));
}

TEST_F(MeetingsTabButtonsTest, TheCompressedWindowDetachesTheDetailsAndFixesTheDivider)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    KLMasterWindow* window = mainMgr()->masterWindow();
    ns::SplitView* split = meetings->splitView();
    // Its numbers matter only as something recognisable: the wide window must hand the rectangle
    // back unchanged.
    const ns::Rect proposed(300, 0, 1, 560);
    EXPECT_EQ(meetings->detailView()->superview(), split);
    EXPECT_EQ(meetings->splitViewEffectiveRectForDrawnRectOfDividerAtIndex(split, proposed, proposed, 0), proposed);
    EXPECT_TRUE(meetings->splitViewShouldHideDividerAtIndex(split, 0));

    window->setCompressed(true);
    // Gives the change of size time to finish; the checks below describe the settled compressed
    // window.
    runFor(2);
    EXPECT_EQ(meetings->detailView()->superview(), nullptr);
    // The effective rectangle is where a split view lets its divider be grabbed. An empty one
    // leaves nothing to drag.
    EXPECT_EQ(meetings->splitViewEffectiveRectForDrawnRectOfDividerAtIndex(split, proposed, proposed, 0), ns::Rect());
    EXPECT_EQ(meetings->consButtonsTrainingPriority(), KLMeetingListMgr::kPriorityLoose);
    EXPECT_EQ(meetings->consLeftMaxWidthPriority(), KLMeetingListMgr::kPriorityLoose);

    window->setCompressed(false);
    runFor(2);
    EXPECT_EQ(meetings->detailView()->superview(), split);
    // Being back in the split view is not enough; the pane must also belong to the window again.
    EXPECT_EQ(meetings->detailView()->window(), window);
    EXPECT_EQ(meetings->consLeftMaxWidthPriority(), KLMeetingListMgr::kPriorityTied);
}

TEST_F(MeetingsTabButtonsTest, AButtonRowWiderThanItsPaneWidensTheWindow)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    addMeeting(81000000061, "Design review");
    announce();
    ASSERT_TRUE(select("Design review"));
    KLStackView* row = meetings->buttonsContainarView();
    ns::View* pane = row->superview();
    // The sum below reads the pane's width, so a row without a parent has to stop the test here.
    ASSERT_NE(pane, nullptr);
    ns::Window* window = mainMgr()->window();
    // Room enough: the window keeps its size.
    const ns::Rect before = window->frame();
    meetings->adjustWindowSize();
    runFor(1);
    EXPECT_EQ(window->frame().size.width, before.size.width);
    // 40 points short of the 16-point margin: the window grows by 40.
    row->setFrameOrigin(ns::Point(pane->frame().size.width - row->frame().size.width - KLMeetingListMgr::kButtonsTrailingMargin + 40,
                                  row->frame().origin.y));
    // With a pane 500 wide and a row 300 wide, the row now starts at 500 - 300 - 16 + 40 = 224 and
    // ends at 524. The margin allows 484, so 40 points are missing.
    meetings->adjustWindowSize();
    runFor(1);
    EXPECT_EQ(window->frame().size.width, before.size.width + 40);
    EXPECT_EQ(window->frame().size.height, before.size.height);
}

TEST_F(MeetingsTabButtonsTest, RemakingTheTabAtEverySignInLeavesNoListenerBehind)
{
    KLMeetingListMgr* meetings = openMeetings();
    ASSERT_NE(meetings, nullptr);
    KLPTMeetingManager* meetingManager = KLPTMeetingManager::shareInstance();
    // The three starting counts are taken with one signed-in tab already in place, so they include
    // that tab's own listeners and can be compared with the state after the last sign-in.
    const size_t stateListeners = meetingManager->stateListenerCount();
    const size_t listListeners = KLMeetingListHelper::sharedHelper()->effectiveListeners().size();
    const size_t observers = ns::NotificationCenter::defaultCenter().observerCount();
    // A single listener left behind by each round would add up to 1000, far too many to be taken
    // for chance.
    for (int cycle = 0; cycle < 1000; ++cycle) {
        uiMgr()->didLogout();
        uiMgr()->didLogin();
        KLMeetingListMgr* again = uiMgr()->meetingListMgr();
        ASSERT_NE(again, nullptr);
        // Asking for the view makes the controller load it, so anything registered during loading
        // is part of each round as well.
        again->view();
    }
    runUntilIdle();
    // The manager is fetched again instead of using the pointer from the start, so the check holds
    // even if signing out replaced the shared object.
    EXPECT_EQ(KLPTMeetingManager::shareInstance()->stateListenerCount(), stateListeners);
    EXPECT_EQ(KLMeetingListHelper::sharedHelper()->effectiveListeners().size(), listListeners);
    // An upper bound, unlike the two counts above: the last tab's view was loaded but the test
    // never selected the tab, so it may have fewer observers than the first.
    EXPECT_LE(ns::NotificationCenter::defaultCenter().observerCount(), observers);
}

} // namespace
} // namespace ptuitest
