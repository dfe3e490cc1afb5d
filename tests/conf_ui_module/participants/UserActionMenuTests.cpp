// The per-user menu over the videos, through the shared controller over
// the simulated core: when it may open and when a post replaces another,
// the host and attendee menus by my role and the user's kind and state,
// what each item does and that the menu then closes, and what closes it
// otherwise (a click outside, Escape, clean-up).
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLDialInPadMgr.h"
#include "alerts/KXAlertManager.h"
#include "controls/KLMenu.h"
#include "controls/KLMenuItem.h"
#include "controls/KLMenuWindow.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KXMenuWindowController.h"
#include "chat/KXConfChatMgr.h"
#include "participants/KLRenameWindowController.h"
#include "video/KLPinVideoMgr.h"

#include "KCommonUI/KXAlert.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/Screen.h"
#include "ns/Window.h"
#include "rnx/Policy.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

using Menu = KXMenuWindowController;
// The id Bob joins with in meeting(). The event words spell the same id as the text "8", so the
// two have to change together.
constexpr uint32_t kUserMenuBob = 8;

// The menu controller is reached through a static accessor, so its state can pass from one test to
// the next. The fixture therefore ends each test with cleanUp(), and its helpers ask the
// controller anew instead of keeping it.
class UserActionMenuTest : public MeetingUITest {
protected:
    // Starts the meeting, but leaves Bob and my role to meeting(), so that a test can set the
    // core's answers in between.
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
    }
    void TearDown() override
    {
        // The menu goes before the base fixture takes the meeting down, so that neither an open
        // menu nor a show still pending reaches into the next test.
        if (auto* menu = KXMenuWindowController::sharedMenuWindowController())
            menu->cleanUp();
        MeetingUITest::TearDown();
    }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
        // runs on.
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // A ready meeting of me, Ann and Bob, my role as given.
    void meeting(const char* myRole)
    {
        // Bob and my role are in place before meetingReady(), so the interface comes up knowing
        // both.
        fire("join", {"8", "Bob"});
        fire("role", {"1", myRole});
        // The core answers 1 here for the host alone. A co-host gets 0 just as an attendee does,
        // and is told apart by the role event.
        core().setAnswer("IRnxConfStatus", 0, 5, std::string(myRole) == "host" ? 1 : 0);
        meetingReady();
        // Lets the delayed work after the ready event finish before a test asks for a menu.
        runFor(1.5);
    }
    static Menu* menu() { return KXMenuWindowController::sharedMenuWindowController(); }
    static ns::Application& app() { return ns::Application::shared(); }
    // Opens the menu for the user as a right click would.
    KLMenu* openFor(uint32_t userId, ns::Point at = ns::Point(300, 300))
    {
        // The post carries just a point, so the user has to be set first; the menu is built for
        // whoever was set last.
        menu()->setUserId(userId);
        menu()->postMenuEvent(at);
        // The menu opens after a delay, not within the post. The test with two posts finds it
        // still closed 0.05 seconds after a post and open after 0.15, so a shorter wait here would
        // return null.
        runFor(0.15);
        // Null when no menu opened. The menu belongs to the controller and is dropped when it
        // closes, so a caller must not keep the pointer beyond that.
        return menu()->userMenu();
    }
    // "tag title" per item, "-" for a separator; "(none)" without a menu.
    static std::vector<std::string> lines(KLMenu* userMenu)
    {
        if (!userMenu)
            return {"(none)"};
        std::vector<std::string> out;
        for (const auto& view : userMenu->itemArray()) {
            // Views of another kind in the item array are skipped and leave no trace in the
            // result.
            auto* item = dynamic_cast<KLMenuItem*>(view.get());
            if (!item)
                continue;
            // An item with tag 102 and the title "Mute Audio" becomes "102 Mute Audio". A
            // separator gives "-" whatever its tag or title.
            out.push_back(item->isSeperatorLine() ? "-" : std::to_string(item->tag()) + " " + item->title());
        }
        return out;
    }
    static KLMenuItem* itemTagged(KLMenu* userMenu, int tag)
    {
        // A null menu is walked as an empty list, so a menu that failed to open gives a null item,
        // which the caller's own check reports.
        for (const auto& view : userMenu ? userMenu->itemArray() : std::vector<ns::Ref<ns::View>>{}) {
            auto* item = dynamic_cast<KLMenuItem*>(view.get());
            // Separators are ruled out before the tags are compared, so one that happens to carry
            // the wanted tag is not taken for the item.
            if (item && !item->isSeperatorLine() && item->tag() == tag)
                return item;
        }
        return nullptr;
    }
    // Returns the recorded calls as text in the order they were made, so back() is the latest. The
    // texts read like "IRnxConfMgrAPI slot 16 UserCommand(42, 8)".
    std::vector<std::string> callsTo(const char* interface, int slot)
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo(interface, 0, slot))
            out.push_back(call.description());
        return out;
    }
};

TEST_F(UserActionMenuTest, MenusFollowMyRoleAndTheUsersKindAndState)
{
    // One row is a whole meeting: the context answers are set first, then my role, then the
    // events, and last the menu is opened for the user. The expected lines are compared in order,
    // separators included.
    struct Case {
        const char* what;
        const char* myRole;
        uint32_t user;
        std::vector<std::vector<std::string>> events;
        std::vector<std::pair<int, int>> context;  // conference context answers
        std::vector<std::string> lines;
    };
    // The flags that let the host's items for Bob appear. The room system's row leaves them out
    // and so has no Make Co-Host, record, hold or caption item. A further "user" event adds to
    // these flags: with cc=1 the caption item turns from Assign into Withdraw.
    const std::vector<std::string> bob = {"user", "8", "stop-video=1", "can-cohost=1", "may-record=1", "can-hold=1",
                                          "cc-assignable=1"};
    // Titles are compared as well as tags because one tag serves several states: 102 is Mute
    // Audio, Unmute Audio, Mute My Audio or Mute My Phone. The first two waiting rows differ just
    // in context answer 110, which turns item 119 from "Take off hold" into "Admit".
    const Case cases[] = {
        {"host over Bob with video and computer audio", "host", kUserMenuBob,
         {bob, {"video", "8", "on"}, {"audio", "8", "computer"}},
         {{106, 1}},
         {"102 Mute Audio", "120 Stop Video", "-", "108 Chat", "-", "109 Pin Video", "100 Spotlight Video",
          "103 Make Host", "104 Make Co-Host", "107 Allow Record", "106 Remove", "112 Rename", "119 Put on hold",
          "113 Assign to type Closed Caption"}},
        {"host over Bob muted on the phone, video off, chat off", "host", kUserMenuBob,
         {bob, {"user", "8", "ask-video=1", "cc=1", "can-record=1"}, {"audio", "8", "phone", "muted"}},
         {{80, 1}},
         {"102 Unmute Audio", "121 Ask to Start Video", "-", "103 Make Host", "104 Make Co-Host",
          "107 Forbid Record", "106 Remove", "112 Rename", "122 Hide Non-Video Participants",
          "113 Withdraw Closed Caption permission"}},
        {"host over my own video", "host", kMe,
         {{"user", "1", "stop-video=1"}, {"video", "1", "on"}, {"audio", "1", "computer"}},
         {},
         {"102 Mute My Audio", "127 Stop Video", "-", "109 Pin Video", "100 Spotlight Video", "112 Rename",
          "125 Hide Self View"}},
        {"host over my own phone audio", "host", kMe, {{"audio", "1", "phone"}}, {},
         {"102 Mute My Phone", "112 Rename", "122 Hide Non-Video Participants", "125 Hide Self View"}},
        {"host over Bob in the waiting room", "host", kUserMenuBob, {bob, {"user", "8", "waiting=1"}},
         {{106, 1}, {110, 1}},
         {"106 Remove", "119 Admit"}},
        {"host over Bob on hold", "host", kUserMenuBob, {bob, {"user", "8", "waiting=1"}}, {{106, 1}},
         {"106 Remove", "119 Take off hold"}},
        {"attendee over Bob on hold", "none", kUserMenuBob, {bob, {"user", "8", "waiting=1"}}, {{106, 1}},
         {"(none)"}},
        {"attendee over Bob with video", "none", kUserMenuBob, {bob, {"video", "8", "on"}, {"audio", "8", "computer"}},
         {{106, 1}},
         {"108 Chat", "109 Pin Video"}},
        {"co-host over Bob", "cohost", kUserMenuBob, {bob, {"audio", "8", "computer"}}, {{106, 1}},
         {"102 Mute Audio", "108 Chat", "-", "107 Allow Record", "106 Remove", "112 Rename", "119 Put on hold",
          "122 Hide Non-Video Participants"}},
        {"host over a room system", "host", kUserMenuBob, {{"user", "8", "room=1"}}, {{80, 1}},
         {"103 Make Host", "106 Remove", "112 Rename", "122 Hide Non-Video Participants", "129 Show Keypad"}},
        {"host of a webinar over an attendee allowed to talk", "host", kUserMenuBob,
         {{"user", "8", "view-only=1", "talk=1"}, {"audio", "8", "computer"}},
         {{63, 1}, {80, 1}},
         {"102 Mute Audio", "126 Disallow to Talk", "106 Remove", "122 Hide Non-Video Participants"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh meeting for each row, since roles, flags and answers would otherwise add up.
        // Each TearDown is paired with a SetUp, so the framework's own final TearDown still finds
        // a running fixture.
        TearDown();
        SetUp();
        // The answers have to stand before the meeting becomes ready, and after SetUp, which
        // starts the new meeting.
        for (const auto& [slot, value] : c.context)
            core().setAnswer("IRnxConfContext", 0, slot, value);
        meeting(c.myRole);
        // The first word is the event's name and the rest are its arguments: {"video", "8", "on"}
        // becomes fire("video", {"8", "on"}).
        for (const auto& event : c.events)
            fire(event.front(), std::vector<std::string>(event.begin() + 1, event.end()));
        KLMenu* shown = openFor(c.user);
        EXPECT_EQ(lines(shown), c.lines);
        // In the row that expects "(none)" there is no menu to ask, so the window checks are
        // skipped.
        if (shown) {
            EXPECT_TRUE(menu()->isMenuShowing());
            // Being the menu's delegate is how the controller hears of Escape and can close the
            // menu.
            EXPECT_EQ(shown->menuDelegate(), menu());
            // A nonactivating panel takes clicks without making the application active, so the
            // menu does not pull the focus away.
            EXPECT_EQ(shown->window()->styleMask(), ns::WindowStyleMask::NonactivatingPanel);
        }
    }
}

TEST_F(UserActionMenuTest, WithASecondWindowThePinItemsNameTheirScreen)
{
    // The fixture's own SetUp has already started a meeting with one screen. Calling the base
    // SetUp alone leaves room to set the policy and the screens before startMeeting().
    TearDown();
    MeetingUITest::SetUp();
    Rnx::SetPolicyValue(kPolicyDualMonitorMode, 1);
    // The screens lie side by side: the second begins at x = 1440, where the first ends.
    ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900)), screen(ns::Rect(1440, 0, 1280, 800))});
    // One screen and no dual-monitor policy again, however the test ends.
    struct OneScreenAgain {
        // A failed ASSERT leaves the test body at once and would skip statements at its end, while
        // a local's destructor still runs. It also runs before the fixture's TearDown.
        ~OneScreenAgain()
        {
            Rnx::SetPolicyValue(kPolicyDualMonitorMode, 0);
            ns::Screen::configure({screen(ns::Rect(0, 0, 1440, 900))});
        }
    } oneScreenAgain;
    startMeeting();
    meeting("host");
    fire("video", {"8", "on"});
    core().setAnswer("IRnxConfContext", 0, 80, 1);  // chat off
    // Without dual mode the pin item has its plain title, so the comparison below would have
    // nothing to say about screens.
    ASSERT_TRUE(registry()->isDualMode());
    std::vector<std::string> pins;
    for (const std::string& line : lines(openFor(kUserMenuBob))) {
        // rfind with position 0 tests for a prefix. The blank after the number keeps a longer tag
        // that begins with the same digits from matching.
        if (line.rfind("109 ", 0) == 0 || line.rfind("110 ", 0) == 0)
            pins.push_back(line);
    }
    EXPECT_EQ(pins, (std::vector<std::string>{"109 Pin Video on First Screen", "110 Pin Video on Second Screen"}));
    // Closes the menu while both screens still exist; the local object goes back to one screen
    // right after this.
    menu()->cleanUp();
}

TEST_F(UserActionMenuTest, ASecondPostReplacesTheFirstAndSomeMeetingsShowNoMenu)
{
    meeting("host");
    fire("video", {"8", "on"});
    menu()->setUserId(kAnn);
    menu()->postMenuEvent(ns::Point(100, 100));
    // Shorter than the menu's delay, so Ann's menu is still pending when Bob's post arrives.
    runFor(0.05);
    menu()->setUserId(kUserMenuBob);
    menu()->postMenuEvent(ns::Point(400, 300));
    runFor(0.05);
    // The first post is now 0.10 seconds old and the second 0.05. Nothing shows yet, because the
    // second post started the wait again.
    EXPECT_FALSE(menu()->isMenuShowing());
    runFor(0.1);
    // The second post is now 0.15 seconds old, which is as long as openFor() waits.
    ASSERT_TRUE(menu()->isMenuShowing());
    EXPECT_TRUE(menu()->isMenuOpeningForUser(kUserMenuBob));
    EXPECT_FALSE(menu()->isMenuOpeningForUser(kAnn));
    EXPECT_EQ(menu()->menuPoint().x, 400);
    // A post cancelled by a second click (a double click) opens nothing.
    menu()->postMenuEvent(ns::Point(100, 100));
    // Bob's menu was open when this post was made. After the cancel neither that menu nor a new
    // one may show.
    menu()->cancelMenuEvent();
    runFor(0.2);
    EXPECT_FALSE(menu()->isMenuShowing());

    // Alone in the meeting: no menu, unless the gallery shows.
    fire("leave", {"8"});
    fire("leave", {"7"});
    EXPECT_FALSE(menu()->canShowMenu());
    EXPECT_EQ(openFor(kMe), nullptr);
    main()->setIsWallViewMode(true);
    EXPECT_TRUE(menu()->canShowMenu());
    EXPECT_NE(openFor(kMe), nullptr);
    // The gallery mode was switched on by hand above and is put back before the fixture takes the
    // meeting down.
    main()->setIsWallViewMode(false);
}

TEST_F(UserActionMenuTest, ClicksOutsideEscapeAndCleanUpCloseTheMenu)
{
    meeting("host");
    ASSERT_NE(openFor(kUserMenuBob), nullptr);
    KLMenuWindow* panel = menu()->userMenu()->window();
    const ns::Rect frame = panel->frame();
    // A right click on the menu keeps it; one outside closes it. The
    // application's event monitor hands the clicks over.
    auto clickAt = [this](ns::EventType type, ns::Point at) {
        // The click event itself says {5, 5} and names no window, whatever point was asked for.
        // What tells inside from outside is the mouse position, so the move has to be posted and
        // processed before the click is sent.
        app().postMouseEvent(ns::EventType::MouseMoved, at);
        runFor(0.01);
        app().sendEvent(*ns::Event::mouseEvent(type, {5, 5}, nullptr));
    };
    clickAt(ns::EventType::RightMouseDown, ns::Point(ns::midX(frame), ns::midY(frame)));
    clickAt(ns::EventType::RightMouseUp, ns::Point(ns::midX(frame), ns::midY(frame)));
    runFor(0.05);
    EXPECT_TRUE(menu()->isMenuShowing());
    const ns::Rect meeting = window()->frame();
    // The lower right corner of the meeting window, 20 points in from both edges: well away from
    // the menu, yet still inside the meeting window.
    clickAt(ns::EventType::OtherMouseDown, ns::Point(ns::maxX(meeting) - 20, ns::minY(meeting) + 20));
    runFor(0.05);
    EXPECT_FALSE(menu()->isMenuShowing());
    // Closing also drops the menu object, so userMenu() is not left pointing at a hidden menu.
    EXPECT_EQ(menu()->userMenu(), nullptr);

    // Escape asks the controller, which closes only its own menu.
    ASSERT_NE(openFor(kUserMenuBob), nullptr);
    // A menu the controller never opened. A request to close it must leave the controller's own
    // menu alone.
    auto other = ns::make<KLMenu>();
    other->init();
    menu()->requestCloseMenu(other.get());
    EXPECT_TRUE(menu()->isMenuShowing());
    // There is no runFor() after this: Escape has to close the menu within the call.
    menu()->userMenu()->escapeKeyClicked();
    EXPECT_FALSE(menu()->isMenuShowing());

    // Losing the host role closes it too: Bob becomes host.
    fire("role", {"1", "host"});
    ASSERT_NE(openFor(kUserMenuBob), nullptr);
    fire("role", {"8", "host"});
    runFor(0.05);
    EXPECT_FALSE(menu()->isMenuShowing());

    // Clean-up drops a pending show.
    menu()->setUserId(kUserMenuBob);
    menu()->postMenuEvent(ns::Point(300, 300));
    menu()->cleanUp();
    // Longer than the 0.15 seconds in which a menu opens, so a show that survived the clean-up
    // would be seen.
    runFor(0.2);
    EXPECT_FALSE(menu()->isMenuShowing());
}

TEST_F(UserActionMenuTest, EachItemActsOnTheUserAndClosesTheMenu)
{
    // A row checks the command in the recorder, a visible result, or both; a null member skips
    // that check. The menu has to be closed afterwards in either case.
    struct Case {
        int tag;
        std::vector<std::vector<std::string>> events;
        const char* call;  // what reaches the core, or null
        std::function<bool(UserActionMenuTest&)> shows;  // what the user sees, or null
    };
    // Make Host, Make Co-Host and Remove all open the same participantAlert, so their rows look
    // for this window and name no command.
    auto alertShown = [](UserActionMenuTest&) {
        KXAlert* alert = KXConfUIMgr::sharedUIMgr()->alertManager()->participantAlert();
        return alert && alert->window() && alert->window()->isVisible();
    };
    // The second number in the command text is the user's id, here Bob's 8. The mute row gives
    // just the start of the text and so accepts any user command.
    const Case cases[] = {
        {Menu::kTagMuteAudio, {{"audio", "8", "computer"}}, "UserCommand(", nullptr},
        {Menu::kTagStopVideo, {{"user", "8", "stop-video=1"}, {"video", "8", "on"}}, "UserCommand(62, 8)", nullptr},
        {Menu::kTagMakeHost, {}, nullptr, alertShown},
        {Menu::kTagMakeCoHost, {{"user", "8", "can-cohost=1"}}, nullptr, alertShown},
        {Menu::kTagRemove, {}, nullptr, alertShown},
        {Menu::kTagSilentMode, {{"user", "8", "can-hold=1"}}, "UserCommand(42, 8)", nullptr},
        {Menu::kTagRename, {}, nullptr,
         [](UserActionMenuTest&) {
             KLRenameWindowController* rename = KXConfUIMgr::sharedUIMgr()->alertManager()->renameAlert();
             return rename && rename->window()->isVisible() && rename->userId() == int32_t(kUserMenuBob);
         }},
        {Menu::kTagKeypad, {{"user", "8", "room=1"}}, nullptr,
         [](UserActionMenuTest&) { return KXConfUIMgr::sharedUIMgr()->dialInPadMgr()->isVisible(); }},
        {Menu::kTagChat, {}, nullptr,
         [](UserActionMenuTest&) { return KXConfUIMgr::sharedUIMgr()->chatMgr()->selectedChatId() == kUserMenuBob; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        TearDown();
        SetUp();
        // With this answer the hold item is offered, as in the menu rows above; the row for
        // kTagSilentMode needs it.
        core().setAnswer("IRnxConfContext", 0, 106, 1);
        meeting("host");
        for (const auto& event : c.events)
            fire(event.front(), std::vector<std::string>(event.begin() + 1, event.end()));
        KLMenuItem* item = itemTagged(openFor(kUserMenuBob), c.tag);
        ASSERT_NE(item, nullptr);
        // Joining and opening the menu may already have made calls. After clearing, what the
        // recorder holds comes from the click.
        core().recorder().clear();
        item->performClick(nullptr);
        runFor(0.05);
        if (c.call) {
            const auto sent = callsTo("IRnxConfMgrAPI", 16);
            ASSERT_FALSE(sent.empty());
            // Looks at the last command alone, so an item may send others before it.
            EXPECT_NE(sent.back().find(c.call), std::string::npos) << sent.back();
        }
        if (c.shows) {
            EXPECT_TRUE(c.shows(*this));
        }
        EXPECT_FALSE(menu()->isMenuShowing());
    }
}

TEST_F(UserActionMenuTest, MyOwnChatOpensTheDefaultReceiverAndAUserWhoLeftKeepsTheMenu)
{
    meeting("host");
    // The menu is opened while Bob is present, and its Remove item is kept to be clicked after he
    // has left.
    KLMenu* shown = openFor(kUserMenuBob);
    KLMenuItem* remove = itemTagged(shown, Menu::kTagRemove);
    ASSERT_NE(remove, nullptr);
    fire("leave", {"8"});
    core().recorder().clear();
    remove->performClick(nullptr);
    // With the user gone the action stops early: no alert appears and the menu is not closed
    // either, unlike after an item that works.
    EXPECT_TRUE(menu()->isMenuShowing());
    KXAlert* alert = registry()->alertManager()->participantAlert();
    EXPECT_FALSE(alert && alert->window() && alert->window()->isVisible());
    // The click left the menu open, so it is closed here before the next one is opened.
    menu()->cancelMenuEvent();

    // Chat for my own video asks for the default receiver (all bits set):
    // everyone, where Bob was chosen before.
    registry()->chatMgr()->selectChatUser(kAnn);
    // Ann has to be the chosen receiver first; otherwise the 0 at the end would not show that
    // anything changed.
    ASSERT_EQ(registry()->chatMgr()->selectedChatId(), kAnn);
    ASSERT_NE(openFor(kMe), nullptr);
    // My own menu offers no Chat item, as the rows for my own video show, so one is built by hand
    // with the right tag and handed straight to the controller.
    auto mine = ns::make<KLMenuItem>();
    mine->initWithTitle("Chat");
    mine->setTag(Menu::kTagChat);
    menu()->onMenuAction(mine.get());
    EXPECT_EQ(registry()->chatMgr()->selectedChatId(), 0u);  // everyone
    EXPECT_FALSE(menu()->isMenuShowing());
}

} // namespace
} // namespace confuitest
