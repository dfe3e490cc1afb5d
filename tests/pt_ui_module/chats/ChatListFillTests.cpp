// The chat list's set-up and fill through the signed-in module and the
// simulated core: the view and its companions, the observers in order, the
// fill's twelve steps after the ready notices (a burst gives one fill), the
// first-use hint, the deferred open, the saved selection (which is outside
// data) and a clean-up after which nothing of the list runs.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsGroupCellView.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSearchFieldCtrl.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/tab/KLFirstUseView.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLNOutlineView.h"

#include "KCommonUI/KLIMTrackingScrollView.h"

#include "ns/Application.h"
#include "ns/ClipView.h"
#include "ns/Event.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/TableColumn.h"
#include "ns/TableRowView.h"
#include "ns/TextField.h"
#include "ns/TreeNode.h"
#include "ns/UserDefaults.h"
#include "ns/View.h"
#include "ns/VisualEffectView.h"
#include "ns/Window.h"
#include "simcore/CallRecorder.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
namespace ids = KLChatsSessionIDs;

// The calls of one fill, from its start.
const std::vector<std::string> kFillSteps = {
    "constructCell()",
    "addGroupCellWithType(0, NO)",
    "addAllStarredSessions()",
    "addLastOpenedSessions()",
    "addAllUnreadSessions()",
    "addSystenNotificationNode()",
    "addAllAppsAndShouldReload(NO)",
    "sortChatsList(NO)",
    "reloadData()",
    "delayScrollSelectedRowToRightPlace()",
    "selectLastOpenSession()",
};
// Kept apart from the steps above because the new-chat call falls between the two when a fill
// brings that row back. A test joins them itself, with or without newChatAndShouldSelect(NO) in
// the middle.
const std::vector<std::string> kFillTail = {
    "delayUpdateUnreadMessagesReminder()",
    "subscribeVisableUsersPresence()",
    "scrollViewFramDidChange()",
};

// Each test gets a signed-in module with four known peers but no list yet. The list comes into
// being through load(), so a test can first send the core data that its first fill should find.
class ChatListFillTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // The display name equals the id, so a sort by name gives ann, bob, carl, dee, and
        // expected rows can be written as ids. A session alone puts no row in the list; a test
        // adds an opened line or an unread count for that.
        for (const char* peer : {"ann@x", "bob@x", "carl@x", "dee@x"}) {
            line({"buddy", peer, std::string("name=") + peer});
            line({"session", peer, std::string("peer=") + peer});
        }
        chats_ = KLNewCommonAPI::chatMgr();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // chats_ without checking it again.
        ASSERT_TRUE(chats_);
    }
    void line(std::vector<std::string> words) { fire("im-set", std::move(words)); }
    List* load()
    {
        // The view is asked for first and its result dropped; the list controller is read only
        // after that. The order matters to each test that goes through here.
        chats_->view();
        List* list = chats_->listViewCtrl();
        // An ASSERT macro cannot be used in a function that returns a value, so a missing list is
        // only recorded here. Callers have to repeat the check with ASSERT_TRUE before they use
        // the pointer.
        EXPECT_TRUE(list);
        return list;
    }
    // The first fill, 0.5 s after the set-up.
    List* loadAndFill()
    {
        List* list = load();
        if (!list)
            return nullptr;
        // The run loop has to be driven by hand for the delayed fill to happen. 0.6 s passes the
        // 0.5 s delay with a margin and is too short for a second fill to go unnoticed in the
        // count below.
        ns::RunLoop::main().runFor(0.6);
        EXPECT_EQ(list->fillCount(), 1);
        return list;
    }
    // Gives the session ids of a group's direct children in their current order. A group that does
    // not exist gives an empty vector, just like a group without rows. Each child must carry an
    // info, since it is dereferenced unchecked.
    std::vector<std::string> rowsOf(List* list, uint64_t type) const
    {
        std::vector<std::string> out;
        if (ns::TreeNode* group = list->getGroupNodeByType(type))
            for (ns::TreeNode* row : group->childNodes())
                out.push_back(List::infoOf(row)->sessionID);
        return out;
    }
    // The list's calls since the last fill began.
    static std::vector<std::string> lastFill(List* list)
    {
        const std::vector<std::string>& lines = list->calls().lines();
        // Searching from the back finds the newest fill, because constructCell() is the first call
        // of each one. Without any fill the result stays empty.
        const auto start = std::find(lines.rbegin(), lines.rend(), "constructCell()");
        std::vector<std::string> out;
        if (start == lines.rend())
            return out;
        // The outline's frame follows its rows; that report is no step.
        // Nor are the updates that follow a group's opening in the outline
        // (its header's recount and redraw among them).
        const std::vector<std::string> opened = {"delayUpdateUnreadMessagesReminder()",
                                                 "delayUpdateFloatBottomViewVisableState()"};
        // base() of a reverse iterator points one past the element found, so one is taken off to
        // include constructCell() itself. With the lines a, constructCell(), b the search stops at
        // index 1, base() is index 2, and the copy starts at index 1.
        for (auto it = start.base() - 1; it != lines.end(); ++it) {
            // rfind with position 0 tests for a prefix, so these calls are dropped whatever their
            // arguments. The reminder update is dropped only when the float-view update follows it
            // directly; standing alone it is the first call of kFillTail and must stay in the
            // result.
            if (it->rfind("updateGroupCellUnreadCount(", 0) == 0 || it->rfind("updateCellByNode(##kKLChats", 0) == 0 ||
                it->rfind("updateGroupSendErrorStatusWithGroupNode(", 0) == 0 || *it == opened[1] ||
                (*it == opened[0] && it + 1 != lines.end() && *(it + 1) == opened[1]))
                continue;
            if (*it != "outlineViewFramDidChange()")
                out.push_back(*it);
        }
        return out;
    }
    // Compares whole lines, arguments included, so a call with another session id or flag is not
    // counted.
    static size_t count(List* list, const std::string& line)
    {
        const auto& lines = list->calls().lines();
        return size_t(std::count(lines.begin(), lines.end(), line));
    }
    std::string selectedId(List* list) const
    {
        // infoOf is also called when nothing is selected, and its null result becomes an empty
        // string. Tests therefore compare with "" to say that there is no selection.
        const KLChatsSessionHeadInfo* info = List::infoOf(list->selectedItem());
        return info ? info->sessionID : std::string();
    }

    KLChatsMgr* chats_ = nullptr;
};

// Uses load() and not loadAndFill(): the structure has to stand right after the set-up, before the
// delayed first fill has run.
TEST_F(ChatListFillTest, SetUpBuildsTheOutlineItsScrollViewAndTheCompanions)
{
    List* list = load();
    ASSERT_TRUE(list);
    ASSERT_TRUE(list->isSetUp());
    ns::View* root = list->view();
    KLIMTrackingScrollView* scroll = list->scrollView();
    KLNOutlineView* outline = list->outlineView();
    ASSERT_TRUE(scroll && outline);
    EXPECT_EQ(scroll->documentView(), outline);
    EXPECT_EQ(scroll->type(), List::kTrackingType);
    EXPECT_EQ(scroll->focusRingType(), ns::FocusRingType::Exterior);
    // The cast converts the list to the protocol base that the scroll view stores, so that both
    // sides of the comparison have the same pointer type.
    EXPECT_EQ(scroll->delegate(), static_cast<KLTrackingScrollViewProtocol*>(list));
    ASSERT_EQ(outline->tableColumns().size(), 1u);
    EXPECT_EQ(outline->tableColumns()[0]->identifier(), "KLColumnIdentifier");
    EXPECT_EQ(outline->tableColumns()[0]->width(), 200);
    EXPECT_EQ(outline->intercellSpacing().width, 0);
    EXPECT_EQ(outline->intercellSpacing().height, 0);
    EXPECT_EQ(outline->indentationPerLevel(), 0);
    EXPECT_TRUE(outline->floatsGroupRows());
    EXPECT_EQ(outline->selectionHighlightStyle(), ns::TableViewSelectionHighlightStyle::None);
    EXPECT_TRUE(outline->ignoreDoubleClick());
    EXPECT_TRUE(outline->hasHandlers());

    // Bottom to top: the translucent background, the list, the two
    // reminders (hidden, up and down), the jump-to field.
    std::vector<ns::View*> layers;
    for (const auto& child : root->subviews())
        layers.push_back(child.get());
    // Fatal on purpose, since the lines below index the vector from 0 to 4.
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_TRUE(dynamic_cast<ns::VisualEffectView*>(layers[0]));
    EXPECT_EQ(layers[0], list->visualEffectView());
    EXPECT_EQ(layers[1], scroll);
    EXPECT_EQ(layers[2], list->remindButton());
    EXPECT_EQ(layers[3], list->downRemindButton());
    EXPECT_EQ(layers[4], list->searchFieldCtrl()->view());
    EXPECT_TRUE(list->remindButton()->isHidden());
    EXPECT_EQ(list->remindButton()->style(), KLChatsNewMessageReminderButton::kStyleUp);
    EXPECT_EQ(list->downRemindButton()->style(), KLChatsNewMessageReminderButton::kStyleDown);

    // Laid out in a window: the field on top, the list under it, the
    // reminders inset by 16.
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 240, 501), ns::WindowStyleMask::Borderless);
    root->setFrame(ns::Rect(0, 0, 240, 501));
    window->contentView()->addSubview(ns::protect(root));
    // Frames are only meaningful once layout has run, so this comes before any of them is read.
    // With the field taking 52 of the 501 points, the list is left with 449.
    window->layoutIfNeeded();
    const ns::Rect bounds = root->bounds();
    const ns::Rect fieldFrame = list->searchFieldCtrl()->view()->frame();
    EXPECT_EQ(fieldFrame.size.width, 240);
    EXPECT_EQ(fieldFrame.size.height, 52);
    EXPECT_EQ(scroll->frame().size.height, bounds.size.height - 52);
    EXPECT_EQ(scroll->frame().size.width, 240);
    EXPECT_EQ(list->remindButton()->frame().origin.x, 16);
    // The inset applies on both sides: 240 less 2 times 16 leaves 208.
    EXPECT_EQ(list->remindButton()->frame().size.width, 240 - 32);
    EXPECT_EQ(list->remindButton()->frame().size.height, 32);
    // The list's view leaves the window before the window closes, as the list is used further
    // below without one.
    root->removeFromSuperview();
    window->close();

    // The jump-to field's keys reach the list.
    KLChatsSearchFieldCtrl* field = list->searchFieldCtrl();
    field->searchField()->setStringValue("an");
    field->controlTextDidChange(ns::Notification("NSControlTextDidChangeNotification"));
    EXPECT_TRUE(field->backLabel()->isHidden());
    // The return value true says that the command was handled. Here moveUp: becomes
    // selectNextSearchNodeWithOrder(YES), which the log check below looks for.
    EXPECT_TRUE(field->controlTextViewDoCommandBySelector(nullptr, nullptr, "moveUp:"));
    EXPECT_TRUE(field->controlTextViewDoCommandBySelector(nullptr, nullptr, "insertNewline:"));
    // The list read the flag and reset it; Return empties the field,
    // ending search mode, before the open.
    EXPECT_FALSE(field->isOpenWithEnter);
    const std::vector<std::string>& lines = list->calls().lines();
    auto at = lines.begin();
    for (const char* reached :
         {"searchBykey(an)", "selectNextSearchNodeWithOrder(YES)", "searchBykey()", "openSelectedSearchSession()"}) {
        // Each search starts where the last one matched, so the calls must appear in this order
        // while others may stand between them. Once one is missing, the position stays at the end
        // and the remaining names fail as well.
        at = std::find(at, lines.end(), reached);
        EXPECT_NE(at, lines.end()) << reached;
    }
    EXPECT_EQ(list->searchKey, "");
}

TEST_F(ChatListFillTest, TheFocusRingShowsOnlyForKeyboardFocus)
{
    List* list = load();
    ASSERT_TRUE(list);
    auto window = ns::make<ns::Window>(ns::Rect(0, 0, 240, 501), ns::WindowStyleMask::Titled);
    window->contentView()->addSubview(list->viewRef());
    window->makeKeyAndOrderFront();
    KLNOutlineView* outline = list->outlineView();
    struct Case {
        ns::EventType type;
        ns::FocusRingType ring;
    };
    for (const Case& c : {Case{ns::EventType::KeyDown, ns::FocusRingType::Exterior},
                          Case{ns::EventType::LeftMouseDown, ns::FocusRingType::None}}) {
        // Focus is taken away first so that the outline becomes first responder anew in each pass.
        // Otherwise the mouse case would find it already focused from the keyboard case, and no
        // change would take place.
        window->makeFirstResponder(nullptr);
        ns::Ref<ns::Event> event = c.type == ns::EventType::KeyDown
                                       ? ns::Event::keyEvent(c.type, 48, "\t", window.get())
                                       : ns::Event::mouseEvent(c.type, ns::Point{10, 10}, window.get());
        // No event is dispatched here, so the application's current event is set by hand. It is
        // the only thing that differs between the two cases, and so what decides the ring.
        ns::Application::shared().setCurrentEvent(event);
        window->makeFirstResponder(outline);
        EXPECT_EQ(outline->focusRingType(), c.ring);
    }
    // The current event belongs to the shared application object and would otherwise outlive this
    // test.
    ns::Application::shared().setCurrentEvent(nullptr);
    list->view()->removeFromSuperview();
    window->close();
}

TEST_F(ChatListFillTest, TheThirteenObserversReachTheirHandlersInOrder)
{
    List* list = loadAndFill();
    ASSERT_TRUE(list);
    auto& center = ns::NotificationCenter::defaultCenter();
    // The same payload goes with each of the named notices. Handlers that log a session show ann@x
    // in their line, the others log no argument.
    const ns::Dict info{{"sessionID", ns::Value("ann@x")}};
    for (const char* name : {"kIM_UpdateSessionTab", "kIM_UpdateAllSessionTabForMarkUnread", "kIM_SearchChatSession",
                             "kIM_ChatsStarredSessions", "kIM_ChatsRemoveNewChatSession",
                             "kIM_ChatsUpdateStarredSessions", "kKXSettingSortByUnreadChanged",
                             "kKXSettingOnlyShowUnreadForPrivateAndMentions", "kKLPTEditInputDraftMessage"})
        center.postNotificationName(name, nullptr, info);
    // These notices share one name and are told apart by the posting object: the scroll view and
    // its content view both lead to scrollViewFramDidChange(), the outline to its own handler.
    center.postNotificationName(ns::ViewFrameDidChangeNotification, list->scrollView(), {});
    center.postNotificationName(ns::ViewFrameDidChangeNotification, list->scrollView()->contentView(), {});
    center.postNotificationName(ns::ViewFrameDidChangeNotification, list->outlineView(), {});
    // Another view's frame is none of the list's business.
    center.postNotificationName(ns::ViewFrameDidChangeNotification, list->view(), {});
    const std::vector<std::string> expected = {
        "updateTab(ann@x)",        "updateAllTabsForMarkUnread()",      "jumpToSearchChat(ann@x)",
        "sessionStarredChange(ann@x)", "removeNewChat()",               "onStarredSessionsUpdate()",
        "onSortRuleChanged()",     "onSettingShowUnreadStyleChanged()", "inputDraftChange(ann@x)",
    };
    const std::vector<std::string> frames = {"scrollViewFramDidChange()", "scrollViewFramDidChange()",
                                             "outlineViewFramDidChange()"};
    // The handlers' own work in between is their tests' business.
    std::vector<std::string> handled;
    const std::vector<std::string>& lines = list->calls().lines();
    // Taken from the back, so anything logged during the first fill stays out of the comparison.
    const auto first = std::find(lines.rbegin(), lines.rend(), "updateTab(ann@x)");
    ASSERT_NE(first, lines.rend());
    for (auto it = first.base() - 1; it != lines.end(); ++it)
        if (std::find(expected.begin(), expected.end(), *it) != expected.end())
            handled.push_back(*it);
    // Comparing the whole filtered list checks the order and also that no handler ran twice.
    EXPECT_EQ(handled, expected);
    // The frame handlers' own work (laying out the floating headers) in between is theirs too.
    const auto drafted = std::find(lines.rbegin(), lines.rend(), "inputDraftChange(ann@x)");
    ASSERT_NE(drafted, lines.rend());
    std::vector<std::string> framed;
    // Starts at base() without stepping back, so the draft line itself is left out. The filter is
    // a plain membership test; the equality below demands exactly two scroll reports and one
    // outline report, so an extra one would fail.
    for (auto it = drafted.base(); it != lines.end(); ++it)
        if (std::find(frames.begin(), frames.end(), *it) != frames.end())
            framed.push_back(*it);
    EXPECT_EQ(framed, frames);
}

TEST_F(ChatListFillTest, AFillRunsItsStepsInOrderAndSortsTheRecentChats)
{
    line({"opened", "bob@x", "ann@x"});
    // carl is not among the opened sessions and gets his row through the unread step. dee has
    // neither and stays out, which leaves three recent chats.
    line({"session", "carl@x", "unread=2", "unread-by-setting=2"});
    List* list = loadAndFill();
    ASSERT_TRUE(list);
    std::vector<std::string> expected = kFillSteps;
    expected.insert(expected.end(), kFillTail.begin(), kFillTail.end());
    EXPECT_EQ(lastFill(list), expected);
    // Sorted: without dates (and not sorting by unread) the names decide.
    EXPECT_EQ(rowsOf(list, List::kGroupRecent), (std::vector<std::string>{"ann@x", "bob@x", "carl@x"}));
    EXPECT_TRUE(list->listIsReady);
    // The starred group above: starred messages, contact requests, all files.
    EXPECT_EQ(list->outlineView()->numberOfRows(), 8);
    EXPECT_TRUE(list->outlineView()->isItemExpanded(list->getGroupNodeByType(List::kGroupRecent)));
    // Filling records nothing opened or closed in the core.
    const auto& recorded = core().recorder().calls();
    // Looks at what reached the core, not at the list's own log, because a fill selects and adds
    // rows without a user having opened anything.
    EXPECT_EQ(std::count_if(recorded.begin(), recorded.end(),
                            [](const simcore::RecordedCall& call) { return call.name == "SetLastOpenedSession"; }),
              0);

    // A new last-opened list replaces the recent chats on the next fill;
    // the new-chat row present before it is brought back.
    list->addCellWithSessionID(ids::kNewChat, list->getGroupNodeByType(List::kGroupRecent), false);
    line({"opened", "dee@x"});
    // With the unread count back at zero, carl has no reason left to be added. ann and bob go too,
    // since the new opened list names only dee.
    line({"session", "carl@x", "unread=0", "unread-by-setting=0"});
    fire("im-callback", {"61"});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(rowsOf(list, List::kGroupRecent), (std::vector<std::string>{ids::kNewChat, "dee@x"}));
    expected = kFillSteps;
    // The restored new-chat row adds its call after the steps and before the tail.
    expected.push_back("newChatAndShouldSelect(NO)");
    expected.insert(expected.end(), kFillTail.begin(), kFillTail.end());
    EXPECT_EQ(lastFill(list), expected);

    // With no last-opened sessions a fill keeps the rows it finds.
    ns::TreeNode* recent = list->getGroupNodeByType(List::kGroupRecent);
    list->addCellWithSessionID("bob@x", recent, false);
    // An opened line without ids sets an empty last-opened list. The fill then keeps new chat, dee
    // and the bob row added by hand, and the sort moves bob ahead of dee.
    line({"opened"});
    fire("im-callback", {"61"});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(list->fillCount(), 3);
    EXPECT_EQ(rowsOf(list, List::kGroupRecent), (std::vector<std::string>{ids::kNewChat, "bob@x", "dee@x"}));
}

TEST_F(ChatListFillTest, ThreeReadyNoticesWithinHalfASecondGiveOneFill)
{
    List* list = loadAndFill();
    ASSERT_TRUE(list);
    fire("im-callback", {"61"});
    ns::RunLoop::main().runFor(0.2);
    fire("im-callback", {"62"});
    ns::RunLoop::main().runFor(0.2);
    fire("im-callback", {"61"});
    // The notices came at 0, 0.2 and 0.4 s, and this wait ends at 0.8 s. Had the first or second
    // kept its own timer, a fill would have run at 0.5 or 0.7 s. Each notice restarts the delay,
    // so the single fill is due at 0.9 s.
    ns::RunLoop::main().runFor(0.4);
    EXPECT_EQ(list->fillCount(), 1);
    ns::RunLoop::main().runFor(0.2);
    EXPECT_EQ(list->fillCount(), 2);
    // A long further wait shows that no earlier notice left a late fill behind.
    ns::RunLoop::main().runFor(2.0);
    EXPECT_EQ(list->fillCount(), 2);
    EXPECT_TRUE(list->isReloadFromRecentChatsReady);
    EXPECT_TRUE(list->isGroupListReady());
}

TEST_F(ChatListFillTest, TheFirstUseHintComesOnlyToAnEmptyListOfANewUser)
{
    struct Case {
        const char* name;
        bool recentReady;
        bool notFirstUser;
        const char* opened;
        bool hint;
    };
    // The first row meets all the conditions for the hint, and each of the others breaks just one
    // of them, so a failure points at the condition concerned.
    const Case cases[] = {
        {"a new user with nothing to show", true, false, nullptr, true},
        {"before the recent chats are ready", false, false, nullptr, false},
        {"a user who closed the hint", true, true, nullptr, false},
        {"a user with conversations", true, false, "ann@x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ns::UserDefaults::standardUserDefaults()->setBool(c.notFirstUser, KLFirstUseView::kNotFirstUserKey);
        if (c.opened)
            line({"opened", c.opened});
        else
            line({"opened"});
        // A list of its own, as the tab makes one at each sign-in.
        const ns::Ref<List> own = ns::make<List>();
        List* list = own.get();
        list->view();
        // Lets the list's first fill pass, so that the ready notice below causes a fill of its
        // own. The notice is given straight to this list, which lets each case choose which of the
        // two arrives.
        ns::RunLoop::main().runFor(0.6);
        if (c.recentReady)
            list->onRecentChatReady();
        else
            list->onGroupListReady();
        ns::RunLoop::main().runFor(0.6);
        KLFirstUseView* hint = list->firstView();
        EXPECT_EQ(hint != nullptr, c.hint);
        if (hint) {
            // Hidden in the list's scroll view until the list places it; the
            // dark appearance of the wide list draws no shadow.
            EXPECT_EQ(hint->superview(), list->scrollView());
            EXPECT_TRUE(hint->isHidden());
            // The bubble is as wide as its text and the close button need.
            EXPECT_EQ(hint->frame().size.width, hint->label()->frame().size.width + KLFirstUseView::kBubbleExtraWidth);
            EXPECT_EQ(hint->frame().size.height, KLFirstUseView::kBubbleHeight);
            EXPECT_FALSE(hint->hasShadow());
            // Closed from the recent-chats header: never again.
            list->closeFirstView();
            EXPECT_TRUE(hint->isClosed());
            EXPECT_TRUE(ns::UserDefaults::standardUserDefaults()->boolForKey(KLFirstUseView::kNotFirstUserKey));
            EXPECT_EQ(count(list, "addFirstView()"), 1u);
        }
        // This list was made by the test and not by the tab, so the test has to clean it up.
        // Resetting the defaults afterwards keeps the closed-hint flag from reaching the next
        // case.
        list->cleanUp();
        ns::UserDefaults::resetForTesting();
    }
}

TEST_F(ChatListFillTest, ASessionOpenedBeforeTheListIsReadyOpensOnceAfterTheRecentChats)
{
    List* list = load();
    ASSERT_TRUE(list);
    // Posted before any fill, so the list can only remember the id; nothing is selected until the
    // recent chats are ready.
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                 {{"sessionID", ns::Value("dee@x")}});
    EXPECT_EQ(list->openSessionAfterReady(), "dee@x");
    EXPECT_EQ(selectedId(list), "");
    // The first fill and a group-list fill: the recent chats are not ready yet.
    ns::RunLoop::main().runFor(0.6);
    fire("im-callback", {"61"});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(selectedId(list), "");
    fire("im-callback", {"62"});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(selectedId(list), "dee@x");
    EXPECT_EQ(list->openSessionAfterReady(), "");
    // A second notice of the same kind would open the session again if the remembered id had not
    // been cleared. The count below expects a single open.
    fire("im-callback", {"62"});
    ns::RunLoop::main().runFor(0.6);
    EXPECT_EQ(count(list, "openChatSessionWithID(dee@x, YES, YES, YES)"), 1u);
    // The tab shows the session it opened.
    EXPECT_EQ(chats_->lastSelectedSessionID(), "dee@x");
    // Once ready, opening is immediate.
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_OpenChatSession", nullptr,
                                                                 {{"sessionID", ns::Value("ann@x")}});
    EXPECT_EQ(selectedId(list), "ann@x");
}

TEST_F(ChatListFillTest, TheSavedSelectionIsTextAndSelectsOnlyARowThatExists)
{
    // A conversation whose id reads like a number.
    line({"buddy", "42", "name=Answer"});
    line({"session", "42", "peer=42"});
    line({"opened", "bob@x", "42"});
    struct Case {
        const char* name;
        ns::Value saved;
        const char* selected;
    };
    // The number and the list hold values that do have rows, 42 and bob@x. If the saved value were
    // turned into text or unpacked, a row would be selected, so the empty result shows that only a
    // string is accepted.
    const Case cases[] = {
        {"a saved session", ns::Value("bob@x"), "bob@x"},
        {"a number is no session id", ns::Value(int64_t{42}), ""},
        {"a list is no session id", ns::Value(ns::Array{ns::Value("bob@x")}), ""},
        {"a session without a row", ns::Value("zed@x"), ""},
        {"nothing selected at exit", ns::Value(""), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before the list is made, because the first fill is what reads the saved
        // selection back.
        ns::UserDefaults::standardUserDefaults()->setObject(c.saved, List::kLastOpenedSessionKey);
        const ns::Ref<List> list = ns::make<List>();
        list->view();
        ns::RunLoop::main().runFor(0.6);
        EXPECT_EQ(selectedId(list.get()), c.selected);
        // Sorted by name: "Answer" before "Bob".
        EXPECT_EQ(rowsOf(list.get(), List::kGroupRecent), (std::vector<std::string>{"42", "bob@x"}));
        // The selection at sign-out is kept, "" for none.
        list->cleanUp();
        // The comparison covers the type as well as the content: where a number or an array was
        // saved, the clean-up has replaced it with an empty string.
        EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->objectForKey(List::kLastOpenedSessionKey),
                  ns::Value(std::string(c.selected)));
    }
}

TEST_F(ChatListFillTest, TheSessionMenuPausesHoverTrackingWhileOpen)
{
    List* list = loadAndFill();
    ASSERT_TRUE(list);
    KLSessionMenuImpl* menu = list->sessionMenuImpl();
    EXPECT_TRUE(menu->isSession());
    menu->menuWillShow(menu->sessionMenu());
    EXPECT_TRUE(list->scrollView()->isStopForMenuPopup());
    menu->menuWillClose(menu->sessionMenu());
    EXPECT_FALSE(list->scrollView()->isStopForMenuPopup());
    // Fatal, because back() on an empty vector is undefined behaviour.
    ASSERT_FALSE(list->calls().lines().empty());
    EXPECT_EQ(list->calls().lines().back(), "updateHoverCell()");
}

TEST_F(ChatListFillTest, AfterCleanUpNothingOfTheListRunsOrIsReached)
{
    line({"opened", "ann@x", "bob@x"});
    List* list = loadAndFill();
    ASSERT_TRUE(list);
    // Holds the list beyond the manager's clean-up, so that its state can still be examined
    // afterwards. The floating header and the search field are held for the same reason.
    const ns::Ref<List> keep = ns::protect(list);
    list->setSelectedItem(ns::protect(list->getNodeByID("ann@x")));
    KLSessionMenuImpl* menu = list->sessionMenuImpl();
    // The menu is left open on purpose, so that the clean-up has to deal with one that never got
    // its closing call.
    menu->menuWillShow(menu->sessionMenu());
    const ns::Ref<KLChatsGroupCellView> floating = ns::protect(list->floatRecentView());
    EXPECT_EQ(floating->delegate(), static_cast<KLChatsGroupCellDelegate*>(list));
    EXPECT_TRUE(floating->isHidden());
    EXPECT_EQ(floating->info()->sessionID, List::kRecentGroupID);
    const ns::Ref<KLChatsSearchFieldCtrl> field = ns::protect(list->searchFieldCtrl());
    // Leaves a fill waiting on its 0.5 s delay when the clean-up starts. The pending count of zero
    // below shows that it was cancelled.
    fire("im-callback", {"62"});
    chats_->cleanUp();

    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->objectForKey(List::kLastOpenedSessionKey), ns::Value("ann@x"));
    EXPECT_EQ(ns::pendingPerformCount(list), 0u);
    EXPECT_FALSE(menu->isMenuOpen());
    EXPECT_FALSE(menu->hasMenuWillShowOrClose());
    EXPECT_FALSE(field->hasHandlers());
    EXPECT_EQ(floating->delegate(), nullptr);
    EXPECT_FALSE(list->hasOutlineView());
    // Measured after the clean-up, since the clean-up may log calls of its own. From here on the
    // log must not grow.
    const size_t before = list->calls().lines().size();
    ns::NotificationCenter::defaultCenter().postNotificationName("kIM_UpdateSessionTab", nullptr,
                                                                 {{"sessionID", ns::Value("ann@x")}});
    // Longer than the fill delay, so a fill that had survived would show up both in the log and in
    // the fill count.
    ns::RunLoop::main().runFor(1.0);
    EXPECT_EQ(list->calls().lines().size(), before);
    EXPECT_EQ(list->fillCount(), 1);
}

} // namespace
} // namespace ptuitest
