// The session information panel through a session's view and the
// simulated core: the sections each kind of session shows, how encryption
// and blocking change them, the header, opening sections from the session
// view, and a session the core does not know.
#include "pt_ui_module/chats/SessionInfoFixture.h"

#include "main_window/widgets/KLAXSplitView.h"
#include "KCommonUI/KXBundleHelper.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "simcore/SimMessenger.h"

#include "ns/Button.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/TextField.h"

#include <functional>

namespace ptuitest {
namespace {

using Types = std::vector<uint64_t>;

// The invite entry is a row constant and the others are section constants, but both turn up in the
// same root list, so expected lists mix them freely.
constexpr uint64_t kInvite = kSessionInfoRowOption;
constexpr uint64_t kProfile = kSessionInfoSectionProfile;
constexpr uint64_t kMembers = kSessionInfoSectionMembers;
constexpr uint64_t kImages = kSessionInfoSectionImages;
constexpr uint64_t kFiles = kSessionInfoSectionFiles;
constexpr uint64_t kStarred = kSessionInfoSectionStarred;
constexpr uint64_t kNotifications = kSessionInfoSectionNotifications;
constexpr uint64_t kOptions = kSessionInfoSectionOptions;

// Adds two lookups to the shared fixture, so that expectations use the current user's own id and
// the bundle's strings instead of fixed text.
class SessionInfoPanelTest : public SessionInfoTest {
public:
    std::string me() const { return KLNewCommonAPI::myJID(); }
    static std::string text(const char* key) { return KXBundleHelper::localizedString(key); }
};

// Works as a table: each case resets the simulated core, applies its own change, opens a new panel
// and compares the whole root list, so order counts as well as content.
TEST_F(SessionInfoPanelTest, EachKindOfSessionShowsItsSections)
{
    struct Case {
        const char* name;
        // Null keeps the baseline state. Otherwise it runs after the reset and before the panel
        // opens, so the panel is built from the changed state.
        std::function<void(SessionInfoPanelTest&)> setUp;
        std::string session;  // empty: My Notes
        Types rows;
    };
    // Read the rows as differences from the plain one-to-one case with its six entries. Encryption
    // takes away images, files and starred; blocking or deactivation takes away only the invite
    // row. The two effects add up: blocked and encrypted leaves 6 - 3 - 1 = 2 rows, profile and
    // options. My Notes is the exception that keeps its content sections under encryption.
    const Case cases[] = {
        {"one-to-one", nullptr, kPeer, {kInvite, kProfile, kImages, kFiles, kStarred, kOptions}},
        {"one-to-one encrypted", [](SessionInfoPanelTest& t) { t.line({"buddy", kPeer, "e2e-ability=2"}); }, kPeer,
         {kInvite, kProfile, kOptions}},
        {"blocked peer", [](SessionInfoPanelTest& t) { t.core().messenger().blocked.push_back(kPeer); }, kPeer,
         {kProfile, kImages, kFiles, kStarred, kOptions}},
        {"deactivated peer", [](SessionInfoPanelTest& t) { t.line({"buddy", kPeer, "account=1"}); }, kPeer,
         {kProfile, kImages, kFiles, kStarred, kOptions}},
        {"blocked peer, encrypted",
         [](SessionInfoPanelTest& t) {
             t.line({"buddy", kPeer, "e2e-ability=2"});
             t.core().messenger().blocked.push_back(kPeer);
         },
         kPeer, {kProfile, kOptions}},
        {"group chat", nullptr, kGroupChat, {kInvite, kMembers, kImages, kFiles, kStarred, kNotifications, kOptions}},
        {"channel", nullptr, kChannel, {kInvite, kMembers, kImages, kFiles, kStarred, kNotifications, kOptions}},
        {"group chat encrypted", [](SessionInfoPanelTest& t) { t.line({"group", kGroupChat, "flag=17"}); }, kGroupChat,
         {kInvite, kMembers, kNotifications, kOptions}},
        {"My Notes", nullptr, "", {kImages, kFiles, kStarred, kOptions}},
        {"My Notes, encryption always on",
         [](SessionInfoPanelTest& t) { t.line({"messenger", "e2e-option=2"}); }, "", {kImages, kFiles, kStarred, kOptions}},
        {"contents hidden", [](SessionInfoPanelTest& t) { t.line({"messenger", "contents=0"}); }, kGroupChat,
         {kInvite, kMembers, kStarred, kNotifications, kOptions}},
        {"file transfer off", [](SessionInfoPanelTest& t) { t.line({"messenger", "file-transfer-off=1"}); }, kPeer,
         {kInvite, kProfile, kStarred, kOptions}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh session view.
        const std::string id = c.session.empty() ? me() : c.session;
        // Several cases share a session id. Dropping the old view first means openPanel cannot
        // hand back a panel built under the previous case's state.
        chats_->removeViewCtrlBySessionID(id);
        // These lines undo whatever an earlier case changed, since the core lives on through the
        // loop. Without account=0, for instance, the deactivated peer would still lack its invite
        // row in the later file transfer case. A new case that touches another setting needs its
        // reset here.
        line({"buddy", kPeer, "e2e-ability=0", "account=0"});
        line({"group", kGroupChat, "flag=16"});
        line({"messenger", "e2e-option=0", "contents=1", "file-transfer-off=0"});
        // The blocked list is filled with push_back, outside the line commands, so it has to be
        // emptied separately.
        core().messenger().blocked.clear();
        // A std::function made from nullptr tests false, which is how the baseline cases skip this
        // step.
        if (c.setUp)
            c.setUp(*this);
        KLChatsSessionInfoViewCtrl* panel = openPanel(id);
        // A failed ASSERT leaves the whole test, so the remaining cases do not run; the EXPECT
        // checks below let the loop go on.
        ASSERT_TRUE(panel);
        EXPECT_EQ(rootTypes(panel), c.rows);
        // Every section starts collapsed and empty; the outline shows the root rows.
        for (ns::TreeNode* node : panel->dataNode()->childNodes()) {
            EXPECT_TRUE(node->isLeaf());
            EXPECT_FALSE(panel->outlineView()->isItemExpanded(node));
        }
        // The outline's row count equals the number of root rows only because no section is open;
        // an expanded one would add its children.
        EXPECT_EQ(panel->outlineView()->numberOfRows(), static_cast<long>(c.rows.size()));
    }
}

TEST_F(SessionInfoPanelTest, SectionHeadersKnowTheirChannelKindAndMemberCount)
{
    line({"group", kGroupChat, "members=ann@x,bob@x,cy@x"});
    KLChatsSessionInfoViewCtrl* group = openPanel(kGroupChat);
    // The section's state hangs on its tree node as an info object. The cast picks the header
    // class, and the ASSERT after it guards the field reads.
    auto* members = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(group->getNodeByType(kMembers)));
    ASSERT_TRUE(members);
    EXPECT_EQ(members->membersCount, 3);
    EXPECT_FALSE(members->isChannel);
    // The invite row is fetched by position, as the first child, and carries an options info with
    // a title and an action instead of a section header info.
    auto* invite = dynamic_cast<KLChatsSessionInfoOptionsInfo*>(infoOf(group->dataNode()->childAt(0)));
    ASSERT_TRUE(invite);
    EXPECT_EQ(invite->title, text("LN_Invite_Others_NewIM"));
    EXPECT_EQ(invite->actionType, KLChatsSessionInfoViewCtrl::kInviteActionType);
    EXPECT_FALSE(invite->isHighlight());

    KLChatsSessionInfoViewCtrl* channel = openPanel(kChannel);
    for (ns::TreeNode* node : channel->dataNode()->childNodes()) {
        if (auto* header = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(node))) {
            EXPECT_TRUE(header->isChannel) << header->type;
        }
    }

    // A member joining reaches the header's count at the next refresh.
    line({"group", kGroupChat, "members=ann@x,bob@x,cy@x,dee@x"});
    // The count is read through the pointer taken before the refresh, so the refresh must update
    // the existing info object, going from 3 to 4, and not swap in a new one.
    session(kGroupChat)->updateInfoPage();
    EXPECT_EQ(members->membersCount, 4);
}

TEST_F(SessionInfoPanelTest, EncryptionTurningOnAndOffRemovesAndRestoresTheContentSections)
{
    line({"buddy", kPeer, "e2e-ability=2"});
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    KLChatsSessionViewCtrl* view = session(kPeer);
    ASSERT_EQ(rootTypes(panel), (Types{kInvite, kProfile, kOptions}));

    // Off: the three sections come back between the profile and the options,
    // collapsed and empty, in the model and on screen.
    line({"buddy", kPeer, "e2e-ability=0"});
    // Here the change arrives as a core callback, and the short run gives it time to reach the
    // panel. The later switch to encrypted calls the session view directly, so both routes are
    // exercised.
    fire("im-callback", {"124", kPeer, "0"});
    run(0.1);
    EXPECT_EQ(rootTypes(panel), (Types{kInvite, kProfile, kImages, kFiles, kStarred, kOptions}));
    // The outline is checked beside the model because the two can drift apart: 3 remaining rows
    // plus 3 restored ones make 6.
    EXPECT_EQ(panel->outlineView()->numberOfRows(), 6);
    EXPECT_FALSE(panel->isE2EEnabled());
    for (uint64_t type : {kImages, kFiles, kStarred}) {
        EXPECT_FALSE(panel->isNodeExpandByType(type));
        EXPECT_TRUE(panel->getNodeByType(type)->isLeaf());
    }
    // A second "off" adds nothing.
    panel->updateE2EStatusChange(false);
    EXPECT_EQ(rootTypes(panel), (Types{kInvite, kProfile, kImages, kFiles, kStarred, kOptions}));

    // On again: they go, also when one of them is open.
    panel->expandNodeByType(kStarred);
    line({"buddy", kPeer, "e2e-ability=2"});
    view->updateE2EStatus();
    EXPECT_TRUE(panel->isE2EEnabled());
    EXPECT_EQ(rootTypes(panel), (Types{kInvite, kProfile, kOptions}));
    // Three rows also shows that the open starred section left no child rows behind when its node
    // was removed.
    EXPECT_EQ(panel->outlineView()->numberOfRows(), 3);

    // My Notes keeps its sections whatever the state.
    KLChatsSessionInfoViewCtrl* notes = openPanel(me());
    // The state is passed straight to the panel, so the result does not depend on what the core
    // reports for this session.
    notes->updateE2EStatusChange(true);
    EXPECT_EQ(rootTypes(notes), (Types{kImages, kFiles, kStarred, kOptions}));
}

// Blocking changes only the core's list; each step then calls updateInfoPage to bring the panel in
// line, and repeats the call to show that a refresh without a change neither removes nor adds a
// row.
TEST_F(SessionInfoPanelTest, BlockingThePeerRemovesTheInviteRowAndUnblockingPutsItBackOnTop)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    KLChatsSessionViewCtrl* view = session(kPeer);
    ASSERT_FALSE(rootTypes(panel).empty());
    ASSERT_EQ(rootTypes(panel).front(), kInvite);
    core().messenger().blocked.push_back(kPeer);
    view->updateInfoPage();
    EXPECT_EQ(rootTypes(panel), (Types{kProfile, kImages, kFiles, kStarred, kOptions}));
    EXPECT_EQ(panel->outlineView()->numberOfRows(), 5);
    view->updateInfoPage();
    EXPECT_EQ(rootTypes(panel).size(), 5u) << "nothing more to remove";

    core().messenger().blocked.clear();
    view->updateInfoPage();
    EXPECT_EQ(rootTypes(panel), (Types{kInvite, kProfile, kImages, kFiles, kStarred, kOptions}));
    EXPECT_EQ(panel->outlineView()->numberOfRows(), 6);
    view->updateInfoPage();
    ASSERT_EQ(rootTypes(panel).size(), 6u) << "one invite row only";

    // A hidden panel is not refreshed; the change shows when it is shown again.
    view->setSessionInfoPageHide(true);
    // This value takes the invite row away just as account=1 does in the table of sections above.
    line({"buddy", kPeer, "account=2"});
    view->updateInfoPage();
    // The stale invite row is the expected result here: the refresh was skipped because the panel
    // is hidden.
    EXPECT_EQ(rootTypes(panel).front(), kInvite);
    // Showing the panel brings it up to date by itself; no further updateInfoPage call is made
    // before the check.
    view->setSessionInfoPageHide(false);
    EXPECT_EQ(view->sessionInfoViwCtrl(), panel) << "the panel is kept";
    ASSERT_FALSE(rootTypes(panel).empty());
    EXPECT_EQ(rootTypes(panel).front(), kProfile);

    // My Notes never gets an invite row.
    KLChatsSessionInfoViewCtrl* notes = openPanel(me());
    session(me())->updateInfoPage();
    ASSERT_FALSE(rootTypes(notes).empty());
    EXPECT_EQ(rootTypes(notes).front(), kImages);
}

TEST_F(SessionInfoPanelTest, TheHeaderTitlesTheSessionAndShowsThePrivateChannelIcon)
{
    // "flag=8": a room that is not searchable, a private channel.
    line({"group", kChannel, "flag=8"});
    struct Case {
        std::string session;
        std::string title;
        bool icon;
    };
    // Read after the flag is set, so the expected title follows the kind the adapter reports for
    // the room in that state: kind 3 gives the channel title, anything else the chat title.
    const int32_t channelKind = KLSessionGroupAdapter::groupTypeByID(kChannel);
    const std::string channelTitle = text(channelKind == 3 ? "LN_About_Channel_NewIM" : "LN_About_Chat_NewIM");
    const Case cases[] = {
        {kPeer, text("LN_About_Chat_NewIM"), false},
        {kGroupChat, text("LN_About_Chat_NewIM"), false},
        {kChannel, channelTitle, true},
        {me(), KLNewCommonAPI::myNoteTitle(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.session);
        KLChatsSessionInfoViewCtrl* panel = openPanel(c.session);
        EXPECT_EQ(panel->sessionNameTextField()->stringValue(), c.title);
        EXPECT_EQ(panel->privateChannelView()->isHidden(), !c.icon);
        // The title starts further right, at 30 instead of 16, when the icon is shown, so the icon
        // and this constraint must change together.
        EXPECT_EQ(panel->labelLeading()->constant(), c.icon ? 30 : 16);
        EXPECT_EQ(panel->privateChannelView()->toolTip(), text("Private Channel"));
    }
    // Made searchable, the channel loses its icon at the next refresh.
    KLChatsSessionInfoViewCtrl* channel = openPanel(kChannel);
    // 10 is 8 with the 2 bit added, so the room differs from before only in being searchable.
    line({"group", kChannel, "flag=10"});
    session(kChannel)->updateInfoPage();
    EXPECT_TRUE(channel->privateChannelView()->isHidden());
    EXPECT_EQ(channel->labelLeading()->constant(), 16);

    // The title's width follows the panel's: width − 67 − leading.
    ns::View* view = channel->view();
    view->setFrame(ns::Rect{0, 0, 300, 500});
    // With the icon gone the leading is 16, so a 300 wide panel leaves 217 for the title.
    EXPECT_EQ(channel->labelWidth()->constant(), 300 - 67 - 16);
    line({"group", kChannel, "flag=8"});
    session(kChannel)->updateInfoPage();
    // The frame changes after the refresh has moved the leading back to 30, so the width is worked
    // out from the new value: 320 - 67 - 30 = 223.
    view->setFrame(ns::Rect{0, 0, 320, 500});
    EXPECT_EQ(channel->labelWidth()->constant(), 320 - 67 - 30);
}

TEST_F(SessionInfoPanelTest, TheSessionViewShowsClosesAndExpandsThePanel)
{
    KLChatsSessionViewCtrl* view = session(kGroupChat);
    EXPECT_FALSE(view->sessionInfoViwCtrl()) << "made on first show";
    // Passing true opens the member section along with the panel; the call with false further down
    // only brings the panel back.
    view->showSessionInfoWithMemberList(true);
    KLChatsSessionInfoViewCtrl* panel = view->sessionInfoViwCtrl();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isMemberNodeExpand());
    auto* members = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(panel->getNodeByType(kMembers)));
    // The header info keeps its own expanded and loaded flags, which have to agree with the state
    // of the outline.
    EXPECT_TRUE(members->isExpanded && members->isLoaded);
    // The panel fills the container beside the messages.
    ns::View* container = view->infoContainerView();
    ASSERT_TRUE(container && container->superview() == view->mainSplitView());
    EXPECT_EQ(panel->view()->superview(), container);
    EXPECT_EQ(container->frame().size.width, KLChatsSessionViewCtrl::kInfoPanelDividerFromRight);

    // The close button hides it and keeps it.
    panel->closeButton()->performClick(nullptr);
    EXPECT_TRUE(view->isInfoPageHidden());
    // Hiding takes the container out of the split view altogether, and showing must put the same
    // container back.
    EXPECT_FALSE(container->superview());
    view->showSessionInfoWithMemberList(false);
    EXPECT_EQ(view->sessionInfoViwCtrl(), panel);
    EXPECT_EQ(container->superview(), view->mainSplitView());

    // The profile opens only for a person; members only for a group.
    KLChatsSessionViewCtrl* peer = session(kPeer);
    // No earlier step shows the peer's panel, so this one call has to make it and open the
    // profile.
    peer->showInfoPageProfile();
    KLChatsSessionInfoViewCtrl* peerPanel = peer->sessionInfoViwCtrl();
    EXPECT_TRUE(peerPanel->isNodeExpandByType(kProfile));
    peerPanel->expandMemberNode();
    EXPECT_FALSE(peerPanel->isMemberNodeExpand());
    panel->expandProfileNode();
    EXPECT_FALSE(panel->isNodeExpandByType(kProfile));

    // A refresh reloads only an open section; a closed one waits for its
    // next opening.
    peerPanel->reloadNodeWithNodeType(kFiles);
    // Asking a closed section to reload must not open it as a side effect.
    EXPECT_FALSE(peerPanel->isNodeExpandByType(kFiles));
    peerPanel->expandNodeByType(kFiles);
    peerPanel->updateFileImageList();
    EXPECT_TRUE(peerPanel->isNodeExpandByType(kFiles));
}

TEST_F(SessionInfoPanelTest, ASessionTheCoreRefusesShowsOnlyTheHeader)
{
    KLChatsSessionViewCtrl* view = session("nobody@x");
    // The refusing answer is in place before the panel opens, so the panel is built without a chat
    // session.
    core().setAnswer(simcore::SimMessenger::kInterface, 0, 114, ns::Value(false));
    KLChatsSessionInfoViewCtrl* panel = openPanel("nobody@x");
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->chatSession());
    // The root node still exists without a session; it merely has no children, so callers can walk
    // the tree without a null check on the root.
    EXPECT_TRUE(panel->dataNode()->isLeaf());
    EXPECT_EQ(panel->outlineView()->numberOfRows(), 0);
    EXPECT_EQ(panel->sessionNameTextField()->stringValue(), text("LN_About_Chat_NewIM"));
    // Every update finds nothing to do.
    view->updateInfoPage();
    view->updateE2EStatus();
    panel->updateE2EStatusChange(false);
    panel->expandNodeByType(kImages);
    panel->updateFileImageList();
    panel->expandMemberNode();
    EXPECT_TRUE(panel->dataNode()->isLeaf());
    // Looking up a missing section gives null, so callers must test the result before using it.
    EXPECT_FALSE(panel->getImagesNode());
}

TEST_F(SessionInfoPanelTest, ClosingTheSessionCleansThePanelUp)
{
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    // Removing the session may release the last other reference to the panel. This one keeps it
    // alive so that its state after cleanup can be inspected.
    const ns::Ref<KLChatsSessionInfoViewCtrl> held = ns::protect(panel);
    panel->expandNodeByType(kNotifications);
    // Counted while the panel is open, to compare with the count after closing. The check asks
    // only for fewer observers, so it does not depend on how many the panel or its view registers.
    const size_t observers = ns::NotificationCenter::defaultCenter().observerCount();
    ASSERT_TRUE(chats_->removeViewCtrlBySessionID(kGroupChat));
    EXPECT_TRUE(held->isCleanedUp());
    EXPECT_LT(ns::NotificationCenter::defaultCenter().observerCount(), observers);
    EXPECT_TRUE(held->dataNode()->isLeaf());
    // A click on the close button of a cleaned panel reaches nobody.
    held->close(nullptr);
}

} // namespace
} // namespace ptuitest
