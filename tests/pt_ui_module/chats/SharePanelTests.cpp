// The share panel opened through the share manager's entry points over the
// signed-in main window, with the simulated core behind it: what opens and
// what is refused, the preview and the file row, which chats are listed for
// a message and for a file, one chosen chat at a time, the field's heights,
// and what Share sends (forwards, file shares, texts encrypted per target)
// or keeps back (offline; a decrypted message into a chat without
// encryption).
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelSearchMemberInfo.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "chats/KLShareManager.h"
#include "chats/KLShareViewController.h"
#include "search/KLChatFileItem.h"
#include "search/KLFileImageView.h"
#include "search/KLPTSearchImageCollectionView.h"
#include "search/KLPTSearchFilesItemView.h"
#include "frame/PTAppSinkNotifications.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/widgets/KLKeyDownTableView.h"
#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Calendar.h"
#include "ns/LayoutManager.h"
#include "ns/Event.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/Workspace.h"
#include "render/Picture.h"
#include "render/WindowPicture.h"
#include "support/TempFolder.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using simcore::SimMessenger;

// The signed-in account itself, so a session stored under this id is the user's conversation with
// themselves; message shares offer it and file shares do not.
constexpr const char* kShMe = SimMessenger::kDemoJid;
constexpr const char* kShAnn = "ann@xmpp.corvane.example";
constexpr const char* kShBo = "bo@xmpp.corvane.example";
constexpr const char* kShCy = "cy@xmpp.corvane.example";
constexpr const char* kShEve = "eve@xmpp.corvane.example";
constexpr const char* kShDee = "dee@xmpp.corvane.example";
constexpr const char* kShTeam = "team@conference.xmpp.corvane.example";

// Fixture for the share panel: SetUp scripts contacts, chats, messages and one file into the
// simulated core, the helpers open the panel and drive it, and the core's call recorder shows what
// was sent. The recorder also holds calls made while opening and choosing, so tests that count
// calls clear it just before the step they measure.
class SharePanelTest : public MainWindowTest {
protected:
    // Sign-in and the two connection events come first, then the scripted data, then the observer.
    // A fatal failure here skips the test body, but TearDown still runs.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        runUntilIdle();
        set({"me", "name=Demo User"});
        set({"buddy", kShAnn, "name=Ann Lee"});
        set({"buddy", kShBo, "name=Bo Lin"});
        // Cy cannot join encrypted chats; Eve is blocked.
        set({"buddy", kShCy, "name=Cy Park", "e2e-ability=2"});
        set({"buddy", kShEve, "name=Eve Stone"});
        // Blocking is written straight into the simulated messenger instead of being fired as an
        // event, and the assignment replaces the whole list.
        core().messenger().blocked = {kShEve};
        set({"group", kShTeam, "name=Team", "in-group=1", "flag=16", std::string("owner=") + kShMe,
             std::string("members=") + kShMe + "," + kShAnn});
        set({"session", kShAnn, std::string("peer=") + kShAnn});
        set({"session", kShBo, std::string("peer=") + kShBo});
        set({"session", kShTeam, "group=1"});
        set({"session", kShMe, std::string("peer=") + kShMe});
        set({"opened", kShAnn, kShTeam, kShMe, kShBo});
        set({"message", kShAnn, "m1", "type=0", "body=See you at noon", std::string("sender=") + kShAnn,
             "time=1700000000000"});
        set({"message", kShAnn, "m2", "type=0", "body=The code is 4242", std::string("sender=") + kShAnn, "e2e=1",
             "state=1"});
        // The file is tied to Ann's chat through message m3, which is stored next under the same
        // id. That gives deck-1 two ways in: by its web id, or by session plus message.
        fire("im-file", {"set", "deck-1", std::string("owner=") + kShMe, "name=Roadmap.key", "size=2048",
                         std::string("shares=") + kShAnn + ":m3"});
        set({"message", kShAnn, "m3", "type=17", "body=Roadmap.key", std::string("sender=") + kShMe});
        // Lets the scripted data settle before the observer is registered, so back_ starts out
        // empty for the test.
        runUntilIdle();
        // The block captures this, so the registration must not outlive the fixture; backObserver_
        // is the key by which TearDown removes it.
        ns::NotificationCenter::defaultCenter().addObserver(
            &backObserver_, KLShareViewController::kShareBackNotification, nullptr,
            [this](const ns::Notification& note) {
                // A notification that carries no target is still recorded, as "?", so it fails a
                // comparison with the expected chat instead of passing unnoticed.
                const auto found = note.userInfo().find("toSessionId");
                back_.push_back(found == note.userInfo().end() ? "?" : found->second.toString());
            });
    }
    // The observer goes first because its block writes into back_, and the base fixture is torn
    // down last.
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(&backObserver_);
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }
    // Fires one scripted event and fails the test if the core rejects it. The assertion returns
    // from this helper only, so a caller carries on after a rejected event with the failure
    // already recorded.
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    // The first word names the kind of thing to set, ids follow where the kind has them, and the
    // rest are key=value fields. Tests call it again for an existing id to change that entry, as
    // with the team's flag.
    void set(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    static KLInvisiblePlainWindow* window() { return dynamic_cast<KLInvisiblePlainWindow*>(mainMgr()->window()); }
    static KLShareManager* manager() { return KLShareManager::shareInstance(); }
    // Returns null both when there is no manager, which is the state after sign-out, and when the
    // manager holds no panel. The holder is asked before the getter is used.
    static KLShareViewController* panel()
    {
        return manager() && manager()->hasShareViewController() ? manager()->shareViewController() : nullptr;
    }
    // A panel that exists is not proof that it is showing, since the manager keeps the same
    // controller after it is dismissed. The window's current alert view has to be this panel's own
    // view, and that view is not asked for until it is loaded.
    static bool onScreen()
    {
        KLShareViewController* p = panel();
        return p && p->isViewLoaded() && window()->alertView() == p->view();
    }
    // Opens the panel for a message and gives the run loop one turn so that it can appear. The
    // result is null if it did not, so callers assert on it before use.
    KLShareViewController* openMessage(const std::string& session = kShAnn, const std::string& message = "m1")
    {
        KLShareManager::showShareMessagePannelBySessionId(session, message, nullptr);
        runFor(0);
        return onScreen() ? panel() : nullptr;
    }
    // Returns a raw pointer kept alive by a function-local static, one for groups and one for
    // contacts. The pointer is good until the next call for the same kind replaces that static, so
    // use it at once and do not hold two contacts together.
    static ns::Object* chatObject(const std::string& id)
    {
        if (KLMessengerAdapter::isGroupID(id)) {
            static ns::Ref<KLSessionGroupAdapter> group;
            group = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getGroupByID(id);
            return group.get();
        }
        static ns::Ref<KLBuddyAdapter> buddy;
        buddy = KLUserModule::shareInstance()->getBuddyByJId(id);
        return buddy.get();
    }
    // Clicks the candidate row of that chat; false when it is not listed.
    static bool clickRow(KLShareViewController* p, const std::string& id)
    {
        // This is a reference into the live list, and choosing a chat takes its row out of that
        // list. The loop therefore returns straight after the click and does not touch rows again.
        const auto& rows = p->membersViewController()->arrayOfMemberInfo();
        for (size_t i = 0; i < rows.size(); ++i) {
            if (rows[i]->buddyId() == id) {
                // The click below is given no sender, so the row has to be selected beforehand for
                // the click to have a subject.
                p->membersViewController()->tableView()->selectRowIndexes(ns::IndexSet(i), false);
                p->membersViewController()->tableCellClick(nullptr);
                return true;
            }
        }
        return false;
    }
    // Copies the ids in list order, so the result stays valid when a later click or search changes
    // the rows.
    static std::vector<std::string> listed(KLShareViewController* p)
    {
        std::vector<std::string> ids;
        for (const auto& row : p->membersViewController()->arrayOfMemberInfo())
            ids.push_back(row->buddyId());
        return ids;
    }
    static bool isListed(KLShareViewController* p, const std::string& id)
    {
        const std::vector<std::string> ids = listed(p);
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    // Each call of that core operation since the last look, as its arguments.
    std::vector<ns::Value> sent(const char* operation)
    {
        // Reading does not empty the recorder: the span covered begins at the last
        // recorder().clear(), and several operations can be looked up after one action.
        std::vector<ns::Value> found;
        for (const auto& call : core().recorder().calls())
            if (call.name == operation)
                found.push_back(ns::Value(call.arguments));
        return found;
    }
    // Reads one named field from a call whose first argument is a dictionary. Values that are not
    // strings come back as their description, so a number can be compared with text such as "1".
    static std::string field(const ns::Value& call, const char* key)
    {
        const ns::Value& fields = call.arrayValue().at(0);
        const ns::Value& value = fields.dictValue().at(key);
        return value.isString() ? value.stringValue() : value.description();
    }

    // Serves purely as the identity under which the notification is registered and removed.
    ns::Object backObserver_;
    // Target chats of the share-back notifications, in the order they arrived.
    std::vector<std::string> back_;
};

// Walks the message and file entry points through empty ids, unknown ids and a null item. The
// cases share one window, so a panel wrongly left open by one would also fail those after it.
TEST_F(SharePanelTest, EntryPointsRefuseWhatTheyCannotShare)
{
    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const std::vector<Case> cases = {
        {"message: empty session", [] { KLShareManager::showShareMessagePannelBySessionId("", "m1", nullptr); }},
        {"message: empty id", [] { KLShareManager::showShareMessagePannelBySessionId(kShAnn, "", nullptr); }},
        {"message: unknown id", [] { KLShareManager::showShareMessagePannelBySessionId(kShAnn, "nope", nullptr); }},
        {"file: empty web id", [] { manager()->showFileSharePannelByFileId("", kShAnn, nullptr); }},
        {"file: empty session", [] { manager()->showFileSharePannelBySessionID("", "m3", nullptr); }},
        {"file: empty message", [] { manager()->showFileSharePannelBySessionID(kShAnn, "", nullptr); }},
        {"file: message without a file", [] { manager()->showFileSharePannelBySessionID(kShAnn, "nope", nullptr); }},
        {"file: no item", [] { manager()->showFileSharePannelByFileItem(nullptr, kShAnn, "m3", nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.open();
        runFor(0);
        EXPECT_FALSE(onScreen());
        // Stricter than the check above, which would also hold if some other alert had been put up
        // in place of the panel.
        EXPECT_EQ(window()->alertView(), nullptr);
    }
}

// Checks the state of a freshly opened message share before anything is chosen, then that
// cancelling closes it and stops the search.
TEST_F(SharePanelTest, AMessageShareShowsItsPreviewAndListsSelfAndUnencryptableChats)
{
    KLShareViewController* p = openMessage();
    ASSERT_NE(p, nullptr);
    // The panel card: 560 x 536, white, radius 12.
    ns::View* card = p->titleTextField()->superview();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->frame().size, ns::Size(560, 536));
    ASSERT_NE(dynamic_cast<KLBaseView*>(card), nullptr);
    EXPECT_EQ(dynamic_cast<KLBaseView*>(card)->cornerRadius(), 12);
    EXPECT_EQ(p->titleTextField()->stringValue(), KXBundleHelper::localizedString(KLShareViewController::kShareMessageKey));
    EXPECT_EQ(p->shareButton()->title(), p->titleTextField()->stringValue());
    EXPECT_TRUE(p->fileInfoView()->isHidden());
    EXPECT_FALSE(p->messageInfoView()->isHidden());
    EXPECT_EQ(p->messageInfoView()->nameTextField()->stringValue(), "Ann Lee");
    EXPECT_EQ(p->messageInfoView()->messageTextView()->string(), "See you at noon");
    // The wording depends on the current day and time zone, so here it need only be present;
    // dateText is tested with a controlled clock further down.
    EXPECT_FALSE(p->messageInfoView()->dateTextField()->stringValue().empty());
    EXPECT_FALSE(p->shareButton()->isEnabled());
    EXPECT_TRUE(p->shareTextView()->needShowSearchIcon());
    // 40 is the height of the empty field, the same as for one line of text.
    EXPECT_EQ(p->shareTextViewHeight(), 40);
    // Nothing chosen by itself; self and Cy listed; Eve (blocked) not.
    EXPECT_EQ(p->membersViewController()->tableView()->selectedRow(), -1);
    EXPECT_TRUE(isListed(p, kShMe));
    EXPECT_TRUE(isListed(p, kShCy));
    EXPECT_FALSE(isListed(p, kShEve));
    EXPECT_TRUE(p->isNeedSearch());

    // p is read again after this call, so the controller has to survive being taken off the
    // screen.
    p->cancelButtonClick(nullptr);
    EXPECT_FALSE(onScreen());
    EXPECT_FALSE(p->isNeedSearch());
}

// Runs the same file through both ways in. Opened by web id, Share must issue ShareFile; opened
// from message m3, it must issue ForwardFileMessage.
TEST_F(SharePanelTest, AFileShareHidesSelfAndUnencryptableChatsAndSharesOrForwards)
{
    struct Case {
        const char* name;
        bool byWebId;
        const char* coreCall;
    };
    for (const Case& c : {Case{"by web file id", true, "ShareFile"}, Case{"from its message", false, "ForwardFileMessage"}}) {
        SCOPED_TRACE(c.name);
        if (c.byWebId)
            manager()->showFileSharePannelByFileId("deck-1", kShAnn, nullptr);
        else
            manager()->showFileSharePannelBySessionID(kShAnn, "m3", nullptr);
        runFor(0);
        ASSERT_TRUE(onScreen());
        KLShareViewController* p = panel();
        EXPECT_FALSE(p->fileInfoView()->isHidden());
        EXPECT_TRUE(p->messageInfoView()->isHidden());
        EXPECT_EQ(p->titleTextField()->stringValue(), KXBundleHelper::localizedString(KLShareViewController::kShareFileKey));
        // The user's own chat and Cy's are both offered for a message, so their absence here comes
        // from sharing a file.
        EXPECT_FALSE(isListed(p, kShMe));
        EXPECT_FALSE(isListed(p, kShCy));
        EXPECT_TRUE(isListed(p, kShBo));
        ASSERT_TRUE(clickRow(p, kShBo));
        // Cleared after the choice and before the click, so the counts below belong to Share
        // alone.
        core().recorder().clear();
        p->shareButtonClick(nullptr);
        const std::vector<ns::Value> calls = sent(c.coreCall);
        ASSERT_EQ(calls.size(), 1u);
        const ns::Array& args = calls[0].arrayValue();
        // Both operations carry the target chat as their last argument, which lets one check serve
        // the two cases.
        EXPECT_EQ(args.back().stringValue(), kShBo);
        // The other operation must stay unused, otherwise the file would reach the chat twice.
        EXPECT_TRUE(sent(c.byWebId ? "ForwardFileMessage" : "ShareFile").empty());
        EXPECT_TRUE(sent("SendMessage").empty());
        EXPECT_FALSE(onScreen());
    }
}

// Follows one selection through being made, replaced and deleted, checking after the changes that
// the field, the list and the Share button agree.
TEST_F(SharePanelTest, ChoosingAnotherChatReplacesTheFirstWhichIsListedAgain)
{
    KLShareViewController* p = openMessage();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(clickRow(p, kShAnn));
    EXPECT_EQ(p->getSelectedInvitedUserIds(), std::vector<std::string>{kShAnn});
    // A chosen chat leaves the candidates, so it cannot be picked a second time.
    EXPECT_FALSE(isListed(p, kShAnn));
    EXPECT_TRUE(p->shareButton()->isEnabled());
    EXPECT_FALSE(p->shareTextView()->needShowSearchIcon());

    // A channel replaces Ann; Ann comes back to the list.
    p->selectSearchUserBuddy(chatObject(kShTeam));
    EXPECT_EQ(p->getSelectedInvitedUserIds(), std::vector<std::string>{kShTeam});
    // A chosen chat occupies a single character in the field. Length 1 after the replacement shows
    // that Ann's token was removed, not merely joined by the team's.
    EXPECT_EQ(p->shareTextView()->length(), 1u);
    EXPECT_TRUE(isListed(p, kShAnn));

    // Deleting the token lists the channel again, disables Share, shows the icon.
    p->shareTextView()->setSelectedRange(ns::Range{0, 1});
    // The one-character selection set above covers the whole token, so deleting backward goes
    // through the same path as a user's keystroke and must also undo the choice.
    p->shareTextView()->deleteBackward();
    EXPECT_TRUE(p->getSelectedInvitedUserIds().empty());
    EXPECT_FALSE(p->shareButton()->isEnabled());
    EXPECT_TRUE(p->shareTextView()->needShowSearchIcon());
    EXPECT_TRUE(isListed(p, kShTeam));

    // Unknown objects, and deactivated accounts, are never chosen.
    p->selectSearchUserBuddy(nullptr);
    set({"buddy", kShDee, "name=Dee Ward", "account=2"});
    // Confirms that the scripted account state took effect; without it the refusal below could
    // pass for the wrong reason.
    ASSERT_TRUE(KLUserModule::shareInstance()->isDeactivedBuddy(kShDee));
    p->selectSearchUserBuddy(chatObject(kShDee));
    EXPECT_TRUE(p->getSelectedInvitedUserIds().empty());
    EXPECT_EQ(p->shareTextView()->length(), 0u);
}

// Heights are exact: one line gives 40, two give 70 and three give 96. The steps of 30 and 26
// differ, so the height is not a fixed amount per line. A fourth line keeps 96 and brings in the
// scroller.
TEST_F(SharePanelTest, TheFieldGrowsToThreeLinesThenScrolls)
{
    KLShareViewController* p = openMessage();
    ASSERT_NE(p, nullptr);
    struct Case {
        const char* text;
        double height;
        bool scroller;
    };
    // The empty text is repeated at the end to show that the field shrinks from 96 to 40 and drops
    // the scroller again.
    for (const Case& c : {Case{"", 40, false}, Case{"a", 40, false}, Case{"a\nb", 70, false},
                          Case{"a\nb\nc", 96, false}, Case{"a\nb\nc\nd", 96, true}, Case{"", 40, false}}) {
        SCOPED_TRACE(c.text);
        p->shareTextView()->setString(c.text);
        // Called by hand after setString so that the panel hears of the change and measures the
        // text again.
        p->shareTextView()->didChangeText();
        EXPECT_EQ(p->shareTextViewHeight(), c.height);
        // The scroll view around the field has to take on the computed height, not just report it
        // through the panel.
        EXPECT_EQ(p->shareTextView()->enclosingScrollView()->frame().size.height, c.height);
        EXPECT_EQ(p->shareTextView()->enclosingScrollView()->hasVerticalScroller(), c.scroller);
    }
}

// Sends one message to several targets and checks the encryption mark chosen for each, then
// repeats Bo's chat with a failing answer from the core.
TEST_F(SharePanelTest, AMessageGoesAsTextPerTargetEncryptedWhereTheTargetIs)
{
    // Everyone's chats are encrypted under "always", but never the user's own.
    set({"messenger", "e2e-option=2"});
    struct Case {
        const char* target;
        const char* isE2E;
        int32_t code;
        // Whether a share-back notification is expected; it is posted for code 0 and withheld for
        // code 5.
        bool toast;
    };
    for (const Case& c : {Case{kShBo, "1", 0, true}, Case{kShMe, "0", 0, true}, Case{kShTeam, "1", 0, true},
                          Case{kShBo, "1", 5, false}}) {
        SCOPED_TRACE(std::string(c.target) + " code " + std::to_string(c.code));
        // Set again on every pass, so the zero used by the earlier cases does not carry over into
        // the last one, which answers 5.
        core().setAnswer("IKeloMessenger", 0, 232, ns::Value(int64_t{c.code}));
        KLShareViewController* p = openMessage();
        ASSERT_NE(p, nullptr);
        // Chooses through the chat object and not through a list row, so contacts, the group and
        // the user's own chat take one path.
        p->selectSearchUserBuddy(chatObject(c.target));
        core().recorder().clear();
        back_.clear();
        p->shareButtonClick(nullptr);
        const std::vector<ns::Value> calls = sent("SendMessage");
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(field(calls[0], "strSessionID"), c.target);
        EXPECT_EQ(field(calls[0], "strBody"), "See you at noon");
        EXPECT_EQ(field(calls[0], "nIsE2E"), c.isE2E);
        // With code 5 the message is still handed to the core once and the panel still closes; the
        // difference is that nobody is told of a successful share.
        EXPECT_EQ(back_, c.toast ? std::vector<std::string>{c.target} : std::vector<std::string>{});
        EXPECT_FALSE(onScreen());
    }
}

// The connection drops after Bo is chosen, so it is the press of Share that meets the offline
// state. The selection must survive, leaving the user able to try again.
TEST_F(SharePanelTest, OfflineShareKeepsThePanelOpenAndSendsNothing)
{
    KLShareViewController* p = openMessage();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(clickRow(p, kShBo));
    set({"messenger", "connected=0"});
    core().recorder().clear();
    p->shareButtonClick(nullptr);
    EXPECT_TRUE(sent("SendMessage").empty());
    EXPECT_TRUE(onScreen());
    EXPECT_EQ(p->getSelectedInvitedUserIds(), std::vector<std::string>{kShBo});
}

// Message m2 was stored as an encrypted message, so its text may go only where it will be
// encrypted again. Bo's chat and the user's own take nothing; the team channel takes one send.
TEST_F(SharePanelTest, ADecryptedMessageIsNotSharedIntoAChatWithoutEncryption)
{
    // The team channel is encrypted (its forced-encryption flag); Bo's chat is not.
    set({"group", kShTeam, "name=Team", "in-group=1", "flag=17", std::string("owner=") + kShMe,
         std::string("members=") + kShMe + "," + kShAnn});
    struct Case {
        const char* target;
        size_t sends;
    };
    for (const Case& c : {Case{kShBo, 0}, Case{kShMe, 0}, Case{kShTeam, 1}}) {
        SCOPED_TRACE(c.target);
        KLShareViewController* p = openMessage(kShAnn, "m2");
        ASSERT_NE(p, nullptr);
        p->selectSearchUserBuddy(chatObject(c.target));
        // Proves that the target really was chosen, so zero sends below come from the encryption
        // rule and not from an empty selection.
        ASSERT_EQ(p->getSelectedInvitedUserIds().size(), 1u);
        core().recorder().clear();
        back_.clear();
        p->shareButtonClick(nullptr);
        const std::vector<ns::Value> calls = sent("SendMessage");
        ASSERT_EQ(calls.size(), c.sends);
        // For a refused target the list is empty, and calls[0] would not exist.
        if (c.sends) {
            EXPECT_EQ(field(calls[0], "nIsE2E"), "1");
        }
        // A refused share must not announce success either, so the notifications match the sends
        // in number.
        EXPECT_EQ(back_.size(), c.sends);
    }
}

// Typing filters the local list immediately, while the directory request waits for the typing to
// rest. The timed steps below pin down both the wait and its restart.
TEST_F(SharePanelTest, TypingSearchesLocallyAtOnceAndTheDirectoryAfterAPause)
{
    KLShareViewController* p = openMessage();
    ASSERT_NE(p, nullptr);
    set({"buddy", kShDee, "name=Dee Ward"});
    // Scripts the people the directory reports, ahead of the typing that will ask for them.
    fire("im-people-found", {kShDee});
    // Adds up both forms of the directory request, so the check holds whichever of them is issued.
    const auto directory = [this] { return sent("SearchBuddyByKey").size() + sent("SearchBuddyByKeyV2").size(); };
    core().recorder().clear();
    p->shareTextView()->insertText("Dee");
    EXPECT_EQ(p->membersViewController()->currentSearchKey(), "Dee");
    EXPECT_EQ(directory(), 0u);
    // Two waits of 0.3 with a keystroke between them add up to 0.6, which is long enough for a
    // request when the typing rests, as the later wait shows. None may have gone out by then, so
    // the keystroke must have restarted the wait.
    runFor(0.3);
    p->shareTextView()->insertText("x");
    runFor(0.3);
    // The pause starts again at each change.
    EXPECT_EQ(directory(), 0u);
    p->shareTextView()->deleteBackward();
    EXPECT_EQ(p->membersViewController()->currentSearchKey(), "Dee");
    runFor(0.6);
    // Exactly one request across the whole sequence: the earlier waits were dropped, not queued.
    EXPECT_EQ(directory(), 1u);
    runUntilIdle();
    EXPECT_TRUE(isListed(p, kShDee));
    // Two characters never reach the directory; local matches show at once.
    p->shareTextView()->setString(std::string());
    p->shareTextView()->didChangeText();
    core().recorder().clear();
    p->shareTextView()->insertText("Bo");
    // Checked before time is allowed to pass, so the match can come only from the local search.
    EXPECT_TRUE(isListed(p, kShBo));
    // The same 0.6 that was enough for "Dee", so no request here is due to the length of the text
    // and not to a short wait.
    runFor(0.6);
    EXPECT_EQ(directory(), 0u);
}

TEST_F(SharePanelTest, ThePreviewCutsToTwoLinesAndDatesAsTheChatDoes)
{
    // 600 letters without a space leave no word boundary to break at, so the cut has to work
    // inside a single long word.
    const std::string longText(600, 'w');
    set({"message", kShAnn, "m9", "type=0", "body=" + longText, std::string("sender=") + kShAnn});
    KLShareViewController* p = openMessage(kShAnn, "m9");
    ASSERT_NE(p, nullptr);
    const std::string shown = p->messageInfoView()->messageTextView()->string();
    // Guards the substr below, whose start is size() - 3 and would wrap around for a shorter text.
    ASSERT_GT(shown.size(), 3u);
    EXPECT_LT(shown.size(), longText.size());
    EXPECT_EQ(shown.substr(shown.size() - 3), "...");
    EXPECT_EQ(p->messageInfoView()->messageTextView()->layoutManager()->numberOfLineFragments(), 2u);

    // Taken once and passed in as the reference time, so both dates are judged against the same
    // moment.
    const ns::Date now = ns::Date::now();
    const std::string yesterday = KLShareMessageInfoView::dateText(now.dateByAddingTimeInterval(-86400), now);
    EXPECT_EQ(yesterday.rfind("Yesterday, ", 0), 0u) << yesterday;
    // 3 * 366 days is 1098 days, at least three full years even when a leap year falls among them,
    // so the date is certain to lie in another calendar year.
    const std::string longAgo = KLShareMessageInfoView::dateText(now.dateByAddingTimeInterval(-3 * 366 * 86400.0), now);
    // Reduced to its last two digits, for example 2022 % 100 = 22, which occur in a short year and
    // in a full one alike.
    const std::string year = std::to_string(ns::Calendar::current().component(
                                                ns::CalendarUnit::Year, now.dateByAddingTimeInterval(-3 * 366 * 86400.0)) %
                                            100);
    EXPECT_NE(longAgo.find(year), std::string::npos) << longAgo;
}

// The manager reuses one controller, so opening it again must clear what the last use left behind.
// Bo is chosen first so that there is something to clear.
TEST_F(SharePanelTest, AMessagesPanelIsRebuiltWhenOpenedAgainAndSignOutTakesItAway)
{
    ASSERT_NE(openMessage(), nullptr);
    ASSERT_TRUE(onScreen());
    // Opened again, it is the same panel, rebuilt.
    KLShareViewController* first = panel();
    ASSERT_TRUE(clickRow(first, kShBo));
    first->dismiss();
    ASSERT_NE(openMessage(), nullptr);
    EXPECT_EQ(panel(), first);
    EXPECT_TRUE(first->getSelectedInvitedUserIds().empty());
    EXPECT_TRUE(isListed(first, kShBo));

    // Sign-out: no manager, and so no panel to open.
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_SignOut, nullptr, {{"param", true}});
    runFor(0);
    EXPECT_EQ(KLShareManager::shareInstance(), nullptr);
    // Nothing is checked after this call: the test passes if the static entry point returns
    // normally while there is no manager.
    KLShareManager::showShareMessagePannelBySessionId(kShAnn, "m1", nullptr);
}

// The panel's file row shows what a person needs to know the file: its
// picture (a picture's own preview, else the icon of its kind), its name,
// who shared it and when, and its size; nothing is left blank.
TEST_F(SharePanelTest, TheFileRowShowsThePictureNameOwnerTimeAndSize)
{
    testsupport::TempFolder folder;
    const std::string preview = folder.path() + "/beach-preview.png";
    // A small blue PNG stands for the downloaded preview.
    ASSERT_TRUE(render::Picture(64, 48, std::vector<uint32_t>(64 * 48, 0xFF3366CCu)).writePNG(preview));
    // The cast drops the fraction of a second before scaling to milliseconds, the unit the
    // scripted times use.
    const int64_t todayMs = int64_t(ns::Date::now().timeIntervalSince1970()) * 1000;
    fire("im-file", {"set", "pic-1", std::string("owner=") + kShAnn, "name=Beach.png", "type=1", "size=1500000",
                     "time=" + std::to_string(todayMs), "preview=" + preview, "preview-downloaded=1"});
    // This time is 12:26 UTC on 13 September 2020. Being close to midday, it shows the same date
    // in zones from UTC-12 to UTC+11.
    fire("im-file", {"set", "doc-9", "owner=nobody@xmpp.corvane.example", "name=Notes.txt", "size=512",
                     "time=1600000000000"});
    // Noon on 30 December 2024, a day the week-based year counts in 2025.
    fire("im-file", {"set", "doc-8", "owner=nobody@xmpp.corvane.example", "name=Year.txt", "size=0",
                     "time=1735560000000"});
    const std::string longName = "Maximiliane Alexandra Konstantinopoulou-Vandenberghe of Research";
    set({"buddy", kShDee, "name=" + longName});
    fire("im-file", {"set", "doc-7", std::string("owner=") + kShDee, "name=Plan.txt", "size=1",
                     "time=1600000000000"});
    // info is the expected start of the owner-and-time line, not the whole of it, because the
    // clock time after it varies with the time zone.
    struct Case {
        const char* webId;
        const char* name;
        std::string info;
        const char* size;
        bool ownPicture;
        bool clipped;
    };
    // The sizes use decimal units: 1500000 bytes read as 1.5 MB, and 2048 bytes round to 2 KB.
    // Zero and one byte check the plural wording.
    const std::vector<Case> cases = {
        // Mine, shared into Ann's chat at the file's time.
        {"deck-1", "Roadmap.key", "You, ", "2 KB", false, false},
        {"pic-1", "Beach.png", "Ann Lee, Today ", "1.5 MB", true, false},
        // An owner nobody knows leaves the name out, never the time.
        {"doc-9", "Notes.txt", ", 09/13/2020 ", "512 bytes", false, false},
        {"doc-8", "Year.txt", ", 12/30/2024 ", "0 bytes", false, false},
        // A name too wide is cut before the time, whole in the tool tip.
        {"doc-7", "Plan.txt", "Maximiliane", "1 byte", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.webId);
        // The empty session means the file is shared from no particular conversation, and the
        // panel must still open.
        manager()->showFileSharePannelByFileId(c.webId, std::string(), nullptr);
        runFor(0);
        ASSERT_TRUE(onScreen());
        KLShareFileInfoView* row = panel()->fileInfoView();
        EXPECT_FALSE(row->isHidden());
        EXPECT_EQ(row->fileName->stringValue(), c.name);
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(row->dateInfo->stringValue().rfind(c.info, 0), 0u) << row->dateInfo->stringValue();
        EXPECT_GT(row->dateInfo->stringValue().size(), c.info.size()) << "the time follows";
        EXPECT_EQ(row->myTextView->stringValue(), c.size);
        // Compares two truths: the cut mark directly before the date must be there for the long
        // name and must not be there for the others.
        EXPECT_EQ(row->dateInfo->stringValue().find("\xE2\x80\xA6, 09/13/2020") != std::string::npos, c.clipped);
        if (c.clipped) {
            EXPECT_EQ(row->dateInfo->toolTip(), longName);
        }
        ASSERT_TRUE(row->humbnailView->image());
        EXPECT_TRUE(row->humbnailView->image()->isValid());
        // The picture shows its downloaded preview file; the other kinds must show a valid image
        // from somewhere else.
        EXPECT_EQ(row->humbnailView->image()->filePath() == preview, c.ownPicture);
        // Laid out inside the panel's 496-point row: the lines stack under
        // one another beside the thumbnail.
        EXPECT_DOUBLE_EQ(row->humbnailView->frame().origin.x, 0);
        // Vertical positions grow downward in this row, so a smaller y is higher up: name, then
        // owner and time, then size.
        EXPECT_LT(row->fileName->frame().origin.y, row->dateInfo->frame().origin.y);
        EXPECT_LT(row->dateInfo->frame().origin.y, row->myTextView->frame().origin.y);
        EXPECT_LE(ns::maxY(row->myTextView->frame()), row->frame().size.height);
        EXPECT_GT(row->myTextView->frame().size.width, 0);
        // Not selected: no tools and no shared-in button.
        EXPECT_TRUE(row->moreButton->isHidden());
        EXPECT_TRUE(row->shareActionButton->isHidden());
        // Closes the panel so that the next file opens on a clear window.
        panel()->cancelButtonClick(nullptr);
    }
}

// A file row's Share button (in search's file results and the file lists)
// opens the file's share panel by its web id, for no conversation, over
// the row's window.
TEST_F(SharePanelTest, AFileRowsShareButtonOpensTheFilesSharePanel)
{
    auto row = ns::make<KLPTSearchFilesItemView>();
    auto info = ns::make<KLChatFileItemInfo>();
    info->fileItem = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getFileWithWebFileID("deck-1");
    ASSERT_TRUE(info->fileItem);
    row->itemInfo = info;
    row->setFrame(ns::Rect(0, 0, 600, 60));
    window()->contentView()->addSubview(row);
    row->updateUIFromFileItem();
    EXPECT_TRUE(row->shareButton->isHidden()) << "tools only while selected";
    // Selection is what reveals the row's tools, so the button has to be checked and pressed after
    // this.
    row->setSelected(true);
    ASSERT_FALSE(row->shareButton->isHidden());
    EXPECT_EQ(row->shareButton->toolTip(), KXBundleHelper::localizedString("LN_Search_Share_File_NewIM"));
    row->shareButton->performClick(nullptr);
    runFor(0);
    ASSERT_TRUE(onScreen());
    EXPECT_EQ(panel()->fileItem->webID, "deck-1");
    EXPECT_TRUE(panel()->sessionID.empty());
    EXPECT_TRUE(panel()->messageID.empty());
    EXPECT_EQ(panel()->fileInfoView()->fileName->stringValue(), "Roadmap.key");
    panel()->cancelButtonClick(nullptr);
    row->removeFromSuperview();

    // A picture's tile offers its Share while the pointer rests on it, and
    // not at all while copying is disabled by policy.
    fire("im-file", {"set", "pic-2", std::string("owner=") + kShAnn, "name=Dunes.png", "type=1",
                     std::string("shares=") + kShAnn + ":m9"});
    auto tileInfo = ns::make<KLChatFileItemInfo>();
    tileInfo->fileItem = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getFileWithWebFileID("pic-2");
    ns::Ref<KLPTSearchImageCollectionItem> tile = KLPTSearchImageCollectionItem::initWithFileInfo(tileInfo);
    window()->contentView()->addSubview(tile);
    auto hover = ns::Event::mouseEvent(ns::EventType::MouseMoved, ns::Point(10, 10), window());
    EXPECT_TRUE(tile->shareButton->isHidden());
    tile->mouseEntered(*hover);
    ASSERT_FALSE(tile->shareButton->isHidden());
    tile->shareButton->performClick(nullptr);
    runFor(0);
    ASSERT_TRUE(onScreen());
    EXPECT_EQ(panel()->fileItem->webID, "pic-2");
    // Although the file is recorded as shared with Ann, the tile must not pass her chat along as
    // the place it is shared from.
    EXPECT_TRUE(panel()->sessionID.empty());
    panel()->cancelButtonClick(nullptr);
    tile->mouseExited(*hover);
    EXPECT_TRUE(tile->shareButton->isHidden());
    set({"messenger", "copy=2"});
    // The tile was built while copying was still allowed, so the policy has to be taken into
    // account when the pointer enters, not fixed when the tile is created.
    tile->mouseEntered(*hover);
    EXPECT_TRUE(tile->shareButton->isHidden());
    tile->removeFromSuperview();
}

} // namespace
} // namespace ptuitest
