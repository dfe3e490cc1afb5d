// The header bar over a message list, through the list over the simulated
// core: which controls show for each kind of session, where the title
// goes, the star, the meet button and its menu, the pop-out button and the
// presence badge.
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatAlertWindowController.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatSessionHeaderBar.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "contacts/KLIMPresenceView.h"
#include "contacts/KLUserModule.h"
#include "frame/KXLoader.h"
#include "home/KLStartMeetingHelper.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "phone/KLSIPCallHelper.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLAnotherChatButton.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLStackView.h"

#include "rnx/AppContext.h"

#include "ns/Box.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"

#include <cmath>

namespace ptuitest {
namespace header_bar {

// Opens message lists over a simulated core and reads what their header bars show, measure and
// send. The fixture first seeds the core with peers, groups and sessions, then open() builds a
// list for one session, gives it a width and has the title laid out. From there the tests either
// compare visibility and positions with fixed tables, or click a control and follow the result
// through the core's recorded calls, notifications and stored defaults. Several settings they
// touch are shared by the whole process, so they have to be put back before the next test.
constexpr const char* kHeaderAnn = "ann@xmpp.corvane.example";
constexpr const char* kHeaderBot = "bot@xmpp.corvane.example";
constexpr const char* kHeaderPam = "pam@xmpp.corvane.example";
constexpr const char* kTeam = "team@conference.xmpp.corvane.example";
constexpr const char* kEmpty = "empty@conference.xmpp.corvane.example";

// The fixture keeps each opened list in lists_ until TearDown, so several can be alive at once and
// the raw pointers from open() stay valid for the whole test. The order of lists_ is the order of
// opening, which some tests use to find a list again by index.
class SessionHeaderBarTest : public ChatsTabTest {
protected:
    // The base fixture has to be set up before events are fired. Buddies are defined before the
    // sessions and groups that refer to them.
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        fire("im-set", {"buddy", kHeaderAnn, "name=Ann Lee", "presence=3", "desktop=1"});
        fire("im-set", {"session", kHeaderAnn, std::string("peer=") + kHeaderAnn});
        fire("im-set", {"buddy", kHeaderBot, "name=Helper", "robot=1"});
        fire("im-set", {"session", kHeaderBot, std::string("peer=") + kHeaderBot});
        fire("im-set", {"buddy", kHeaderPam, "name=Pam", "sip=5550100"});
        fire("im-set", {"session", kHeaderPam, std::string("peer=") + kHeaderPam});
        // Two members are listed, which is where the count of "2" in the header comes from; the
        // channel below lists none and stands for the case without a count.
        fire("im-set", {"group", kTeam, "name=Team", "in-group=1", std::string("members=") + kHeaderAnn + "," + kHeaderPam});
        fire("im-set", {"session", kTeam, "group=1"});
        fire("im-set", {"group", kEmpty, "name=Empty", "in-group=1", "channel=1"});
        fire("im-set", {"session", kEmpty, "group=1"});
        me_ = KLNewCommonAPI::myJID();
        // A fatal failure here keeps the test body from running; with an empty id the notes
        // session below would be seeded under an empty name.
        ASSERT_FALSE(me_.empty());
        fire("im-set", {"session", me_, "peer=" + me_});
        // Removes any stored choice, so each test starts from the built-in default, which is to
        // meet with video.
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKLUserDefaultMeetingStartWithVideo);
    }
    void TearDown() override
    {
        // Each list is cleaned up while it is still owned and the base fixture still stands;
        // releasing the references and tearing down the base come afterwards.
        for (auto& list : lists_)
            list->cleanUp();
        lists_.clear();
        // The screen reader override is static and outlives the fixture, so it is switched off
        // even when a test stopped halfway.
        KLAXHelper::setVoiceOverOn(false);
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKLUserDefaultMeetingStartWithVideo);
        ChatsTabTest::TearDown();
    }
    // Returns a borrowed pointer; lists_ owns the list. The frame must be set before the title
    // layout runs, because the title's width and position are worked out from the view's width.
    KLChatSessionContentViewCtrl* open(const std::string& session, double width = 600)
    {
        auto list = ns::make<KLChatSessionContentViewCtrl>(session);
        list->initWithSessionID();
        list->view()->setFrame(ns::Rect{0, 0, width, 400});
        list->updateSessionTitleLayout();
        lists_.push_back(list);
        return list.get();
    }
    // A control that was never created counts as not shown, so the tables need no separate case
    // for null.
    static bool shown(const ns::View* view) { return view && !view->isHidden(); }
    // Turns the main run loop for the given time, so delayed work and timers get their chance to
    // run before the next check.
    static void run(double seconds) { ns::RunLoop::main().runFor(seconds); }
    std::vector<ns::Ref<KLChatSessionContentViewCtrl>> lists_;
    std::string me_;
};

// Opens one list per kind of session and compares each control with a table. The order of the
// cases matters: blocking Pam, deactivating Ann and the changed core answer all last until the end
// of the test, so the cases that need the untouched state come first. The checks after the loop
// pick lists by their index in the table, so inserting a case shifts them.
TEST_F(SessionHeaderBarTest, EachKindOfSessionShowsItsControls)
{
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    ASSERT_TRUE(sip);
    // Registers the phone service before any list is opened. The phone button still depends on the
    // peer: Pam, who has a number, gets it, and Ann does not.
    sip->onRegister(1, 200);
    ASSERT_TRUE(KLUserModule::shareInstance());
    struct Case {
        const char* name;
        std::string session;
        // Runs right before the case's list is opened; a null function means there is nothing to
        // prepare.
        std::function<void()> before;
        // The meet and phone columns each cover a button together with its separator line. The
        // arrow has its own column because during a meeting the meet button stays while its menu
        // arrow goes.
        bool star, count, countLine, meet, arrow, phone, presence, lock;
    };
    const std::vector<Case> cases = {
        {"one-to-one", kHeaderAnn, nullptr, true, false, false, true, true, false, true, true},
        {"one-to-one with a phone", kHeaderPam, nullptr, true, false, false, true, true, true, true, true},
        {"bot", kHeaderBot, nullptr, true, false, false, false, false, false, false, true},
        {"group of two", kTeam, nullptr, true, true, true, true, true, false, false, true},
        {"channel with 0 members", kEmpty, nullptr, true, false, false, true, true, false, false, true},
        {"My Notes", me_, nullptr, false, false, false, false, false, false, false, false},
        {"starred view", kKLChatsStarMessagesSessionID, nullptr, true, false, false, false, false, false, false, false},
        {"new chat", kKLChatsNewChatSessionID, nullptr, true, false, false, false, false, false, false, false},
        {"blocked",
         kHeaderPam,
         [] {
             KLUserModule::shareInstance()->blockUsers({kHeaderPam}, nullptr);
             run(0.5);
         },
         true, false, false, false, false, false, true, true},
        {"deactivated",
         kHeaderAnn,
         [this] {
             fire("im-buddy", {kHeaderAnn, "account=1"});
             run(0.5);
         },
         true, false, false, false, false, false, true, true},
        {"in a meeting",
         kTeam,
         [this] { core().setAnswer("ICVPTAppAPI", 3, 0, ns::Value(int64_t{2})); },
         true, true, true, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        if (c.before)
            c.before();
        KLChatSessionContentViewCtrl* list = open(c.session);
        // Encryption is switched on for every case, so the lock column tells whether that kind of
        // session has room for the lock at all; notes, the starred view and a new chat stay
        // without it.
        list->updateE2EStatus(true);
        const KLChatSessionHeaderBar& bar = list->headerBar();
        EXPECT_EQ(shown(bar.starBtn.get()), c.star) << c.name;
        EXPECT_EQ(shown(list->participantBtn()), c.count) << c.name;
        EXPECT_EQ(shown(bar.verLine.get()), c.countLine) << c.name;
        EXPECT_EQ(shown(bar.videoButton.get()), c.meet) << c.name;
        EXPECT_EQ(shown(bar.verLineWithVideoBtn.get()), c.meet) << c.name;
        EXPECT_EQ(shown(bar.videoRightButton.get()), c.arrow) << c.name;
        EXPECT_EQ(shown(bar.sipcallBtn.get()), c.phone) << c.name;
        EXPECT_EQ(shown(bar.sipcallVerLine.get()), c.phone) << c.name;
        EXPECT_EQ(shown(list->buddyStatusStackView()), c.presence) << c.name;
        EXPECT_EQ(shown(list->e2eImageView()), c.lock) << c.name;
    }
    // The member count, drawn whole right of its group icon, and its spacing.
    KLChatSessionContentViewCtrl* team = lists_[3].get();
    EXPECT_EQ(team->participantBtn()->title(), "2");
    {
        // Draws the button for real into a recording context, since a correct title does not prove
        // that the number fits beside the icon.
        ns::View& count = *team->participantBtn();
        auto context = ns::GraphicsContext::create(count.bounds().size, count.isFlipped());
        ns::GraphicsContext::Scope scope(context);
        count.display();
        const auto icons = context->payloadsOf<ns::DrawOp::Image>();
        const auto texts = context->payloadsOf<ns::DrawOp::Text>();
        ASSERT_EQ(icons.size(), 1u);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text->string(), "2");
        const ns::Rect text = texts[0].rect;
        EXPECT_GE(text.origin.x, ns::maxX(icons[0].rect));
        // The text width is rounded up, so a fractional width cannot hide a last pixel that is cut
        // off at the button's edge.
        EXPECT_LE(text.origin.x + std::ceil(texts[0].text->size().width), count.bounds().size.width);
    }
    // The separator before the meet button moves with the member count: for a count button 39
    // points wide it starts at 39 + 14 = 53.
    EXPECT_EQ(team->headerBar().verLineWithVideoBtnLeading, team->headerBar().participantBtnWidth + 14);
    EXPECT_EQ(lists_[4]->headerBar().verLineWithVideoBtnLeading, 4) << "no members: next to the star";
    // In a meeting the button invites.
    EXPECT_EQ(lists_.back()->headerBar().videoButton->title(), "Invite to Meeting");
    EXPECT_EQ(lists_.back()->headerBar().videoButton->toolTip(), "Invite to Meeting");
    // The group's list keeps its ordinary title even though the core by now answers as if in a
    // meeting.
    EXPECT_EQ(team->headerBar().videoButton->title(), "Meet");
    // The badge of the blocked and the deactivated peer.
    EXPECT_TRUE(lists_[8]->buddyPresenceView()->isBlocked());
    EXPECT_EQ(lists_[9]->buddyPresenceView()->presenceType(), 2u);
    // My Notes: the notes title, cut in the middle.
    EXPECT_EQ(lists_[5]->sessionTitleField()->lineBreakMode(), ns::LineBreakMode::TruncatingMiddle);
    EXPECT_EQ(lists_[0]->sessionTitleField()->lineBreakMode(), ns::LineBreakMode::TruncatingTail);
}

// The title is centred in the list's usable width unless that would put it left of the space taken
// by the buttons; then it starts at that left edge. Its width is cut to what remains between the
// left edge and the right-hand controls, and never falls below 0.
TEST_F(SessionHeaderBarTest, TheTitleIsCentredBetweenTheButtonsAndNeverGetsANegativeWidth)
{
    // The long name has to be in the core before the lists are opened. It is far wider than the
    // room available, so the group case measures the cut width rather than the text's own.
    fire("im-set", {"group", kTeam, std::string("name=") + std::string(120, 'W')});
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    ASSERT_TRUE(sip);
    sip->onRegister(1, 200);
    struct Case {
        const char* name;
        std::string session;
        double viewWidth;
        // Exact expected values, in points. For Pam the centred start of about 133 loses to the
        // left edge at 142, and the 30-point title still fits, as 321 - 142 - 92 - 24 leaves 63.
        double width, leading;
    };
    // A 700-point list is 691 wide beside its scroller. The right side
    // takes (32 + 14) + (32 + 4) + 10 = 92.
    for (const Case& c : {
             // No star: from 80; the title, 107 points with the field's
             // margins, centred, (691 - 107) / 2.
             Case{"notes", me_, 700, 107, 292},
             // Star (to 40), member count 39 (its icon and "2" with their
             // margins) + 14, 3, meet 28, arrow 16, 15: from 155, and cut at
             // 691 - 155 - 92.
             Case{"long group name", kTeam, 700, 444, 155},
             // From 40 + 4 + 3 + 28 + 16 + 15 = 106; the badge takes 16 + 8
             // from the room and from the centring, (691 - 51 - 24) / 2.
             Case{"presence beside the title", kHeaderAnn, 700, 51, 308},
             // The phone button moves the left edge to 106 + 24 + 12; centred,
             // the title would start at (321 - 30 - 24) / 2 = 133, left of it.
             Case{"phone button", kHeaderPam, 330, 30, 142},
             // 141 - 155 - 92 leaves no room: no title rather than a negative width.
             Case{"too narrow for any title", kTeam, 150, 0, 155}}) {
        KLChatSessionContentViewCtrl* list = open(c.session, c.viewWidth);
        const KLChatSessionHeaderBar& bar = list->headerBar();
        ns::TextField* title = list->sessionTitleField();
        EXPECT_EQ(bar.sessionTitleWidth, c.width) << c.name;
        EXPECT_EQ(bar.sessionTitleLeading, c.leading) << c.name;
        // The bar's computed numbers and the field's real frame are checked separately, because a
        // right calculation that is never applied to the view would pass the two checks above.
        EXPECT_EQ(title->frame().size.width, c.width) << c.name;
        EXPECT_EQ(title->frame().origin.x, c.leading) << c.name;
        // With no width left the field is hidden but keeps its computed start, 155 in the narrow
        // case.
        EXPECT_EQ(title->isHidden(), c.width == 0) << c.name;
    }
}

// A click asks the core first; the tooltip and the notification follow only if it agrees. Two
// lists are open at once to show that the notification's session id decides which star changes.
TEST_F(SessionHeaderBarTest, TheStarChangesOnlyWhenTheCoreAgreesAndEachListFollowsItsOwnSession)
{
    KLChatSessionContentViewCtrl* ann = open(kHeaderAnn);
    KLChatSessionContentViewCtrl* team = open(kTeam);
    EXPECT_EQ(ann->headerBar().starBtn->toolTip(), "Star");
    std::vector<ns::Dict> posted;
    // A plain object serves as the observer's identity, so the registration can be removed again
    // by the same pointer.
    const auto observer = ns::make<ns::Object>();
    ns::NotificationCenter::defaultCenter().addObserver(
        observer.get(), KLNewCommonAPIKeys::kIM_ChatsStarredSessions, nullptr,
        [&posted](const ns::Notification& n) { posted.push_back(n.userInfo()); });
    ann->headerBar().starBtn->performClick(nullptr);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(ns::valueFor(posted[0], "sessionID").toString(), kHeaderAnn);
    EXPECT_TRUE(ns::valueFor(posted[0], "isStarred").toBool());
    EXPECT_TRUE(KXPTAppInterfaceAdapter::sharedMessengerAdapter()->isSessionStarred(kHeaderAnn));
    EXPECT_EQ(ann->headerBar().starBtn->toolTip(), "Unstar");
    EXPECT_EQ(team->headerBar().starBtn->toolTip(), "Star") << "another session's list is left alone";

    // The core refuses: nothing changes and nothing is posted.
    core().setAnswer("IKeloMessenger", 0, 164, ns::Value(false));
    ann->headerBar().starBtn->performClick(nullptr);
    EXPECT_EQ(posted.size(), 1u);
    EXPECT_EQ(ann->headerBar().starBtn->toolTip(), "Unstar");
    // The callback holds a reference to the local vector, so it has to be unregistered before the
    // test returns.
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
}

// Follows one click on the menu's check box through all its effects: the box's state, the
// notification, the call to the chats manager, the stored default and the meet button's picture.
// The menu itself stays open briefly and closes on a timer.
TEST_F(SessionHeaderBarTest, TheMeetMenusCheckBoxStoresTheDefaultAndTheButtonFollows)
{
    KLChatSessionContentViewCtrl* list = open(kHeaderAnn);
    window_->contentView()->addSubview(ns::protect(list->view()));
    KLChatSessionHeaderBar& bar = list->headerBar();
    ASSERT_TRUE(bar.videoButton->image());
    // Nothing is stored at this point, so the picture shows the built-in default, video on.
    EXPECT_EQ(bar.videoButton->image()->name(), "NewUI_Chats_button_Video_normal");
    EXPECT_EQ(bar.videoButton->toolTip(), "Meet with video");
    bool told = false;
    const auto observer = ns::make<ns::Object>();
    ns::NotificationCenter::defaultCenter().addObserver(observer.get(), "kIM_StartMeetWithVideoUpdate", nullptr,
                                                        [&told](const ns::Notification&) { told = true; });
    // The arrow button opens the menu, so meetMenu is looked at only after this click.
    bar.videoRightButton->performClick(nullptr);
    ASSERT_TRUE(bar.meetMenu);
    EXPECT_TRUE(bar.meetMenu->shown());
    ns::MenuItem* item = bar.meetMenu->itemWithTag(KLChatSessionHeaderBar::kMeetMenuVideoItemTag);
    ASSERT_TRUE(item);
    // Relies on the check box being the first subview of the item's view. If another view comes
    // first, the cast gives null and the assertion below stops the test.
    auto* check = dynamic_cast<KLCheckButton*>(item->view()->subviews().front().get());
    ASSERT_TRUE(check);
    EXPECT_EQ(check->title(), "Meet with Video");
    EXPECT_EQ(check->state(), 1);
    // Goes from 1 to 0, which means meeting without video; the checks that follow all expect the
    // off state.
    check->performClick(nullptr);
    EXPECT_EQ(check->state(), 0);
    EXPECT_TRUE(told);
    ASSERT_TRUE(KLNewCommonAPI::chatMgr());
    EXPECT_TRUE(KLNewCommonAPI::chatMgr()->calls().contains("onMeetVideoOnOffSettingChanged(NO)"))
        << "the chats manager brings the other chats' buttons along";
    EXPECT_FALSE(KLStartMeetingHelper::defaultMeetStartWithVideo());
    EXPECT_EQ(bar.videoButton->image()->name(), "NewUI_Chats_button_Video_Off_normal");
    EXPECT_TRUE(bar.meetMenu->shown()) << "closes 0.1 s later";
    // Waits 0.15 s, a little longer than the 0.1 s delay before closing, so the timer has fired.
    run(0.15);
    EXPECT_FALSE(bar.meetMenu->shown());
    // The callback refers to the local flag, so it must be gone before the flag is.
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
    // The window belongs to the fixture, so the view is taken out of it before TearDown cleans up
    // the list.
    list->view()->removeFromSuperview();
}

// The peer's presence beside the title: in a meeting (8) and presenting (12)
// the stack sits a point higher, and only presenting shows its red text.
TEST_F(SessionHeaderBarTest, ThePresenceStackRisesForMeetingsAndSaysPresentingInRed)
{
    KLChatSessionContentViewCtrl* list = open(kHeaderAnn);
    // The presence and status strings go to the core unchanged. Four of the cases share presence
    // "2" and differ only in the status, so it is the status that decides both the height and the
    // text.
    struct Case {
        const char* name;
        const char* presence;
        const char* status;
        double centreY;
        bool text;
    };
    // Calls and calendar events keep the usual offset of 2; the meeting and presenting cases use
    // 1. Returning to 2 after presenting also shows that the raised position and the red text are
    // undone.
    for (const Case& c : {Case{"available", "3", "0", 2, false}, Case{"in a meeting", "2", "1", 1, false},
                          Case{"presenting", "2", "4", 1, true}, Case{"in a call", "2", "3", 2, false},
                          Case{"in a calendar event", "2", "2", 2, false}}) {
        fire("im-presence", {kHeaderAnn, c.presence, c.status});
        // Lets the presence event reach the list before the view is refreshed by hand.
        run(0.3);
        list->updateBuddyPresenceView();
        EXPECT_FALSE(list->buddyStatusStackView()->isHidden()) << c.name;
        EXPECT_EQ(list->headerBar().buddyStatusStackViewCenterY, c.centreY) << c.name;
        EXPECT_EQ(shown(list->buddyStatusTextField()), c.text) << c.name;
    }
    // The last case has hidden the field again, yet its text and colour can still be read.
    EXPECT_EQ(list->buddyStatusTextField()->stringValue(), "Presenting");
    ASSERT_TRUE(list->buddyStatusTextField()->textColor());
    EXPECT_EQ(list->buddyStatusTextField()->textColor()->hexString(), "#E02828");
}

// A one-to-one chat starts a meeting with the peer at once; a group asks
// first, on the list's window, then starts one with the group. Both follow
// the video default.
TEST_F(SessionHeaderBarTest, TheMeetButtonStartsThroughTheFriendOrTheGroupRoute)
{
    // Queries the recorder anew on each call, so the same helper gives the current list of start
    // requests after every click.
    auto starts = [this] { return core().recorder().callsTo("IKeloMessenger", 0, 183); };
    constexpr int64_t kWithVideo = 1;
    constexpr int64_t kWithoutVideo = 4;
    KLChatSessionContentViewCtrl* ann = open(kHeaderAnn);
    window_->contentView()->addSubview(ns::protect(ann->view()));
    // Drops the calls made while the list was opened, so the count below comes from the clicks
    // alone.
    core().recorder().clear();
    ann->headerBar().videoButton->performClick(nullptr);
    // Changed between the two clicks: the first start uses the default with video, the second goes
    // without. The list stays open, so the choice must be read at the time of the click. It
    // remains in force for the group below.
    KLStartMeetingHelper::setDefaultMeetStartWithVideo(false);
    ann->headerBar().videoButton->performClick(nullptr);
    ASSERT_EQ(starts().size(), 2u);
    EXPECT_EQ(starts()[0].arguments[1].toString(), kHeaderAnn) << "the friend's id";
    EXPECT_EQ(starts()[0].arguments[3].toInt64(), kWithVideo);
    EXPECT_EQ(starts()[1].arguments[3].toInt64(), kWithoutVideo);
    ann->view()->removeFromSuperview();

    KLChatSessionContentViewCtrl* team = open(kTeam);
    window_->contentView()->addSubview(ns::protect(team->view()));
    // Clears the two starts made with the friend, so the group's part counts from zero.
    core().recorder().clear();
    team->headerBar().videoButton->performClick(nullptr);
    KLChatAlertWindowController* alert = KLChatAlertWindowController::sharedAlert();
    ASSERT_TRUE(alert && alert->window());
    EXPECT_EQ(window_->attachedSheet(), alert->window()) << "asked on the list's window";
    EXPECT_TRUE(starts().empty()) << "nothing starts before the answer";
    // In this alert the leave button is the one that confirms: clicking it sends the start
    // request.
    alert->leaveButton()->performClick(nullptr);
    ASSERT_EQ(starts().size(), 1u);
    // The group's id travels in the first argument, whereas the friend's id was in the second.
    EXPECT_EQ(starts()[0].arguments[0].toString(), kTeam);
    EXPECT_EQ(starts()[0].arguments[3].toInt64(), kWithoutVideo);
    team->view()->removeFromSuperview();
}

// Each step changes one condition and then opens a fresh list, so the button's state is the one
// decided while that list is built.
TEST_F(SessionHeaderBarTest, ThePopOutButtonHidesUnlessTheScreenReaderOrTheSettingKeepsIt)
{
    EXPECT_TRUE(open(kHeaderAnn)->dragBtn()->isHidden());
    KLAXHelper::setVoiceOverOn(true);
    EXPECT_FALSE(open(kHeaderAnn)->dragBtn()->isHidden());
    // Switched off again so that the next check depends on the setting alone.
    KLAXHelper::setVoiceOverOn(false);
    Rnx::GetAppContext()->SetBool("KeloAccessibilityNotAllowAutoHidden", 1, KXPTUtilKeys::kSettingsSection);
    EXPECT_FALSE(open(kHeaderAnn)->dragBtn()->isHidden());
    // TearDown does not restore this setting, so it is put back here; left at 1 it would keep the
    // button visible in later tests.
    Rnx::GetAppContext()->SetBool("KeloAccessibilityNotAllowAutoHidden", 0, KXPTUtilKeys::kSettingsSection);
    KLChatSessionContentViewCtrl* list = open(kHeaderAnn);
    EXPECT_EQ(list->dragBtn()->toolTip(), "Open in new window");
}

} // namespace header_bar
} // namespace ptuitest
