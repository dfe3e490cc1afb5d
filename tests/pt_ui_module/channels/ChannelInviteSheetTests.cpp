// The invite sheet opened through the channel manager as the session panel
// opens it: a channel's invitation and a contact's new group chat, the
// token counts Invite needs, the names the group chat gets, members marked
// and refused, the core's refusals and the member limit, late answers,
// keys, field heights and the channel's deletion.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChannelManager.h"
#include "channels/KLChannelModule.h"
#include "channels/KLChannelSearchMemberInfo.h"
#include "channels/KLChannelSearchMembersViewController.h"
#include "channels/KLInviteChannelMembersViewController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "main_window/widgets/KLKeyDownTableView.h"
#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLSearchTextView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KXBundleHelper.h"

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

constexpr const char* kInvMe = SimMessenger::kDemoJid;
constexpr const char* kInvAnn = "ann@xmpp.corvane.example";
constexpr const char* kInvBo = "bo@xmpp.corvane.example";
constexpr const char* kInvCy = "cy@xmpp.corvane.example";
constexpr const char* kInvDee = "dee@xmpp.corvane.example";
constexpr const char* kInvTeam = "team@conference.xmpp.corvane.example";
constexpr const char* kInvTheirs = "theirs@conference.xmpp.corvane.example";

class ChannelInviteSheetTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        fire("app-event", {"0", "0"});
        fire("im-connect", {"0"});
        runUntilIdle();
        set({"buddy", kInvAnn, "name=Ann Lee"});
        set({"buddy", kInvBo, "name=Bo Lin"});
        set({"buddy", kInvCy, "name=Cy Park"});
        set({"buddy", kInvDee, "name=Dee Ward"});
        set({"group", kInvTeam, "name=Team\nNorth", "in-group=1", "flag=14", std::string("owner=") + kInvMe,
             std::string("members=") + kInvMe + "," + kInvAnn});
        set({"group", kInvTheirs, "name=Theirs", "in-group=1", "flag=14", std::string("owner=") + kInvAnn,
             std::string("members=") + kInvAnn + "," + kInvMe});
        ns::NotificationCenter::defaultCenter().addObserver(&openedObserver_, kIM_OpenChatSession, nullptr,
                                                            [this](const ns::Notification& note) {
                                                                opened_.push_back(note.userInfo().at(kSessionIDKey).stringValue());
                                                            });
    }
    void TearDown() override
    {
        ns::NotificationCenter::defaultCenter().removeObserver(&openedObserver_);
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }
    void fire(const std::string& event, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, std::move(words), error)) << event << ": " << error;
    }
    void set(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    static KLInvisiblePlainWindow* window() { return dynamic_cast<KLInvisiblePlainWindow*>(mainMgr()->window()); }
    KLInviteChannelMembersViewController* open(const std::string& channel, const std::string& buddy = {})
    {
        KLChannelManager::showInviteChannelMembersPanel(channel, buddy);
        runFor(0);
        KLChannelManager* manager = uiMgr()->channelManager();
        return manager ? manager->inviteChannelMembersViewController() : nullptr;
    }
    static bool onScreen(KLInviteChannelMembersViewController* sheet)
    {
        return sheet && sheet->isViewLoaded() && window()->alertView() == sheet->view();
    }
    static ns::Ref<KLBuddyAdapter> buddy(const char* jid) { return KLUserModule::shareInstance()->getBuddyByJId(jid); }
    static void choose(KLInviteChannelMembersViewController* sheet, const char* jid)
    {
        sheet->selectSearchUserBuddy(buddy(jid).get());
    }
    // The requests of that core operation since the last look, each as its arguments.
    std::vector<std::string> sent(const char* operation)
    {
        std::vector<std::string> found;
        for (const auto& call : core().recorder().calls()) {
            if (call.name == operation)
                found.push_back(ns::Value(call.arguments).description());
        }
        return found;
    }
    // The row of the picker showing that JID; null when none does.
    static KLChannelSearchMemberInfo* row(KLInviteChannelMembersViewController* sheet, const std::string& jid)
    {
        for (const auto& info : sheet->membersViewController()->arrayOfMemberInfo()) {
            if (info->buddyId() == jid)
                return info.get();
        }
        return nullptr;
    }

    ns::Object openedObserver_;
    std::vector<std::string> opened_;
};

TEST_F(ChannelInviteSheetTest, AChannelsInvitationMarksMembersAddsTokensAndOpensTheChat)
{
    KLInviteChannelMembersViewController* sheet = open(kInvTeam);
    ASSERT_TRUE(onScreen(sheet));
    EXPECT_EQ(sheet->titleTextField()->stringValue(),
              KXBundleHelper::localizedString(KLInviteChannelMembersViewController::kInviteToKey) + " Team North");
    EXPECT_TRUE(sheet->errorTextField()->isHidden());
    EXPECT_FALSE(sheet->inviteButton()->isEnabled());
    EXPECT_TRUE(sheet->invitedTextView()->needShowSearchIcon());
    EXPECT_EQ(window()->firstResponder(), sheet->invitedTextView());
    // Ann is a member: listed, marked, refused.
    ASSERT_NE(row(sheet, kInvAnn), nullptr);
    EXPECT_TRUE(row(sheet, kInvAnn)->isExist);
    EXPECT_FALSE(row(sheet, kInvBo)->isExist);
    EXPECT_EQ(row(sheet, kInvMe), nullptr) << "never myself";
    choose(sheet, kInvAnn);
    EXPECT_TRUE(sheet->getSelectedInvitedUserIds().empty());

    // Bo: a token, out of the list, Invite enabled, no search icon.
    choose(sheet, kInvBo);
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), std::vector<std::string>{kInvBo});
    EXPECT_EQ(row(sheet, kInvBo), nullptr);
    EXPECT_TRUE(sheet->inviteButton()->isEnabled());
    EXPECT_FALSE(sheet->invitedTextView()->needShowSearchIcon());
    // Removing the only token disables Invite and lets Bo back in.
    sheet->invitedTextView()->setSelectedRange(ns::Range{0, 1});
    sheet->invitedTextView()->deleteBackward();
    EXPECT_TRUE(sheet->getSelectedInvitedUserIds().empty());
    EXPECT_FALSE(sheet->inviteButton()->isEnabled());
    EXPECT_TRUE(sheet->invitedTextView()->needShowSearchIcon());
    EXPECT_NE(row(sheet, kInvBo), nullptr);

    // Two quick clicks send one request; the field is read-only meanwhile.
    choose(sheet, kInvBo);
    choose(sheet, kInvCy);
    core().recorder().clear();
    sheet->inviteButton()->performClick();
    sheet->inviteButton()->performClick();
    sheet->inviteButtonClick(nullptr);
    EXPECT_EQ(sent("AddBuddiesToGroup"),
              std::vector<std::string>{ns::Value(ns::Array{kInvTeam, ns::Array{kInvBo, kInvCy}}).description()});
    EXPECT_TRUE(sheet->isSendingRequest());
    EXPECT_FALSE(sheet->invitedTextView()->isEditable());
    EXPECT_FALSE(sheet->inviteButton()->isEnabled());
    choose(sheet, kInvDee);
    EXPECT_EQ(sheet->getSelectedInvitedUserIds().size(), 2u) << "no choice while the request runs";
    runFor(0.2);
    EXPECT_FALSE(onScreen(sheet));
    EXPECT_EQ(opened_, std::vector<std::string>{kInvTeam});
    EXPECT_TRUE(KLChannelModule::shareInstance()->checkBuddy(kInvCy, kInvTeam));
}

TEST_F(ChannelInviteSheetTest, AContactsInvitationMakesAGroupChatNamedByItsPeople)
{
    struct Case {
        std::vector<const char*> more;
        bool enabled;
        std::string name;
    };
    const std::string others = KXBundleHelper::localizedString("LN_Channel_Invite_Name_With_Others_NewIM");
    const Case cases[] = {
        {{}, false, ""},
        {{kInvBo}, true, "Ann Lee, Bo Lin & Demo User"},
        {{kInvBo, kInvCy}, true, "Ann Lee, Bo Lin & others"},
    };
    ASSERT_EQ(others, "%@, %@ & others");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KLInviteChannelMembersViewController* sheet = open({}, kInvAnn);
        ASSERT_TRUE(onScreen(sheet));
        EXPECT_TRUE(sheet->isContactMode());
        EXPECT_EQ(sheet->titleTextField()->stringValue(), "Invite others");
        EXPECT_EQ(sheet->getSelectedInvitedUserIds(), std::vector<std::string>{kInvAnn}) << "the contact first";
        EXPECT_EQ(row(sheet, kInvAnn), nullptr);
        EXPECT_NE(row(sheet, kInvBo), nullptr) << "the default list";
        for (const char* jid : c.more)
            choose(sheet, jid);
        EXPECT_EQ(sheet->inviteButton()->isEnabled(), c.enabled);
        core().recorder().clear();
        sheet->inviteButtonClick(nullptr);
        const std::vector<std::string> made = sent("MakeGroup");
        if (!c.enabled) {
            EXPECT_TRUE(made.empty()) << "one token is not enough";
            sheet->cancelButton()->performClick();
            EXPECT_FALSE(onScreen(sheet));
            continue;
        }
        ns::Array members{kInvAnn};
        for (const char* jid : c.more)
            members.push_back(jid);
        members.push_back(kInvMe);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0], ns::Value(ns::Array{members, c.name, "", int64_t(KLChannelModule::kGroupChatType)})
                               .description());
        opened_.clear();
        runFor(0.2);
        EXPECT_FALSE(onScreen(sheet));
        ASSERT_EQ(opened_.size(), 1u);
        EXPECT_EQ(KLChannelModule::shareInstance()->getChannelById(opened_[0])->m_gName, c.name);
    }
}

TEST_F(ChannelInviteSheetTest, ErrorsKeepTheTokensAndALateAnswerChangesNothing)
{
    // The member limit: its text, the tokens kept, Invite works again.
    set({"group", kInvTeam, "limit=3"});
    KLInviteChannelMembersViewController* sheet = open(kInvTeam);
    choose(sheet, kInvBo);
    choose(sheet, kInvCy);
    sheet->inviteButtonClick(nullptr);
    runFor(0.2);
    ASSERT_TRUE(onScreen(sheet));
    EXPECT_EQ(sheet->errorTextField()->stringValue(), "A group can have at most 3 members.");
    EXPECT_FALSE(sheet->errorTextField()->isHidden());
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), (std::vector<std::string>{kInvBo, kInvCy}));
    EXPECT_FALSE(sheet->isSendingRequest());
    EXPECT_TRUE(sheet->inviteButton()->isEnabled());
    EXPECT_TRUE(sheet->invitedTextView()->isEditable());
    EXPECT_FALSE(KLChannelModule::shareInstance()->checkBuddy(kInvBo, kInvTeam));
    EXPECT_TRUE(opened_.empty());

    // Not an admin: the core refuses at once, the module's text shows.
    KLInviteChannelMembersViewController* theirs = open(kInvTheirs);
    choose(theirs, kInvBo);
    theirs->inviteButtonClick(nullptr);
    EXPECT_EQ(theirs->errorTextField()->stringValue(),
              KXBundleHelper::localizedString(KLChannelModule::kAddFailedText));
    EXPECT_TRUE(onScreen(theirs));
    // A new choice hides the error line again.
    choose(theirs, kInvCy);
    EXPECT_TRUE(theirs->errorTextField()->isHidden());

    // Cancelled while the request runs: the answer opens nothing.
    set({"group", kInvTeam, "limit=0"});
    KLInviteChannelMembersViewController* late = open(kInvTeam);
    choose(late, kInvDee);
    late->inviteButtonClick(nullptr);
    late->cancelButton()->performClick();
    EXPECT_FALSE(onScreen(late));
    runFor(0.2);
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(window()->alertView(), nullptr);
    EXPECT_TRUE(late->errorTextField()->isHidden());
}

TEST_F(ChannelInviteSheetTest, MembershipChangesDeletionKeysAndFieldHeights)
{
    KLInviteChannelMembersViewController* sheet = open(kInvTeam);
    KLSearchTextView* field = sheet->invitedTextView();
    auto command = [&](const char* selector) { return sheet->textViewDoCommandBySelector(field, selector); };
    // Return without a selected person keeps its plain meaning.
    KLChannelSearchMembersViewController* picker = sheet->membersViewController();
    picker->tableView()->deselectAll();
    EXPECT_FALSE(command("insertNewline:"));
    // Down from no selection reaches row 0, then each row in turn; Up goes
    // back. Return takes Cy and the list gets the focus.
    const auto& rows = picker->arrayOfMemberInfo();
    const auto cy = std::find_if(rows.begin(), rows.end(), [](const auto& info) { return info->buddyId() == kInvCy; });
    ASSERT_NE(cy, rows.end());
    const long cyRow = long(cy - rows.begin());
    for (long step = 0; step <= cyRow; ++step)
        EXPECT_TRUE(command("moveDown:"));
    if (cyRow > 0) {
        EXPECT_TRUE(command("moveUp:"));
        EXPECT_NE(picker->getCurrentSelectedBuddy(), (*cy)->buddy.get());
        EXPECT_TRUE(command("moveDown:"));
    }
    ASSERT_EQ(picker->getCurrentSelectedBuddy(), (*cy)->buddy.get());
    EXPECT_TRUE(command("insertNewline:"));
    EXPECT_EQ(sheet->getSelectedInvitedUserIds(), std::vector<std::string>{kInvCy});
    EXPECT_EQ(window()->firstResponder(), picker->tableView());
    EXPECT_TRUE(command("insertTab:"));

    // Heights: one line 40, two 70, three or more 96 with a scroller from four.
    EXPECT_DOUBLE_EQ(sheet->inviteTextViewHeight(), 40);
    const double fieldTop = sheet->inviteScrollView()->frame().origin.y + sheet->inviteScrollView()->frame().size.height;
    const std::string line(60, 'x');
    struct Height {
        std::string text;
        double height;
        bool scroller;
    };
    const Height heights[] = {{line + "\n" + line, 70, false}, {line + "\n\n" + line, 96, false},
                              {line + "\n\n\n" + line, 96, true}, {"", 40, false}};
    for (const Height& h : heights) {
        SCOPED_TRACE(h.height);
        field->setString(h.text);
        field->didChangeText();
        EXPECT_DOUBLE_EQ(sheet->inviteTextViewHeight(), h.height);
        EXPECT_DOUBLE_EQ(sheet->inviteScrollView()->frame().size.height, h.height);
        EXPECT_EQ(sheet->inviteScrollView()->hasVerticalScroller(), h.scroller);
        EXPECT_DOUBLE_EQ(sheet->inviteScrollView()->frame().origin.y + h.height, fieldTop) << "grows downwards";
        EXPECT_DOUBLE_EQ(picker->view()->frame().origin.y + picker->view()->frame().size.height,
                         sheet->inviteScrollView()->frame().origin.y - 8);
    }

    // Bo joins through someone else: from now on he counts as a member.
    fire("im-group-members", {kInvTeam, "add", kInvAnn, kInvBo});
    runFor(0.1);
    EXPECT_EQ(sheet->channelExistIds(), (std::vector<std::string>{kInvMe, kInvAnn, kInvBo}));
    choose(sheet, kInvBo);
    EXPECT_TRUE(sheet->getSelectedInvitedUserIds().empty());

    // Another channel's deletion leaves the sheet; its own closes it.
    KLChannelModule::shareInstance()->callbackListenByTypekey(KLChannelModule::kLeave, kInvTheirs, ns::Value(), nullptr);
    EXPECT_TRUE(onScreen(sheet));
    fire("im-group-members", {kInvTeam, "remove", kInvAnn, kInvMe});
    runFor(0.1);
    EXPECT_FALSE(onScreen(sheet));
    EXPECT_FALSE(sheet->isNeedSearch());
}

} // namespace
} // namespace ptuitest
