// The information panel's More options section and what its rows do,
// through a session's view and the simulated core: the rows each kind of
// session offers, each action reaching the core or the sheet it opens, the
// alert toggle's toast, the notification row and the member actions.
#include "pt_ui_module/chats/SessionInfoFixture.h"

#include "channels/KLChannelManager.h"
#include "pt_ui_module/channels/ShownChannelSheet.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "chats/session_info/cells/KLChatsGroupInfoMemberCellView.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "search/KLFileListViewController.h"
#include "search/KLFileManager.h"
#include "settings/KLNotificationSettingHelper.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimNotificationSettingMgr.h"

#include "KCommonUI/KLHMenu.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/NotificationCenter.h"

#include <functional>
#include <ostream>

namespace ptuitest {
namespace {

// One option row as the panel presents it. The tests compare whole lists of these, so a row that
// is missing, extra or out of order fails just as a wrong title, action or colour does.
struct Option {
    std::string title;
    uint64_t action = 0;
    bool red = false;
    // Compares title, action and red together. A new field joins the comparison on its own, and
    // the expected lists must then supply it or accept its default.
    bool operator==(const Option&) const = default;
};

// googletest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as Option. A failing list then prints rows such as {"Leave Chat", 1, red} instead of raw bytes.
void PrintTo(const Option& option, std::ostream* out)
{
    *out << "{\"" << option.title << "\", " << option.action << (option.red ? ", red}" : "}");
}

using Options = std::vector<Option>;

// Expected titles that go through this lookup follow the bundle's strings, while titles written
// out as literals in the tests also pin the wording itself.
std::string text(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

class SessionInfoOptionsTest : public SessionInfoTest {
protected:
    // The popup is reached through chats_, so it is dismissed before the base class tears down.
    // Both chats_ and the popup may be null here, because a test can end before either exists.
    void TearDown() override
    {
        if (KLPopupAlertViewController* popup = chats_ ? chats_->popupAlertViewController() : nullptr)
            popup->dismiss();
        SessionInfoTest::TearDown();
    }

public:
    // The panel of a chat popped out into a window of its own, where the
    // user can click it.
    KLChatsSessionInfoViewCtrl* openPanel(const std::string& id)
    {
        // Undocking comes before the base class opens the panel, so that the panel is found in the
        // chat's own window. click depends on this, since it needs an outline view that sits in a
        // window.
        chats_->setUndockedSession(id, true);
        run(0.1);
        KLChatsSessionInfoViewCtrl* panel = SessionInfoTest::openPanel(id);
        run(0.1);
        return panel;
    }
    simcore::SimMessenger& im() { return core().messenger(); }
    // The forced answer lasts until clearAnswers, which drops every forced answer at once. A test
    // that clears a refusal and still needs auto answer has to call this again.
    void autoAnswerOn() { core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, 164, ns::Value(true)); }
    // Overrides what the core answers for one messenger slot until clearAnswers. The value has to
    // be of the type the call returns: the callers pass an integer 0 for slots 38 and 265, and
    // false for 39 and 42.
    void refuse(int slot, ns::Value answer) { core().setAnswer("IKeloMessenger", 0, slot, std::move(answer)); }

    // The option rows of the section, opened as the user opens it.
    static Options options(KLChatsSessionInfoViewCtrl* panel)
    {
        Options out;
        // Only a collapsed section is expanded, so reading an open one does not rebuild it. The
        // tests about stale titles and about row identity rely on that.
        if (!panel->isNodeExpandByType(kSessionInfoSectionOptions))
            panel->expandNodeByType(kSessionInfoSectionOptions);
        ns::TreeNode* section = panel->getNodeByType(kSessionInfoSectionOptions);
        // A panel without the section gives an empty list. Children that are not option cells are
        // skipped, so the result can be shorter than the section's child count.
        for (ns::TreeNode* row : section ? section->childNodes().toVector() : std::vector<ns::TreeNode*>{})
            if (auto* option = dynamic_cast<KLChatsSessionInfoOptionsInfo*>(infoOf(row)); option && option->isOptionsCell())
                out.push_back({option->title, option->actionType, option->isHighlight()});
        return out;
    }
    // Searches the panel's top-level rows first and then the options section, and returns the
    // first match or null. Action 6 is found at the top level, as it appears in none of the
    // section's expected lists. It expands nothing, so rows of a section never opened are not
    // found, while those of a collapsed one still are.
    static ns::TreeNode* rowWithAction(KLChatsSessionInfoViewCtrl* panel, uint64_t action)
    {
        for (ns::TreeNode* parent : {panel->dataNode(), panel->getNodeByType(kSessionInfoSectionOptions)})
            for (ns::TreeNode* row : parent ? parent->childNodes().toVector() : std::vector<ns::TreeNode*>{})
                if (auto* option = dynamic_cast<KLChatsSessionInfoOptionsInfo*>(infoOf(row));
                    option && option->isOptionsCell() && option->actionType == action)
                    return row;
        return nullptr;
    }
    // Clicks the row that runs the action, as the user does.
    void click(KLChatsSessionInfoViewCtrl* panel, uint64_t action)
    {
        // Called for its side effect, the list itself being dropped: a row in a collapsed section
        // has no place in the outline to click.
        options(panel);
        ns::TreeNode* node = rowWithAction(panel, action);
        ASSERT_TRUE(node) << "no row for action " << action;
        KLNOutlineView* outline = panel->outlineView();
        const long row = outline->rowForItem(node);
        ASSERT_GE(row, 0);
        // The row's rectangle is read only after scrolling and a turn of the event loop, since
        // scrolling changes where the row lies on the screen.
        outline->scrollRowToVisible(row);
        run(0);
        ASSERT_TRUE(outline->window());
        // Near the row's leading edge: the row may run past the panel's right side.
        const ns::Rect rect = outline->rectOfRow(row);
        // The rectangle is in the outline's coordinates but the event needs a screen point. For a
        // row at x 0, y 100 and height 30, the point converted is (20, 115).
        const ns::Point at = outline->convertPointToScreen({rect.origin.x + 20, ns::midY(rect)});
        // Both events are queued before the loop runs, so the press already finds its release
        // waiting if the outline tracks the mouse in a loop of its own.
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, at, 0, 1);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, at, 0, 1);
        run(0);
    }
    // Copies the names in call order, with repeats kept, so the list stays valid after the
    // recorder is cleared.
    std::vector<std::string> callNames()
    {
        std::vector<std::string> out;
        for (const simcore::RecordedCall& call : core().recorder().calls())
            out.push_back(call.name);
        return out;
    }
    // Looks at everything recorded since the recorder was last cleared. Clear it just before the
    // step under test, or an earlier call of the same name satisfies the check.
    bool called(const std::string& name)
    {
        const auto names = callNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
    // Describes the first recorded call of that name only. With no such call the text is empty, so
    // a check that it contains something fails instead of passing by accident.
    std::string args(const std::string& name)
    {
        for (const simcore::RecordedCall& call : core().recorder().calls())
            if (call.name == name)
                return call.description();
        return {};
    }
    std::string lastToast()
    {
        const auto& all = KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts();
        return all.empty() ? std::string() : all.back()->information();
    }
    // Needed to show that no toast appeared: lastToast would go on returning the previous toast's
    // text.
    size_t toastCount() { return KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts().size(); }
    // The temporary notes shown in one session's chat, oldest position first. Other system
    // messages and other sessions' notes are left out.
    std::vector<std::string> notices(const std::string& id) const
    {
        std::vector<std::string> out;
        for (const auto& each : chats_->systemMessageObjects())
            if (each->sessionID == id && each->m_msgType == KLChatsMgr::kTempMessageType)
                out.push_back(each->m_msgBody);
        return out;
    }
    static KLChannelManager* channels() { return KLPTUIMgr::UIMgr()->channelManager(); }
    static KLUserManager* users() { return KLPTUIMgr::UIMgr()->userManager(); }
};

// --- The rows per kind of session ---------------------------------------------------------------

TEST_F(SessionInfoOptionsTest, GroupsAndChannelsOfferTheirWordingsByRole)
{
    const std::string me = KLNewCommonAPI::myJID();
    const Option clear{text("LN_Clear_Chat_History_63356"), 16, false};
    const Option assign{text("LN_Assign_ANewAmdin_42604"), 3, false};
    struct Case {
        const char* name;
        const char* id;
        bool admin;
        Options expected;
    };
    // Leaving is red only for a plain member, where it is the last row. An admin also gets the
    // delete row, and the red moves there.
    const Case cases[] = {
        {"chat member", kGroupChat, false, {clear, {"Leave Chat", 1, true}}},
        {"chat admin",
         kGroupChat,
         true,
         {{"Edit Chat", 2, false}, assign, clear, {"Leave Chat", 1, false}, {"Delete Chat", 4, true}}},
        {"channel member", kChannel, false, {clear, {"Leave Channel", 1, true}}},
        {"channel admin",
         kChannel,
         true,
         {{"Edit Channel", 2, false}, assign, clear, {"Leave Channel", 1, false}, {"Delete Channel", 4, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each id comes up twice, first owned by boss@x and then by the user. The second case
        // therefore also covers a change of role: the group chat goes from two rows to five.
        line({"group", c.id, c.admin ? "owner=" + me : std::string("owner=boss@x")});
        KLChatsSessionInfoViewCtrl* panel = openPanel(c.id);
        ASSERT_TRUE(panel);
        // The section follows the role at each rebuild.
        panel->updateInfoPage();
        EXPECT_EQ(options(panel), c.expected);
    }
}

TEST_F(SessionInfoOptionsTest, MyNotesOffersOnlyClearingTheHistory)
{
    const std::string me = KLNewCommonAPI::myJID();
    // My Notes is the session whose peer is the user's own id, so the same id is used for both.
    line({"session", me, "peer=" + me});
    KLChatsSessionInfoViewCtrl* panel = openPanel(me);
    ASSERT_TRUE(panel && panel->isMyNotes());
    EXPECT_EQ(options(panel), (Options{{text("LN_Clear_Chat_History_63356"), 16, false}}));
}

TEST_F(SessionInfoOptionsTest, OneToOneRowsFollowThePeerAndTheMessenger)
{
    const Option alertOn{text("LN_AlertWhenAvailable_65418"), 17, false};
    const Option alertOff{text("LN_TurnOffAlert_65418"), 17, false};
    const Option add{"Add to Contact List", 7, false};
    const Option block{"Block Contact", 11, false};
    const Option unblock{"Unblock Contact", 12, false};
    const Option clear{text("LN_Clear_Chat_History_63356"), 16, false};
    const Option remove{"Delete Contact", 8, true};
    using Arrange = std::function<void(SessionInfoOptionsTest&)>;
    // Builds the arranging step for a case. The inner lambda copies the fields because it runs
    // long after this call has returned: buddy({"alert=1"}) later sends the words buddy, kPeer,
    // alert=1.
    auto buddy = [](std::vector<std::string> fields) {
        return [fields](SessionInfoOptionsTest& t) {
            std::vector<std::string> words{"buddy", kPeer};
            words.insert(words.end(), fields.begin(), fields.end());
            t.line(words);
        };
    };
    struct Case {
        const char* name;
        Arrange arrange;
        Options expected;
    };
    // The cases vary one condition at a time. The alert row goes away when the peer has both
    // presence=3 and desktop=1, and either one alone keeps it: presence=3 on a phone still offers
    // it, and so does presence=2 on a desktop. Blocking also removes it, besides turning the block
    // row into the unblock row.
    const Case cases[] = {
        {"a removable contact", [](SessionInfoOptionsTest&) {}, {alertOn, block, clear, remove}},
        {"alert already set", buddy({"alert=1"}), {alertOff, block, clear, remove}},
        {"available on a desktop", buddy({"presence=3", "desktop=1"}), {block, clear, remove}},
        {"available on a phone only", buddy({"presence=3", "mobile=1"}), {alertOn, block, clear, remove}},
        {"online on a desktop, away", buddy({"presence=2", "desktop=1"}), {alertOn, block, clear, remove}},
        {"blocked", [](SessionInfoOptionsTest& t) { t.im().blocked.push_back(kPeer); }, {unblock, clear, remove}},
        {"deactivated", buddy({"account=1", "contact=0", "removable=0"}), {block, clear}},
        {"bad connection", [](SessionInfoOptionsTest& t) { t.line({"messenger", "connected=0"}); },
         {block, clear, remove}},
        {"a room system", buddy({"room=1"}), {block, clear, remove}},
        {"the core refuses alerts", [](SessionInfoOptionsTest& t) { t.refuse(38, ns::Value(int64_t{0})); },
         {block, clear, remove}},
        {"not a contact", buddy({"contact=0", "removable=0"}), {alertOn, add, block, clear}},
        // Removable wins: adding and deleting are never offered together.
        {"removable, not a contact", buddy({"contact=0", "removable=1"}), {alertOn, block, clear, remove}},
        {"a contact that cannot be removed", buddy({"contact=1", "removable=0"}), {alertOn, block, clear}},
        {"adding contacts disabled",
         [buddy](SessionInfoOptionsTest& t) {
             buddy({"contact=0", "removable=0"})(t);
             t.line({"messenger", "add-contact=2"});
         },
         {alertOn, block, clear}},
        {"auto answer on", [](SessionInfoOptionsTest& t) { t.autoAnswerOn(); },
         {alertOn, {"Add to Auto Answer Group", 9, false}, block, clear, remove}},
        {"auto answer on, in its group",
         [buddy](SessionInfoOptionsTest& t) {
             t.autoAnswerOn();
             buddy({"auto-accept=1"})(t);
         },
         {alertOn, {"Remove from Auto Answer Group", 10, false}, block, clear, remove}},
        {"in the auto answer group, auto answer off", buddy({"auto-accept=1"}), {alertOn, block, clear, remove}},
    };
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    ASSERT_TRUE(panel);
    // Opens the section once before the loop. updateInfoPage leaves a collapsed section alone, so
    // the rebuild in each case needs it expanded.
    options(panel);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange(*this);
        // The peer's updates reach the panel through updateInfoPage, which
        // rebuilds the expanded section.
        panel->updateInfoPage();
        EXPECT_EQ(options(panel), c.expected);
        // Undoes whatever a case may have changed, since all cases share one panel and one core. A
        // new case that touches another field must have that field reset here too, or it leaks
        // into the cases after it.
        core().clearAnswers();
        im().blocked.clear();
        line({"messenger", "connected=1", "add-contact=0"});
        line({"buddy", kPeer, "alert=0", "presence=0", "desktop=0", "mobile=0", "account=0", "room=0", "contact=1",
              "removable=1", "auto-accept=0"});
    }
}

TEST_F(SessionInfoOptionsTest, ACollapsedSectionIsRebuiltAtItsNextExpansion)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    ASSERT_TRUE(panel);
    ns::TreeNode* section = panel->getNodeByType(kSessionInfoSectionOptions);
    ASSERT_TRUE(section);
    // The rows are created at the first expansion, so the section starts out with no children.
    EXPECT_EQ(section->childCount(), 0u);
    panel->updateInfoPage();
    EXPECT_EQ(section->childCount(), 0u) << "a collapsed section is left alone";

    const Options first = options(panel);
    ASSERT_FALSE(first.empty());
    // Index 1, because the alert row comes first for an unblocked contact. After blocking, the
    // alert row is gone and the unblock row is at index 0.
    EXPECT_EQ(first[1].title, "Block Contact");
    // The peer is blocked while the section is closed, so the update must not touch the rows. The
    // expansion that follows is what has to bring in the new state.
    panel->outlineView()->collapseItem(section);
    im().blocked.push_back(kPeer);
    panel->updateInfoPage();
    panel->expandNodeByType(kSessionInfoSectionOptions);
    const Options again = options(panel);
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again[0].title, "Unblock Contact");
}

// --- Actions -------------------------------------------------------------------------------------

TEST_F(SessionInfoOptionsTest, GroupActionsOpenTheirSheetsOnThePanelsWindow)
{
    // The user owns the channel here, since the edit, assign and delete rows exist only for an
    // admin.
    line({"group", kChannel, "owner=" + KLNewCommonAPI::myJID()});
    KLChatsSessionInfoViewCtrl* panel = openPanel(kChannel);
    ASSERT_TRUE(panel);
    const std::string id = kChannel;
    // The panel's own window holds no sheets: they show on the main window.
    ns::Window* main = KLPTMainWindowMgr::sharedMgr()->window();
    // An invite request names the channel and then the peer, and the absent one stays empty. From
    // a channel it ends in a space after the id, and from a one-to-one chat it has two spaces
    // before the peer.
    const std::pair<uint64_t, std::string> cases[] = {
        {1, "leave " + id}, {2, "edit " + id}, {3, "assign-admin " + id + " leave=0"}, {6, "invite " + id + " "},
    };
    // The sheets are not dismissed between clicks, so each request has to become the one shown
    // although the previous sheet was up.
    for (const auto& [action, panelRequest] : cases) {
        SCOPED_TRACE(action);
        click(panel, action);
        EXPECT_EQ(shownChannelSheet(main), panelRequest);
    }
    // The delete confirmation is an alert over the panel's window.
    click(panel, 4);
    ASSERT_NE(channels()->alertViewController(), nullptr);
    EXPECT_TRUE(channels()->alertViewController()->isShown());
    EXPECT_EQ(channels()->alertViewController()->view()->window(), panel->view()->window());
}

TEST_F(SessionInfoOptionsTest, PeerActionsReachTheirTargets)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    ASSERT_TRUE(panel);
    ns::Window* window = panel->view()->window();
    ASSERT_TRUE(window);

    click(panel, 6);
    EXPECT_EQ(shownChannelSheet(KLPTMainWindowMgr::sharedMgr()->window()), std::string("invite  ") + kPeer);
    // The sheet is on the main window, apart from the panel's, and is closed before the following
    // steps raise their alerts.
    if (KLInviteChannelMembersViewController* invite = channels()->inviteChannelMembersViewController())
        invite->dismiss();

    click(panel, 11);
    // The confirmation asks first; closing it blocks nobody.
    ASSERT_TRUE(users()->alertPanel());
    EXPECT_TRUE(users()->alertPanel()->isShown());
    EXPECT_NE(users()->alertPanel()->titleString().find("Ann Lee"), std::string::npos);
    users()->alertPanel()->dismiss();

    click(panel, 8);
    EXPECT_TRUE(users()->alertPanel()->isShown());
    EXPECT_EQ(users()->alertPanel()->titleString(), KXBundleHelper::localizedString("LN_Contact_DeleteContact_NewIM"));
    users()->alertPanel()->dismiss();

    // The confirmation for clearing the history belongs to chats_, unlike those for blocking and
    // deleting, which users() holds.
    click(panel, 16);
    ASSERT_TRUE(chats_->popupAlertViewController());
    EXPECT_NE(chats_->popupAlertViewController()->contentString().find("Ann Lee"), std::string::npos);
    chats_->popupAlertViewController()->dismiss();

    // Unblocking needs no confirmation.
    im().blocked.push_back(kPeer);
    // The block row turns into the unblock row only at a rebuild. Without this the next click
    // would find no row for action 12.
    panel->updateInfoPage();
    core().recorder().clear();
    click(panel, 12);
    EXPECT_TRUE(called("UnblockUsers"));
    EXPECT_NE(args("UnblockUsers").find(kPeer), std::string::npos);
    // The alert object remains from the earlier steps, so the check is that it is not shown, not
    // that it is null.
    EXPECT_FALSE(users()->alertPanel()->isShown());
}

TEST_F(SessionInfoOptionsTest, ViewMoreRowsOpenTheFullLists)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    ASSERT_TRUE(panel);
    // Rows are made by hand and passed straight to the click handler, so the test does not depend
    // on a session with enough content to show them. Each row lives only until the statement that
    // passes it ends.
    auto viewMore = [](uint64_t action) {
        auto row = ns::make<KLChatsSessionInfoUtilInfo>();
        row->type = kSessionInfoRowUtil;
        row->utilType = kSessionInfoUtilViewMore;
        row->actionType = action;
        return row;
    };
    KLFileManager* files = KLFileManager::shareInstance();
    ASSERT_TRUE(files);
    // Both kinds use the same list controller and differ in its starting tab: action 13 opens it
    // on files and action 14 on images.
    for (const bool images : {false, true}) {
        SCOPED_TRACE(images);
        panel->onClickOptionCell(viewMore(images ? 14 : 13).get());
        ASSERT_TRUE(files->fileListViewController());
        EXPECT_EQ(files->fileListViewController()->sessionId(), kGroupChat);
        EXPECT_EQ(files->fileListViewController()->defaultShowImage(), images);
    }
    panel->onClickOptionCell(viewMore(15).get());
    EXPECT_EQ(shownChannelSheet(KLPTMainWindowMgr::sharedMgr()->window()), std::string("members ") + kGroupChat);
    // Has to be closed here, because the checks below expect that the main window shows no sheet
    // at all.
    if (KLChannelMembersViewController* members = channels()->channelMembersViewController())
        members->dismiss();

    // Rows without an action (no content, load errors) and none at all do nothing.
    core().recorder().clear();
    panel->onClickOptionCell(viewMore(0).get());
    panel->onClickOptionCell(nullptr);
    EXPECT_EQ(shownChannelSheet(KLPTMainWindowMgr::sharedMgr()->window()), "");
    EXPECT_TRUE(callNames().empty());
}

TEST_F(SessionInfoOptionsTest, AutoAnswerChangesRebuildTheOptionsOnlyWhenTheCoreAgrees)
{
    autoAnswerOn();
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    ASSERT_TRUE(panel);
    options(panel);
    ns::TreeNode* section = panel->getNodeByType(kSessionInfoSectionOptions);
    // Gives the address of the first row's data. A rebuild makes new row objects, so comparing
    // addresses tells whether one took place.
    auto firstRow = [section] { return infoOf(section->childAt(0)); };
    const Option add{"Add to Auto Answer Group", 9, false};
    const Option remove{"Remove from Auto Answer Group", 10, false};
    auto offers = [&](const Option& option) {
        const Options now = options(panel);
        return std::find(now.begin(), now.end(), option) != now.end();
    };

    struct Step {
        uint64_t action;
        bool refused;
        const char* call;
        // Refers to add or remove above, which outlive the table.
        const Option& after;
    };
    // The order matters, as each step starts from what the last one left. A refused 9 keeps the
    // add row and an accepted 9 turns it into the remove row; a refused 10 keeps that one and an
    // accepted 10 brings the add row back.
    const Step steps[] = {
        {9, true, "AddBuddy", add},
        {9, false, "AddBuddy", remove},
        {10, true, "RemoveBuddyFromGroup", remove},
        {10, false, "RemoveBuddyFromGroup", add},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.action) + (step.refused ? " refused" : " accepted"));
        // Taken before the click. Opening the section inside click does nothing by now, so a
        // different address afterwards comes from the action alone. The old pointer is only
        // compared, never followed.
        const KLChatsSessionInfoBaseInfo* before = firstRow();
        // Adding and removing are answered by different slots, 39 and 42, so the refusal has to
        // match the step's action.
        if (step.refused)
            refuse(step.action == 9 ? 39 : 42, ns::Value(false));
        core().recorder().clear();
        click(panel, step.action);
        EXPECT_NE(args(step.call).find("AutoAccept"), std::string::npos);
        EXPECT_EQ(firstRow() == before, step.refused) << "rebuilt only when the core agrees";
        EXPECT_TRUE(offers(step.after));
        // Lifts the refusal for the next step. That drops the auto answer setting too, which is
        // why it is switched on again straight away.
        core().clearAnswers();
        autoAnswerOn();
    }
}

TEST_F(SessionInfoOptionsTest, AddingAPeerSendsARequestOrNotesAColleagueInTheChat)
{
    line({"buddy", kPeer, "contact=0", "removable=0", "email=ann@mail.x"});
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    ASSERT_TRUE(panel);

    click(panel, 7);
    EXPECT_TRUE(called("AddBuddy"));
    EXPECT_NE(args("AddBuddy").find("ann@mail.x"), std::string::npos);
    EXPECT_FALSE(called("AddSameOrgBuddy"));
    EXPECT_TRUE(notices(kPeer).empty());

    // Only the company field changes, so the peer is still not a contact and the add row is still
    // there to click.
    line({"buddy", kPeer, "company=1"});
    core().recorder().clear();
    click(panel, 7);
    EXPECT_TRUE(called("AddSameOrgBuddy"));
    EXPECT_FALSE(called("AddBuddy"));
    EXPECT_EQ(notices(kPeer), (std::vector<std::string>{"Ann Lee has been added to your contacts."}));

    // The section is rebuilt even while collapsed: it follows the new state.
    ns::TreeNode* section = panel->getNodeByType(kSessionInfoSectionOptions);
    ns::TreeNode* addNode = rowWithAction(panel, 7);
    ASSERT_TRUE(addNode);
    // Holds a reference of its own, because the rebuild set off by the handler discards the node
    // the row came from.
    ns::Ref<KLChatsSessionInfoOptionsInfo> addRow = addNode->representedObject().objectAs<KLChatsSessionInfoOptionsInfo>();
    ASSERT_TRUE(addRow);
    panel->outlineView()->collapseItem(section);
    line({"buddy", kPeer, "contact=1", "removable=1"});
    // Calls the handler directly, since click would first expand the section and defeat the
    // purpose. The delete row must then replace the add row while the section stays closed.
    panel->onClickOptionCell(addRow.get());
    EXPECT_FALSE(panel->outlineView()->isItemExpanded(section));
    EXPECT_FALSE(rowWithAction(panel, 7));
    EXPECT_TRUE(rowWithAction(panel, 8));

    // A peer the buddy cache does not know is not added.
    auto unknown = ns::make<KLChatsSessionInfoViewCtrl>("nobody@x");
    auto add = ns::make<KLChatsSessionInfoOptionsInfo>();
    add->actionType = 7;
    core().recorder().clear();
    unknown->onClickOptionCell(add.get());
    EXPECT_FALSE(called("AddBuddy"));
    EXPECT_FALSE(called("AddSameOrgBuddy"));
}

TEST_F(SessionInfoOptionsTest, TheAlertToggleTellsTheUserAndKeepsItsTitleUntilTheNextRebuild)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    ASSERT_TRUE(panel);
    options(panel);

    click(panel, 17);
    EXPECT_TRUE(called("AddAvailableAlertBuddy"));
    EXPECT_EQ(lastToast(), "You will be alerted when Ann Lee is available");
    // Reading the open section does not rebuild it, so the old title is still expected although
    // the core has taken the alert.
    ASSERT_FALSE(options(panel).empty());
    EXPECT_EQ(options(panel)[0].title, text("LN_AlertWhenAvailable_65418"));
    // Names no field, so the alert that the new title reflects was set by the click and not by the
    // test.
    line({"buddy", kPeer});
    panel->updateInfoPage();
    ASSERT_FALSE(options(panel).empty());
    EXPECT_EQ(options(panel)[0].title, text("LN_TurnOffAlert_65418"));

    core().recorder().clear();
    click(panel, 17);
    EXPECT_TRUE(called("RemoveAvailableAlertBuddy"));
    EXPECT_EQ(lastToast(), "You will no longer be alerted when Ann Lee is available");

    // Refused by the core, or with a bad connection: no toast.
    const size_t toasts = toastCount();
    refuse(265, ns::Value(int64_t{0}));
    click(panel, 17);
    EXPECT_EQ(toastCount(), toasts);
    line({"messenger", "connected=0"});
    core().recorder().clear();
    // Called directly because a bad connection removes the alert row at the next rebuild. Neither
    // the add nor the remove call may reach the core.
    panel->toggleSubscribeAvailableAlert();
    EXPECT_FALSE(called("AddAvailableAlertBuddy"));
    EXPECT_FALSE(called("RemoveAvailableAlertBuddy"));
    EXPECT_EQ(toastCount(), toasts);
}

// --- Notification row and members --------------------------------------------------------------------

TEST_F(SessionInfoOptionsTest, TheNotificationRowIsUpdatedInPlace)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kChannel);
    ASSERT_TRUE(panel);
    panel->expandNodeByType(kSessionInfoSectionNotifications);
    ns::TreeNode* section = panel->getNodeByType(kSessionInfoSectionNotifications);
    ASSERT_TRUE(section);
    ASSERT_EQ(section->childCount(), 1u);
    auto* row = dynamic_cast<KLChatsSessionInfoNotificationsInfo*>(infoOf(section->childAt(0)));
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isChannel);
    EXPECT_EQ(row->sessionID, kChannel);

    // The core's value 3 is expected as 2 in the row: the two sides number the types differently,
    // so they cannot be compared directly.
    core().notificationSettingMgr().mucTypes[kChannel] = 3;
    KLNotificationSettingHelper::resetForTesting();
    panel->updateInfoPage();
    ASSERT_EQ(section->childCount(), 1u);
    // Compares addresses, so a row replaced by an equal one would fail too.
    EXPECT_EQ(infoOf(section->childAt(0)), row) << "the same row, changed";
    EXPECT_EQ(row->notificationType, 2u);
}

TEST_F(SessionInfoOptionsTest, MemberRowsChatAndCall)
{
    line({"buddy", "bob@x", "name=Bob", "sip=555 0100"});
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    ASSERT_TRUE(panel);
    ns::Ref<KLBuddyAdapter> bob = KLUserModule::shareInstance()->getBuddyByJId("bob@x");
    ASSERT_TRUE(bob);

    std::vector<std::string> dialled;
    // The observer writes to dialled by reference, so it is removed before that variable goes out
    // of scope. The token is what identifies it for removal.
    ns::Ref<ns::Object> token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kNoti_PT_Dial_In_Meeting, nullptr,
        [&](const ns::Notification& n) { dialled.push_back(ns::Value(n.userInfo()).description()); });
    panel->callToBuddy(bob.get());
    panel->callToBuddy(nullptr);
    ns::NotificationCenter::defaultCenter().removeObserver(token.get());
    // Two calls were made but only one notification is expected, since a null buddy dials nobody.
    // Asserting the size also guards the index below.
    ASSERT_EQ(dialled.size(), 1u);
    EXPECT_NE(dialled[0].find("555 0100"), std::string::npos);

    panel->chatToBuddy(bob.get());
    run(0.1);
    EXPECT_EQ(chats_->currentSessionID(), "bob@x");
}

TEST_F(SessionInfoOptionsTest, AMembersMoreButtonOpensItsMenuBelowTheButton)
{
    line({"buddy", "bob@x", "name=Bob"});
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    ASSERT_TRUE(panel);
    auto row = ns::make<KLChatsSessionInfoMembersInfo>(KLUserModule::shareInstance()->getBuddyByJId("bob@x"));
    // The cell is built by hand and placed in the outline, which gives the button a position in a
    // real window for the menu to open from.
    auto cell = ns::make<KLChatsGroupInfoMemberCellView>(ns::Rect{0, 0, 280, 40});
    cell->setObjectValue(ns::Value(row));
    auto button = ns::make<ns::Button>(ns::Rect{240, 8, 24, 24});
    cell->addSubview(button);
    panel->outlineView()->addSubview(cell);

    // A panel without an id opens no menu.
    auto empty = ns::make<KLChatsSessionInfoViewCtrl>("");
    empty->moreButtonClick(button.get(), cell.get());
    EXPECT_FALSE(empty->hasSessionMenuImpl());

    panel->moreButtonClick(button.get(), cell.get());
    ASSERT_TRUE(panel->hasSessionMenuImpl());
    KLHMenu* menu = panel->sessionMenuImpl()->sessionMenu();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(menu->shown());
    // Hover tracking waits while the menu is open.
    EXPECT_TRUE(panel->scrollView()->isStopForMenuPopup());
    // The scroll view is released only once the close has been processed, hence the turn of the
    // event loop before the check.
    panel->sessionMenuImpl()->closeMenu();
    run(0.1);
    EXPECT_FALSE(panel->scrollView()->isStopForMenuPopup());
    // The outline did not create this cell, so the test takes it out again itself.
    cell->removeFromSuperview();
}

} // namespace
} // namespace ptuitest
