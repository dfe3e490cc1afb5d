// The waiting room through the real panel, tip window and waiting view over
// the simulated core: the panel's waiting section and Admit All, the host's
// tip and its buttons, putting users on hold, and the page a held
// participant sees with its three layouts, its sign-in prompt and its
// buttons.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/entry/ConfUIEventNames.h"
#include "frame/entry/KLConfEventLog.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLHCTableView.h"
#include "participants/KLSilentModeFrameView.h"
#include "participants/KLSilentModeHelper.h"
#include "participants/KXHCWindowController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KLPinVideoMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLDialogTipView.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLMultiLineTextField.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLTouchBarSupport.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/ImageView.h"
#include "ns/LayoutManager.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/TextView.h"
#include "rnx/CFileName.h"
#include "tb/ButtonTouchBarItem.h"
#include "tb/TouchBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

namespace confuitest {
namespace {

// The start of a PNG file declaring that size: all the picture checks read.
std::string waitingRoomLogoBytes(uint32_t width, uint32_t height)
{
    // The length is given because the text contains zero bytes; without it the string would end at
    // the first of them. The count is 8 for the signature, 4 for the length field and 4 for the
    // letters, which makes 16.
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {width, height}) {
        // PNG stores numbers with the highest byte first, so the shifts run 24, 16, 8, 0. A width
        // of 60 becomes the bytes 0, 0, 0, 60.
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(char((v >> shift) & 0xff));
    }
    // The length is explicit here too, for the zero bytes at the end.
    return bytes + std::string("\x08\x06\0\0\0", 5);
}

// The accessors below return null or an empty string when a link in their chain is absent, so a
// test can ask for a tip or page that may not exist. They look the object up anew each time,
// because several tests tear the meeting down and start another in a loop.
class WaitingRoomTest : public MeetingUITest {
public:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        // The ASSERT ends this helper, not the test that called it.
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // Gives the case tables' lambdas a public way to main(), since they reach the fixture from
    // outside through a WaitingRoomTest reference.
    KLMainUIMgr* mainUI() const { return main(); }
    void readyAsHost()
    {
        // The role comes before the ready event, so the interface starts as the host's.
        fire("role", {"1", "host"});
        meetingReady();
        runFor(1.5);
    }
    KXHCWindowController* plist() const { return main() ? main()->plistMgr() : nullptr; }
    KXConfToolbarTipsMgr* tips() const
    {
        KXConfToolbarController* toolbar = main() ? main()->toolbarController() : nullptr;
        return toolbar ? toolbar->tipsMgr() : nullptr;
    }
    KLTipWindow* tipWindow() const
    {
        // Null means that no tip window is up; the tests compare with nullptr to see that it
        // closed.
        return tips() ? tips()->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipWaitingRoom) : nullptr;
    }
    std::string tipText() const
    {
        // The tip's content belongs to the participants' controller and its window to the
        // toolbar's tips. The text can therefore be current while no window shows, as in minimal
        // video mode.
        KLDialogTipView* tip = plist() ? plist()->waitingListTip() : nullptr;
        return tip && tip->attributedContent() ? tip->attributedContent()->string() : std::string();
    }
    ns::Button* tipButton(long tag) const
    {
        KLDialogTipView* tip = plist() ? plist()->waitingListTip() : nullptr;
        // Null when there is no tip. A button that exists but is hidden is still returned, so
        // tests pass the result through shown() when visibility matters.
        return tip ? tip->buttonWithTag(tag) : nullptr;
    }
    // The texts of the calls to this slot since the meeting began, oldest first. Nothing in these
    // tests clears the recorder, so later calls add to earlier ones.
    std::vector<std::string> calls(int slot)
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, slot))
            out.push_back(call.description());
        return out;
    }
    KLSilentModeHelper* silent() const { return registry() ? registry()->silentModeHelper() : nullptr; }
    KLSilentModeFrameView* page() const { return silent() ? silent()->silentFrameView() : nullptr; }
    // A null view counts as not shown, so one check covers both a hidden view and one that was
    // never made. It asks for the view's own flag and does not look at its superviews.
    static bool shown(const ns::View* view) { return view && !view->isHidden(); }
    // Holds me in the waiting room with that waiting-room record.
    void holdMe(const std::string& record)
    {
        // The record has four parts divided by bars: type, title, description and the logo's path.
        // "1|Welcome||path" is type 1 with an empty description. It has to be set before the hold
        // event, since the page is built from it.
        core().setAnswer("IRnxConfMgrAPI", 0, 46, record);
        meetingReady();
        runFor(1.5);
        fire("hold", {"1", "on"});
        runFor(0.1);
        // A failure here returns to the test, which goes on and would then use a null page.
        ASSERT_NE(page(), nullptr);
        ASSERT_TRUE(shown(page()));
    }
    std::string writeLogo(const std::string& name)
    {
        // The logo goes into the client's own folder because the page shows a logo from there; the
        // test with a file elsewhere checks the other side.
        const std::string folder = Rnx::CFileName::GetSpecialDirectory(KXAvatarSpecialFolderForTest, 1);
        const std::string path = folder + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is used.
        std::ofstream(path, std::ios::binary) << waitingRoomLogoBytes(60, 60);
        return path;
    }
    static constexpr int KXAvatarSpecialFolderForTest = 5;
};

// --- The panel's waiting section ---------------------------------------------------------------------

TEST_F(WaitingRoomTest, TheSectionCountsTheWaitingUsersAndSizesItsTable)
{
    // The caption changes its noun and verb with the count, and its wording with waitingOnEntry.
    struct Case {
        int waiting;
        bool waitingOnEntry;
        const char* caption;
        double tableHeight;
        bool admitAll;
    };
    // A row is 40 high and the table grows to three rows at most: 1 user gives 40, 2 give 80, and
    // 4 give 120 rather than 160, with the rest reached by scrolling. Admit All is offered from
    // two users on.
    const Case cases[] = {
        {1, true, "1 person is waiting", 40, false},
        {4, true, "4 people are waiting", 120, true},
        {1, false, "1 person is on hold", 40, false},
        {2, false, "2 people are on hold", 80, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Users and answers of the last row must not count in this one, so each row gets its own
        // meeting.
        TearDown();
        SetUp();
        // Context answer 110 selects the wording: 1 gives "waiting", 0 gives "on hold". It is set
        // before the meeting is ready.
        core().setAnswer("IRnxConfContext", 0, 110, c.waitingOnEntry ? 1 : 0);
        readyAsHost();
        // The ids start at 20 to stay clear of the users already in the meeting. The word
        // "waiting" makes them join in the waiting room.
        for (int i = 0; i < c.waiting; ++i)
            fire("join", {std::to_string(20 + i), "W" + std::to_string(i), "waiting"});
        main()->openParticipantPanel();
        runFor(0.1);
        // The lines below read the section's views, so the test stops here if the section is
        // missing.
        ASSERT_TRUE(shown(plist()->waitingTextField()));
        EXPECT_EQ(plist()->waitingTextField()->stringValue(), c.caption);
        EXPECT_EQ(plist()->waitingScrollView()->frame().size.height, c.tableHeight);
        // The row count is the full number of users, even where the height stops at three rows.
        EXPECT_EQ(plist()->waitingTableView()->numberOfRows(), c.waiting);
        EXPECT_EQ(shown(plist()->admitAllButton()), c.admitAll);
        // Me and Ann are in the meeting.
        EXPECT_EQ(plist()->inMeetingTextField()->stringValue(), "2 participants in the meeting");
        // Caption, table and in-meeting caption run down from the top.
        EXPECT_GT(plist()->waitingTextField()->frame().origin.y, plist()->waitingScrollView()->frame().origin.y);
        // The y axis points up, so a larger origin means higher in the panel.
        EXPECT_GT(plist()->waitingScrollView()->frame().origin.y, plist()->inMeetingTextField()->frame().origin.y);
    }
}

TEST_F(WaitingRoomTest, AdmitAllReachesTheCoreAndTheEmptySectionHides)
{
    readyAsHost();
    fire("join", {"10", "Eve", "waiting"});
    fire("join", {"11", "Fay", "waiting"});
    main()->openParticipantPanel();
    runFor(0.1);
    KLButton* admitAll = plist()->admitAllButton();
    ASSERT_TRUE(shown(admitAll));
    EXPECT_EQ(admitAll->title(), "Admit All");
    // The core's conference status 142 switches it off and on.
    confUI({"8", "142", "1"});
    // Checked without a runFor(): the status has to take effect before the event returns.
    EXPECT_FALSE(admitAll->isEnabled());
    confUI({"8", "142", "0"});
    EXPECT_TRUE(admitAll->isEnabled());

    admitAll->performClick();
    runFor(0.1);
    // One call admits everybody; Eve and Fay do not get a command each.
    EXPECT_EQ(calls(239).size(), 1u);
    // The core let them in: no rows, and the tabs start at the top again.
    EXPECT_EQ(plist()->waitingTableView()->numberOfRows(), 0);
    EXPECT_FALSE(shown(plist()->waitingTextField()));
    EXPECT_FALSE(shown(plist()->waitingScrollView()));
    EXPECT_FALSE(shown(plist()->admitAllButton()));
    // Me, Ann, Eve and Fay: the two admitted users have moved into the list of the meeting.
    EXPECT_EQ(plist()->displayUsersArray().size(), 4u);
}

// --- The host's tip --------------------------------------------------------------------------------------

TEST_F(WaitingRoomTest, TheTipNamesOneUserAndCountsSeveral)
{
    readyAsHost();
    ASSERT_NE(tips(), nullptr);
    fire("join", {"9", "Dee", "waiting"});
    runFor(0.1);
    KLTipWindow* tip = tipWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(tip->isVisible());
    // As a child of the meeting window the tip moves with it and stays above it.
    EXPECT_EQ(tip->parentWindow(), window());
    EXPECT_EQ(tipText(), "Dee has entered the waiting room for this meeting");
    EXPECT_TRUE(shown(tipButton(KXHCWindowController::kWaitListTipAdmitTag)));
    EXPECT_TRUE(shown(tipButton(KXHCWindowController::kWaitListTipSeeWaitingRoomTag)));
    EXPECT_EQ(tipButton(KXHCWindowController::kWaitListTipSeeWaitingRoomTag)->title(), "See waiting room");
    // Pointing at the middle of the top of the participants button.
    const ns::Rect anchor = tips()->getTipArrowBaseRectWithTag(KXConfToolbarTipsMgr::kIndicatorTipWaitingRoom);
    // maxY is the upper edge, since y grows upwards.
    EXPECT_EQ(tip->point(), ns::Point(anchor.origin.x + anchor.size.width / 2, ns::maxY(anchor)));

    // More users: the same window, counted, without its Admit.
    fire("join", {"10", "Eve", "waiting"});
    fire("join", {"11", "Fay", "waiting"});
    fire("join", {"12", "Gus", "waiting"});
    runFor(0.1);
    // Comparing the pointers shows that the window was reused, not closed and made again.
    EXPECT_EQ(tipWindow(), tip);
    EXPECT_EQ(tipText(), "4 people have entered the waiting room for this meeting");
    // Admit on the tip lets in a single user, so it is hidden once the text stands for several.
    EXPECT_FALSE(shown(tipButton(KXHCWindowController::kWaitListTipAdmitTag)));
    EXPECT_EQ(tips()->indicatorTipCount(), 1u);
    // Shown again re-arms its 20 seconds.
    runFor(19);
    // About 19.1 seconds after the last users joined the tip is still up; 1.5 seconds later, at
    // about 20.6, its time has run out.
    EXPECT_NE(tipWindow(), nullptr);
    runFor(1.5);
    EXPECT_EQ(tipWindow(), nullptr);
}

TEST_F(WaitingRoomTest, TheTipsButtonsAdmitTheFirstUserOrOpenThePanel)
{
    readyAsHost();
    fire("join", {"9", "Dee", "waiting"});
    runFor(0.1);
    // The check for null keeps a missing button from crashing the click below.
    ns::Button* admit = tipButton(KXHCWindowController::kWaitListTipAdmitTag);
    ASSERT_NE(admit, nullptr);
    admit->performClick();
    runFor(0.1);
    EXPECT_EQ(tipWindow(), nullptr);
    // Admitting the one waiting user also ends the flashing of the participants button, not just
    // the tip.
    EXPECT_FALSE(main()->toolbarController()->isParticipantFlashing());
    // The whole list is compared, so the click must send exactly one command, for Dee's id 9.
    EXPECT_EQ(calls(16), (std::vector<std::string>{"IRnxConfMgrAPI slot 16 UserCommand(43, 9)"}));

    fire("join", {"10", "Eve", "waiting"});
    runFor(0.1);
    // The first tip was closed by its button; a new arrival has to bring up another.
    ASSERT_NE(tipWindow(), nullptr);
    tipButton(KXHCWindowController::kWaitListTipSeeWaitingRoomTag)->performClick();
    runFor(0.1);
    EXPECT_EQ(tipWindow(), nullptr);
    EXPECT_TRUE(plist()->isPlistViewShowing());
    // Eve alone is counted, because Dee was admitted. Context answer 110 is not set in this test,
    // and the caption uses the "on hold" wording.
    EXPECT_EQ(plist()->waitingTextField()->stringValue(), "1 person is on hold");
}

TEST_F(WaitingRoomTest, TheTipWindowShowsOnlyWhereTheHostCanSeeIt)
{
    // The content and the window are expected separately, because one can be up to date without
    // the other being shown.
    struct Case {
        const char* name;
        std::function<void(WaitingRoomTest&)> arrange;
        bool concerned;  // the tip's content names the newcomer
        bool window;
    };
    // In minimal video mode the content still names Dee, but no window opens. For a co-host, or
    // with the panel already open, the content is not filled in either.
    const Case cases[] = {
        {"host, panel closed", [](WaitingRoomTest&) {}, true, true},
        {"co-host", [](WaitingRoomTest& t) { t.fire("role", {"1", "cohost"}); }, false, false},
        {"panel open", [](WaitingRoomTest& t) { t.mainUI()->openParticipantPanel(); }, false, false},
        {"minimal video", [](WaitingRoomTest& t) { t.mainUI()->setIsMinimalVideoMode(true); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        readyAsHost();
        // Runs after the meeting is ready as host, so the co-host row replaces a role already
        // taken, and before Dee joins, since her arrival is what decides about the tip.
        c.arrange(*this);
        runFor(0.1);
        fire("join", {"9", "Dee", "waiting"});
        runFor(0.1);
        // Compares two truth values, so a row that expects false fails when the text does name
        // Dee.
        EXPECT_EQ(tipText() == "Dee has entered the waiting room for this meeting", c.concerned);
        EXPECT_EQ(tipWindow() != nullptr, c.window);
        // Undoes what the minimal video row switched on; for the other rows it changes nothing.
        main()->setIsMinimalVideoMode(false);
    }
}

TEST_F(WaitingRoomTest, NobodyWaitingRemovesTheTip)
{
    readyAsHost();
    fire("join", {"9", "Dee", "waiting"});
    runFor(0.1);
    // The tip has to be up first, or its absence at the end would prove nothing.
    ASSERT_NE(tipWindow(), nullptr);
    // Let in elsewhere: the update moves Dee, and the tip goes with the flash.
    fire("hold", {"9", "off"});
    runFor(0.1);
    EXPECT_EQ(tipWindow(), nullptr);
    EXPECT_FALSE(main()->toolbarController()->isParticipantFlashing());
}

// --- Putting users on hold -------------------------------------------------------------------------------

TEST_F(WaitingRoomTest, HoldingAUserUnpinsAndCancelsHisSpotlightBeforeTheCommand)
{
    readyAsHost();
    fire("join", {"9", "Dee"});
    runFor(0.1);
    // Without the can-hold flag there is no hold item for Dee. The next event sets it and the
    // answer becomes kMenuPutOnHold.
    EXPECT_EQ(silent()->getSilentModeMenuType4User(9), KLSilentModeHelper::kMenuNone);
    fire("user", {"9", "can-hold=1"});
    EXPECT_EQ(silent()->getSilentModeMenuType4User(9), KLSilentModeHelper::kMenuPutOnHold);
    // Gives the hold something to undo; the check further down expects the spotlight to be gone.
    fire("spotlight", {"9", "on"});
    silent()->switchSilentMode4User(9, true);
    runFor(0.1);
    // The list must hold this one command, so a second command through slot 16 would fail here.
    EXPECT_EQ(calls(16), (std::vector<std::string>{"IRnxConfMgrAPI slot 16 UserCommand(42, 9)"}));
    EXPECT_EQ(silent()->getSilentModeMenuType4User(9), KLSilentModeHelper::kMenuOnHold);
    EXPECT_FALSE(registry()->pinVideoMgr()->isUserSpotlighted(9));
    // He now waits in the panel's section.
    main()->openParticipantPanel();
    runFor(0.1);
    EXPECT_EQ(plist()->waitingTableView()->numberOfRows(), 1);

    // The same method with false lets Dee back in: 43 in place of 42, for the same id.
    silent()->switchSilentMode4User(9, false);
    runFor(0.1);
    // The recorder still holds the first command, so back() picks the new one.
    EXPECT_EQ(calls(16).back(), "IRnxConfMgrAPI slot 16 UserCommand(43, 9)");
    EXPECT_EQ(plist()->waitingTableView()->numberOfRows(), 0);
}

// --- The held participant's page ------------------------------------------------------------------------

TEST_F(WaitingRoomTest, HoldingMeShowsThePageAndLettingMeInBringsTheMeetingBack)
{
    holdMe("0|Host title|Host words|");
    EXPECT_TRUE(main()->isWindowShowSilentMode());
    // The page covers the whole of its superview, so nothing of the meeting shows beside it.
    EXPECT_EQ(page()->frame(), page()->superview()->bounds());
    // Type 0: the default page, whatever the record says.
    EXPECT_EQ(page()->meetingTitle()->stringValue(), kSilentModeWaitTitle);
    // Logo and description stay hidden for type 0, though this record does carry description text.
    EXPECT_FALSE(shown(page()->logoView()));
    EXPECT_FALSE(shown(page()->descriptScrollView()));
    EXPECT_TRUE(shown(page()->meetingTopic()));
    EXPECT_EQ(page()->defaultLayoutTopicWidth(), 522);
    fire("hold", {"1", "off"});
    runFor(0.1);
    EXPECT_FALSE(main()->isWindowShowSilentMode());
    // Passes whether the page was hidden or removed, since shown() takes null as not shown.
    EXPECT_FALSE(shown(page()));
}

TEST_F(WaitingRoomTest, TheLayoutsFollowTheRecordAndTheSignInPrompt)
{
    // The last members are what the layout should come to; testAudioY is the height of the audio
    // test button above the lower edge.
    struct Case {
        const char* name;
        std::string record;
        bool prompt;
        bool logo;
        bool descript;
        double testAudioY;
    };
    // The sign-in prompt takes up the bottom of the page, so the audio test button rises from 30
    // to 110 with it. Type 7 is not known and falls back to the default layout, without logo or
    // description although its record has both.
    const Case cases[] = {
        {"default", "0|T|D|", false, false, false, 30},
        {"default with prompt", "0|T|D|", true, false, false, 110},
        {"simple without description", "1|Welcome||LOGO", false, true, false, 30},
        {"simple without description, prompt", "1|Welcome||LOGO", true, true, false, 110},
        {"simple with description", "1|Welcome|Short words.|LOGO", false, true, true, 30},
        {"unknown type", "7|Seven|Words|LOGO", false, false, false, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The prompt and the topic are answers of the core and must stand before holdMe() brings
        // up the page.
        core().setAnswer("IRnxConfContext", 0, 203, c.prompt ? 1 : 0);
        core().setAnswer("ICVMeetingItem", 0, 20, std::string("Weekly"));
        // The row is const and its LOGO is a placeholder, so the real path, known just when the
        // file is written, goes into a copy. Rows without the word stay as they are.
        std::string record = c.record;
        const size_t at = record.find("LOGO");
        if (at != std::string::npos)
            record.replace(at, 4, writeLogo("logo.png"));
        holdMe(record);
        KLSilentModeFrameView* v = page();
        const double w = v->bounds().size.width;
        EXPECT_EQ(shown(v->logoView()), c.logo);
        EXPECT_EQ(shown(v->descriptScrollView()), c.descript);
        EXPECT_EQ(v->testAudio()->frame().origin.y, c.testAudioY);
        EXPECT_EQ(shown(v->joinButton()), c.prompt);
        EXPECT_EQ(shown(v->otherInfo()), c.prompt);
        EXPECT_EQ(shown(v->line()), c.prompt);
        if (c.prompt) {
            // With a page 1000 wide, x is ceil(450 / 2) - 50 = 175. The button then starts at 175
            // + 550 = 725, directly to the right of the text.
            EXPECT_EQ(v->otherInfo()->frame(), ns::Rect(std::ceil((w - 550) / 2) - 50, 18, 550, 40));
            EXPECT_EQ(v->joinButton()->frame().origin, ns::Point(ns::maxX(v->otherInfo()->frame()), 24));
        }
        // The casts give the list a single element type; the views are of different classes.
        for (ns::View* sub : {static_cast<ns::View*>(v->meetingTitle()), static_cast<ns::View*>(v->meetingTopic()),
                              static_cast<ns::View*>(v->testAudio())}) {
            // A hidden view may keep any frame, so it is not measured.
            if (!shown(sub))
                continue;
            const ns::Rect f = sub->frame();
            // Finite numbers are asked for first, because a layout that divided by zero would give
            // a frame that means nothing.
            EXPECT_TRUE(std::isfinite(f.origin.x) && std::isfinite(f.origin.y));
            EXPECT_GE(f.origin.y, 0);
            EXPECT_LE(ns::maxY(f), v->bounds().size.height);
        }
        if (c.logo) {
            // The topic "Weekly" is narrow: text plus 20 beside the 60-point logo.
            const double topicWidth = v->meetingTopic()->frame().size.width;
            EXPECT_EQ(topicWidth,
                      std::ceil(v->meetingTopic()->attributedStringValue()->size().width + 20));
            // Logo and topic are centred as one group. On a page 1000 wide with a topic 80 wide
            // this is ((1000 - 120) - 80) / 2 = 400.
            EXPECT_EQ(v->logoView()->frame().origin.x, std::ceil(((w - 60 - 60) - topicWidth) / 2));
            EXPECT_TRUE(shown(v->splitLine()));
            EXPECT_EQ(v->meetingTitle()->stringValue(), "Welcome");
        }
        if (c.descript) {
            ns::TextView* text = v->descriptTextView();
            // The layout manager reports the space the text really takes, which the scroll view is
            // then sized from.
            const ns::Rect used = text->layoutManager()->usedRectForTextContainer(text->textContainer());
            // The width is rounded down before the margin is added: text 200.6 wide and 30.2 high
            // gives a view of 230 by 40.
            EXPECT_EQ(v->descriptScrollView()->frame().size.width, std::floor(used.size.width) + 30);
            EXPECT_EQ(v->descriptScrollView()->frame().size.height, std::floor(used.size.height) + 10);
        }
    }
}

TEST_F(WaitingRoomTest, ALogoOutsideTheClientsFolderIsNeverShown)
{
    const std::string outside = std::string(::testing::TempDir()) + "/waiting-logo.png";
    // The same picture as in the accepted case, so its place is the only difference.
    std::ofstream(outside, std::ios::binary) << waitingRoomLogoBytes(60, 60);
    holdMe("1|Welcome||" + outside);
    EXPECT_FALSE(shown(page()->logoView()));
    // The image must not even be loaded, which a hidden view alone would not show.
    EXPECT_EQ(page()->logoView()->image(), nullptr);
}

TEST_F(WaitingRoomTest, TheTopicWiderThan400IsCut)
{
    // Sixty wide letters make sure that the text passes the limit of 400.
    core().setAnswer("ICVMeetingItem", 0, 20, std::string(60, 'W'));
    holdMe("1|Welcome||" + writeLogo("logo.png"));
    KLSilentModeFrameView* v = page();
    EXPECT_EQ(v->meetingTopic()->frame().size, ns::Size(400, 73));
    // On a page 1000 wide this is ceil(478 / 2) = 239.
    EXPECT_EQ(v->logoView()->frame().origin.x, std::ceil((v->bounds().size.width - 522) / 2));
}

TEST_F(WaitingRoomTest, ThePagesButtonsAndClicks)
{
    // Switches the sign-in prompt on, without which the page has no visible button to press.
    core().setAnswer("IRnxConfContext", 0, 203, 1);
    holdMe("0|||");
    KLSilentModeFrameView* v = page();
    // Sign In: the core's slot 182 and the event record (0, 3, 39, 40).
    auto bridge = ns::make<BridgeRecorder>();
    // The recorder takes the place of the bridge's data, so the event record lands in it; the
    // bridge is reset below, before the rest of the test.
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridge);
    v->joinButton()->performClick();
    EXPECT_EQ(calls(182).size(), 1u);
    EXPECT_TRUE(calls(132).empty());
    // Stops the test if there is no record, since the next line takes the first one.
    ASSERT_EQ(bridge->events.size(), 1u);
    const ns::Dict& record = bridge->events[0].param.dictValue();
    EXPECT_EQ(ns::valueFor(record, kKeloParamEventTrackClientType).toInt32(), 0);
    EXPECT_EQ(ns::valueFor(record, kKeloParamEventTrackLocation).toInt32(), 3);
    EXPECT_EQ(ns::valueFor(record, kKeloParamEventTrackEvent).toInt32(), 39);
    EXPECT_EQ(ns::valueFor(record, kKeloParamEventTrackSubEvent).toInt32(), 40);
    KLUIInterfaceBridge::sharedBridge()->resetForTesting();
    // The audio test opens the settings' audio page.
    NotificationLog settings({kNotiConfNotifyPTOpenSetting});
    // The log has to exist before this click, or the notification would be missed.
    v->testAudio()->performClick();
    runFor(0.1);
    ASSERT_EQ(settings.size(), 1u);
    // The guest-role answer: verified shows the wait notice, else nothing.
    silent()->verifyMyGuestRoleResult(true);
    // A verified user has no more need to sign in, so the button goes while its text stays and
    // changes to the notice.
    EXPECT_FALSE(shown(v->joinButton()));
    EXPECT_TRUE(shown(v->otherInfo()));
    EXPECT_EQ(v->otherInfo()->stringValue(), "Your account was verified. The host will let you in soon.");
    // Follows the verified answer on purpose: the notice that was just shown has to disappear
    // again.
    silent()->verifyMyGuestRoleResult(false);
    EXPECT_FALSE(shown(v->otherInfo()));
    // A single click does nothing; a double click toggles full screen and
    // records the choice.
    for (int clicks : {1, 2, 2}) {
        auto event = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, {50, 50}, window(), 0, clicks);
        // The state is read anew for each click. Starting from a window, the clicks 1, 2, 2 give
        // no change, full screen, and window again, so the test ends as it began.
        const bool before = main()->isFullScreen();
        v->mouseDown(*event);
        // Entering or leaving full screen takes time, so the state is read after two seconds.
        runFor(2);
        EXPECT_EQ(main()->isFullScreen(), clicks == 2 ? !before : before);
        if (clicks == 2) {
            // The stored preference has to match the new state, in both directions.
            EXPECT_EQ(registry()->userMeetingPreferences()->meetingMainWindowFullscreenStatusByUser(), !before);
        }
    }
}

TEST_F(WaitingRoomTest, TheTouchBarOffersTheAudioTest)
{
    // Set before the page is made, since the page supplies its Touch Bar when it comes up.
    SetTouchBarAvailableForTesting(true);
    holdMe("0|||");
    tb::TouchBar* bar = window()->touchBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->customizationIdentifier(), "KLSilentModeFrameView");
    const std::string id = page()->testAudio()->identifier();
    // The bar's item shares its identifier with the page's button, which ties the two together.
    EXPECT_EQ(bar->principalItemIdentifier(), id);
    // The cast also checks the kind of item; another kind would give null and stop the test.
    auto* item = dynamic_cast<tb::ButtonTouchBarItem*>(bar->itemForIdentifier(id));
    ASSERT_NE(item, nullptr);
    // Compares the colour's components, not the objects, as two equal colours may be separate
    // objects.
    EXPECT_EQ(item->bezelColor()->components(), ns::Color::fromRGB255(40, 125, 255)->components());
    NotificationLog settings({kNotiConfNotifyPTOpenSetting});
    item->touch();
    // No runFor() comes before this: the touch has to send the notification within the call.
    EXPECT_EQ(settings.size(), 1u);
    // The switch is not tied to this meeting, so it is turned off again for the tests that follow.
    SetTouchBarAvailableForTesting(false);
}

} // namespace
} // namespace confuitest
