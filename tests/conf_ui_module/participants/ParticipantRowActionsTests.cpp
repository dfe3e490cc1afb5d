// What a participant row's buttons and More menu do, through real rows and
// the real panel over the simulated core: the menus by my role, the user's
// kind and state and the meeting kind; items acting on the user they were
// built for; the buttons by tag; and the panel's avatars per size, the
// default stand-in giving way to a downloaded picture.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "Audio/KLDialInPadMgr.h"
#include "alerts/KXAlertManager.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLHCTableItemView.h"
#include "participants/KLHCTableView.h"
#include "participants/KLLinkedInMgr.h"
#include "participants/KLUser.h"
#include "participants/KXHCWindowController.h"
#include "video/KLPinVideoMgr.h"
#include "support/TestPaths.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXAlert.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "rnx/CFileName.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace confuitest {
namespace {

using Row = KLHCTableItemView;
// Bob is not in the meeting from the start; tests join him with the event word "8", which has to
// agree with this constant.
constexpr uint32_t kBob = 8;

// Fixture that works on real row views and the real panel controller while the core behind them is
// simulated. A test sets roles and fields by events, calls open(), makes a row, and then checks
// either the menu it builds or what a click causes: a recorded core call, an alert, or a changed
// manager.
class ParticipantRowActionsTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        // The tests use plist() without checking it, so a meeting whose main window has no panel
        // controller is stopped here.
        ASSERT_NE(plist(), nullptr);
    }
    KXHCWindowController* plist() const { return main() ? main()->plistMgr() : nullptr; }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    // Opens the panel once the meeting is ready. Tests set my role and the meeting's switches
    // before calling it, so the panel opens on the final state; the runFor() calls give the event
    // loop time to handle what was queued.
    void open()
    {
        meetingReady();
        runFor(1.5);
        core().setAnswer("IRnxConfMgrAPI", 0, 47, 1);
        main()->openParticipantPanel();
        runFor(0.1);
    }
    // A row of the panel's kind, as the table makes one.
    static ns::Ref<Row> makeRow(uint32_t userId, std::optional<std::string> jid, int kind)
    {
        // The row is built outside the table, so a test can ask it for menus and buttons without
        // finding it on screen. Participants pass an id and no JID, attendees both, and the
        // phone-count row id 0 with the panel's special JID.
        auto item = ns::make<Row>(ns::Rect(0, 0, 300, 40));
        item->initSubviews();
        item->setItemType(kind);
        item->setUserInfo(jid, userId);
        return item;
    }
    // "tag title" per item, "-" for a separator.
    static std::vector<std::string> lines(ns::Menu* menu)
    {
        std::vector<std::string> out;
        // A null menu gets its own text, so a failed comparison tells "no menu" from a menu
        // without items.
        if (!menu)
            return {"(none)"};
        for (const auto& item : menu->itemArray())
            out.push_back(item->isSeparatorItem() ? "-" : std::to_string(item->tag()) + " " + item->title());
        return out;
    }
    // Separators are skipped because Chat has tag 0, and a separator carrying that tag would be
    // taken for it. The pointer returned belongs to the menu, so the caller has to keep the menu
    // alive while using it.
    static ns::MenuItem* itemTagged(ns::Menu* menu, int tag)
    {
        for (const auto& item : menu->itemArray()) {
            if (!item->isSeparatorItem() && item->tag() == tag)
                return item.get();
        }
        return nullptr;
    }
    // Nothing in this fixture clears the recorder, so the result covers the whole meeting so far.
    // Tests therefore look at the last entry or compare counts before and after.
    std::vector<std::string> calls(const char* interface, int slot)
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo(interface, 0, slot))
            out.push_back(call.description());
        return out;
    }
    std::string lastUserCommand()
    {
        // Slot 16 is UserCommand. An empty string means none has been sent, which keeps back()
        // from being called on an empty vector.
        const auto sent = calls("IRnxConfMgrAPI", 16);
        return sent.empty() ? std::string() : sent.back();
    }
    // Asks the alert manager anew each time, so that a test reads the alert of the latest action
    // and not a pointer kept from an earlier one.
    KXAlert* confirmation() const { return registry()->alertManager()->participantAlert(); }
};

// Compares complete menus, separators and order included, so an item that appears too often fails
// as surely as one that is missing. Each case runs in a meeting of its own.
TEST_F(ParticipantRowActionsTest, PanelistMenusFollowMyRoleTheUsersKindAndStateAndTheMeeting)
{
    struct Case {
        const char* what;
        const char* myRole;  // host, cohost
        std::vector<std::string> bob;  // Bob's fields
        std::vector<std::pair<int, int>> context;  // conference context answers (slot, value)
        bool breakout;
        std::vector<std::string> lines;
    };
    // The permissions a plain participant has in nearly all cases. They stay in place when with()
    // adds fields, so an item that vanishes does so because of the added field, the role or the
    // meeting's switches.
    const std::vector<std::string> plain = {"may-record=1", "can-cohost=1", "can-hold=1", "cc-assignable=1"};
    auto with = [&plain](std::vector<std::string> more) {
        more.insert(more.begin(), plain.begin(), plain.end());
        return more;
    };
    // The two held users differ in context 110 alone: with it tag 9 reads "Admit", without it
    // "Take off hold". A separator may end a menu, as for the sharing co-host and in the breakout
    // room, since it stays when no Remove item follows.
    const Case cases[] = {
        {"host, a plain participant", "host", plain, {{106, 1}}, false,
         {"0 Chat", "-", "3 Make Host", "4 Make Co-Host", "6 Assign to type Closed Caption", "7 Allow Record",
          "8 Rename", "9 Put on hold", "-", "10 Remove"}},
        {"host, a co-host who records, sharing", "host", with({"cohost=1", "can-record=1", "cc=1", "share=1"}),
         {{106, 1}}, false,
         {"0 Chat", "-", "3 Make Host", "4 Withdraw Co-Host Permission", "6 Withdraw Closed Caption permission",
          "8 Rename", "15 Stop Share", "-"}},
        {"host, a telephone-only user", "host", with({"phone-only=1"}), {{106, 1}}, false,
         {"8 Rename", "9 Put on hold", "-", "10 Remove"}},
        {"host, a user held in the waiting room", "host", with({"waiting=1"}), {{106, 1}, {110, 1}}, false,
         {"9 Admit", "-", "10 Remove"}},
        {"host, a user on hold without waiting on entry", "host", with({"waiting=1"}), {{106, 1}}, false,
         {"9 Take off hold", "-", "10 Remove"}},
        {"host, a room system outside webinars", "host", with({"room=1"}), {}, false,
         {"8 Rename", "16 Show Keypad", "-", "10 Remove"}},
        {"co-host in a breakout room", "cohost", plain, {{106, 1}}, true, {"0 Chat", "-", "7 Allow Record", "8 Rename", "-"}},
        {"co-host, chat off", "cohost", plain, {{80, 1}}, false, {"7 Allow Record", "8 Rename", "-", "10 Remove"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // gtest has already called SetUp once, so each pass first tears that meeting down and
        // builds a new one. The pairs stay balanced, because gtest's own TearDown closes the
        // meeting of the last pass.
        TearDown();
        SetUp();
        fire("join", {"8", "Bob"});
        fire("role", {"1", c.myRole});
        core().setAnswer("IRnxConfStatus", 0, 5, std::string(c.myRole) == "host" ? 1 : 0);
        for (const auto& [slot, value] : c.context)
            core().setAnswer("IRnxConfContext", 0, slot, value);
        std::vector<std::string> fields = c.bob;
        // The user event wants the id as its first word, before the fields.
        fields.insert(fields.begin(), "8");
        fire("user", fields);
        if (c.breakout)
            fire("breakout-room", {"in"});
        open();
        auto item = makeRow(kBob, std::nullopt, Row::kParticipant);
        EXPECT_EQ(lines(item->getMoreMenu().get()), c.lines);
    }
    // No menu without the row's user; none for the phone-count row.
    EXPECT_EQ(makeRow(99, std::nullopt, Row::kParticipant)->getMoreMenu(), nullptr);
    EXPECT_EQ(makeRow(0, KXHCWindowController::kPhoneEntryJid, Row::kPhoneCount)->getMoreMenu(), nullptr);
}

// Tag 12 depends on how many users there are. The first two cases differ only in the third user,
// and the last one has two users again but is a webinar, where two are enough.
TEST_F(ParticipantRowActionsTest, SpotlightNeedsThreeUsersOrTwoInAWebinar)
{
    struct Case {
        bool webinar;
        bool third;
        bool spotlighted;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {false, false, false, {"1 Stop Video", "-", "8 Rename", "-", "10 Remove"}},
        {false, true, false, {"1 Stop Video", "12 Spotlight Video", "-", "8 Rename", "-", "10 Remove"}},
        {false, true, true, {"1 Stop Video", "12 Cancel the Spotlight Video", "-", "8 Rename", "-", "10 Remove"}},
        {true, false, false,
         {"1 Stop Video", "12 Spotlight Video", "-", "5 Change Role to Attendee", "8 Rename", "-", "10 Remove"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.webinar ? "webinar" : "meeting") + (c.third ? ", three" : ", two") +
                     (c.spotlighted ? ", spotlighted" : ""));
        TearDown();
        SetUp();
        core().setAnswer("IRnxConfContext", 0, 80, 1);  // chat off: the video items first
        if (c.webinar)
            core().setAnswer("IRnxConfContext", 0, 63, 1);
        fire("role", {"1", "cohost"});
        // With a third user the meeting holds me, Ann and Bob. Otherwise Ann is given Bob's name,
        // so the meeting stays at two while the row still shows a Bob; the target id below follows
        // that choice.
        if (c.third)
            fire("join", {"8", "Bob"});
        else
            fire("user", {"7", "name=Bob"});
        const uint32_t target = c.third ? kBob : kAnn;
        // Both events matter to the video items: the first allows the host side to stop his video,
        // the second turns the video on.
        fire("user", {std::to_string(target), "stop-video=1"});
        fire("video", {std::to_string(target), "on"});
        open();
        // Spotlighting goes through the pin manager after the panel is open. The menu made next
        // keeps tag 12 and changes its title to the one that cancels.
        if (c.spotlighted)
            registry()->pinVideoMgr()->spotlightUser(target);
        EXPECT_EQ(lines(makeRow(target, std::nullopt, Row::kParticipant)->getMoreMenu().get()), c.lines);
    }
}

// Attendee rows have a shorter menu, built from the attendee's own fields: the right to talk gives
// tag 13, a raised hand tag 11. Yan, a telephone attendee, is left with Remove.
TEST_F(ParticipantRowActionsTest, AttendeeMenusEndWithRemove)
{
    core().setAnswer("IRnxConfContext", 0, 63, 1);  // a webinar
    fire("role", {"1", "host"});
    open();
    // The attendees arrive after the panel has opened; the rows below find them by id and JID.
    fire("attendee", {"30", "Zed", "hand=1", "can-talk=1", "talk=1"});
    fire("attendee", {"31", "Yan", "phone=1"});
    EXPECT_EQ(lines(makeRow(30, "attendee-30@webinar", Row::kAttendee)->getMoreMenu().get()),
              (std::vector<std::string>{"13 Disallow to Talk", "11 Lower Hand", "0 Chat", "10 Remove"}));
    EXPECT_EQ(lines(makeRow(31, "attendee-31@webinar", Row::kAttendee)->getMoreMenu().get()),
              (std::vector<std::string>{"10 Remove"}));
    // With view-only clients the menu promotes (a telephone attendee never).
    core().setAnswer("IRnxConfContext", 0, 109, 1);
    EXPECT_EQ(lines(makeRow(30, "attendee-30@webinar", Row::kAttendee)->getMoreMenu().get()),
              (std::vector<std::string>{"13 Disallow to Talk", "11 Lower Hand", "0 Chat", "14 Promote to panelist",
                                        "10 Remove"}));
    EXPECT_EQ(lines(makeRow(31, "attendee-31@webinar", Row::kAttendee)->getMoreMenu().get()),
              (std::vector<std::string>{"10 Remove"}));
    EXPECT_EQ(makeRow(0, "nobody@webinar", Row::kAttendee)->getMoreMenu(), nullptr);

    // Its items: lower the hand through the webinar's hands, chat, remove.
    auto zed = makeRow(30, "attendee-30@webinar", Row::kAttendee);
    // The reference keeps the menu alive for the rest of the test, since itemTagged() returns bare
    // pointers into it.
    ns::Ref<ns::Menu> menu = zed->getMoreMenu();
    zed->onMenuAction(itemTagged(menu.get(), Row::kMenuLowerHand));
    // An attendee's hand is lowered through the webinar's own interface and not by UserCommand,
    // which is why this slot is counted.
    EXPECT_EQ(calls("IKeloRaiseHandInWebinar", 1).size(), 1u);
    zed->onMenuAction(itemTagged(menu.get(), Row::kMenuChat));
    // The chat addresses an attendee by JID, whereas a participant is selected by user id.
    EXPECT_EQ(registry()->chatMgr()->webinarAttendeeJid(), "attendee-30@webinar");
    zed->onMenuAction(itemTagged(menu.get(), Row::kMenuRemove));
    // Remove does not act at once: it raises a confirmation that must name the attendee.
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_NE(confirmation()->alertContent().find("Zed"), std::string::npos);
    // A hand that is down already is not lowered again.
    zed->onMenuAction(itemTagged(menu.get(), Row::kMenuLowerHand));
    // The item was built while the hand was up and still exists, so the click has to look at the
    // hand's present state. The count staying at 1 shows that no second call went out.
    EXPECT_EQ(calls("IKeloRaiseHandInWebinar", 1).size(), 1u);
}

// A menu can be open while the table gives its row to somebody else. Each item therefore carries
// its own user record, and the action must follow that record and not the row's current user.
TEST_F(ParticipantRowActionsTest, MenuItemsActOnTheUserTheyWereBuiltFor)
{
    fire("join", {"8", "Bob"});
    fire("role", {"1", "host"});
    core().setAnswer("IRnxConfStatus", 0, 5, 1);
    core().setAnswer("IRnxConfContext", 0, 106, 1);
    fire("user", {"8", "may-record=1", "can-cohost=1", "can-hold=1", "room=1"});
    fire("user", {"8", "room=0"});
    open();
    auto item = makeRow(kBob, std::nullopt, Row::kParticipant);
    ns::Ref<ns::Menu> menu = item->getMoreMenu();
    ASSERT_NE(menu, nullptr);
    // The row is reused for Ann before an item is chosen.
    item->setUserInfo(std::nullopt, kAnn);
    // Captures the menu variable by reference, so after the menu is replaced further down the same
    // lambda chooses from the new one. ASSERT_NE leaves the lambda only, not the test.
    auto choose = [&](int tag) {
        ns::MenuItem* entry = itemTagged(menu.get(), tag);
        ASSERT_NE(entry, nullptr) << tag;
        item->onMenuAction(entry);
    };
    // Making a co-host or a host asks first, and the alert's text shows whom it concerns.
    // Recording and the waiting room send their command at once, so for them the id in the
    // recorded call is checked.
    choose(Row::kMenuCoHost);
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_NE(confirmation()->alertContent().find("Bob"), std::string::npos);
    choose(Row::kMenuMakeHost);
    EXPECT_NE(confirmation()->alertContent().find("Bob"), std::string::npos);
    choose(Row::kMenuRecord);
    EXPECT_EQ(lastUserCommand(), "IRnxConfMgrAPI slot 16 UserCommand(32, 8)");  // allow recording
    choose(Row::kMenuWaitingRoom);
    EXPECT_EQ(lastUserCommand(), "IRnxConfMgrAPI slot 16 UserCommand(42, 8)");
    // Out of the waiting room Bob is one the chat may send to.
    fire("user", {"8", "waiting=0"});
    choose(Row::kMenuChat);
    EXPECT_EQ(registry()->chatMgr()->selectedChatId(), kBob);
    choose(Row::kMenuRename);
    ASSERT_NE(registry()->alertManager()->renameAlert(), nullptr);
    choose(Row::kMenuRemove);
    EXPECT_NE(confirmation()->alertContent().find("Bob"), std::string::npos);

    // A co-host's item withdraws at once (user command 45).
    fire("user", {"8", "waiting=0"});
    fire("role", {"8", "cohost"});
    // Titles are fixed when a menu is built, so Bob's new role needs a new menu. It comes from
    // another row, while choose() still sends the action to the row that shows Ann.
    menu = makeRow(kBob, std::nullopt, Row::kParticipant)->getMoreMenu();
    ASSERT_NE(itemTagged(menu.get(), Row::kMenuCoHost), nullptr);
    EXPECT_EQ(itemTagged(menu.get(), Row::kMenuCoHost)->title(), "Withdraw Co-Host Permission");
    choose(Row::kMenuCoHost);
    EXPECT_EQ(lastUserCommand(), "IRnxConfMgrAPI slot 16 UserCommand(45, 8)");

    // Tags from 17 and items without a record do nothing.
    const size_t before = core().recorder().calls().size();
    ns::MenuItem stray("x");
    stray.setTag(17);
    // This item has a proper user record and a tag out of range; the next one has a proper tag and
    // no record. Either defect alone must be enough to stop the action.
    stray.setRepresentedObject(ns::Value(ns::make<KLUser>(kBob, std::nullopt)));
    item->onMenuAction(&stray);
    ns::MenuItem bare("x");
    bare.setTag(Row::kMenuMakeHost);
    item->onMenuAction(&bare);
    EXPECT_EQ(core().recorder().calls().size(), before);
}

// One menu item works both ways. Its title follows the keypad's visibility at the time the menu is
// built, so the menu is requested again after the first click.
TEST_F(ParticipantRowActionsTest, TheKeypadItemOpensAndClosesTheKeypadForTheRoomSystem)
{
    fire("join", {"8", "Room"});
    fire("role", {"1", "host"});
    fire("user", {"8", "room=1"});
    // Bob's id is marked as a room system before the panel opens; the menu gives such a user the
    // keypad item, tag 16.
    open();
    auto item = makeRow(kBob, std::nullopt, Row::kParticipant);
    ns::Ref<ns::Menu> menu = item->getMoreMenu();
    ns::MenuItem* keypad = itemTagged(menu.get(), Row::kMenuKeypad);
    ASSERT_NE(keypad, nullptr);
    EXPECT_EQ(keypad->title(), "Show Keypad");
    item->onMenuAction(keypad);
    KLDialInPadMgr* pad = registry()->dialInPadMgr();
    EXPECT_TRUE(pad->isVisible());
    menu = item->getMoreMenu();
    EXPECT_EQ(itemTagged(menu.get(), Row::kMenuKeypad)->title(), "Hide Keypad");
    item->onMenuAction(itemTagged(menu.get(), Row::kMenuKeypad));
    EXPECT_FALSE(pad->isVisible());
}

// Calls the row's click handler with the button for each tag, so whether that button is visible at
// the moment plays no part. The user is given sound, a raised hand and a LinkedIn address for the
// buttons that need them.
TEST_F(ParticipantRowActionsTest, RowButtonsActByTag)
{
    fire("join", {"8", "Bob"});
    fire("role", {"1", "host"});
    fire("audio", {"8", "computer"});
    fire("hand", {"8", "up"});
    fire("user", {"8", "linkedin=https://www.linkedin.com/in/bob"});
    open();
    auto item = makeRow(kBob, std::nullopt, Row::kParticipant);
    // The button is looked up by tag on every press. A missing one fails with its tag and leaves
    // the lambda before the handler could receive null.
    auto press = [&item](int tag) {
        KLButton* button = item->buttonWithTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        item->onButtonClick(button);
    };
    press(Row::kTagMute);
    EXPECT_EQ(lastUserCommand(), "IRnxConfMgrAPI slot 16 UserCommand(47, 8)");  // mute
    press(Row::kTagAdmit);
    // Bob is not waiting when Admit is pressed, so the command puts him in the waiting room. That
    // is why a waiting=0 event precedes the Chat button below.
    EXPECT_EQ(lastUserCommand(), "IRnxConfMgrAPI slot 16 UserCommand(42, 8)");
    press(Row::kTagHandButton);
    EXPECT_EQ(lastUserCommand(), "IRnxConfMgrAPI slot 16 UserCommand(37, 8)");
    press(Row::kTagRemove);
    ASSERT_NE(confirmation(), nullptr);
    EXPECT_NE(confirmation()->alertContent().find("Bob"), std::string::npos);
    fire("user", {"8", "waiting=0"});
    press(Row::kTagChat);
    EXPECT_EQ(registry()->chatMgr()->selectedChatId(), kBob);
    press(Row::kTagLinkedIn);
    EXPECT_EQ(plist()->linkedInMgr()->shownUserId(), int32_t(kBob));
    plist()->linkedInMgr()->closeLinkedIn();
    press(Row::kTagRename);
    ASSERT_NE(registry()->alertManager()->renameAlert(), nullptr);

    // More pops the menu under the button and drops it once it closes.
    std::optional<ns::Point> at;
    // Stands in for the person at the popup menu: it notes the position, checks that the row holds
    // its menu while the popup is up, and answers that no item was chosen, so the press can
    // return.
    auto previous = ns::ModalResponder::set([&at, &item](const ns::ModalRequest& request) -> std::optional<int64_t> {
        at = request.location;
        EXPECT_NE(item->moreMenu(), nullptr);
        return ns::ModalResponder::kNoItem;
    });
    press(Row::kTagMore);
    // Must be restored before the test ends, because the lambda refers to the local variables at
    // and item.
    ns::ModalResponder::set(previous);
    KLButton* more = item->buttonWithTag(Row::kTagMore);
    ASSERT_TRUE(at.has_value());
    // The menu hangs from the button's left edge, 2 points below its bottom: for a button at y 10
    // with height 20 that is y 32. The request holds the location after conversion to a null view,
    // so the expected point is converted the same way.
    const ns::Point under(more->frame().origin.x, more->frame().origin.y + more->frame().size.height + 2);
    EXPECT_EQ(*at, item->convertPointToView(under, nullptr));
    EXPECT_EQ(item->moreMenu(), nullptr);

    // The phone row's buttons remove nobody and open no menu.
    auto phone = makeRow(0, KXHCWindowController::kPhoneEntryJid, Row::kPhoneCount);
    // Counts the popup requests before the press; an unchanged number afterwards shows that none
    // was made.
    const uint64_t asked = ns::ModalResponder::requestCount();
    phone->onButtonClick(phone->buttonWithTag(Row::kTagMore));
    EXPECT_EQ(ns::ModalResponder::requestCount(), asked);
}

// The two refusals come first because nothing here closes the rename alert: once it exists, a
// check for null would no longer say anything.
TEST_F(ParticipantRowActionsTest, RenameOnlyWhenAllowed)
{
    fire("join", {"8", "Bob"});
    open();
    auto bob = makeRow(kBob, std::nullopt, Row::kParticipant);
    bob->onRenameByUserId(kBob);
    EXPECT_EQ(registry()->alertManager()->renameAlert(), nullptr);
    // My own name while participants may rename themselves.
    core().setAnswer("IRnxConfStatus", 0, 20, 1);
    bob->onRenameByUserId(kBob);
    EXPECT_EQ(registry()->alertManager()->renameAlert(), nullptr);
    makeRow(kMe, std::nullopt, Row::kParticipant)->onRenameByUserId(kMe);
    EXPECT_NE(registry()->alertManager()->renameAlert(), nullptr);
}

// --- Avatars ----------------------------------------------------------------------------------------------------

TEST_F(ParticipantRowActionsTest, AvatarsAreMadePerSizeAndADownloadedPictureReplacesTheStandIn)
{
    // Three sources are prepared: Bob has a name for initials, 9 is a room system with a fixed
    // mark, and 10 ends up with neither a name nor a path.
    fire("join", {"8", "Bob"});
    fire("join", {"9", "Room"});
    fire("user", {"9", "room=1"});
    fire("join", {"10", "-"});
    fire("user", {"10", "name="});
    open();
    KXHCWindowController* panel = plist();
    // A mark per size: the same image again, another for another size.
    const auto room26 = panel->getDisplayAvatarByUserId(9, ns::Size(0, 0));
    ASSERT_NE(room26, nullptr);
    EXPECT_EQ(room26->size(), ns::Size(26, 26));
    EXPECT_EQ(panel->getDisplayAvatarByUserId(9, ns::Size(26, 26)), room26);
    const auto room40 = panel->getDisplayAvatarByUserId(9, ns::Size(40, 40));
    ASSERT_NE(room40, nullptr);
    EXPECT_NE(room40, room26);
    EXPECT_EQ(room40->size(), ns::Size(40, 40));
    // Without a path: the name's initials; with neither, nothing.
    const auto initials = panel->getDisplayAvatarByUserId(kBob, ns::Size(30, 30));
    ASSERT_NE(initials, nullptr);
    EXPECT_EQ(initials->size(), ns::Size(30, 30));
    EXPECT_EQ(panel->getDisplayAvatarByUserId(10, ns::Size(30, 30)), nullptr);
    EXPECT_EQ(panel->getDisplayAvatarByUserId(99, ns::Size(30, 30)), nullptr);

    // A path not downloaded yet: the default avatar, not kept.
    const std::string folder = Rnx::CFileName::GetSpecialDirectory(Rnx::CFileName::kFolderUserData, 1);
    const std::string picture = folder + "/avatar_bob";
    fire("user", {"8", "avatar=" + picture, "downloaded=0"});
    const auto standIn = panel->getDisplayAvatarByUserId(kBob, ns::Size(30, 30));
    ASSERT_NE(standIn, nullptr);
    ASSERT_NE(KXAvatarImageHelper::defaultAvatar(), nullptr);
    EXPECT_EQ(standIn->name(), KXAvatarImageHelper::defaultAvatar()->name());
    const size_t cached = panel->avatarCacheCountForBench();
    // The order is file, then flag, then event: when the panel is told of the download it must
    // find both the picture and the mark. Overwriting lets the test run again if an earlier run
    // stopped before its cleanup.
    std::filesystem::copy_file(std::string(testpaths::sourceDir()) +
                                   "/tests/scenarios/contacts-avatars-row-files/ann-blue.png",
                               picture, std::filesystem::copy_options::overwrite_existing);
    fire("user", {"8", "downloaded=1"});
    fire("conf-ui", {"6", "15", "8"});  // the core's picture-downloaded event
    runFor(0.1);
    const auto downloaded = panel->getDisplayAvatarByUserId(kBob, ns::Size(30, 30));
    ASSERT_NE(downloaded, nullptr);
    EXPECT_NE(downloaded, standIn);
    EXPECT_NE(downloaded, initials);
    // The picture comes back at 40 by 40 although 30 by 30 was asked for, unlike initials and
    // marks, which take the requested size.
    EXPECT_EQ(downloaded->size(), ns::Size(40, 40));
    EXPECT_EQ(panel->avatarCacheCountForBench(), cached);  // the initials went, the picture came
    // His entries leave with him; the shared marks stay.
    panel->userLeftById(kBob);
    // One entry goes, Bob's picture; the two marks made for user 9 remain in the count.
    EXPECT_EQ(panel->avatarCacheCountForBench(), cached - 1);
    // The file lies in the user data folder and not in a temporary one, so it would outlast the
    // test.
    std::filesystem::remove(picture);
}

// Attendees are looked up by JID instead of user id, and the rules are like those for
// participants: the same request returns the same object, and a telephone attendee gets an image
// of the size asked for.
TEST_F(ParticipantRowActionsTest, AttendeeAvatarsByJid)
{
    core().setAnswer("IRnxConfContext", 0, 63, 1);
    open();
    fire("attendee", {"30", "Zed Young"});
    fire("attendee", {"31", "Yan", "phone=1"});
    fire("attendee", {"32", "-"});
    const auto zed = plist()->getDisplayAvatarByJid("attendee-30@webinar", ns::Size(20, 20));
    ASSERT_NE(zed, nullptr);
    EXPECT_EQ(plist()->getDisplayAvatarByJid("attendee-30@webinar", ns::Size(20, 20)), zed);
    const auto phone = plist()->getDisplayAvatarByJid("attendee-31@webinar", ns::Size(24, 24));
    ASSERT_NE(phone, nullptr);
    EXPECT_EQ(phone->size(), ns::Size(24, 24));
    // Attendee 32 has no avatar path and just "-" for a name, which yields no image; the unknown
    // JID on the next line gives null as well, so callers must be ready for it.
    EXPECT_EQ(plist()->getDisplayAvatarByJid("attendee-32@webinar", ns::Size(20, 20)), nullptr);
    EXPECT_EQ(plist()->getDisplayAvatarByJid("nobody@webinar", ns::Size(20, 20)), nullptr);
}

} // namespace
} // namespace confuitest
