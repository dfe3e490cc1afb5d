// The chat list's search mode through the signed-in module, the Chats tab's
// real list and jump-to field, and people set in the simulated core: local
// results at once, the directory 0.5 s after the last key of 3 or more
// characters (held back here, answered with "im-callback 26"), stale
// answers, the merge and the place of the fixed entries, the placeholders,
// the highlight and the arrows, opening by Return and by click, a docked-out
// chat, the tree coming back, and what VoiceOver users hear.
#include "pt_ui_module/chats/ChatsTabFixture.h"
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsGroupCellView.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "contacts/KLUserModule.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLSpeecher.h"

#include "ns/Application.h"
#include "ns/Notification.h"
#include "ns/RunLoop.h"
#include "ns/ScreenReader.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using SearchList = KLChatsMainListViewController;
using SearchRowInfo = KLChatsSessionHeadInfo;

constexpr int kChatSearchDirectorySlot = 45;
constexpr const char* kChatSearchAnswerSlot = "26";

class ChatListSearchTest : public ChatsTabTest {
protected:
    void SetUp() override
    {
        ChatsTabTest::SetUp();
        // The directory answers only when a test says so.
        core().setAnswer("IKeloMessenger", 0, kChatSearchDirectorySlot, ns::Value(false));
    }
    void TearDown() override
    {
        ns::ScreenReader::shared().setRunning(false);
        KLSpeecher::resetForTesting();
        NewCommonAPITest::TearDown();
    }
    void person(const std::string& jid, const std::string& name)
    {
        fire("im-set", {"buddy", jid, "name=" + name});
        fire("im-set", {"session", jid, "peer=" + jid});
    }
    // Someone only the directory finds: no contact of the user.
    void directoryPerson(const std::string& jid, const std::string& name)
    {
        fire("im-set", {"buddy", jid, "name=" + name, "listed=0"});
        fire("im-set", {"session", jid, "peer=" + jid});
    }
    // The Chats tab in front with `starred` rows in a starred group above
    // the recent chats (bob and the given ones), the window key.
    SearchList* showTab(const std::vector<std::string>& recent = {}, int starred = 0)
    {
        KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->selectItemWithAssociatedMgr(chats_);
        ns::RunLoop::main().runFor(0.6);
        SearchList* list = chats_->listViewCtrl();
        EXPECT_TRUE(list);
        if (!list)
            return nullptr;
        if (starred > 0) {
            ns::TreeNode* group = list->addGroupCellWithType(SearchList::kGroupStarred, false);
            for (int i = 0; i < starred; ++i) {
                const std::string jid = "st" + std::to_string(i) + "@x";
                person(jid, "Star " + std::to_string(i));
                list->addCellWithSessionID(jid, group, false);
            }
        }
        ns::TreeNode* group = list->addGroupCellWithType(SearchList::kGroupRecent, false);
        person("bob@x", "Bob");
        list->addCellWithSessionID("bob@x", group, false);
        for (const std::string& jid : recent)
            list->addCellWithSessionID(jid, group, false);
        list->reloadList();
        window_->makeKeyAndOrderFront();
        window_->layoutIfNeeded();
        return list;
    }
    // Typing: the field's text changes as the user's edit changes it.
    static void type(SearchList* list, const std::string& text)
    {
        KLChatsSearchFieldCtrl* field = list->searchFieldCtrl();
        field->searchField()->setStringValue(text);
        field->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification"));
    }
    static void arrow(SearchList* list, bool up)
    {
        EXPECT_TRUE(list->searchFieldCtrl()->controlTextViewDoCommandBySelector(nullptr, nullptr,
                                                                                 up ? "moveUp:" : "moveDown:"));
    }
    // Return as the field handles it: the text cleared, then the open.
    static void pressReturn(SearchList* list)
    {
        KLChatsSearchFieldCtrl* field = list->searchFieldCtrl();
        field->clearText();
        field->isOpenWithEnter = true;
        list->openSelectedSearchSession();
    }
    // The rows the outline shows: session ids, "*" after the highlighted
    // one, "#11" and "#12" for the placeholders.
    static std::vector<std::string> shown(SearchList* list)
    {
        std::vector<std::string> rows;
        KLNOutlineView* outline = list->outlineView();
        for (long row = 0; row < outline->numberOfRows(); ++row) {
            const SearchRowInfo* info = SearchList::infoOf(dynamic_cast<ns::TreeNode*>(outline->itemAtRow(row)));
            if (!info)
                rows.push_back("?");
            else if (info->isTempItem())
                rows.push_back("#" + std::to_string(info->type));
            else
                rows.push_back(info->sessionID + (info->isSelected ? "*" : ""));
        }
        return rows;
    }
    std::vector<std::string> directoryKeys()
    {
        std::vector<std::string> keys;
        for (const auto& call : core().recorder().callsTo("IKeloMessenger", 0, kChatSearchDirectorySlot))
            keys.push_back(call.arguments.empty() ? "" : call.arguments[0].toString());
        return keys;
    }
    void answer(const std::string& key, std::vector<std::string> found, const char* result = "0")
    {
        fire("im-people-found", std::move(found));
        fire("im-callback", {kChatSearchAnswerSlot, key, result});
    }
    static std::string selected(SearchList* list)
    {
        const SearchRowInfo* info = SearchList::infoOf(list->selectedItem());
        return info ? info->sessionID : std::string();
    }
    // Where the session's row starts below the top of what is visible.
    static double rowTopInView(SearchList* list, const std::string& jid)
    {
        KLNOutlineView* outline = list->outlineView();
        const long row = outline->rowForItem(list->getNodeByID(jid));
        EXPECT_GE(row, 0);
        return outline->rectOfRow(row).origin.y - outline->visibleRect().origin.y;
    }

};

TEST_F(ChatListSearchTest, ShortKeysStayLocalLongerOnesWaitForTheDirectory)
{
    person("ann@x", "Ann Lee");
    directoryPerson("xyzfar@x", "Far Away");
    SearchList* list = showTab();
    ASSERT_TRUE(list);

    // Two characters without a match: "No results" at once, no directory.
    type(list, "zq");
    EXPECT_EQ(shown(list), std::vector<std::string>{"#12"});
    ns::RunLoop::main().runFor(1);
    EXPECT_TRUE(directoryKeys().empty());

    // Three: the progress row, then the people found.
    type(list, "xyz");
    EXPECT_EQ(shown(list), std::vector<std::string>{"#11"});
    ns::RunLoop::main().runFor(0.4);
    EXPECT_TRUE(directoryKeys().empty());
    ns::RunLoop::main().runFor(0.2);
    EXPECT_EQ(directoryKeys(), std::vector<std::string>{"xyz"});
    std::string error;
    EXPECT_FALSE(core().fireEvent("im-people-found", {"nobody@x"}, error));
    EXPECT_NE(error.find("nobody@x"), std::string::npos);
    answer("xyz", {"xyzfar@x"});
    EXPECT_EQ(shown(list), std::vector<std::string>{"xyzfar@x*"});

    // Nobody found, or the directory failing, ends in "No results".
    type(list, "qqq");
    ns::RunLoop::main().runFor(0.6);
    answer("qqq", {});
    EXPECT_EQ(shown(list), std::vector<std::string>{"#12"});
    type(list, "xyzf");
    ns::RunLoop::main().runFor(0.6);
    answer("xyzf", {"xyzfar@x"}, "5");
    EXPECT_EQ(shown(list), std::vector<std::string>{"#12"});

    // A failure leaves the local results as they were.
    type(list, "ann");
    EXPECT_EQ(shown(list), std::vector<std::string>{"ann@x*"});
    ns::RunLoop::main().runFor(0.6);
    answer("ann", {"xyzfar@x"}, "5");
    EXPECT_EQ(shown(list), std::vector<std::string>{"ann@x*"});
}

TEST_F(ChatListSearchTest, QuickKeysAskTheDirectoryOnceAndALateAnswerChangesNothing)
{
    person("ann@x", "Ann Lee");
    directoryPerson("annex@x", "Annex");
    SearchList* list = showTab();
    ASSERT_TRUE(list);
    const std::vector<std::string> tree = shown(list);
    for (const char* key : {"a", "an", "ann", "anne"}) {
        type(list, key);
        ns::RunLoop::main().runFor(0.3);
    }
    ns::RunLoop::main().runFor(0.3);
    EXPECT_EQ(directoryKeys(), std::vector<std::string>{"anne"});

    // The answer for "ann" comes after a fourth character was typed.
    core().recorder().clear();
    type(list, "ann");
    ns::RunLoop::main().runFor(0.6);
    type(list, "anne");
    EXPECT_EQ(shown(list), std::vector<std::string>{"#11"});
    answer("ann", {"annex@x"});
    EXPECT_EQ(shown(list), std::vector<std::string>{"#11"});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(directoryKeys(), (std::vector<std::string>{"ann", "anne"}));
    answer("anne", {"annex@x"});
    EXPECT_EQ(shown(list), std::vector<std::string>{"annex@x*"});

    // An answer after search mode ended changes nothing either.
    type(list, "");
    answer("anne", {"annex@x"});
    EXPECT_TRUE(list->searchResult.empty());
    EXPECT_EQ(shown(list), tree);
}

TEST_F(ChatListSearchTest, TheFixedEntryFollowsAtMostSixResultsAndNobodyIsListedTwice)
{
    SearchList* list = showTab();
    ASSERT_TRUE(list);
    const std::string entry = KLChatsSessionIDs::kContactRequest;
    // "Contact Requests" holds both keys. Each key finds `local` people at
    // once and as many again in the directory, which also finds one of
    // the first ones again.
    struct Case {
        const char* key;
        int local;
        size_t entryBefore;
        size_t entryAfter;
    };
    for (const Case c : {Case{"tact", 5, 5, 6}, Case{"ques", 2, 2, 4}}) {
        SCOPED_TRACE(c.key);
        std::vector<std::string> found;
        for (int i = 0; i < c.local; ++i) {
            person(c.key + std::to_string(i) + "@x", "Someone");
            directoryPerson(c.key + std::string("d") + std::to_string(i) + "@x", "Someone Else");
            found.push_back(c.key + std::string("d") + std::to_string(i) + "@x");
        }
        found.push_back(c.key + std::string("0@x"));
        type(list, c.key);
        std::vector<std::string> rows = shown(list);
        ASSERT_EQ(rows.size(), size_t(c.local) + 1);
        EXPECT_EQ(rows[c.entryBefore], entry);
        ns::RunLoop::main().runFor(0.6);
        answer(c.key, found);
        rows = shown(list);
        ASSERT_EQ(rows.size(), size_t(2 * c.local) + 1);
        EXPECT_EQ(rows[c.entryAfter], entry);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), c.key + std::string("0@x*")), 1);
        EXPECT_EQ(std::count(rows.begin(), rows.end(), c.key + std::string("0@x")), 0);
        type(list, "");
    }
}

TEST_F(ChatListSearchTest, ArrowsMoveTheHighlightWithoutWrapAndTheDirectoryKeepsAMovedOne)
{
    for (int i = 0; i < 4; ++i)
        person("hil" + std::to_string(i) + "@x", "Hilary");
    directoryPerson("hild@x", "Hild");
    SearchList* list = showTab();
    ASSERT_TRUE(list);
    type(list, "hil");
    EXPECT_EQ(shown(list), (std::vector<std::string>{"hil0@x*", "hil1@x", "hil2@x", "hil3@x"}));
    arrow(list, true);
    EXPECT_EQ(list->lastSelectedSearchSessionID, "hil0@x");
    ASSERT_FALSE(shown(list).empty());
    EXPECT_EQ(shown(list).front(), "hil0@x*");
    arrow(list, false);
    arrow(list, false);
    EXPECT_EQ(list->lastSelectedSearchSessionID, "hil2@x");
    ns::RunLoop::main().runFor(0.6);
    answer("hil", {"hild@x", "hil1@x"});
    EXPECT_EQ(shown(list), (std::vector<std::string>{"hil0@x", "hil1@x", "hil2@x*", "hil3@x", "hild@x"}));
    // Typing again highlights the first result.
    type(list, "hil");
    ASSERT_FALSE(shown(list).empty());
    EXPECT_EQ(shown(list).front(), "hil0@x*");
    for (int i = 0; i < 6; ++i)
        arrow(list, false);
    ASSERT_FALSE(shown(list).empty());
    EXPECT_EQ(shown(list).back(), "hil3@x*");
    EXPECT_EQ(list->lastSelectedSearchSessionID, "hil3@x");

    // With nothing highlighted, down does nothing and up takes the last.
    list->updateNode(list->highlightedSearchNode(), false);
    arrow(list, false);
    EXPECT_EQ(list->highlightedSearchNode(), nullptr);
    arrow(list, true);
    ASSERT_FALSE(shown(list).empty());
    EXPECT_EQ(shown(list).back(), "hil3@x*");
    // Outside search mode the arrows leave the search alone.
    type(list, "");
    arrow(list, true);
    EXPECT_EQ(list->lastSelectedSearchSessionID, "hil3@x");
}

TEST_F(ChatListSearchTest, ReturnPlacesTheOpenedRowAtItsFixedPlaceAndAClickUnderThePointer)
{
    for (int i = 0; i < 3; ++i)
        person("pic" + std::to_string(i) + "@x", "Picard");
    // Rows enough above and below for the list to scroll either way.
    std::vector<std::string> below;
    for (int i = 0; i < 30; ++i) {
        below.push_back("rc" + std::to_string(i) + "@x");
        person(below.back(), "Recent");
    }
    SearchList* list = showTab(below, 40);
    ASSERT_TRUE(list);
    KLNOutlineView* outline = list->outlineView();

    // Return: the row 108 points below the visible top.
    type(list, "pic");
    arrow(list, false);
    pressReturn(list);
    EXPECT_TRUE(list->searchKey.empty());
    EXPECT_EQ(selected(list), "pic1@x");
    EXPECT_FALSE(list->searchFieldCtrl()->isOpenWithEnter);
    EXPECT_EQ(list->getGroupNodeByType(SearchList::kGroupRecent)->childAt(0), list->selectedItem());
    EXPECT_DOUBLE_EQ(rowTopInView(list, "pic1@x"), SearchList::kHoverBottomMargin);
    EXPECT_TRUE(list->isAutoScrollAfterSelected);

    // A click on the third result: the row stays where the pointer is.
    type(list, "pic");
    ASSERT_EQ(shown(list).size(), 3u);
    const ns::Rect third = outline->rectOfRow(2);
    const double pointerFromTop = third.origin.y + third.size.height / 2 - outline->visibleRect().origin.y;
    const ns::Point at = outline->convertPointToScreen({third.origin.x + 20, third.origin.y + third.size.height / 2});
    auto& app = ns::Application::shared();
    app.postMouseEvent(ns::EventType::LeftMouseDown, at, 0, 1);
    app.postMouseEvent(ns::EventType::LeftMouseUp, at, 0, 1);
    ns::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(list->searchKey.empty());
    EXPECT_EQ(list->searchFieldCtrl()->searchField()->stringValue(), "");
    EXPECT_EQ(selected(list), "pic2@x");
    EXPECT_TRUE(list->searchFieldCtrl()->shouldReload);
    EXPECT_TRUE(list->lastSelectedSearchSessionID.empty());
    EXPECT_NEAR(rowTopInView(list, "pic2@x"), pointerFromTop - 30, 1);

    // Nothing highlighted: Return opens nothing.
    type(list, "zzz");
    pressReturn(list);
    EXPECT_EQ(selected(list), "pic2@x");
}

TEST_F(ChatListSearchTest, AResultWhereTheTreesSelectedRowWasOpensOnClick)
{
    for (int i = 0; i < 7; ++i)
        person("sel" + std::to_string(i) + "@x", "Selma");
    SearchList* list = showTab();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->selectSessionWithSessionID("bob@x", SearchList::kRecentGroupID));
    const long row = list->outlineView()->selectedRow();
    ASSERT_GE(row, 0);
    type(list, "sel");
    ASSERT_GT(list->searchResult.size(), size_t(row));
    const std::string wanted = SearchList::infoOf(list->searchResult[size_t(row)].get())->sessionID;
    const ns::Rect r = list->outlineView()->rectOfRow(row);
    const ns::Point at = list->outlineView()->convertPointToScreen({r.origin.x + 20, r.origin.y + r.size.height / 2});
    auto& app = ns::Application::shared();
    app.postMouseEvent(ns::EventType::LeftMouseDown, at, 0, 1);
    app.postMouseEvent(ns::EventType::LeftMouseUp, at, 0, 1);
    ns::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(list->searchKey.empty());
    EXPECT_EQ(selected(list), wanted);
}

TEST_F(ChatListSearchTest, ADockedOutChatComesForwardAndTheTreeReturnsUnchanged)
{
    person("ann@x", "Ann Lee");
    SearchList* list = showTab({"ann@x"}, 3);
    ASSERT_TRUE(list);
    ns::TreeNode* starred = list->getGroupNodeByType(SearchList::kGroupStarred);
    // Ann's chat, once shown, goes to a window of its own.
    ASSERT_TRUE(list->selectSessionWithSessionID("ann@x", SearchList::kRecentGroupID));
    ASSERT_TRUE(list->selectSessionWithSessionID("bob@x", SearchList::kRecentGroupID));
    chats_->startSingleChatWindowWithSessionID("ann@x");
    ns::RunLoop::main().runFor(0.3);
    ASSERT_TRUE(chats_->getSingleChatWindowCtrlWithID("ann@x"));
    list->outlineView()->collapseItem(starred);
    const std::vector<std::string> tree = shown(list);
    // The guides of the tree are hidden while searching.
    list->remindButton()->setHidden(false);
    list->downRemindButton()->setHidden(false);
    list->floatRecentView()->setHidden(false);
    list->floatAppView()->setHidden(false);

    type(list, "ann");
    EXPECT_EQ(shown(list), std::vector<std::string>{"ann@x*"});
    EXPECT_TRUE(list->remindButton()->isHidden());
    EXPECT_TRUE(list->downRemindButton()->isHidden());
    EXPECT_TRUE(list->floatRecentView()->isHidden());
    EXPECT_TRUE(list->floatAppView()->isHidden());
    pressReturn(list);
    EXPECT_EQ(selected(list), "bob@x");
    EXPECT_EQ(list->getNodeByID("ann@x"), nullptr);
    // The tree as it was: the starred group still collapsed.
    EXPECT_FALSE(list->outlineView()->isItemExpanded(starred));
    EXPECT_TRUE(list->outlineView()->isItemExpanded(list->getGroupNodeByType(SearchList::kGroupRecent)));
    EXPECT_EQ(shown(list), tree);
}

TEST_F(ChatListSearchTest, VoiceOverHearsTheLastUpdateHalfASecondLater)
{
    person("ann@x", "Ann Lee");
    person("anna@x", "Anna Bell");
    SearchList* list = showTab();
    ASSERT_TRUE(list);
    const std::string selectedSuffix = ",selected, button";
    // Without VoiceOver nothing is said.
    type(list, "ann");
    ns::RunLoop::main().runFor(0.6);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    EXPECT_FALSE(list->selectedBuddyVoiceString());

    ns::ScreenReader::shared().setRunning(true);
    type(list, "an");
    ns::RunLoop::main().runFor(0.3);
    type(list, "ann");
    ns::RunLoop::main().runFor(0.4);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
    ns::RunLoop::main().runFor(0.15);
    const std::string first = KLNewCommonAPI::voiceStringForSessionID("ann@x");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{"2 results " + first + selectedSuffix});

    // The arrow says the new highlight at once.
    KLSpeecher::resetForTesting();
    arrow(list, false);
    EXPECT_EQ(KLSpeecher::spokenStrings(),
              std::vector<std::string>{KLNewCommonAPI::voiceStringForSessionID("anna@x") + selectedSuffix});

    // No match: "No results", once.
    KLSpeecher::resetForTesting();
    type(list, "zq");
    type(list, "zqw");
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(KLSpeecher::spokenStrings(), std::vector<std::string>{"No results"});
    // Leaving search mode before the delay silences it.
    KLSpeecher::resetForTesting();
    type(list, "ann");
    type(list, "");
    ns::RunLoop::main().runFor(0.6);
    EXPECT_TRUE(KLSpeecher::spokenStrings().empty());
}

TEST_F(ChatListSearchTest, ABuddyUpdateRefreshesItsResultRow)
{
    person("ann@x", "Ann Lee");
    person("annie@x", "Annie");
    SearchList* list = showTab();
    ASSERT_TRUE(list);
    type(list, "ann");
    ASSERT_EQ(list->searchResult.size(), 2u);
    fire("im-set", {"buddy", "annie@x", "name=Annie Hall"});
    fire("im-set", {"buddy", "ann@x", "name=Ann Other"});
    KLUserModule::shareInstance()->didBuddiesUpdate({"annie@x"});
    std::vector<std::string> names;
    for (const auto& node : list->searchResult)
        names.push_back(SearchList::infoOf(node.get())->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ann Lee", "Annie Hall"}));
}

} // namespace
} // namespace ptuitest
