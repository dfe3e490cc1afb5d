// The members and starred-messages sections of the session information
// panel, through a session's view and the simulated core: at most 20
// members with a view-more row beyond, profile and presence requests only
// for shown members of an expanded section, and the starred messages filled
// once from the starred-messages manager, newest first, one row per server
// time, then kept current by its callbacks.
#include "pt_ui_module/chats/SessionInfoFixture.h"

#include "chats/KLChatsStarredMessageMgr.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "chats/message_view/KLChatMsgItemTextView.h"
#include "chats/session_info/cells/KLChatsStarredMessageCellView.h"
#include "im_bridge/KLMessageAdapter.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLStackView.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"

#include "ns/Button.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

using Types = std::vector<uint64_t>;

// Helpers for both sections. `members` and `coreCalls` serve the member tests: one sets a group's
// list, the other turns recorded calls into text that can be compared. For starred messages,
// `message` makes the client hold a message, `starredInCore` sets which ones are starred, and
// `reloadStarred` makes the manager read that set. Held and starred are separate on purpose, as a
// starred message that is not held has to be fetched first.
class SessionInfoMembersTest : public SessionInfoTest {
protected:
    // Members "m01@x" ... named "Member 01" ...; the group's member list.
    static std::string memberJid(int i) { return (i < 10 ? "m0" : "m") + std::to_string(i) + "@x"; }
    // Replaces the whole list, so a second call with a larger count adds members and keeps the
    // earlier ones. `extra` goes into the same line of words, for instance to name the admins.
    void members(const std::string& group, int count, const std::string& extra = {})
    {
        std::string list;
        for (int i = 1; i <= count; ++i) {
            // Characters 1 and 2 of "m05@x" are "05", which gives "Member 05". The leading zero
            // makes the order by name the same as the order by number, as long as there are no
            // more than 99.
            line({"buddy", memberJid(i), "name=Member " + memberJid(i).substr(1, 2)});
            list += (list.empty() ? "" : ",") + memberJid(i);
        }
        // An empty list is written as "-", so that the word still carries a value.
        std::vector<std::string> words{"group", group, "members=" + (list.empty() ? std::string("-") : list)};
        if (!extra.empty())
            words.push_back(extra);
        line(words);
    }
    // "[a,b] x" per call of that name (lists joined, flags YES/NO).
    std::vector<std::string> coreCalls(const std::string& name)
    {
        std::vector<std::string> out;
        for (const simcore::RecordedCall& call : core().recorder().calls()) {
            if (call.name != name)
                continue;
            std::string text;
            for (const ns::Value& argument : call.arguments) {
                // A space goes before each argument but the first. A list of two members followed
                // by false becomes "[m01@x,m02@x] NO".
                text += text.empty() ? "" : " ";
                if (argument.isArray()) {
                    std::string items;
                    for (const ns::Value& item : argument.arrayValue())
                        items += (items.empty() ? "" : ",") + item.stringValue();
                    text += "[" + items + "]";
                } else if (argument.type() == ns::Value::Type::Bool) {
                    text += argument.toBool() ? "YES" : "NO";
                } else {
                    // Whatever is neither a list nor a flag is read as a whole number, like the 1
                    // at the end of the presence calls.
                    text += std::to_string(argument.toInt64());
                }
            }
            out.push_back(text);
        }
        return out;
    }
    static std::string jidList(int from, int to)
    {
        // Builds the list in the form `coreCalls` gives, with both ends included: jidList(1, 3) is
        // "[m01@x,m02@x,m03@x]".
        std::string out;
        for (int i = from; i <= to; ++i)
            out += (out.empty() ? "" : ",") + memberJid(i);
        return "[" + out + "]";
    }
    static std::vector<std::string> memberRows(KLChatsSessionInfoViewCtrl* panel)
    {
        std::vector<std::string> jids;
        for (ns::TreeNode* row : panel->getNodeByType(kSessionInfoSectionMembers)->childNodes())
            if (auto* member = dynamic_cast<KLChatsSessionInfoMembersInfo*>(infoOf(row)))
                jids.push_back(member->buddy ? member->buddy->m_jID : "nil");
        return jids;
    }
    static KLChatsSessionInfoUtilInfo* utilRow(KLChatsSessionInfoViewCtrl* panel, uint64_t section, size_t index)
    {
        // The index counts all rows of the section. Index 20 is the row right after twenty
        // members. The answer is null if the row there is of another kind.
        ns::TreeNode* node = panel->getNodeByType(section);
        return node ? dynamic_cast<KLChatsSessionInfoUtilInfo*>(infoOf(node->childAt(index))) : nullptr;
    }
    static void collapse(KLChatsSessionInfoViewCtrl* panel, uint64_t section)
    {
        // Folds the section in the outline view. Its nodes stay in the model, which is why tests
        // can still read rows after this.
        panel->outlineView()->collapseItem(panel->getNodeByType(section));
    }

    // --- Starred messages ---------------------------------------------------------------------
    static KLChatsStarredMessageMgr* starred() { return KLChatsStarredMessageMgr::shareInstance(); }
    // Messages "<session>-<time>" the client holds.
    void message(const std::string& session, int64_t time)
    {
        fire("im-set", {"message", session, session + "-" + std::to_string(time),
                        "server-time=" + std::to_string(time)});
    }
    // Starred set of a session in the core; the manager reads it again.
    void starredInCore(const std::string& session, const std::vector<int64_t>& times)
    {
        std::string list;
        for (int64_t time : times)
            list += (list.empty() ? "" : ",") + std::to_string(time);
        // Replaces the session's whole starred set in the core, with "-" for an empty one. Tests
        // call `reloadStarred` after it, so that the manager takes the new set over.
        fire("im-set", {"session", session, "starred=" + (list.empty() ? std::string("-") : list)});
    }
    void reloadStarred() { fire("im-callback", {"55"}); }
    // A message row stars or unstars as the user does.
    static void post(const char* name, const std::string& session, int64_t time)
    {
        // The timestamp goes in as a number. An entry with the time as text is not accepted, as a
        // later test shows for unstarring.
        ns::NotificationCenter::defaultCenter().postNotificationName(
            name, nullptr, ns::Dict{{"sessionID", ns::Value(session)}, {"timestamp", ns::Value(time)}});
    }
    // The starred rows' server times, "no-content" and "separator" for those rows.
    static std::vector<std::string> starredRows(KLChatsSessionInfoViewCtrl* panel)
    {
        std::vector<std::string> out;
        ns::TreeNode* node = panel->getNodeByType(kSessionInfoSectionStarred);
        if (!node)
            return out;
        for (ns::TreeNode* row : node->childNodes()) {
            KLChatsSessionInfoBaseInfo* info = infoOf(row);
            if (auto* message = dynamic_cast<KLChatsSessionInfoMessageInfo*>(info)) {
                KLMessageAdapter* adapter = message->messageInfo ? message->messageInfo->messageInfo().get() : nullptr;
                out.push_back(adapter ? std::to_string(adapter->svrSideTime) : "nil");
            } else if (auto* util = dynamic_cast<KLChatsSessionInfoUtilInfo*>(info)) {
                // The row that says there is nothing comes out as "util 3" in the expected lists.
                out.push_back("util " + std::to_string(util->utilType));
            } else {
                out.push_back(info && info->isSeparatorCell() ? "separator" : "other");
            }
        }
        return out;
    }
    using Rows = std::vector<std::string>;
};

// --- Members ---------------------------------------------------------------------------------------

TEST_F(SessionInfoMembersTest, TwentyMembersShowAllAndTwentyOneAddTheViewMoreRow)
{
    struct Case {
        int members;
        bool viewMore;
    };
    // Both sides of the limit: 20 members fit exactly, the 21st brings the extra row.
    for (const Case& c : {Case{20, false}, Case{21, true}}) {
        SCOPED_TRACE(c.members);
        members(kGroupChat, c.members);
        KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
        ASSERT_TRUE(panel);
        // Opening the panel may already have made calls. Clearing here leaves just those that the
        // expansion makes.
        core().recorder().clear();
        panel->expandMemberNode();

        // Display order: by name; only the first 20 are rows.
        std::vector<std::string> expected;
        for (int i = 1; i <= 20; ++i)
            expected.push_back(memberJid(i));
        EXPECT_EQ(memberRows(panel), expected);
        Types types(20, kSessionInfoRowMember);
        if (c.viewMore)
            types.push_back(kSessionInfoRowUtil);
        // The full order is the member rows, then the view-more row if the list is cut, then the
        // separator.
        types.push_back(kSessionInfoRowSeparator);
        EXPECT_EQ(sectionTypes(panel, kSessionInfoSectionMembers), types);
        if (c.viewMore) {
            KLChatsSessionInfoUtilInfo* more = utilRow(panel, kSessionInfoSectionMembers, 20);
            ASSERT_TRUE(more);
            EXPECT_EQ(more->utilType, kSessionInfoUtilViewMore);
            EXPECT_EQ(more->actionType, 15u);
            // The title counts all members, not just the one left out.
            EXPECT_EQ(more->title, "View All 21 Members");
        }
        // A lazy profile refresh and a presence watch for the rows only.
        EXPECT_EQ(coreCalls("RefreshBuddyVCards"), std::vector<std::string>{jidList(1, 20) + " NO"});
        EXPECT_EQ(coreCalls("SubscribeContactsPresenceV2"), std::vector<std::string>{jidList(1, 20) + " 1"});
        // The next case opens the same session again and needs a panel that has not been expanded.
        chats_->closeSessionCtrl(kGroupChat);
    }
}

TEST_F(SessionInfoMembersTest, MembersFollowDisplayOrderAndAnUnknownChannelShowsOnlyTheSeparator)
{
    // The owner and admins come first, then names.
    members(kGroupChat, 3, "admins=m03@x");
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    panel->expandMemberNode();
    // m03@x is last by name but is the admin and so comes first. The other two follow by name.
    EXPECT_EQ(memberRows(panel), (std::vector<std::string>{"m03@x", "m01@x", "m02@x"}));
    auto* first = dynamic_cast<KLChatsSessionInfoMembersInfo*>(infoOf(panel->getChannelMemberByID("m01@x")));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->buddy->m_jID, "m01@x");
    EXPECT_EQ(panel->getChannelMemberByID("nobody@x"), nullptr);

    // No member known: no rows, nothing asked of the core.
    members(kChannel, 0);
    KLChatsSessionInfoViewCtrl* empty = openPanel(kChannel);
    core().recorder().clear();
    empty->expandMemberNode();
    // Even the view-more row is missing, so the section consists of its closing separator alone.
    EXPECT_EQ(sectionTypes(empty, kSessionInfoSectionMembers), Types{kSessionInfoRowSeparator});
    EXPECT_TRUE(coreCalls("RefreshBuddyVCards").empty());
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceV2").empty());
}

TEST_F(SessionInfoMembersTest, PresenceIsWatchedOnlyForMembersOfAnExpandedSection)
{
    members(kGroupChat, 3);
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    KLChatsSessionViewCtrl* view = session(kGroupChat);
    core().recorder().clear();

    // Collapsed before any load: nobody.
    view->subscribeMembersPresence();
    EXPECT_TRUE(panel->getVisibleSubscribeMembers().empty());
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceV2").empty());

    panel->expandMemberNode();
    // The expansion subscribes by itself. Clearing afterwards shows that the explicit call asks
    // for the same three again.
    core().recorder().clear();
    view->subscribeMembersPresence();
    EXPECT_EQ(panel->getVisibleSubscribeMembers(), (std::vector<std::string>{"m01@x", "m02@x", "m03@x"}));
    EXPECT_EQ(coreCalls("SubscribeContactsPresenceV2"), std::vector<std::string>{jidList(1, 3) + " 1"});

    // Collapsed with its rows kept: nobody again, and member changes
    // rebuild nothing and ask nothing.
    collapse(panel, kSessionInfoSectionMembers);
    core().recorder().clear();
    view->subscribeMembersPresence();
    EXPECT_TRUE(panel->getVisibleSubscribeMembers().empty());
    members(kGroupChat, 4);
    panel->updateInfoPage();
    EXPECT_TRUE(coreCalls("SubscribeContactsPresenceV2").empty());
    EXPECT_TRUE(coreCalls("RefreshBuddyVCards").empty());
    // The core has four members now, yet the section still has its three rows: a collapsed section
    // is not rebuilt.
    EXPECT_EQ(memberRows(panel).size(), 3u);
}

TEST_F(SessionInfoMembersTest, MemberChangesUpdateTheCountAndRebuildExpandedRows)
{
    members(kGroupChat, 2);
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    // The count sits on the section's own node. The same object is read again after each change
    // below, so an update has to write into it and not replace it.
    auto* header = dynamic_cast<KLChatsSessionInfoGroupInfo*>(infoOf(panel->getNodeByType(kSessionInfoSectionMembers)));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->membersCount, 2);

    // Collapsed: the count follows, the rows wait for the next expansion.
    members(kGroupChat, 3);
    panel->updateInfoPage();
    EXPECT_EQ(header->membersCount, 3);
    EXPECT_TRUE(memberRows(panel).empty());

    panel->expandMemberNode();
    // Goes past the limit while the section is open, so the rebuild must add the view-more row as
    // well as cut the members.
    members(kGroupChat, 22);
    core().recorder().clear();
    // Goes through the session's view this time and not straight to the panel; the panel must be
    // brought up to date this way too.
    session(kGroupChat)->updateInfoPage();
    EXPECT_EQ(header->membersCount, 22);
    EXPECT_EQ(memberRows(panel).size(), 20u);
    KLChatsSessionInfoUtilInfo* more = utilRow(panel, kSessionInfoSectionMembers, 20);
    ASSERT_TRUE(more);
    EXPECT_EQ(more->title, "View All 22 Members");
    // The rebuilt rows are watched with one new request for the 20 members shown. The other two
    // are not asked for.
    EXPECT_EQ(coreCalls("SubscribeContactsPresenceV2"), std::vector<std::string>{jidList(1, 20) + " 1"});
    // A named member's row is redrawn in place; unknown ones are skipped.
    ns::TreeNode* row = panel->getChannelMemberByID("m05@x");
    panel->reloadInfoPageMemberList({"m05@x", "nobody@x"});
    EXPECT_EQ(panel->getChannelMemberByID("m05@x"), row);
    EXPECT_FALSE(panel->calls().contains("reloadInfoPageMemberList([m05@x,nobody@x])"));
}

// --- Starred messages ---------------------------------------------------------------------------------

TEST_F(SessionInfoMembersTest, TheFirstFillListsHeldThenSyncedMessagesNewestFirstOnce)
{
    // Time 200 is starred below but not held, so it cannot have a row until it has been fetched.
    for (int64_t time : {100, 300})
        message(kGroupChat, time);
    // The set is given out of order on purpose, so the order of the rows has to come from the
    // panel.
    starredInCore(kGroupChat, {300, 100, 200});
    reloadStarred();
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    EXPECT_FALSE(starred()->isListening(panel)); // not before the first expansion
    EXPECT_TRUE(starredRows(panel).empty());
    core().recorder().clear();

    panel->expandNodeByType(kSessionInfoSectionStarred);
    EXPECT_TRUE(starred()->isListening(panel));
    // The two held messages show at once, without waiting for the third.
    EXPECT_EQ(starredRows(panel), (Rows{"300", "100", "separator"}));
    // 200 is not held: it is fetched and placed when it comes.
    message(kGroupChat, 200);
    // After the request id come the result, 0 for success, and the pair of session and message id.
    // The new row goes between the two that are there, not at the end.
    fire("im-callback", {"58", "sim-star-1", "0", std::string(kGroupChat) + "=" + kGroupChat + "-200"});
    EXPECT_EQ(starredRows(panel), (Rows{"300", "200", "100", "separator"}));
    auto* row = dynamic_cast<KLChatsSessionInfoMessageInfo*>(
        infoOf(panel->getMessageNodeByMessageID(std::string(kGroupChat) + "-200")));
    ASSERT_TRUE(row && row->messageInfo);
    EXPECT_EQ(row->messageInfo->iInfoFlag(), 6);

    // Filled once: collapsing and expanding again asks nothing more.
    collapse(panel, kSessionInfoSectionStarred);
    // Cleared after the collapse, so a sync recorded from here on could only come from the second
    // expansion.
    core().recorder().clear();
    panel->expandNodeByType(kSessionInfoSectionStarred);
    EXPECT_EQ(starredRows(panel), (Rows{"300", "200", "100", "separator"}));
    EXPECT_TRUE(coreCalls("SyncStarredMessages").empty());

    // The panel leaves the manager when it goes.
    chats_->closeSessionCtrl(kGroupChat);
    EXPECT_FALSE(starred()->isListening(panel));
}

TEST_F(SessionInfoMembersTest, StarsArePlacedNewestFirstOneRowPerTimeAndOtherSessionsIgnored)
{
    // All of these are held, so each star below can be placed without a fetch.
    for (int64_t time : {10, 20, 30, 40})
        message(kGroupChat, time);
    message(kPeer, 25);
    starredInCore(kGroupChat, {});
    reloadStarred();
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    panel->expandNodeByType(kSessionInfoSectionStarred);
    EXPECT_EQ(starredRows(panel), (Rows{"util 3", "separator"}));

    // The steps build on each other: `rows` is the whole section after that step and all steps
    // before it, so their order matters.
    struct Step {
        const char* what;
        std::string session;
        int64_t time;
        Rows rows;
    };
    const Step steps[] = {
        {"first star replaces the no-content row", kGroupChat, 20, {"20", "separator"}},
        {"older goes below", kGroupChat, 10, {"20", "10", "separator"}},
        {"newer goes on top", kGroupChat, 40, {"40", "20", "10", "separator"}},
        {"between", kGroupChat, 30, {"40", "30", "20", "10", "separator"}},
        {"another session's star is ignored", kPeer, 25, {"40", "30", "20", "10", "separator"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Goes the way a user's star goes, through the notification and the manager to the panel.
        // The rows are right as soon as the post returns.
        post(kIM_ChatsStarMessage, step.session, step.time);
        EXPECT_EQ(starredRows(panel), step.rows);
    }
    // The same message again (the manager passes it on): still one row.
    ns::Ref<KLMessageAdapter> again = KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getMessageInSessoin(kGroupChat, 30);
    ASSERT_TRUE(again);
    // Called on the panel directly, so a check for repeats in the manager cannot hide a missing
    // one here. The server time decides: 30 already has its row.
    panel->messagesStarred({again});
    EXPECT_EQ(starredRows(panel), (Rows{"40", "30", "20", "10", "separator"}));
    // Unstars of another session are ignored too.
    panel->messagesUnstarred({ns::Value(ns::Dict{{"sessionID", ns::Value(kPeer)}, {"timestamp", ns::Value(30)}}),
                              ns::Value("not an entry"),
                              ns::Value(ns::Dict{{"sessionID", ns::Value(kGroupChat)}, {"timestamp", ns::Value("30")}})});
    EXPECT_EQ(starredRows(panel), (Rows{"40", "30", "20", "10", "separator"}));
}

TEST_F(SessionInfoMembersTest, UnstarringTheLastMessageLeavesTheNoContentRow)
{
    for (int64_t time : {10, 20})
        message(kGroupChat, time);
    starredInCore(kGroupChat, {10, 20});
    reloadStarred();
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    panel->expandNodeByType(kSessionInfoSectionStarred);
    EXPECT_EQ(starredRows(panel), (Rows{"20", "10", "separator"}));

    // The first way to remove a row: the notification a message row posts, which names the session
    // and the time.
    post(kIM_ChatsUnstarMessage, kGroupChat, 20);
    EXPECT_EQ(starredRows(panel), (Rows{"10", "separator"}));
    // By message id, as the chats controller removes one.
    panel->removeStarredMessageWithMesssageID(std::string(kGroupChat) + "-10");
    EXPECT_EQ(starredRows(panel), (Rows{"util 3", "separator"}));
    // An empty and an unknown id come when the section already shows that it has nothing. They
    // must not add a second such row.
    panel->removeStarredMessageWithMesssageID("");
    panel->removeStarredMessageWithMesssageID("unknown");
    EXPECT_EQ(starredRows(panel), (Rows{"util 3", "separator"}));
}

TEST_F(SessionInfoMembersTest, ASectionEmptiedWhileCollapsedIsFilledAgainAtItsNextExpansion)
{
    // Message 20 is held but not yet starred, so it can appear later without a fetch.
    for (int64_t time : {10, 20})
        message(kGroupChat, time);
    starredInCore(kGroupChat, {10});
    reloadStarred();
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    panel->expandNodeByType(kSessionInfoSectionStarred);
    EXPECT_EQ(starredRows(panel), (Rows{"10", "separator"}));

    // The whole set reloads while the section is collapsed: its rows go.
    collapse(panel, kSessionInfoSectionStarred);
    starredInCore(kGroupChat, {10, 20});
    reloadStarred();
    // There is no separator after the utility row: this is the emptied state, not a finished fill.
    // The section has to remember that it needs filling, or it would open with nothing in it.
    EXPECT_EQ(starredRows(panel), (Rows{"util 3"}));
    panel->expandNodeByType(kSessionInfoSectionStarred);
    EXPECT_EQ(starredRows(panel), (Rows{"20", "10", "separator"}));

    // Reloaded, then a star arrives, both while collapsed: the next
    // expansion shows the whole set, not that one message alone.
    collapse(panel, kSessionInfoSectionStarred);
    reloadStarred();
    message(kGroupChat, 30);
    post(kIM_ChatsStarMessage, kGroupChat, 30);
    // The new star gets its row although the section has been emptied. Having a row again must not
    // count as being filled, or the expansion below would show 30 alone and leave out 20 and 10.
    EXPECT_EQ(starredRows(panel), (Rows{"30"}));
    panel->expandNodeByType(kSessionInfoSectionStarred);
    EXPECT_EQ(starredRows(panel), (Rows{"30", "20", "10", "separator"}));

    // A reload while expanded fills at once.
    starredInCore(kGroupChat, {20});
    reloadStarred();
    EXPECT_EQ(starredRows(panel), (Rows{"20", "separator"}));
}

TEST_F(SessionInfoMembersTest, WithEncryptionOnThereIsNoStarredSectionAndNothingIsLoaded)
{
    // Set before the panel is opened, because that is when its sections are chosen.
    line({"messenger", "e2e-option=2"});
    message(kPeer, 10);
    starredInCore(kPeer, {10});
    reloadStarred();
    KLChatsSessionInfoViewCtrl* panel = openPanel(kPeer);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->getNodeByType(kSessionInfoSectionStarred), nullptr);
    // Neither expanding a section that is not there nor a star in this chat may make the panel
    // listen to the manager.
    panel->expandNodeByType(kSessionInfoSectionStarred);
    post(kIM_ChatsStarMessage, kPeer, 10);
    EXPECT_FALSE(starred()->isListening(panel));
    // Empty, not "util 3": there is no section that could say it has nothing.
    EXPECT_TRUE(starredRows(panel).empty());

    // My Notes keeps its starred messages whatever the setting.
    const std::string me = KLNewCommonAPI::myJID();
    ASSERT_FALSE(me.empty());
    // The fixture has no session with oneself. It is added while the encryption setting is still
    // on, so the starred section below shows the exception.
    line({"session", me, "peer=" + me});
    message(me, 5);
    starredInCore(me, {5});
    reloadStarred();
    KLChatsSessionInfoViewCtrl* notes = openPanel(me);
    ASSERT_TRUE(notes);
    notes->expandNodeByType(kSessionInfoSectionStarred);
    EXPECT_TRUE(starred()->isListening(notes));
    EXPECT_EQ(starredRows(notes), (Rows{"5", "separator"}));
}

TEST_F(SessionInfoMembersTest, AFailedSyncLeavesTheSectionSayingItHasNothing)
{
    // No message is set for these times, so the whole set has to be fetched.
    starredInCore(kGroupChat, {10, 20});
    reloadStarred();
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    panel->expandNodeByType(kSessionInfoSectionStarred);
    // Neither is held: both are fetched, and the fetch fails.
    EXPECT_EQ(starredRows(panel), (Rows{"util 3", "separator"}));
    // Both messages go into one request.
    EXPECT_EQ(starred()->pendingRequestCount(), 1u);
    // A result other than 0 means failure. The request must still be taken off the pending list,
    // and the section goes on showing that it has nothing.
    fire("im-callback", {"58", "sim-star-1", "-3", std::string(kGroupChat) + "=x"});
    EXPECT_EQ(starred()->pendingRequestCount(), 0u);
    EXPECT_EQ(starredRows(panel), (Rows{"util 3", "separator"}));
    // A later star still lands.
    message(kGroupChat, 30);
    // The failed fetch has not ended the listening: a star that comes later replaces the
    // no-content row.
    post(kIM_ChatsStarMessage, kGroupChat, 30);
    EXPECT_EQ(starredRows(panel), (Rows{"30", "separator"}));
}

TEST_F(SessionInfoMembersTest, SingleMessageUpdatesReachOnlyTheirRow)
{
    message(kGroupChat, 10);
    starredInCore(kGroupChat, {10});
    reloadStarred();
    KLChatsSessionInfoViewCtrl* panel = openPanel(kGroupChat);
    panel->expandNodeByType(kSessionInfoSectionStarred);
    const std::string id = std::string(kGroupChat) + "-10";
    auto* row = dynamic_cast<KLChatsSessionInfoMessageInfo*>(infoOf(panel->getMessageNodeByMessageID(id)));
    ASSERT_TRUE(row && row->messageInfo);
    // This item is kept through the updates below. Reading the changes from it shows that the
    // row's own item was refreshed and not swapped for a new one.
    KLChatMsgItemInfo* item = row->messageInfo.get();

    // Re-read: decoding and time-out flags cleared, the index is the server time.
    item->setIsDecoding(true);
    item->messageInfo()->isTimeout = true;
    panel->updateStarredMessageWithMessageID(id);
    EXPECT_FALSE(item->isDecoding());
    EXPECT_FALSE(item->messageInfo()->isTimeout);
    EXPECT_EQ(item->index(), 10);
    // A message that is not starred, or unknown, changes nothing.
    message(kGroupChat, 11);
    // Used as a marker. An update that touched the row by mistake would clear the flag again, as
    // happened above.
    item->setIsDecoding(true);
    panel->updateStarredMessageWithMessageID(std::string(kGroupChat) + "-11");
    panel->updateStarredMessageWithMessageID("unknown");
    EXPECT_TRUE(item->isDecoding());

    // Changes for a message without a row stop its animation in the panel.
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    // "gone" has no row in the section, so what follows can act on nothing but the animation.
    animations->addImageCellTimerWithSessionID(kGroupChat, "gone", false, true);
    ASSERT_TRUE(animations->isCellAnimation("gone", kGroupChat, false, true));
    // A change that does not mention the animation leaves it running. It takes "isAnimation" with
    // false, as below, to stop it.
    panel->updateStarredMessage("gone", ns::Dict{{"progress", ns::Value(5)}});
    EXPECT_TRUE(animations->isCellAnimation("gone", kGroupChat, false, true));
    panel->updateStarredMessage("gone", ns::Dict{{"isAnimation", ns::Value(false)}});
    EXPECT_FALSE(animations->isCellAnimation("gone", kGroupChat, false, true));
}

TEST_F(SessionInfoMembersTest, ACellsHeightChangeReachesItsRowOnTheMainQueue)
{
    message(kGroupChat, 10);
    starredInCore(kGroupChat, {10});
    reloadStarred();
    // The chat's view in a window, so that rows get cells.
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 903, 700), ns::WindowStyleMask::Titled);
    KLChatsSessionViewCtrl* view = session(kGroupChat);
    view->view()->setFrame(window->contentView()->bounds());
    window->contentView()->addSubview(ns::protect(view->view()));
    window->makeKeyAndOrderFront();
    view->setSessionInfoPageHide(false);
    KLChatsSessionInfoViewCtrl* panel = view->sessionInfoViwCtrl();
    panel->expandNodeByType(kSessionInfoSectionStarred);
    auto* row = dynamic_cast<KLChatsSessionInfoMessageInfo*>(
        infoOf(panel->getMessageNodeByMessageID(std::string(kGroupChat) + "-10")));
    ASSERT_TRUE(row && row->messageInfo);
    const float before = row->height();
    row->messageInfo->setHeight(87);
    // The change is put off to the next turn of the main queue, so the outline is not altered
    // while it may still be laying out its rows.
    panel->didChangeStarredMessageCellHightWithMessageInfo(row->messageInfo.get());
    EXPECT_EQ(row->height(), before); // not before the current pass ends
    run(0.01);
    // The row takes its message's height, which its cell measures again as it shows.
    EXPECT_EQ(row->height(), row->messageInfo->height());
    EXPECT_NE(row->height(), before);

    // The shown cell reports a change of its content's height the same way.
    run(0.1);
    ns::TreeNode* node = panel->getMessageNodeByMessageID(std::string(kGroupChat) + "-10");
    // The last argument is false, so the outline does not make a cell for the call. The assertion
    // after it therefore also proves that the row is on screen.
    auto* cell = dynamic_cast<KLChatsStarredMessageCellView*>(
        panel->outlineView()->viewAtColumn(0, panel->outlineView()->rowForItem(node), false));
    ASSERT_TRUE(cell);
    panel->updateStarredMessage(std::string(kGroupChat) + "-10", ns::Dict{{"isAnimation", ns::Value(true)}});
    ASSERT_TRUE(cell->msgTextView());
    cell->setViewHeight(60);
    run(0.01);
    // The row is as high as the top of the content, the content's new height of 60 and 12 more
    // below it.
    EXPECT_EQ(row->height(), float(cell->contentViewTop() + 60 + 12));

    // An item of no row, and a panel gone meanwhile, are harmless.
    auto stray = ns::make<KLChatMsgItemInfo>();
    panel->didChangeStarredMessageCellHightWithMessageInfo(stray.get());
    // Leaves a height change waiting and closes the session before the loop turns. The waiting
    // work then has to cope with a panel that has been closed.
    row->messageInfo->setHeight(90);
    panel->didChangeStarredMessageCellHightWithMessageInfo(row->messageInfo.get());
    chats_->closeSessionCtrl(kGroupChat);
    run(0.01);
    window->close();
}

// --- The starred message cell ---------------------------------------------------------------------------

TEST_F(SessionInfoMembersTest, TheStarredCellPutsItsButtonsTopRightAndTellsWhereTheyAre)
{
    // The window is placed away from the screen's corner, so a frame left in window coordinates
    // would not match the one on the screen.
    auto window = ns::make<ns::Window>(ns::Rect(100, 200, 400, 300), ns::WindowStyleMask::Borderless);
    auto cell = ns::make<KLChatsStarredMessageCellView>(ns::Rect{0, 0, 280, 80});
    // The cell is made directly and not by the outline, so the test has to set it up and lay it
    // out itself.
    cell->commonInit();
    window->contentView()->addSubview(cell);
    EXPECT_EQ(cell->avatarLayoutSize(), (ns::Size{32, 32}));
    const KLChatMsgItemView::Insets avatar = cell->avatarLayoutInsets();
    EXPECT_EQ((std::vector<double>{avatar.top, avatar.left, avatar.bottom, avatar.right}),
              (std::vector<double>{16, 12, 0, 0}));
    const KLChatMsgItemView::Insets date = cell->dateLayoutInsets();
    EXPECT_EQ((std::vector<double>{date.top, date.left, date.bottom, date.right}), (std::vector<double>{16, 0, 0, 16}));

    cell->layout();
    ns::View* buttons = cell->buttonsView();
    ASSERT_TRUE(buttons);
    // Read after `layout`, which puts the buttons in place. Their right edge must be at 280 - 15 =
    // 265, however wide they are.
    const ns::Rect frame = buttons->frame();
    // 15 from the trailing edge, 2 below the top (the cell is flipped).
    EXPECT_EQ(frame.origin.x + frame.size.width, 280 - 15);
    EXPECT_EQ(frame.origin.y, 2);
    // Accessibility: (80, 5) and (100, 5) in the cell, on the screen.
    const ns::Rect star = cell->starButton()->accessibilityFrame();
    const ns::Rect more = cell->moreButton()->accessibilityFrame();
    // Converts in two steps, from the cell to the window and from there to the screen, since
    // accessibility frames are given on the screen.
    const ns::Rect starOnScreen = window->convertRectToScreen(
        cell->convertRectToView(ns::Rect{80, 5, cell->starButton()->frame().size.width,
                                         cell->starButton()->frame().size.height},
                                nullptr));
    EXPECT_EQ(star, starOnScreen);
    // The buttons are 100 - 80 = 20 apart at the same height.
    EXPECT_EQ(more.origin.x - star.origin.x, 20);
    EXPECT_EQ(more.origin.y, star.origin.y);

    // Without a window the frames are empty.
    auto loose = ns::make<KLChatsStarredMessageCellView>(ns::Rect{0, 0, 280, 80});
    loose->commonInit();
    loose->layout();
    EXPECT_EQ(loose->starButton()->accessibilityFrame(), ns::Rect());
    window->close();
}

} // namespace
} // namespace ptuitest
