// The invite window through the UI manager and the simulated core: its
// tabs, loading state, title and password line, the contact pickers with
// their filters and web search, the invitation, e-mail and the copies.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTAppSinkNotifications.h"
#include "home/KLInviteContentCollectionView.h"
#include "home/KLInviteContentCollectionViewItem.h"
#include "home/KLInviteMgr.h"
#include "home/KLInviteView.h"
#include "home/KLPopupTipWindow.h"
#include "KCommonUI/KLProgressIndicatorView.h"
#include "home/KXHangoutScriptObject.h"
#include "main_window/widgets/KLTokenView.h"

#include "KCommonUI/KLButtons.h"
#include "ca/Layer.h"
#include "contacts/KLBuddyAdapter.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/ProcessInfo.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TabViewItem.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "simcore/SimBuddyGroup.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <algorithm>

namespace ptuitest {
namespace {

using Tabs = std::vector<std::string>;
// These interface names address the simulated core: setAnswer() scripts a reply under an interface
// and two indices, and callsTo() looks recorded calls up the same way. A name that differs from
// the core's makes an expectation look at an empty list.
constexpr const char* kApp = "ICVPTAppAPI";
constexpr const char* kCallOut = "ICVPTCallOutObject";
constexpr const char* kMessenger = simcore::SimMessenger::kInterface;

// Fixture for the window tests. A test seeds people, rooms and scripted answers, calls open(),
// picks a tab with select(), then acts through real clicks and keys. Results are read back from
// the picker with shown() and card(), or from the core's recorder with callsTo(). Seeding comes
// before open(), and the helpers that go through invite() need the window to have been opened.
class InviteWindowTest : public MeetingTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since signIn(), fire() and core() below work on what
        // it builds.
        MeetingTest::SetUp();
        // The general pasteboard is shared by the whole process, so text left by an earlier test
        // could otherwise satisfy a copy check.
        ns::Pasteboard::resetForTesting();
        signIn();
        // Signed in to the web service: the messenger's callbacks are heard.
        fire("app-event", {"0", "0"});
        runUntilIdle();
        // The number and the id come back in later checks: the title ends in 845123456 and the
        // copied URL ends in meeting-845123456.
        core().setAnswer(kApp, 3, 3, ns::Value(int64_t{845123456}));
        core().setAnswer(kApp, 3, 34, ns::Value("meeting-845123456"));
    }

    // Asked from the UI manager on each use instead of being cached. The other helpers dereference
    // the result directly; open() is the place that checks it for null.
    KLInviteMgr* invite() { return KLPTUIMgr::UIMgr()->inviteMgr(); }
    // Shows the window and lets its queued work finish, so a test starts from a settled page. A
    // failed ASSERT in a void helper leaves the helper alone, not the test that called it.
    void open()
    {
        KLPTUIMgr::UIMgr()->showInvite();
        ASSERT_NE(invite(), nullptr);
        runUntilIdle();
    }
    // Clicks the tab's own button instead of setting the selection, so the path a user takes is
    // the one tested. Running until idle also lets timed work finish, such as the picker's first
    // presence request.
    void select(const char* tab)
    {
        invite()->klTabView()->buttonForItem(invite()->tabItem(tab))->performClick();
        runUntilIdle();
    }
    // The JID doubles as the e-mail address. The reference returned is the core's own record, so a
    // test can set further flags on it, as in person("bot@x", "Bot").robot = true.
    simcore::SimBuddy& person(const std::string& jid, const std::string& name)
    {
        simcore::SimBuddy& buddy = core().messenger().contact(jid);
        buddy.screenName = name;
        buddy.email = jid;
        return buddy;
    }
    // Makes a contact that is also a room and puts it in the named group, marking that group as a
    // room group. The group stores a pointer to the messenger's record, so the record must not
    // move while more are added. Adding the same JID twice would list it twice.
    void addRoom(const std::string& group, const std::string& jid, const std::string& name)
    {
        simcore::SimBuddy& room = person(jid, name);
        room.keloRoom = true;
        simcore::SimBuddyGroup& rooms = core().messenger().buddyGroup(group);
        rooms.roomGroup = true;
        rooms.members.push_back(&room);
    }
    // Reduces a list to screen names, keeping its order, so that expectations read as plain lists.
    // The cast is unchecked: the objects passed in must be KLBuddyAdapter instances.
    static std::vector<std::string> names(const std::vector<ns::Ref<ns::Object>>& list)
    {
        std::vector<std::string> out;
        for (const auto& object : list)
            out.push_back(static_cast<const KLBuddyAdapter&>(*object).m_screenName);
        return out;
    }
    // Null once hideFriendsTabView() has released the picker, so ask again after such a call
    // instead of keeping the pointer.
    KLInviteView* contacts() { return invite()->inviteContactView(); }
    // Reads the collection's entries, not its cards on screen, so a list of 500 can be checked
    // whole although few cards are visible.
    std::vector<std::string> shown(KLInviteView* picker) { return names(picker->collectionView()->entries()); }
    // Types as the user does: keys to the token field, which has the focus.
    void type(const std::string& text)
    {
        // Text is sent byte by byte, a key down and a key up for each, so it must be ASCII; a
        // multi-byte character would be split into pieces.
        for (char c : text) {
            ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, 0, std::string(1, c));
            ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, 0, std::string(1, c));
        }
        // Delivers the posted keys without moving the clock. The half-second search delay
        // therefore starts at the key and the tests can measure it with runFor().
        runFor(0);
    }
    // Finds a card through the position of its entry, because entries and cards share the same
    // index. The first match wins when two people have the same name, and the result is null when
    // nobody has it.
    KLInviteContentCollectionViewItem* card(KLInviteView* picker, const std::string& name)
    {
        const auto& entries = picker->collectionView()->entries();
        for (size_t index = 0; index < entries.size(); ++index) {
            if (static_cast<const KLBuddyAdapter&>(*entries[index]).m_screenName == name)
                return picker->collectionView()->cardAtIndex(index);
        }
        return nullptr;
    }
    // Counts recorded messenger calls by slot. The tests here use slot 45, which carries the web
    // search with its key as the first argument.
    size_t messengerCalls(int slot) { return callsTo(kMessenger, 0, slot).size(); }
    // Gives an empty list if the workspace has some other backend, so a test comparing counts
    // fails on its expectation instead of dereferencing null.
    std::vector<ns::WorkspaceEvent> openedURLs()
    {
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return backend ? backend->events() : std::vector<ns::WorkspaceEvent>{};
    }
};

TEST_F(InviteWindowTest, TabsFollowTheMeetingAndTheAccountInTheirOrder)
{
    // One row of inputs and the tabs they must give. The account values are the scripted answers
    // for slots 141, 88 and 143 of the call-out interface.
    struct Case {
        const char* name;
        bool connected;
        bool rooms;
        int64_t h323, telephonyOff, calloutType;
        Tabs tabs;
    };
    // Rows differ from the first in few inputs, so a lost tab points at its cause. Without a
    // connection both google and facebook go, even though a room group exists. The last two rows
    // set h323 to 0, which drops roomSystem, and lose meetinginfo for different reasons: telephony
    // off in one, call-out type 0 in the other.
    const Case cases[] = {
        {"all", true, true, 1, 0, 1, {"google", "facebook", "roomSystem", "email", "meetinginfo"}},
        {"no room groups", true, false, 1, 0, 1, {"google", "roomSystem", "email", "meetinginfo"}},
        {"messenger down", false, true, 1, 0, 1, {"roomSystem", "email", "meetinginfo"}},
        {"telephony off", true, false, 0, 1, 1, {"google", "email"}},
        {"call-out type 0", true, false, 0, 0, 0, {"google", "email"}},
    };
    // No H.323 gateway: the Room System tab follows the account's switch.
    core().setAnswer(kApp, 1, 47, ns::Value(int64_t{0}));
    // The rows share one fixture and one window, so each pass must set all the inputs again; an
    // answer left from the row before would leak into the next.
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        core().messenger().connectionGood = test.connected;
        // The second row clears this flag while Room A stays a member, so it is the flag, not an
        // empty group, that removes the facebook tab.
        core().messenger().buddyGroup("rooms").roomGroup = test.rooms;
        if (test.rooms && core().messenger().buddyGroup("rooms").members.empty())
            addRoom("rooms", "room.a@x", "Room A");
        core().setAnswer(kCallOut, 0, 141, ns::Value(test.h323));
        core().setAnswer(kCallOut, 0, 88, ns::Value(test.telephonyOff));
        core().setAnswer(kCallOut, 0, 143, ns::Value(test.calloutType));
        open();
        EXPECT_EQ(invite()->tabIdentifiers(), test.tabs);
        EXPECT_EQ(invite()->selectedTab(), test.tabs.front());
        // A further update adds no tab twice.
        ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_PT_MeetingExtInfoChanged, nullptr);
        EXPECT_EQ(invite()->tabIdentifiers(), test.tabs);
        // The Invite button follows the messenger connection alone: it is hidden in the third row,
        // where tabs that need no messenger are still shown.
        EXPECT_EQ(invite()->startHangoutButton()->isHidden(), !test.connected);
    }
}

TEST_F(InviteWindowTest, TitleNamesTheMeetingAndThePasswordStaysMaskedUntilRevealed)
{
    core().setAnswer(kCallOut, 0, 161, ns::Value("s3cret"));
    open();
    ns::Window* window = invite()->window();
    EXPECT_EQ(window->title(), "Invite people to join meeting 845123456");
    EXPECT_EQ(window->className(), "KLInviteWindow");
    ns::TextField* password = invite()->meetingPasswordField();
    EXPECT_FALSE(password->isHidden());
    // The mask has one bullet per character: "s3cret" has six, so six bullets follow the label.
    EXPECT_EQ(password->stringValue(), "Meeting Password: \u2022\u2022\u2022\u2022\u2022\u2022");
    invite()->revealPasswordButton()->performClick();
    EXPECT_EQ(password->stringValue(), "Meeting Password: s3cret");
    invite()->revealPasswordButton()->performClick();
    // Checks that the secret is gone after the second click, whatever the mask looks like.
    EXPECT_EQ(password->stringValue().find("s3cret"), std::string::npos);

    core().setAnswer(kCallOut, 0, 161, ns::Value(""));
    // A new answer in the core changes nothing on screen by itself; updateMeetingInfo() makes the
    // window read it. An empty password then hides both the line and its reveal button, and the
    // field fetched earlier is still the one in use.
    invite()->updateMeetingInfo();
    EXPECT_TRUE(password->isHidden());
    EXPECT_TRUE(invite()->revealPasswordButton()->isHidden());
}

TEST_F(InviteWindowTest, EmailWaitsBehindALoadingCoverUntilTheExtendedInformationArrives)
{
    // With the messenger down and both Room System sources at 0, no tab stands before e-mail, so
    // e-mail is the one open() selects.
    core().messenger().connectionGood = false;
    core().setAnswer(kCallOut, 0, 141, ns::Value(int64_t{0}));
    core().setAnswer(kApp, 1, 47, ns::Value(int64_t{0}));
    core().setAnswer(kApp, 2, 45, ns::Value(int64_t{2}));  // not ready
    // Pairs a scripted state with whether opening must send the request in slot 48: states 4 and 1
    // send it, state 2 does not. The cover is expected in all three.
    for (const auto& [state, asks] : {std::pair{int64_t{4}, true}, {int64_t{2}, false}, {int64_t{1}, true}}) {
        SCOPED_TRACE(state);
        core().setAnswer(kApp, 2, 46, ns::Value(state));
        // Cleared before open(), so a request made for the previous state is not counted for this
        // one.
        core().recorder().clear();
        open();
        ASSERT_EQ(invite()->selectedTab(), KLInviteMgr::kEmailTab);
        EXPECT_EQ(callsTo(kApp, 2, 48).empty(), !asks);
        ASSERT_NE(invite()->loadingView(), nullptr);
        EXPECT_NE(invite()->loadingView()->superview(), nullptr);
        EXPECT_TRUE(invite()->loadingView()->isAnimating());
        // The page stays in its tab and is hidden under the cover, which is why the later check
        // can find the same view shown again.
        EXPECT_TRUE(invite()->tabItem(KLInviteMgr::kEmailTab)->view()->isHidden());
        EXPECT_FALSE(invite()->copyInvitationButton()->isEnabled());
    }
    // It arrives: the cover goes and the page shows.
    core().setAnswer(kApp, 2, 45, ns::Value(int64_t{0}));
    // The ready answer is set before this event is fired, because the window looks at the core's
    // state when the event reaches it. In the other order it would still see "not ready" and keep
    // the cover.
    fire("schedule-event", {"28", "0"});
    runUntilIdle();
    // The cover is taken out of the view tree but the manager keeps the object, so loadingView()
    // can still be dereferenced here.
    EXPECT_EQ(invite()->loadingView()->superview(), nullptr);
    EXPECT_FALSE(invite()->tabItem(KLInviteMgr::kEmailTab)->view()->isHidden());
    EXPECT_TRUE(invite()->copyInvitationButton()->isEnabled());
}

TEST_F(InviteWindowTest, AnExtendedInformationChangeBringsTheFirstTabBackAndWindowLevelsComeFromTheMeeting)
{
    KLPTUIMgr::UIMgr()->showInvite();
    // The level is passed in by the caller along with the meeting's id and number, and the window
    // takes it over as given.
    invite()->resetWindowLevel(3, "meeting-1", 845123456);
    EXPECT_EQ(invite()->window()->level(), 3);
    // Moves away from the first tab beforehand; otherwise the check after the event would hold
    // without the event doing anything.
    select(KLInviteMgr::kPhoneTab);
    ASSERT_EQ(invite()->selectedTab(), KLInviteMgr::kPhoneTab);
    fire("schedule-event", {"28", "0"});
    runUntilIdle();
    ASSERT_FALSE(invite()->tabIdentifiers().empty());
    EXPECT_EQ(invite()->selectedTab(), invite()->tabIdentifiers().front());
    // Index 0 selects e-mail. Index 7 matches no other page in this check: e-mail is still
    // selected after it.
    invite()->showTab(0);
    EXPECT_EQ(invite()->selectedTab(), KLInviteMgr::kEmailTab);
    invite()->showTab(7);
    EXPECT_EQ(invite()->selectedTab(), KLInviteMgr::kEmailTab);
}

// Covers both sources of the list and what each leaves out. Seeded people enter either as recent
// chats, in the core's order, or from the contacts, sorted by name.
TEST_F(InviteWindowTest, ContactsListRecentChatsFirstThenEveryoneByNameWithoutSelfRoomsOrDuplicates)
{
    person("zed@x", "Zed");
    person("amy@x", "amy");
    person("bob@x", "Bob");
    person("busy@x", "Busy").presenceStatus = 2;
    person("bot@x", "Bot").robot = true;
    person("room@x", "Room").keloRoom = true;
    person("pending@x", "Pending").pending = true;
    // Recent chats are the conversations opened last, in the core's order.
    for (const std::string jid : {"zed@x", "room@x", simcore::SimMessenger::kDemoJid})
        core().messenger().session(jid).data.peer = jid;
    // The demo JID is put among the recent chats on purpose: the expected list does not contain
    // it, so having a recent conversation is not enough to be listed.
    core().messenger().lastOpened = {"zed@x", "room@x", simcore::SimMessenger::kDemoJid};
    open();
    select(KLInviteMgr::kContactsTab);
    ASSERT_NE(contacts(), nullptr);
    EXPECT_FALSE(contacts()->processing());
    // Zed and Room lead as recent chats, and Zed is not repeated among the contacts. A room gets
    // in this way although rooms are not taken from the contacts. "amy" stands before "Bob"
    // because case is ignored; by bytes, capital B would sort first. Busy, Bot and Pending are
    // left out.
    EXPECT_EQ(shown(contacts()), (std::vector<std::string>{"Zed", "Room", "amy", "Bob"}));
    EXPECT_EQ(contacts()->contentItemWidth(), 168);
}

TEST_F(InviteWindowTest, ContactsStopAtFiveHundred)
{
    // Zero-padded numbers make the order by name equal the order by number, which the index checks
    // below rely on.
    for (int index = 0; index < 520; ++index)
        person(ns::str::formatv("p%03d@x", index), ns::str::formatv("P%03d", index));
    // 480 starred chats, the newest last message first from P519 down.
    for (int index = 0; index < 480; ++index) {
        // Counts down from the far end: index 0 is p519 and index 479 is p040, so P000 to P039
        // have no chat and can enter the list through the contacts alone.
        const std::string jid = ns::str::formatv("p%03d@x", 519 - index);
        simcore::SimChatSession& chat = core().messenger().session(jid);
        chat.data.peer = jid;
        chat.data.sessionStarred = true;
        simcore::SimMessageData& last = chat.message("m-" + jid).data;
        // Each chat's last message is 1000 units older than the one before. Local and server time
        // are kept equal, so the order is the same whichever of them is compared.
        last.localTime = 1700000000000 - int64_t(index) * 1000;
        last.serverTime = uint64_t(last.localTime);
    }
    open();
    select(KLInviteMgr::kContactsTab);
    const auto list = shown(contacts());
    // The 480 chats leave 20 of the 500 places. Forty people remain, so P000 to P019 fit and P020
    // to P039 are cut. The ASSERT also guards the fixed indices used next.
    ASSERT_EQ(list.size(), KLInviteMgr::kMaxContacts);
    EXPECT_EQ(list.front(), "P519");
    EXPECT_EQ(list[479], "P040");
    // The 20 after the recent chats are the first of the rest.
    EXPECT_EQ(list[480], "P000");
    // The last place, index 499, is the twentieth of the remaining people.
    EXPECT_EQ(list.back(), "P019");
}

TEST_F(InviteWindowTest, RoomsStopAtFiveHundredTakenGroupByGroup)
{
    // 300 rooms in each of two groups, named against the group order.
    for (int index = 0; index < 600; ++index)
        addRoom(index < 300 ? "rooms-a" : "rooms-b", ns::str::formatv("r%03d@x", index),
                ns::str::formatv("Room %03d", 599 - index));
    open();
    select(KLInviteMgr::kRoomsTab);
    const auto list = shown(invite()->inviteKeloRoomView());
    // The limit is applied before sorting. Group rooms-a holds Room 599 down to Room 300; rooms-b
    // starts at Room 299, and its first 200 end at Room 100. Sorting first and cutting afterwards
    // would give Room 000 to Room 499 instead.
    ASSERT_EQ(list.size(), KLInviteMgr::kMaxRooms);
    // All of the first group and the first 200 of the second, by name.
    EXPECT_EQ(list.front(), "Room 100");
    EXPECT_EQ(list.back(), "Room 599");
}

TEST_F(InviteWindowTest, ClickingCardsChoosesThemAsTokensAndEnablesInvite)
{
    person("amy@x", "Amy");
    person("bob@x", "Bob");
    open();
    select(KLInviteMgr::kContactsTab);
    // Invite is the primary action, grey until someone is chosen.
    KLButton* inviteButton = invite()->startHangoutButton();
    EXPECT_EQ(inviteButton->colorStyle(), 0);
    EXPECT_FALSE(inviteButton->isEnabled());
    EXPECT_EQ(inviteButton->currentBackgroundColor()->hexString(), "#BDC5D1");
    // Bob is clicked before Amy so that the order of choice differs from the order by name; the
    // selection must keep the order of the clicks.
    card(contacts(), "Bob")->box()->performClick();
    card(contacts(), "Amy")->box()->performClick();
    EXPECT_EQ(inviteButton->currentBackgroundColor()->hexString(), "#0E71EB");
    EXPECT_EQ(inviteButton->getDisplayTitleColor()->hexString(), "#FFFFFF");
    EXPECT_EQ(names(contacts()->selectedObjects()), (std::vector<std::string>{"Bob", "Amy"}));
    // Tokens mirror the selection one to one, and either side can change it: a click on a card or
    // the removal of a token.
    EXPECT_EQ(contacts()->tokenView()->arrangedItems().size(), 2u);
    EXPECT_TRUE(invite()->startHangoutButton()->isEnabled());
    // Clicking a chosen card un-chooses it; again puts it at the end.
    card(contacts(), "Bob")->box()->performClick();
    EXPECT_EQ(names(contacts()->selectedObjects()), (std::vector<std::string>{"Amy"}));
    card(contacts(), "Bob")->box()->performClick();
    EXPECT_EQ(names(contacts()->selectedObjects()), (std::vector<std::string>{"Amy", "Bob"}));
    // Removing a token un-chooses its card.
    ASSERT_FALSE(contacts()->tokenView()->arrangedItems().empty());
    // The selection is now Amy, then Bob, so the first token is Amy's. Calling front() on an empty
    // list would be undefined, hence the ASSERT before it.
    contacts()->tokenView()->tokenItemPerformRemove(contacts()->tokenView()->arrangedItems().front().get());
    EXPECT_FALSE(card(contacts(), "Amy")->isSelected());
    EXPECT_TRUE(card(contacts(), "Bob")->isSelected());
}

TEST_F(InviteWindowTest, TypingFiltersLocallyAndSearchesTheWebHalfASecondAfterTheLastKey)
{
    person("abcde@x", "Abcde");
    person("abq@x", "Abq");
    simcore::SimBuddy& stranger = person("abcd.far@x", "Abcd Far");
    // An unlisted person is known to the core but not offered by the local list, so the name can
    // reach the picker through the web search alone.
    core().messenger().change(stranger, [](simcore::SimBuddy& b) { b.listed = false; });
    open();
    select(KLInviteMgr::kContactsTab);
    core().recorder().clear();
    type("ab");
    EXPECT_EQ(shown(contacts()), (std::vector<std::string>{"Abcde", "Abq"}));
    EXPECT_TRUE(contacts()->inFilterMode());
    EXPECT_FALSE(contacts()->inAdvanceFilterMode());
    // A full second is twice the search delay, so a search waiting for "ab" would have gone out by
    // now.
    runFor(1);
    EXPECT_EQ(messengerCalls(45), 0u) << "two characters search locally only";

    // The third character is the threshold: "abc" switches the picker to the mode that also
    // searches the web.
    type("c");
    EXPECT_TRUE(contacts()->inAdvanceFilterMode());
    runFor(0.3);
    type("d");  // within the half second: only "abcd" is searched
    EXPECT_EQ(shown(contacts()), (std::vector<std::string>{"Abcde"}));
    // Timeline from the "c": "d" comes at 0.30 s and restarts the wait, so the search is due at
    // 0.80 s. This step ends at 0.79 s with nothing sent, and the next at 0.81 s with one search.
    // Had "d" not restarted the wait, "abc" would have gone out at 0.50 s.
    runFor(0.49);
    EXPECT_EQ(messengerCalls(45), 0u);
    runFor(0.02);
    const auto searches = callsTo(kMessenger, 0, 45);
    ASSERT_EQ(searches.size(), 1u);
    EXPECT_EQ(searches[0].arguments[0].toString(), "abcd");
    // The answer comes back later than the request, so the queue has to drain before merged
    // results can be seen.
    runUntilIdle();
    // The web's people are merged after the local ones, once each.
    EXPECT_EQ(shown(contacts()), (std::vector<std::string>{"Abcde", "Abcd Far"}));
    // The key is emptied once its answer has been handled, which marks that no search is
    // outstanding.
    EXPECT_TRUE(invite()->lastWebSearchKey().empty());

    // Clearing the text shows everyone again.
    for (int i = 0; i < 4; ++i) {
        // Four presses remove the four characters of "abcd". A Delete needs its key code as well
        // as the character, unlike the letters sent by type().
        ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, ns::KeyCode::Delete, "\x7f");
        ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, ns::KeyCode::Delete, "\x7f");
    }
    runFor(0);
    EXPECT_FALSE(contacts()->inFilterMode());
    // Abcde and Abq are back, while the person found on the web is gone: search results last as
    // long as the filter.
    EXPECT_EQ(shown(contacts()).size(), 2u);
}

// Each key shows the cards afresh: a person still listed is shown by the card
// that showed them, wherever it now stands, with their name and chosen state.
TEST_F(InviteWindowTest, APersonStillListedAfterAKeyKeepsTheirCard)
{
    person("abcde@x", "Abcde");
    person("abq@x", "Abq");
    person("zed@x", "Zed");
    open();
    select(KLInviteMgr::kContactsTab);
    // Chosen before filtering, so the checks below also show that the chosen state survives the
    // list being rebuilt.
    card(contacts(), "Abq")->box()->performClick();
    type("ab");
    ASSERT_EQ(shown(contacts()), (std::vector<std::string>{"Abcde", "Abq"}));
    KLInviteContentCollectionViewItem* abq = card(contacts(), "Abq");
    ASSERT_NE(abq, nullptr);
    type("q");
    ASSERT_EQ(shown(contacts()), (std::vector<std::string>{"Abq"}));
    // Abq moves from position 1 to position 0 when Abcde drops out, yet the same card object must
    // show it. Matching cards by position would hand over Abcde's card here.
    EXPECT_EQ(contacts()->collectionView()->cardAtIndex(0), abq);
    EXPECT_EQ(abq->txtTitle()->stringValue(), "Abq");
    EXPECT_TRUE(abq->isSelected());
    // Widened again, every card shows its own person.
    ns::Application::shared().postKeyEvent(ns::EventType::KeyDown, ns::KeyCode::Delete, "\x7f");
    ns::Application::shared().postKeyEvent(ns::EventType::KeyUp, ns::KeyCode::Delete, "\x7f");
    runFor(0);
    ASSERT_EQ(shown(contacts()), (std::vector<std::string>{"Abcde", "Abq"}));
    EXPECT_EQ(card(contacts(), "Abq"), abq);
    for (const char* name : {"Abcde", "Abq"}) {
        KLInviteContentCollectionViewItem* shownCard = card(contacts(), name);
        ASSERT_NE(shownCard, nullptr) << name;
        EXPECT_EQ(shownCard->txtTitle()->stringValue(), name);
        // Both cards are checked, since a reused card that kept its previous person's state would
        // show Abcde as chosen.
        EXPECT_EQ(shownCard->isSelected(), std::string(name) == "Abq") << name;
    }
}

// A key that keeps a person listed fills their card again with what it
// showed: the badge keeps its image, and neither it nor the card's box
// (its fill and border colours the ones it holds) is drawn again. A change
// of presence gives the badge another image, drawn at the next pass.
TEST_F(InviteWindowTest, ACardFilledAgainWithTheSameBadgeIsNotDrawnAgain)
{
    person("abq@x", "Abq");
    person("zed@x", "Zed");
    open();
    select(KLInviteMgr::kContactsTab);
    KLInviteContentCollectionViewItem* abq = card(contacts(), "Abq");
    ASSERT_NE(abq, nullptr);
    // Drawing from the opening has to finish first, or it would be added to the counts taken below
    // and look like a redraw.
    runUntilIdle();
    ns::View* badge = abq->imageView();
    // Holding a reference keeps the first image alive, so the later comparisons are against the
    // image that was really shown.
    const ns::Ref<ns::Image> shownBadge = abq->badgeIconLayer()->contents();
    ASSERT_NE(shownBadge, nullptr);
    const uint64_t draws = badge->drawCount();
    const uint64_t boxDraws = abq->box()->drawCount();
    type("a");
    runUntilIdle();
    ASSERT_EQ(shown(contacts()), (std::vector<std::string>{"Abq"}));
    ASSERT_EQ(card(contacts(), "Abq"), abq);
    EXPECT_EQ(abq->badgeIconLayer()->contents(), shownBadge);
    EXPECT_EQ(badge->drawCount(), draws);
    EXPECT_EQ(abq->box()->drawCount(), boxDraws);

    // The handler gets the JID and two presence values; 2 and 3 together must give the OnCall
    // badge.
    fire("im-presence", {"abq@x", "2", "3"});
    runUntilIdle();
    EXPECT_EQ(abq->badgeStatus(), KLInviteContentCollectionViewItem::OnCall);
    EXPECT_NE(abq->badgeIconLayer()->contents(), shownBadge);
    EXPECT_EQ(abq->badgeIconLayer()->contents(), ns::Image::named("NewUI_Chats_Presence_Call_Light"));
    // Compared with "greater than" because the number of passes does not matter, just that a new
    // image leads to another drawing.
    EXPECT_GT(badge->drawCount(), draws);
}

TEST_F(InviteWindowTest, AWebResultForAnOlderKeyIsDropped)
{
    person("abcde@x", "Abcde");
    open();
    select(KLInviteMgr::kContactsTab);
    type("abc");
    // At 0.6 s the half-second wait is over and the request is out, but the queue is not run until
    // idle, so the next key is typed with the answer still to come.
    runFor(0.6);  // "abc" is being searched
    type("d");    // the key is now "abcd"
    runUntilIdle();
    // The "abc" answer came while "abcd" was pending and changed nothing.
    EXPECT_EQ(invite()->lastWebSearchKey(), "");
    EXPECT_EQ(shown(contacts()), (std::vector<std::string>{"Abcde"}));
    // One search for "abc" and one for "abcd": dropping the older answer must not stop the newer
    // key from being searched.
    EXPECT_EQ(messengerCalls(45), 2u);
}

TEST_F(InviteWindowTest, PeopleWhoseJIDIsNotUtf8AreFoundByTheFilterAndTheWebSearch)
{
    person("abcde@x", "Abcde");
    // The core's JIDs are bytes: shown repaired, looked up as they are.
    // One is a listed contact, the other only the web search finds.
    simcore::SimBuddy& stranger = person("abc\xff\xfe@x", "Abc Far");
    core().messenger().change(stranger, [](simcore::SimBuddy& b) { b.listed = false; });
    // A hex escape takes as many hex digits as follow it; the "@" ends it here. A letter from a to
    // f in that place would be swallowed into the byte.
    person("abc\xfe@y", "Abc Near");
    open();
    select(KLInviteMgr::kContactsTab);
    type("abc");
    // A space sorts before "d", so "Abc Near" comes ahead of "Abcde".
    EXPECT_EQ(shown(contacts()), (std::vector<std::string>{"Abc Near", "Abcde"}));
    runUntilIdle();
    // The web's stranger is added after them; the known one stays once.
    const auto& entries = contacts()->collectionView()->entries();
    ASSERT_EQ(names(entries), (std::vector<std::string>{"Abc Near", "Abcde", "Abc Far"}));
    // The adapter holds the repaired text: the two invalid bytes FF and FE each became U+FFFD,
    // which is EF BF BD in UTF-8. A lookup with this text would miss the contact, so the core's
    // own bytes have to be kept for that.
    EXPECT_EQ(static_cast<const KLBuddyAdapter&>(*entries[2]).m_jID, "abc\xEF\xBF\xBD\xEF\xBF\xBD@x");
}

// Checks which call carries an invitation. Without a meeting, one person is called directly and
// several start a group call; with a meeting, the chosen people are invited into it. In all cases
// the window closes and the count is logged.
TEST_F(InviteWindowTest, InviteSendsTheChosenPeopleIntoTheMeetingOrStartsOne)
{
    person("amy@x", "Amy");
    person("bob@x", "Bob");
    person("cat@x", "Cat");
    // The core's id is not UTF-8: the invitation names it by its own bytes.
    person("dan\xff@x", "Dan");
    struct Case {
        const char* name;
        std::vector<std::string> chosen;
        bool meeting;
        int slot;
        // The ids that reached the core, in order.
        std::vector<std::string> jids;
    };
    const Case cases[] = {
        {"one, no meeting", {"Amy"}, false, 0, {"amy@x"}},
        {"one with a core id that is not UTF-8", {"Dan"}, false, 0, {"dan\xff@x"}},
        {"three, no meeting", {"Amy", "Bob", "Cat"}, false, 0, {"amy@x", "bob@x", "cat@x"}},
        // The window keeps the meeting from here on.
        {"three, meeting", {"Amy", "Bob", "Cat"}, true, 0, {"amy@x", "bob@x", "cat@x"}},
        {"two with it, meeting", {"Amy", "Dan"}, true, 0, {"amy@x", "dan\xff@x"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        open();
        // Hands the window a meeting id and number. Later openings do not clear them, so rows
        // without a meeting must stand before those with one.
        if (test.meeting)
            invite()->resetWindowLevel(0, "meeting-845123456", 845123456);
        select(KLInviteMgr::kContactsTab);
        for (const std::string& name : test.chosen) {
            KLInviteContentCollectionViewItem* shownCard = card(contacts(), name);
            ASSERT_NE(shownCard, nullptr) << name << " among " << shown(contacts()).size() << " visible "
                                          << contacts()->collectionView()->visibleItems().size();
            shownCard->box()->performClick();
        }
        // Cleared right before the click, so the calls inspected below belong to this invitation
        // and not to opening or choosing.
        core().recorder().clear();
        invite()->startHangoutButton()->performClick();
        runUntilIdle();
        std::vector<std::string> names;
        std::vector<std::string> jids;
        // Collects the names of invitation calls and the people they carry. The first argument is
        // either one JID or an array of them, depending on the call, and both forms are flattened
        // into one list.
        for (const auto& call : core().recorder().calls()) {
            if (call.interface == kApp && (call.name.find("Invite") != std::string::npos ||
                                            call.name.find("GroupVideo") != std::string::npos ||
                                            call.name.find("VideoCall") != std::string::npos)) {
                names.push_back(call.name);
                // The conditional gives a temporary, whose life the const reference extends to the
                // end of the block. A call without arguments is thus read as an empty value
                // instead of indexing past the end.
                const ns::Value& first = call.arguments.empty() ? ns::Value() : call.arguments[0];
                if (first.isString())
                    jids.push_back(first.toString());
                else if (first.isArray())
                    for (const ns::Value& each : first.arrayValue())
                        jids.push_back(each.toString());
            }
        }
        ASSERT_FALSE(names.empty());
        // Sorting makes the check independent of the order of the calls, so the expected lists
        // must be written in byte order.
        std::sort(jids.begin(), jids.end());
        EXPECT_EQ(jids, test.jids);
        // The usage log gets one entry per invitation, with the command first and the number of
        // chosen people second, even if several core calls were made.
        const auto log = callsTo(kApp, 2, 1);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].arguments[0].toInt64(), KLInviteMgr::kUICommandInvite);
        EXPECT_EQ(log[0].arguments[1].toInt64(), int64_t(test.chosen.size()));
        EXPECT_FALSE(invite()->window()->isVisible());
        EXPECT_EQ(contacts()->content(), nullptr) << "a closed window reloads its pickers";
        // The meeting is tested before the count, because a window that has one uses the invite
        // call for any number of people.
        if (test.meeting) {
            EXPECT_NE(std::find(names.begin(), names.end(), "InviteBuddiesToConfByJIDs"), names.end())
                << ns::str::join(names, ",");
        } else if (test.chosen.size() == 1) {
            EXPECT_NE(std::find(names.begin(), names.end(), "InviteToVideoCallByJID"), names.end())
                << ns::str::join(names, ",");
        } else {
            EXPECT_NE(std::find(names.begin(), names.end(), "StartGroupVideoCallByJIDs"), names.end())
                << ns::str::join(names, ",");
        }
    }
}

TEST_F(InviteWindowTest, RoomsAreListedByNameAndFilteredThroughTheirGroup)
{
    // The group with the later name is added first, so the sorted result cannot come from the
    // order of insertion.
    addRoom("rooms-b", "room.z@x", "zeta room");
    addRoom("rooms-a", "room.a@x", "Alpha room");
    simcore::SimBuddyGroup& group = core().messenger().buddyGroup("rooms-a");
    // Set on rooms-a alone. It matters for the filter below, where "zeta room" is absent although
    // its name also contains the typed text.
    group.type = 3;
    open();
    select(KLInviteMgr::kRoomsTab);
    KLInviteView* rooms = invite()->inviteKeloRoomView();
    ASSERT_NE(rooms, nullptr);
    EXPECT_EQ(rooms->contentItemWidth(), 337);
    EXPECT_EQ(shown(rooms), (std::vector<std::string>{"Alpha room", "zeta room"}));
    core().recorder().clear();
    type("room");
    // The group search asked for 500 at most, in the rooms group.
    const auto searches = callsTo(kMessenger, 0, 64);
    ASSERT_FALSE(searches.empty());
    // The last recorded search is checked, since typing four letters can cause more than one.
    EXPECT_EQ(searches.back().arguments[1].toString(), "rooms-a");
    EXPECT_EQ(searches.back().arguments[2].toInt64(), 500);
    EXPECT_EQ(shown(rooms), (std::vector<std::string>{"Alpha room"}));
    EXPECT_FALSE(rooms->inAdvanceFilterMode()) << "rooms are never searched on the web";
}

TEST_F(InviteWindowTest, PresenceIsAskedForVisibleCardsAfterScrollingRestsAndOneCardFollowsAChange)
{
    // Far more people than fit on screen, so that asking for visible cards differs from asking for
    // everybody.
    for (int index = 0; index < 200; ++index)
        person(ns::str::formatv("p%03d@x", index), ns::str::formatv("P%03d", index));
    open();
    core().recorder().clear();
    // The picker asks a second after it is shown.
    select(KLInviteMgr::kContactsTab);
    // select() runs until idle, which carries it past the one-second wait; the single request is
    // already recorded.
    auto subscriptions = callsTo(kMessenger, 0, 19);
    ASSERT_EQ(subscriptions.size(), 1u);
    const size_t visible = subscriptions[0].arguments[0].arrayValue().size();
    EXPECT_GT(visible, 0u);
    EXPECT_LT(visible, 200u);
    EXPECT_EQ(subscriptions[0].arguments[1].toInt64(), 1);
    // Bounds the cards in use plus those kept for reuse, so cards are recycled instead of being
    // made for all 200 people. With 20 visible cards, for example, 48 would be the most allowed.
    EXPECT_LE(contacts()->collectionView()->visibleItems().size() + contacts()->collectionView()->pooledItemCount(),
              2 * visible + 8);

    // A burst of scrolling asks once, half a second after the last step.
    core().recorder().clear();
    ns::ClipView* clip = contacts()->collectionScrollview()->contentView();
    // Steps are 0.2 s apart, shorter than the half-second rest, so each puts the request off
    // again. The loop lasts a full second, so a wait that was not restarted would have asked
    // inside it.
    for (int step = 1; step <= 5; ++step) {
        clip->scrollToPoint(ns::Point(0, 200.0 * step));
        runFor(0.2);
    }
    EXPECT_TRUE(callsTo(kMessenger, 0, 19).empty());
    // Together with the 0.2 s after the last step this makes 0.7 s of rest, enough for the one
    // request.
    runFor(0.5);
    subscriptions = callsTo(kMessenger, 0, 19);
    ASSERT_EQ(subscriptions.size(), 1u);
    ASSERT_FALSE(subscriptions[0].arguments[0].arrayValue().empty());
    // After scrolling down 1000 points the first row is out of sight, so the request must start
    // further along than p000.
    EXPECT_NE(subscriptions[0].arguments[0].arrayValue().front().toString(), "p000@x");

    // A presence change refreshes that card's badge.
    const std::string jid = subscriptions[0].arguments[0].arrayValue().front().toString();
    // Takes the three digits after the "p": "p123@x" gives 123. With zero-padded names the list
    // order equals this number, so it serves as the entry's index.
    const size_t index = size_t(std::stoi(jid.substr(1, 3)));
    KLInviteContentCollectionViewItem* shownCard = contacts()->collectionView()->cardAtIndex(index);
    ASSERT_NE(shownCard, nullptr);
    fire("im-presence", {jid, "2", "3"});
    runUntilIdle();
    EXPECT_EQ(shownCard->badgeStatus(), KLInviteContentCollectionViewItem::OnCall);
    EXPECT_EQ(shownCard->badgeIconLayer()->frame(), ns::Rect(1, 1, 10, 10));
}

TEST_F(InviteWindowTest, DefaultMailOpensAMessageWithTheMeetingsSubjectAndBody)
{
    // The subject and body contain characters that are special in a URL, so a missing escape
    // changes the expected address.
    core().setAnswer(kApp, 1, 118, ns::Value("Q&A review"));
    core().setAnswer(kApp, 1, 117, ns::Value("Join at https://x.example/j/1?pwd=a b"));
    open();
    select(KLInviteMgr::kEmailTab);
    const ns::Rect button = invite()->sendDefaultMailButton()->frame();
    const double width = invite()->tabItem(KLInviteMgr::kEmailTab)->view()->frame().size.width;
    // Centred for whatever width the page has: half of what remains beside the 88-point button.
    // The label below shares its centre, 44 points from the button's left edge.
    EXPECT_EQ(button, ns::Rect((width - 88) / 2, 116, 88, 88));
    EXPECT_TRUE(invite()->sendGmailButton()->isHidden());
    const ns::Rect label = invite()->inviteByEmailDefaultEmail()->frame();
    EXPECT_DOUBLE_EQ(label.origin.x + label.size.width / 2, button.origin.x + 44);
    EXPECT_EQ(label.origin.y, 96);

    // Counted first and compared as a difference, so events recorded earlier do not matter.
    const size_t before = openedURLs().size();
    invite()->sendDefaultMailButton()->performClick();
    const auto events = openedURLs();
    ASSERT_EQ(events.size(), before + 1);
    const std::string url = events.back().target;
    // Inside a field "&" must become %26, or the subject would end after "Q" and the rest be read
    // as another field. Spaces become %20, and the "?" and "=" of the meeting link are escaped
    // too.
    EXPECT_EQ(url, "mailto:?subject=Q%26A%20review&body=Join%20at%20https%3A%2F%2Fx.example%2Fj%2F1%3Fpwd%3Da%20b");
    EXPECT_FALSE(invite()->window()->isVisible());
}

TEST_F(InviteWindowTest, CopiesPutPlainTextOnThePasteboardWithOneReusedTip)
{
    core().setAnswer(kApp, 1, 117, ns::Value("The whole invitation"));
    open();
    // Opening may log commands of its own; clearing here lets the single log entry be tied to the
    // URL copy.
    core().recorder().clear();
    invite()->copyURLButton()->performClick();
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString).value_or(""),
              "https://corvane.example/j/meeting-845123456");
    KLPopupTipWindow* tip = invite()->copyWindow();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->tipText(), "The invitation URL has been copied to Clipboard.");
    // The tip is placed relative to the invite window, 65 points from the origin of its frame, and
    // belongs to it as a child.
    EXPECT_EQ(tip->parentWindow(), invite()->window());
    EXPECT_EQ(tip->frame().size, ns::Size(500, 30));
    EXPECT_EQ(tip->frame().origin.y, invite()->window()->frame().origin.y + 65);
    const auto log = callsTo(kApp, 2, 1);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].arguments[0].toInt64(), KLInviteMgr::kUICommandCopyURL);

    invite()->copyInvitationButton()->performClick();
    EXPECT_EQ(ns::Pasteboard::general().stringForType(ns::PasteboardTypeString).value_or(""), "The whole invitation");
    // Compares pointers: the second copy changes the text of the existing tip instead of creating
    // another window.
    EXPECT_EQ(invite()->copyWindow(), tip) << "one tip, re-titled";
    EXPECT_EQ(tip->tipText(), "The invitation Email has been copied to Clipboard.");
    // Switching tabs puts the tip away.
    select(KLInviteMgr::kPhoneTab);
    // The tip is hidden, not destroyed, so the pointer fetched earlier can still be asked.
    EXPECT_FALSE(tip->isVisible());
}

TEST_F(InviteWindowTest, SignOutReleasesThePickersAndShutdownGivesBackOnlyWhatItTook)
{
    person("amy@x", "Amy");
    open();
    select(KLInviteMgr::kContactsTab);
    ASSERT_NE(contacts(), nullptr);
    // Selects another tab as well as releasing the picker, since the page being shown is one of
    // those that go away.
    invite()->hideFriendsTabView();
    EXPECT_EQ(invite()->selectedTab(), KLInviteMgr::kRoomSystemTab);
    EXPECT_EQ(contacts(), nullptr);
    EXPECT_FALSE(invite()->isFriendsTabShown());

    ns::ProcessInfo& process = ns::ProcessInfo::processInfo();
    // Sudden termination is a count kept for the whole process, so each disable needs exactly one
    // enable. This one stands for another owner's hold, which cleanUp() must leave in place.
    process.disableSuddenTermination();  // someone else's
    invite()->cleanUp();
    EXPECT_FALSE(process.isSuddenTerminationEnabled()) << "no enable without this window's own disable";
    // Balances the test's own disable, so the next part starts with the count at rest.
    process.enableSuddenTermination();
    invite()->setSuddenTerminationDisabled(true);
    EXPECT_FALSE(process.isSuddenTerminationEnabled());
    // Now the window does hold a disable, and cleanUp() gives back that one. The process is left
    // as it was found, which matters to tests that run later.
    invite()->cleanUp();
    EXPECT_TRUE(process.isSuddenTerminationEnabled());
}

// Needs no window or sign-in, as the functions called here are static, so it is a plain TEST
// without the fixture.
TEST(KXHangoutScriptObjectTest, NumbersMailAndWebScriptNames)
{
    // Dashes are added to numbers of exactly nine digits, in groups of three. Eight digits, ten
    // digits and an empty string come back unchanged.
    const std::pair<std::string, std::string> numbers[] = {
        {"123456789", "123-456-789"}, {"1234567890", "1234567890"}, {"", ""}, {"12345678", "12345678"}};
    for (const auto& [in, out] : numbers)
        EXPECT_EQ(KXHangoutScriptObject::formatMeetingNumberFromString(in), out) << in;
    // A line break is escaped byte by byte, CR as %0D and LF as %0A, so it stays inside the body
    // field.
    EXPECT_EQ(KXHangoutScriptObject::mailtoURL("a&b=c", "x y\r\n").value_or(""),
              "mailto:?subject=a%26b%3Dc&body=x%20y%0D%0A");
    // A lone FF byte is not valid UTF-8, and the result is then no URL at all instead of a damaged
    // one.
    EXPECT_FALSE(KXHangoutScriptObject::mailtoURL("\xff", "body"));
    for (const char* exposed : {"copyMeetingNumber", "sendEmail"}) {
        EXPECT_EQ(KXHangoutScriptObject::webScriptNameForSelector(exposed), exposed);
        EXPECT_FALSE(KXHangoutScriptObject::isSelectorExcludedFromWebScript(exposed));
    }
    // The full selector with its colons gets an empty script name, unlike the short name
    // "sendEmail" above.
    EXPECT_EQ(KXHangoutScriptObject::webScriptNameForSelector("sendEmail:meetingUrl:"), "");
    EXPECT_TRUE(KXHangoutScriptObject::isSelectorExcludedFromWebScript("formatMeetingNumberFromString:"));
}

} // namespace
} // namespace ptuitest
