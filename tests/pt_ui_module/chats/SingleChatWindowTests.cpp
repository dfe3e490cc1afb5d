// Single-chat windows through the signed-in module, its main window and the
// simulated core, on the virtual clock: docking a session out into a window
// beside the chat list, merging it back with the glide onto the content
// pane, the user closing the window, the unread count of docked-out
// sessions, and a thousand dock-out and merge cycles leaving nothing
// behind.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "im_bridge/KLIMUserInfo.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLHostActions.h"

#include "ns/Application.h"
#include "ns/Nib.h"
#include "ns/AttributedString.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "ns/View.h"
#include "ns/ViewAnimation.h"
#include "ns/Window.h"
#include "simcore/SimChat.h"
#include "simcore/SimMessenger.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
using Single = KLChatsSingleWindowCtrl;

// Drives docking out, merging and closing through the chats manager and reads the results from its
// list, its windows and the posted notifications. SetUp seeds three sessions and records close
// notices; showTab then opens Ann's chat, the state most tests start from. Docking out takes
// effect at once, while merges and user closes finish on a delay, so a test makes the request,
// moves the virtual clock with run and then checks rows, selection and controllers. Reading the
// posted notifications uses them up, so a test drains them just before the step whose recount it
// measures.
class SingleChatWindowTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        // The base set-up runs first because fire, the chats manager and the main window are used
        // right after it.
        NewCommonAPITest::SetUp();
        // Spelling out the first pair lets the type of the braced list be deduced; the shorter
        // entries after it convert to that type.
        for (const auto& [jid, name] : {std::pair{"ann@x", "Ann Lee"}, {"bob@x", "Bob Stone"}, {"cat@x", "Cat Moss"}}) {
            fire("im-set", {"buddy", jid, std::string("name=") + name});
            fire("im-set", {"session", jid, std::string("peer=") + jid});
        }
        chats_ = KLNewCommonAPI::chatMgr();
        // A fatal failure here ends SetUp and gtest skips the test body, but TearDown still runs.
        ASSERT_TRUE(chats_);
        main_ = KLPTMainWindowMgr::sharedMgr()->masterWindow();
        ASSERT_TRUE(main_);
        // The fixture's own object is just the key for removing the registration. A notice without
        // a readable SessionID is recorded as "?" instead of being dropped, so a stray notice
        // still makes the list non-empty.
        ns::NotificationCenter::defaultCenter().addObserver(
            &closeObserver_, kIM_SingleChatSessionWillClose, nullptr,
            [this](const ns::Notification& n) { closeNotices_.push_back(KLIMUserInfo::string(n.userInfo(), "SessionID").value_or("?")); });
    }
    void TearDown() override
    {
        // The observer's lambda holds this fixture, so it is withdrawn before the base tear-down
        // can close windows and post more notices.
        ns::NotificationCenter::defaultCenter().removeObserver(&closeObserver_);
        NewCommonAPITest::TearDown();
    }
    // The Chats tab in front with Ann, Bob and Cat in the recent chats, and
    // Ann's chat open.
    List* showTab()
    {
        // A null list is passed on, so tests that use the list assert it first.
        List* list = showChatsTabWithRecent(chats_, {"cat@x", "bob@x", "ann@x"});
        if (!list)
            return nullptr;
        select(list, "ann@x");
        EXPECT_EQ(chats_->view()->window(), main_);
        return list;
    }
    // Selecting the row is what opens the chat, and with it the tab's controller for the session.
    // The assertion inside ends this helper alone; the calling test goes on with the failure
    // recorded.
    void select(List* list, const std::string& id)
    {
        ns::TreeNode* row = list->getNodeByID(id);
        ASSERT_TRUE(row) << id;
        list->setSelectedItem(ns::protect(row));
    }
    static void run(double seconds) { ns::RunLoop::main().runFor(seconds); }
    // Gives the ids of a group's rows in list order. A group that does not exist gives an empty
    // vector, so comparing against expected rows fails cleanly instead of reading a null node.
    std::vector<std::string> rows(const char* group) const
    {
        std::vector<std::string> ids;
        ns::TreeNode* node = chats_->listViewCtrl()->getGroupNodeByID(group);
        for (ns::TreeNode* row : node ? node->childNodes().toVector() : std::vector<ns::TreeNode*>{})
            ids.push_back(List::infoOf(row)->sessionID);
        return ids;
    }
    std::string selectedID() const { return chats_->currentSessionID(); }
    // Counts the badge recounts posted since the last drain. The call takes the notifications with
    // it, so a second call straight after gives 0.
    size_t unreadTips()
    {
        size_t n = 0;
        for (const ns::Notification& each : takePosted())
            n += each.name() == KLNewCommonAPIKeys::kIM_ChatsUpdateUnreadTip;
        return n;
    }
    Single* single(const std::string& id) const { return chats_->getSingleChatWindowCtrlWithID(id); }
    // Compares controllers by address, so another controller for the same session does not count
    // as this one.
    bool inSessionCtrls(KLChatsSessionViewCtrl* ctrl) const
    {
        const auto& ctrls = chats_->sessionCtrls();
        return std::any_of(ctrls.begin(), ctrls.end(), [ctrl](const auto& each) { return each.get() == ctrl; });
    }
    // Where docking out puts the window: 20 right of the list, 70 below the
    // main window's top, 640 square.
    ns::Rect dockedFrame() const
    {
        // Screen y grows upwards, so the distance from the top is subtracted. For a main window at
        // (100, 100) sized 1000 x 800 and a list 240 wide, x is 100 + 240 + 20 = 360 and y is 100
        // + 800 - 70 - 640 = 190.
        const ns::Rect frame = main_->frame();
        const double list = chats_->listViewCtrl()->view()->bounds().size.width;
        return {{frame.origin.x + list + 20, frame.origin.y + frame.size.height - 70 - 640}, {640, 640}};
    }
    // The main window's content pane, where a merging window goes.
    ns::Rect mergedFrame() const
    {
        // Leaves out 240 on the left and 55 at the top; the origin's y stays because it is the
        // bottom edge. A window at (100, 100) sized 1000 x 800 gives (340, 100) sized 760 x 745.
        const ns::Rect frame = main_->frame();
        return {{frame.origin.x + 240, frame.origin.y}, {frame.size.width - 240, frame.size.height - 55}};
    }

    // Plain pointers borrowed from the module; a test that needs the manager beyond its clean-up
    // takes its own reference.
    KLChatsMgr* chats_ = nullptr;
    KLMasterWindow* main_ = nullptr;
    ns::Object closeObserver_;
    // Session ids in the order the notices came, whether a window posted them or a test did by
    // hand.
    std::vector<std::string> closeNotices_;
};

// No clock step stands between the request and the checks, so the window, the rows and the recount
// must all be done when the call returns.
TEST_F(SingleChatWindowTest, DockingOutOpensASquareWindowBesideTheListAndTakesTheRows)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    // Ann is starred too: both her rows go, her star stays.
    core().messenger().session("ann@x").data.sessionStarred = true;
    // The core's star and the list's row are set separately, so that afterwards each can be
    // checked on its own.
    list->addCellWithSessionID("ann@x", list->addGroupCellWithType(List::kGroupStarred, true), true);
    // The starred group also holds a fresh user's pinned pages, which stay.
    std::vector<std::string> pinned = rows(List::kStarredGroupID);
    const auto annStarred = std::find(pinned.begin(), pinned.end(), "ann@x");
    ASSERT_NE(annStarred, pinned.end());
    // What remains is the expected group after docking out: the same rows in the same order
    // without Ann.
    pinned.erase(annStarred);
    KLChatsSessionViewCtrl* ann = chats_->getSessionCtrlInChatWindowByID("ann@x");
    ASSERT_TRUE(ann);
    // The name is set before docking out so that the window's title has a known value to match.
    ann->setSessionName("Ann Lee");
    std::vector<std::string> others = rows(List::kRecentGroupID);
    others.erase(std::find(others.begin(), others.end(), "ann@x"));
    // Drained here so that the single recount expected below can come from docking out alone.
    takePosted();
    core().recorder().clear();

    chats_->startSingleChatWindowWithSessionID("ann@x");
    Single* window = single("ann@x");
    ASSERT_TRUE(window);
    ASSERT_TRUE(window->window());
    EXPECT_EQ(window->window()->frame(), dockedFrame());
    EXPECT_EQ(window->window()->title(), "Ann Lee");
    EXPECT_TRUE(window->window()->isVisible());
    EXPECT_TRUE(window->window()->isKeyWindow());
    EXPECT_TRUE(ns::Application::shared().isActive());
    // The session's view fills the window; its drag button now merges.
    EXPECT_EQ(window->sessionViewCtrl(), ann);
    EXPECT_EQ(ann->view()->superview(), window->window()->contentView());
    EXPECT_EQ(ann->view()->frame(), window->window()->contentView()->frame());
    EXPECT_TRUE(ann->msgContentViewCtrl()->isInSingleChatWindow());
    EXPECT_FALSE(ann->isCleanedUp());
    // A new window is set to announce its closing; a close by the program turns this off, as the
    // user-close test checks.
    EXPECT_TRUE(window->isPostCloseNotification());
    // Out of the tab and the list, still starred; the badges recount once.
    EXPECT_FALSE(inSessionCtrls(ann));
    EXPECT_TRUE(chats_->isSessionDockOut("ann@x"));
    EXPECT_EQ(rows(List::kRecentGroupID), others);
    EXPECT_EQ(rows(List::kStarredGroupID), pinned);
    EXPECT_TRUE(core().messenger().session("ann@x").data.sessionStarred);
    EXPECT_EQ(unreadTips(), 1u);
    // With Ann's row gone the selection has to leave her.
    EXPECT_NE(selectedID(), "ann@x");

    // Asked again while the tab has a controller of its own for Ann: still
    // one window, put back in its place; the tab's controller goes.
    window->window()->setFrameOrigin({5, 5});
    // Held weakly so that its expiry proves the tab let go of this second controller.
    const ns::Weak<KLChatsSessionViewCtrl> second = ns::protect(chats_->createSessionViewCtrlBySessionID("ann@x", false));
    ASSERT_FALSE(second.expired());
    chats_->startSingleChatWindowWithSessionID("ann@x");
    EXPECT_EQ(chats_->sigleChatWindows().size(), 1u);
    EXPECT_EQ(single("ann@x"), window);
    EXPECT_EQ(window->window()->frame(), dockedFrame());
    EXPECT_TRUE(second.expired());
    // The lookup by id also finds a controller that lives in a window, although it is no longer
    // among the tab's own.
    EXPECT_EQ(chats_->getSessionCtrlByID("ann@x"), ann);
    // The second request takes no row out of the list, so no recount is due.
    EXPECT_EQ(unreadTips(), 0u);

    // Nothing for an empty id or a session the tab has no controller for.
    chats_->startSingleChatWindowWithSessionID("");
    // Cat has a row here but no controller, and a row alone is not enough to dock out.
    chats_->startSingleChatWindowWithSessionID("cat@x");
    EXPECT_EQ(chats_->sigleChatWindows().size(), 1u);
    EXPECT_EQ(rows(List::kRecentGroupID), others);
    EXPECT_EQ(unreadTips(), 0u);
}

// The request starts the glide, and a delayed step does the real merge. Until that step runs the
// manager still lists the window, which is why the checks come in stages along the clock.
TEST_F(SingleChatWindowTest, MergingGlidesOntoTheContentPaneThenTakesTheSessionBackOnce)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    KLChatsSessionViewCtrl* ann = chats_->getSessionCtrlInChatWindowByID("ann@x");
    ASSERT_TRUE(ann);
    chats_->startSingleChatWindowWithSessionID("ann@x");
    // Another chat is selected so that Ann's selection at the end can be credited to the merge.
    select(list, "cat@x");
    // A strong reference keeps the window readable after the manager has dropped its controller.
    const ns::Ref<ns::Window> window = ns::protect(single("ann@x")->window());
    const ns::Rect from = window->frame();
    const ns::Rect to = mergedFrame();
    // The two widths must differ because the progress below divides by their difference.
    ASSERT_NE(from.size.width, to.size.width);
    takePosted();

    chats_->removeSingleChatWindowWithSessionID("ann@x");
    // The window cannot be dragged while it glides, so the user's hand does not compete with the
    // animation.
    EXPECT_FALSE(window->isMovable());
    ns::ViewAnimation* glide = single("ann@x")->mergeAnimation();
    ASSERT_TRUE(glide);
    EXPECT_EQ(glide->duration(), 0.2);
    EXPECT_EQ(glide->animationCurve(), ns::AnimationCurve::EaseIn);
    EXPECT_TRUE(glide->isAnimating());
    run(0.1);
    // Easing in: half the time, less than half the way.
    const double done = (window->frame().size.width - from.size.width) / (to.size.width - from.size.width);
    // Progress is the share of the width change covered. From 640 to 760, a width of 670 gives 30
    // / 120 = 0.25, which an ease-in curve may show at half time while a linear one would show
    // 0.5.
    EXPECT_GT(done, 0.0);
    EXPECT_LT(done, 0.5);
    // Asked again meanwhile: the merge waits 0.2 s from the last request.
    chats_->removeSingleChatWindowWithSessionID("ann@x");
    // The second request came at 0.1 s, so the merge is due at 0.3 s. This step reaches 0.25 s,
    // past the first request's 0.2 s but before the new time; the next step reaches 0.35 s.
    run(0.15);
    EXPECT_TRUE(single("ann@x")) << "not merged yet";
    run(0.1);
    EXPECT_EQ(window->frame(), to);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(chats_->sigleChatWindows().empty());
    EXPECT_EQ(unreadTips(), 1u) << "one merge, one recount";
    EXPECT_TRUE(closeNotices_.empty()) << "the program closed it";
    // The controller is the tab's again, shown and selected in its row;
    // its width memory is cleared once.
    EXPECT_TRUE(inSessionCtrls(ann));
    EXPECT_FALSE(ann->isCleanedUp());
    EXPECT_FALSE(ann->msgContentViewCtrl()->isInSingleChatWindow());
    // The recorded calls show the merge ran once although it was requested twice.
    EXPECT_EQ(std::count(ann->calls().lines().begin(), ann->calls().lines().end(), "clearLastSavedWidth()"), 1u);
    EXPECT_EQ(selectedID(), "ann@x");
    EXPECT_EQ(chats_->currentSessionCtrl(), ann);
    EXPECT_EQ(ann->view()->superview(), chats_->contentContainerView());
    EXPECT_EQ(rows(List::kRecentGroupID).size(), 3u);
    // Merging also has to leave the Chats tab in front.
    EXPECT_EQ(KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->currentType(), KLChatsMgr::kType);

    // Nothing is left to merge: the request does nothing.
    chats_->removeSingleChatWindowWithSessionID("ann@x");
    chats_->removeSingleChatWindowWithSessionID("");
    // Runs past the 0.2 s delay so that a wrongly scheduled merge would have time to show.
    run(0.3);
    EXPECT_EQ(std::count(ann->calls().lines().begin(), ann->calls().lines().end(), "clearLastSavedWidth()"), 1u);
    EXPECT_EQ(unreadTips(), 0u);
}

// Two controllers can exist for one session, one in the window and one in the tab. On a merge the
// tab's wins, and the window's is cleaned up after its draft is saved.
TEST_F(SingleChatWindowTest, MergingKeepsAControllerTheTabMadeMeanwhile)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    // The strong reference lets the test look at the window's controller after the merge has let
    // it go.
    const ns::Ref<KLChatsSessionViewCtrl> docked = ns::protect(chats_->getSessionCtrlInChatWindowByID("ann@x"));
    ASSERT_TRUE(docked);
    chats_->startSingleChatWindowWithSessionID("ann@x");
    KLChatsSessionViewCtrl* tabs = chats_->createSessionViewCtrlBySessionID("ann@x", false);
    ASSERT_TRUE(tabs);
    // The test means nothing unless the tab made a controller distinct from the docked one.
    ASSERT_NE(tabs, docked.get());

    chats_->removeSingleChatWindowWithSessionID("ann@x");
    run(0.3);
    EXPECT_TRUE(chats_->sigleChatWindows().empty());
    // The window's controller kept its draft and was cleaned up.
    EXPECT_TRUE(docked->inputViewCtrl()->calls().contains("saveDraft()"));
    EXPECT_TRUE(docked->isCleanedUp());
    EXPECT_EQ(chats_->getSessionCtrlByID("ann@x"), tabs);
    // The row comes back and shows the tab's controller.
    EXPECT_NE(list->getNodeByID("ann@x"), nullptr);
    EXPECT_EQ(selectedID(), "ann@x");
    EXPECT_EQ(tabs->view()->superview(), chats_->contentContainerView());
}

// A user's close posts a notice, and the removal follows that notice after a delay. The program's
// ways of closing hide or drop the window without one.
TEST_F(SingleChatWindowTest, AUserCloseGivesTheRowBackUnselectedAndAProgramClosePostsNothing)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    KLChatsSessionViewCtrl* ann = chats_->getSessionCtrlInChatWindowByID("ann@x");
    ASSERT_TRUE(ann);
    chats_->startSingleChatWindowWithSessionID("ann@x");
    // Bob is selected so that the end can show that the returning row does not take the selection.
    select(list, "bob@x");
    const ns::Weak<KLChatsSessionViewCtrl> docked = ns::protect(ann);
    // The draft goes in before the close so that it can be looked up after the controller is gone.
    ann->inputViewCtrl()->setDraft(ns::AttributedString::create("later"));
    const ns::Ref<ns::Window> window = ns::protect(single("ann@x")->window());
    takePosted();

    // The close button, and a second notice within 0.2 s: one removal.
    window->performClose();
    // The notice and the hiding happen at once; just the removal from the manager waits.
    EXPECT_EQ(closeNotices_, std::vector<std::string>{"ann@x"});
    EXPECT_FALSE(window->isVisible());
    run(0.1);
    // Posted at 0.1 s, this moves the removal from 0.2 s to 0.3 s. The checks therefore find the
    // controller at 0.25 s and miss it at 0.35 s.
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_SingleChatSessionWillClose, nullptr,
                                                                 ns::Dict{{"SessionID", "ann@x"}});
    run(0.15);
    EXPECT_TRUE(single("ann@x")) << "0.2 s after the last notice";
    run(0.1);
    EXPECT_TRUE(chats_->sigleChatWindows().empty());
    EXPECT_EQ(unreadTips(), 1u);
    // Unlike a merge, a user's close does not hand the controller back to the tab, so nothing
    // keeps it alive.
    EXPECT_TRUE(docked.expired()) << "cleaned up with its window";
    ns::Ref<ns::AttributedString> draft = KLNewCommonAPI::getDraftMessageWithSessionId("ann@x");
    // A missing draft turns into an empty string and fails the comparison instead of being read
    // through null.
    EXPECT_EQ(draft ? draft->string() : std::string(), "later");
    // Ann's row is back in its place, Bob's stays selected.
    EXPECT_NE(list->getNodeByID("ann@x"), nullptr);
    EXPECT_EQ(rows(List::kRecentGroupID).size(), 3u);
    EXPECT_EQ(selectedID(), "bob@x");
    EXPECT_FALSE(List::infoOf(list->getNodeByID("ann@x"))->isSelected);
    EXPECT_EQ(chats_->getSessionCtrlByID("ann@x"), nullptr);

    // Notices without a session id do nothing.
    for (const ns::Dict& info : {ns::Dict{}, ns::Dict{{"SessionID", ""}}, ns::Dict{{"SessionID", 7}}})
        ns::NotificationCenter::defaultCenter().postNotificationName(kIM_SingleChatSessionWillClose, nullptr, info);
    EXPECT_EQ(ns::pendingPerformCount(chats_), 0u);

    // Closed by the program (a merge, a deleted channel, sign-out): no notice.
    closeNotices_.clear();
    select(list, "cat@x");
    chats_->startSingleChatWindowWithSessionID("cat@x");
    ASSERT_TRUE(single("cat@x"));
    // Closing hides the window but leaves its controller with the manager, which is why the next
    // lines can still read it; the deleted channel is what removes it.
    single("cat@x")->close();
    EXPECT_FALSE(single("cat@x")->isPostCloseNotification());
    EXPECT_FALSE(single("cat@x")->window()->isVisible());
    chats_->onChannelDeleted("cat@x", ns::Value(ns::Dict{{"reason", 1}}));
    EXPECT_EQ(single("cat@x"), nullptr);
    // Selecting Bob makes sure the tab has a controller for him, without which nothing would dock
    // out.
    select(list, "bob@x");
    chats_->startSingleChatWindowWithSessionID("bob@x");
    ASSERT_TRUE(single("bob@x"));
    chats_->removeSingleChatWindowCtrlWithID("bob@x");
    // Long enough for a delayed notice or merge to show up.
    run(0.3);
    EXPECT_TRUE(closeNotices_.empty());
    EXPECT_TRUE(chats_->sigleChatWindows().empty());
    EXPECT_EQ(list->getNodeByID("cat@x"), nullptr) << "a deleted channel's window does not merge back";
}

// The result counts unread messages by the user's setting plus marked ones. The optional argument
// has the full unread count plus marked ones added to it.
TEST_F(SingleChatWindowTest, TheBadgeCountsDockedOutSessionsBySettingAndMarked)
{
    showTab();
    // Starts above zero to show that the method adds to the caller's value and does not replace
    // it.
    uint64_t total = 4;
    EXPECT_EQ(chats_->unreadCountInSingleChatWindows(&total), 0u);
    EXPECT_EQ(total, 4u) << "no windows: the caller's value stays";
    EXPECT_EQ(chats_->unreadCountInSingleChatWindows(nullptr), 0u);

    for (const char* jid : {"ann@x", "bob@x"}) {
        // Docking out needs a controller, and Bob's chat has not been opened yet.
        chats_->createSessionViewCtrlBySessionID(jid, false);
        chats_->startSingleChatWindowWithSessionID(jid);
    }
    // (Opening a chat reads it: these come after.)
    fire("im-set", {"session", "ann@x", "unread=5", "unread-by-setting=3", "marked=1700000000000,1700000001000"});
    fire("im-set", {"session", "bob@x", "unread=1", "unread-by-setting=0", "marked=1700000002000"});
    ASSERT_EQ(chats_->sigleChatWindows().size(), 2u);
    total = 4;
    // (3 + 2) + (0 + 1); the whole counts (5 + 2) + (1 + 1) go to total.
    EXPECT_EQ(chats_->unreadCountInSingleChatWindows(&total), 6u);
    // Ann adds 5 + 2 = 7 and Bob 1 + 1 = 2, so total goes from 4 to 13.
    EXPECT_EQ(total, 4u + 9u);
    EXPECT_EQ(chats_->unreadCountInSingleChatWindows(nullptr), 6u);
}

TEST_F(SingleChatWindowTest, OnlyADockedOutSessionComesForward)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    // Ann's chat is open in the tab, but without a window of its own there is nothing to bring
    // forward.
    EXPECT_FALSE(chats_->tryActiveSingleChatWindow("ann@x"));
    EXPECT_FALSE(chats_->tryActiveSingleChatWindow(""));
    const size_t windows = ns::Application::shared().windows().size();
    chats_->startSingleChatWindowWithSessionID("ann@x");
    // The application's window count shows that docking out adds exactly one window.
    EXPECT_EQ(ns::Application::shared().windows().size(), windows + 1);
    // The main window is made key first so that a change of key window can be seen in either
    // direction.
    main_->makeKeyAndOrderFront();
    EXPECT_FALSE(chats_->tryActiveSingleChatWindow("bob@x"));
    EXPECT_TRUE(main_->isKeyWindow()) << "nothing shown for a session in the tab";
    EXPECT_TRUE(chats_->tryActiveSingleChatWindow("ann@x"));
    EXPECT_TRUE(single("ann@x")->window()->isKeyWindow());
    // The list asks first when it opens a session.
    main_->makeKeyAndOrderFront();
    list->openChatSessionWithID("ann@x", true, true);
    // Opening the session through the list must not bring back the row that docking out removed.
    EXPECT_EQ(list->getNodeByID("ann@x"), nullptr);
}

TEST_F(SingleChatWindowTest, AWindowNeedsAControllerAndAWindowDescriptionThatBuildsOne)
{
    showTab();
    EXPECT_EQ(Single::initWithViewController(nullptr), nullptr);
    // A description that builds no window: no window controller, and the
    // docked-out session's controller is let go.
    ASSERT_TRUE(Single::initWithViewController(ns::make<KLChatsSessionViewCtrl>("bob@x")));
    // Replaces the description with a builder that makes nothing, so loading ends without a
    // window.
    ns::Nib::registerNib(Single::kWindowNibName, [](ns::Object&) {});
    EXPECT_EQ(Single::initWithViewController(ns::make<KLChatsSessionViewCtrl>("bob@x")), nullptr);
    const ns::Weak<KLChatsSessionViewCtrl> ann = ns::protect(chats_->getSessionCtrlInChatWindowByID("ann@x"));
    takePosted();
    chats_->startSingleChatWindowWithSessionID("ann@x");
    // The empty builder is withdrawn before the final part, which needs a real window again.
    ns::Nib::registerNib(Single::kWindowNibName, {});
    EXPECT_TRUE(chats_->sigleChatWindows().empty());
    EXPECT_TRUE(ann.expired());
    // A dock-out that fails must not ask for a recount.
    EXPECT_EQ(unreadTips(), 0u);
    // The module's own description comes back on the next window.
    chats_->createSessionViewCtrlBySessionID("bob@x", false);
    chats_->startSingleChatWindowWithSessionID("bob@x");
    EXPECT_TRUE(single("bob@x"));
}

// The same button docks out or merges depending on where the session is, and its tool tip names
// the direction.
TEST_F(SingleChatWindowTest, TheHeadersPopOutButtonGoesBothWays)
{
    showTab();
    KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID("ann@x");
    ASSERT_TRUE(ctrl);
    KLIMOnlyImageButton* button = ctrl->msgContentViewCtrl()->dragBtn();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->toolTip(), "Open in new window");
    button->performClick(nullptr);
    ASSERT_TRUE(single("ann@x"));
    // The tip is checked only after this step because its refresh is not expected at once.
    run(0.6);
    EXPECT_EQ(button->toolTip(), "Merge back to main window") << "refreshed in its new window";
    button->performClick(nullptr);
    // Covers the merge's 0.2 s delay.
    run(0.3);
    EXPECT_EQ(single("ann@x"), nullptr);
    EXPECT_EQ(selectedID(), "ann@x");
}

// Baselines are taken after one warm-up cycle and compared after a thousand more, so a window,
// observer or timer left over per cycle shows up as a difference.
TEST_F(SingleChatWindowTest, AThousandDockOutsAndMergesLeaveNothingBehind)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    // A first cycle opens the chat that the selection falls to meanwhile.
    chats_->startSingleChatWindowWithSessionID("ann@x");
    chats_->removeSingleChatWindowWithSessionID("ann@x");
    // Past the first count of the marks, which waits for the first sync.
    run(3.5);
    auto& app = ns::Application::shared();
    const size_t windows = app.windows().size();
    const size_t ctrls = chats_->sessionCtrls().size();
    const size_t observers = ns::NotificationCenter::defaultCenter().observerCount();
    const size_t scheduled = ns::RunLoop::main().scheduledCount();
    // The weak reference lets the end check tell the original controller from a replacement
    // without keeping it alive.
    const ns::Weak<KLChatsSessionViewCtrl> ann = ns::protect(chats_->getSessionCtrlInChatWindowByID("ann@x"));
    std::vector<ns::Weak<Single>> gone;
    std::vector<ns::Weak<ns::Window>> closed;
    for (int cycle = 0; cycle < 1000; ++cycle) {
        chats_->startSingleChatWindowWithSessionID("ann@x");
        Single* window = single("ann@x");
        ASSERT_TRUE(window) << "cycle " << cycle;
        // Samples every hundredth cycle, from 0 to 900, which gives ten windows and ten
        // controllers to follow.
        if (cycle % 100 == 0) {
            gone.push_back(ns::protect(window));
            closed.push_back(ns::protect(window->window()));
        }
        chats_->removeSingleChatWindowWithSessionID("ann@x");
        // Just past the 0.2 s merge delay, so each cycle is complete before the next one docks
        // out.
        run(0.21);
        ASSERT_EQ(selectedID(), "ann@x") << "cycle " << cycle;
    }
    // A last second on the clock lets remaining work finish before the counts are compared.
    run(1.0);
    EXPECT_TRUE(chats_->sigleChatWindows().empty());
    EXPECT_EQ(app.windows().size(), windows);
    EXPECT_TRUE(std::all_of(gone.begin(), gone.end(), [](const auto& w) { return w.expired(); }));
    EXPECT_TRUE(std::all_of(closed.begin(), closed.end(), [](const auto& w) { return w.expired(); }));
    EXPECT_EQ(chats_->sessionCtrls().size(), ctrls);
    EXPECT_EQ(chats_->getSessionCtrlByID("ann@x"), ann.lock().get()) << "one controller went out and back";
    EXPECT_EQ(ns::pendingPerformCount(chats_), 0u);
    EXPECT_EQ(ns::RunLoop::main().scheduledCount(), scheduled);
    EXPECT_EQ(ns::NotificationCenter::defaultCenter().observerCount(), observers);
    EXPECT_EQ(rows(List::kRecentGroupID).size(), 3u);
    EXPECT_EQ(list->selectedItem(), list->getNodeByID("ann@x"));
}

// Signing out has to hide the windows without the notice a user's close gives, and hand the
// docked-out session to the core as one that was open.
TEST_F(SingleChatWindowTest, SignOutClosesTheWindowsQuietlyAndRemembersTheirSessions)
{
    showTab();
    chats_->startSingleChatWindowWithSessionID("ann@x");
    const ns::Weak<ns::Window> window = ns::protect(single("ann@x")->window());
    // Clears earlier calls so that the recorded ones come from the clean-up.
    core().recorder().clear();
    // Keeps the manager alive during and after its own clean-up, since the checks still call it.
    const ns::Ref<KLChatsMgr> keep = ns::protect(chats_);
    chats_->cleanUp();
    EXPECT_TRUE(chats_->sigleChatWindows().empty());
    EXPECT_TRUE(closeNotices_.empty());
    // Either outcome is accepted: the window is gone, or something still holds it but it is
    // hidden.
    EXPECT_TRUE(window.expired() || !window.lock()->isVisible());
    bool remembered = false;
    for (const auto& call : core().recorder().calls())
        remembered |= call.name == "SetLastOpenedSession" && call.description().find("ann@x") != std::string::npos;
    EXPECT_TRUE(remembered);
}

} // namespace
} // namespace ptuitest
