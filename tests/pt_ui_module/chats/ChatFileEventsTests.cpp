// The Chats tab controller's file, snippet and starred-message events
// through the signed-in module and the simulated core: the starred views'
// actions, downloads (the 5061 alert, snippets), progress, time-outs,
// cancel, deletion, sends with the screen reader, the share toast and its
// click, animated images, link previews, the snippet bundle with its
// pending edit, and the cloud-file share with its refusal and activation.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"
#include "pt_ui_module/chats/ChatsTabFixture.h"

#include "chats/KLChatsMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/list/KLChatsSessionHeadInfo.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "chats/tab/KLChatsSingleWindowCtrl.h"
#include "contacts/KLUserManager.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "search/KLAllFileListViewController.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLNotices.h"
#include "KCommonUI/KLPopupAlertViewController.h"
#include "KCommonUI/KLSpeecher.h"

#include "ns/Application.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/TreeNode.h"
#include "ns/Window.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

using List = KLChatsMainListViewController;
// The starred page is looked up by session ID like a chat, so content(kStar) and a timer
// registered under kStar both mean that page.
constexpr const char* kStar = KLChatsSessionViewCtrl::kStarMessagesSessionID;
constexpr const char* kFileEventsTeam = "team@conference.x";
// f1 is starred, f2 is not.
constexpr const char* kStarredTime = "1700000005000";

// Each test changes the simulated core with "im-set", then triggers the controller in one of three
// ways: a core callback, a posted notification or a direct call. The views keep a log of the calls
// they receive. A test notes the log's length as a mark, acts, and compares only the lines added
// after it, so what showTab logged does not count.
class ChatFileEventsTest : public NewCommonAPITest {
protected:
    // The base set-up comes first because fire needs the running module. A fatal assertion here
    // makes GoogleTest skip the test body, so the tests use chats_ and main_ without checking them
    // again.
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // The name follows from the first letter of the ID: 'a' gives Ann, anything else gives
        // Bob.
        for (const char* jid : {"ann@x", "bob@x"})
            fire("im-set", {"buddy", jid, std::string("name=") + (jid[0] == 'a' ? "Ann" : "Bob")});
        // This buddy has no name on purpose. The share test uses it to show that the toast is
        // still made, with nothing after "Shared with ".
        fire("im-set", {"buddy", "nameless@x"});
        fire("im-set", {"session", "ann@x", "peer=ann@x", std::string("starred=") + kStarredTime});
        fire("im-set", {"session", "bob@x", "peer=bob@x"});
        // f1 is starred only because its server time equals the one in the session's "starred="
        // entry. Changing either value alone would break the link, which is why both use
        // kStarredTime.
        fire("im-set", {"message", "ann@x", "f1", "type=10", "file=1024:plan.pdf",
                        std::string("server-time=") + kStarredTime});
        fire("im-set", {"message", "ann@x", "f2", "type=10", "file=2048:notes.pdf", "server-time=1700000006000"});
        fire("im-set", {"message", "ann@x", "p1", "type=1", "server-time=1700000007000"});
        // Type 13 is a snippet: the same download callback that redraws a file message takes
        // another path for it.
        fire("im-set", {"message", "ann@x", "s1", "type=13", "file=99:code.py.zip", "server-time=1700000008000"});
        fire("im-set", {"group", kFileEventsTeam, "name=Team", "in-group=yes", "channel=yes", "members=ann@x"});
        fire("im-set", {"session", kFileEventsTeam, "group=yes"});
        chats_ = KLNewCommonAPI::chatMgr();
        ASSERT_TRUE(chats_);
        main_ = KLPTMainWindowMgr::sharedMgr()->masterWindow();
        ASSERT_TRUE(main_);
    }
    // The screen reader switch and the spoken strings are static state that outlives the fixture.
    // Left alone, they would carry over into the next test in the same process.
    void TearDown() override
    {
        KLAXHelper::setVoiceOverOn(false);
        KLSpeecher::resetForTesting();
        NewCommonAPITest::TearDown();
    }
    // The Chats tab in front, Ann's chat shown with its information panel,
    // the starred page made beside it.
    List* showTab()
    {
        List* list = showChatsTabWithRecent(chats_, {"bob@x", "ann@x"});
        if (!list)
            return nullptr;
        // Selecting the row is what makes Ann's chat the current one. The short run gives the list
        // time to act on the selection before currentSessionID is checked.
        list->setSelectedItem(ns::protect(list->getNodeByID("ann@x")));
        run(0.1);
        EXPECT_EQ(chats_->currentSessionID(), "ann@x");
        EXPECT_TRUE(chats_->openSessionCtrl(kStar));
        ann()->setSessionInfoPageHide(false);
        return list;
    }
    // Runs the main loop for real time, so timers that fall due within the interval fire before it
    // returns.
    static void run(double seconds) { ns::RunLoop::main().runFor(seconds); }
    KLChatsSessionViewCtrl* ann() const { return chats_->getSessionCtrlByID("ann@x"); }
    // Gives null when the session has no controller, which lets a test check that a page was
    // closed and not opened again.
    KLChatSessionContentViewCtrl* content(const std::string& id) const
    {
        KLChatsSessionViewCtrl* ctrl = chats_->getSessionCtrlByID(id);
        return ctrl ? ctrl->msgContentViewCtrl() : nullptr;
    }
    // The calls a log received after the mark.
    static std::vector<std::string> since(const KLChatCallLog& log, size_t mark)
    {
        const auto& lines = log.lines();
        // The mark is clamped to the log's size, so a log that has become shorter gives an empty
        // result and not an invalid range. With five lines and a mark of 3, the last two are
        // returned.
        return {lines.begin() + long(std::min(mark, lines.size())), lines.end()};
    }
    // The first word is the callback's number and the rest are its arguments as text, usually
    // session, message and result. {"71", "ann@x", "f2", "3"} reports result 3 for the download of
    // f2.
    void callback(std::vector<std::string> words)
    {
        fire("im-callback", std::move(words));
        // One pass: toasts and the delayed activation stay pending.
        ns::RunLoop::main().runFor(0);
    }
    // The tests compare the logs straight after this call without running the loop, so they depend
    // on the observers finishing their work inside the post.
    void post(const char* name, ns::Dict info)
    {
        ns::NotificationCenter::defaultCenter().postNotificationName(name, nullptr, std::move(info));
    }
    // The order is that of the coordinator's list. Callers rely on new toasts being added at the
    // end: they take back() as the newest, or skip the number of toasts counted before.
    std::vector<std::string> toastTexts() const
    {
        std::vector<std::string> out;
        for (const auto& toast : KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts())
            out.push_back(toast->information());
        return out;
    }
    // Collects the first argument of each recorded SendMessage call, skipping calls where it is
    // missing or not a dictionary. The list grows until the recorder is cleared, so callers
    // compare its size with an earlier count.
    std::vector<ns::Dict> sentMessages()
    {
        std::vector<ns::Dict> out;
        for (const simcore::RecordedCall& call : core().recorder().calls())
            if (call.name == "SendMessage" && !call.arguments.empty() && call.arguments[0].isDict())
                out.push_back(call.arguments[0].dictValue());
        return out;
    }
    KLUserManager* users() const { return KLPTUIMgr::UIMgr()->userManager(); }

    // Plain pointers that the fixture does not own, fetched again in SetUp for each test.
    KLChatsMgr* chats_ = nullptr;
    KLMasterWindow* main_ = nullptr;
};

// Calls updateStarredMessage directly and checks which method of the starred page each action
// number ends in.
TEST_F(ChatFileEventsTest, StarredViewsTakeEachActionOfAStarredMessage)
{
    showTab();
    KLChatSessionContentViewCtrl* page = content(kStar);
    ASSERT_TRUE(page);
    // The table keeps pointers to these dictionaries, so they have to outlive it. A null pointer
    // stands for an action sent without data.
    const ns::Dict progress{{"ratio", ns::Value(40)}};
    const ns::Dict changes{{"isDownloadSuc", ns::Value(false)}};
    const ns::Dict animation{{"isAnimation", ns::Value(true)}};
    struct Case {
        int32_t action;
        const ns::Dict* data;
        std::vector<std::string> page;
    };
    // Action 3 depends on its data: with a dictionary the page merges the changes into the
    // message, without one it redraws the starred message. The unknown action 7 must reach
    // nothing.
    const Case cases[] = {
        {1, &progress, {"onFileDownloadProgress()"}},
        {2, &animation, {"updateAnimationCellMsg(f1, YES)"}},
        {3, &changes, {"updateMessageWithID:andDict(f1, 1)"}},
        {3, nullptr, {"updateStarredMessage(f1)"}},
        {0, nullptr, {"deleteStarredMessageWithMesssageID(f1, ann@x)"}},
        {7, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        const size_t mark = page->calls().lines().size();
        chats_->updateStarredMessage("f1", "ann@x", c.action, c.data);
        EXPECT_EQ(since(page->calls(), mark), c.page);
    }
    // Action 0 needs no message the messenger knows.
    const size_t mark = page->calls().lines().size();
    // A deletion works from the two IDs alone, because by then the message may already have left
    // the messenger.
    chats_->updateStarredMessage("long-gone", "ann@x", 0, nullptr);
    EXPECT_EQ(since(page->calls(), mark),
              (std::vector<std::string>{"deleteStarredMessageWithMesssageID(long-gone, ann@x)"}));
    // Missing ids, or no controller of either view: nothing.
    chats_->closeSessionCtrl(kStar);
    chats_->updateStarredMessage("f1", "", 3, nullptr);
    chats_->updateStarredMessage("", "ann@x", 0, nullptr);
    chats_->updateStarredMessage("f1", "bob@x", 0, nullptr);
    // The calls above must not have opened the starred page again: an update looks up an existing
    // controller and never makes one.
    EXPECT_FALSE(content(kStar));
}

// f2 is not in the session's starred list, so the starred page has no row to redraw. What may
// remain is an animation timer from the time it was starred.
TEST_F(ChatFileEventsTest, AMessageNoLongerStarredOnlyLosesItsAnimationTimers)
{
    showTab();
    KLChatSessionContentViewCtrl* page = content(kStar);
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    // Three cells show the same message, and the manager keeps them apart by session and by the
    // last flag: true is the information panel's cell, false the one in a message list. These are
    // the panel's, the starred page's and the chat's own.
    animations->addImageCellTimerWithSessionID("ann@x", "f2", false, true);
    animations->addImageCellTimerWithSessionID(kStar, "f2", false, false);
    animations->addImageCellTimerWithSessionID("ann@x", "f2", false, false);
    const size_t mark = page->calls().lines().size();
    const ns::Dict off{{"isAnimation", ns::Value(false)}};
    // A plain update must leave the timers alone, so all three are still registered. Only action 2
    // with "isAnimation" off, sent next, stops any of them.
    chats_->updateStarredMessage("f2", "ann@x", 3, nullptr);
    EXPECT_EQ(animations->registeredCount(), 3u);
    chats_->updateStarredMessage("f2", "ann@x", 2, &off);
    EXPECT_TRUE(since(page->calls(), mark).empty());
    // The panel's and the page's cells stop; the chat's own cell goes on.
    EXPECT_FALSE(animations->isCellAnimation("f2", "ann@x", false, true));
    EXPECT_FALSE(animations->isCellAnimation("f2", kStar, false, false));
    EXPECT_TRUE(animations->isCellAnimation("f2", "ann@x", false, false));
}

// A tick from a chat's cell is passed on to the starred page as well, because the message is
// starred. A tick from the page's own cell must not be passed on again, or the page would redraw
// twice.
TEST_F(ChatFileEventsTest, AnimationTicksReachTheStarredPageButNotFromItsOwnCells)
{
    showTab();
    KLChatSessionContentViewCtrl* page = content(kStar);
    KLIMCellAnimationMgr* animations = KLIMCellAnimationMgr::sharedInstance();
    animations->addImageCellTimerWithSessionID("ann@x", "f1", false, false);
    size_t mark = page->calls().lines().size();
    // Just over one interval, so exactly one tick is due. A run of two intervals would log a
    // second line and fail the comparison.
    run(KLIMCellAnimationMgr::kNormalInterval + 0.01);
    EXPECT_EQ(since(page->calls(), mark), (std::vector<std::string>{"updateAnimationCellMsg(f1, YES)"}));
    EXPECT_TRUE(content("ann@x")->calls().contains("updateAnimationCellMsg(f1, YES)"));
    // The manager is shared, so the chat's timer has to go before the second half, where its ticks
    // would otherwise be counted as the page's.
    animations->cleanUp();
    // The starred page's own cell is told once, as its session's.
    animations->addImageCellTimerWithSessionID(kStar, "f1", false, false);
    mark = page->calls().lines().size();
    run(KLIMCellAnimationMgr::kNormalInterval + 0.01);
    EXPECT_EQ(since(page->calls(), mark), (std::vector<std::string>{"updateAnimationCellMsg(f1, YES)"}));
    animations->cleanUp();
}

// In the logged call the number after the message ID tells whether the message may turn into a
// text message, and the last word is YES when the download failed. For f1 with result 0 that gives
// "f1, 0, NO"; for the picture p1 with result 5061 it gives "p1, 1, YES".
TEST_F(ChatFileEventsTest, ADownloadResultReachesTheMessageAndTheStarredPage)
{
    showTab();
    struct Case {
        const char* message;
        const char* result;
        std::string session;
        bool alert;
    };
    const Case cases[] = {
        {"f1", "0", "updateMessage:typeOfFileMessage(f1, 0, NO)", false},
        {"f2", "3", "updateMessage:typeOfFileMessage(f2, 0, YES)", false},
        // A file the server refuses: the alert, and the text flag stays off.
        {"f2", "5061", "updateMessage:typeOfFileMessage(f2, 0, YES)", true},
        // A picture that cannot be downloaded shows no alert and may turn
        // into a text message.
        {"p1", "5061", "updateMessage:typeOfFileMessage(p1, 1, YES)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + c.result);
        // An alert left from the case before would still count as shown, so it is closed first and
        // isShown then speaks for this case alone.
        if (KLPopupAlertViewController* alert = users()->alertPanel())
            alert->dismiss();
        const size_t mark = ann()->calls().lines().size();
        callback({"71", "ann@x", c.message, c.result});
        EXPECT_EQ(since(ann()->calls(), mark), (std::vector<std::string>{c.session}));
        KLPopupAlertViewController* alert = users()->alertPanel();
        EXPECT_EQ(alert && alert->isShown(), c.alert);
    }
    // The last case dismissed this panel and raised none of its own, but the user manager still
    // hands it out, so the texts of the 5061 alert can be read here.
    KLPopupAlertViewController* alert = users()->alertPanel();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleString(), "This file cannot be downloaded");
    EXPECT_EQ(alert->confirmTitle(), "Got It");
    EXPECT_FALSE(alert->showCancel());
    // The starred page redraws the starred one.
    EXPECT_TRUE(content(kStar)->calls().contains("updateStarredMessage(f1)"));
}

TEST_F(ChatFileEventsTest, ADownloadedSnippetGoesToTheSnippetManagerAndItsResultToTheViews)
{
    // Two logs are watched: the session controller's must stay empty, since a snippet does not
    // take the route of ordinary files, while its content view receives the redraw.
    showTab();
    const size_t sessionMark = ann()->calls().lines().size();
    const size_t mark = content("ann@x")->calls().lines().size();
    // Downloaded, but nothing on disk: the snippet is not ready.
    callback({"71", "ann@x", "s1", "0"});
    EXPECT_EQ(since(ann()->calls(), sessionMark), std::vector<std::string>{});
    EXPECT_EQ(since(content("ann@x")->calls(), mark), (std::vector<std::string>{"updateMessageWithID:andDict(s1, 1)"}));
    // Its files unpacked beside the archive, the property file readable:
    // ready at once.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "chat-file-events-snippet";
    std::filesystem::create_directories(folder);
    // The unpacked files carry the archive's name without ".zip", or with the code extension
    // replaced. Each stream is a temporary that closes at the end of its statement, so the files
    // are complete before the callback looks for them.
    for (const char* name : {"code.py.zip", "code.py", "code._rtf"})
        std::ofstream(folder / name) << "x";
    std::ofstream(folder / "code._properties") << R"({"total_lines":1})";
    // The readiness check starts from the message's local path, so the message must point to the
    // archive before the callback is repeated. The same result 0 then leads to a plain redraw.
    fire("im-set", {"message", "ann@x", "s1", "local-path=" + (folder / "code.py.zip").string()});
    const size_t mark2 = content("ann@x")->calls().lines().size();
    callback({"71", "ann@x", "s1", "0"});
    EXPECT_EQ(since(content("ann@x")->calls(), mark2), (std::vector<std::string>{"updateMessageWithID(s1)"}));
    std::filesystem::remove_all(folder);
    // A result the snippet manager posts for an empty session is dropped.
    post("kIM_NotifyCodeSnippetDownloadCompletionResult", {{"messageID", ns::Value("s1")}, {"result", ns::Value(0)}});
}

TEST_F(ChatFileEventsTest, ProgressTimeOutCancelAndDeletionReachTheirViews)
{
    showTab();
    KLChatSessionContentViewCtrl* chat = content("ann@x");
    KLChatSessionContentViewCtrl* page = content(kStar);
    size_t mark = chat->calls().lines().size(), pageMark = page->calls().lines().size();
    // One progress callback reaches both views: the chat that holds the message and the starred
    // page.
    callback({"85", "ann@x", "f1", "40", "400", "8000"});
    EXPECT_EQ(since(chat->calls(), mark), (std::vector<std::string>{"onFileDownloadProgress()"}));
    EXPECT_EQ(since(page->calls(), pageMark), (std::vector<std::string>{"onFileDownloadProgress()"}));

    // An upload's time-out ("isDownload" NO) cancels the transfer all the same.
    core().recorder().clear();
    mark = chat->calls().lines().size();
    callback({"91", "ann@x", "f2"});
    // The recorder was cleared just before, so the single call belongs to this time-out.
    EXPECT_EQ(core().recorder().callsTo("IKeloMessenger", 0, 191).size(), 1u);
    EXPECT_EQ(since(chat->calls(), mark), (std::vector<std::string>{"updateMessageWithID:isTimeout(f2, YES)"}));

    // The cell's cancel button.
    KLIMCellAnimationMgr::sharedInstance()->addImageCellTimerWithSessionID("ann@x", "f1", false, false);
    mark = chat->calls().lines().size();
    // The cancel goes from the content view to the chats controller and back to the view as a
    // redraw, so the view's log holds two lines in that order. The cell's animation timer is
    // removed on the way, which is why one was registered first.
    chat->onCancelFileDownload("ann@x", "f1");
    EXPECT_EQ(since(chat->calls(), mark),
              (std::vector<std::string>{"onCancelFileDownload(ann@x, f1)", "updateMessageWithID:typeOfFileMessage(f1, 0)"}));
    EXPECT_EQ(KLIMCellAnimationMgr::sharedInstance()->registeredCount(), 0u);
    EXPECT_TRUE(chats_->calls().contains("onCancelFileDownload(ann@x, f1)"));

    mark = chat->calls().lines().size(), pageMark = page->calls().lines().size();
    // The row must exist beforehand, otherwise its absence after the callback would prove nothing.
    ASSERT_TRUE(chat->findDeleteMessageByMessageID("f1", nullptr));
    callback({"111", "ann@x", "f1"});
    EXPECT_EQ(since(chat->calls(), mark), (std::vector<std::string>{"deleteMessageWithID(f1)"}));
    // Its row is gone from the chat.
    EXPECT_FALSE(chat->findDeleteMessageByMessageID("f1", nullptr));
    // The page is told the chat as well as the message, since it gathers messages of several
    // chats.
    EXPECT_EQ(since(page->calls(), pageMark),
              (std::vector<std::string>{"deleteStarredMessageWithMesssageID(f1, ann@x)"}));
}

TEST_F(ChatFileEventsTest, ASentFileIsSpokenOnlyWhileTheScreenReaderRuns)
{
    showTab();
    struct Case {
        bool voiceOver;
        const char* message;
        const char* result;
        std::vector<std::string> spoken;
    };
    // Result 0 is announced as sent and any other value here as failed, with the file name taken
    // from the message. The cell is redrawn in all four cases, whether or not something is spoken.
    const Case cases[] = {
        {false, "f1", "0", {}},
        {true, "f1", "0", {"plan.pdf has been sent out."}},
        {true, "f2", "1", {"notes.pdf failed to send"}},
        // Not a file message: nothing to say.
        {true, "p1", "0", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The spoken strings accumulate, so they are emptied before each case to compare only its
        // own.
        KLSpeecher::resetForTesting();
        KLAXHelper::setVoiceOverOn(c.voiceOver);
        const size_t mark = content("ann@x")->calls().lines().size();
        callback({"84", "ann@x", c.message, c.result});
        EXPECT_EQ(KLSpeecher::spokenStrings(), c.spoken);
        EXPECT_EQ(since(content("ann@x")->calls(), mark),
                  (std::vector<std::string>{"updateMessageWithID(" + std::string(c.message) + ")"}));
    }
}

TEST_F(ChatFileEventsTest, AShareTellsWhomItWentToAndItsToastOpensTheChat)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    // The message b9 was never set up: the toast needs only the target session, from which it
    // takes the name. Sharing does not switch chats, so Ann's stays current until the click.
    callback({"98", "bob@x", "b9", "0"});
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Shared with Bob"});
    EXPECT_TRUE(list->getNodeByID("bob@x"));
    EXPECT_EQ(chats_->currentSessionID(), "ann@x");
    ASSERT_FALSE(KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts().empty());
    // The reference keeps the toast alive during performClick, even if the click takes it out of
    // the coordinator's list.
    ns::Ref<KLToast> toast = KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts().back();
    EXPECT_EQ(toast->identifier(), "bob@x");
    ASSERT_TRUE(toast->hasClickAction());
    toast->performClick();
    EXPECT_EQ(chats_->currentSessionID(), "bob@x");

    // A refused share shows no success.
    const size_t toasts = toastTexts().size();
    // Any result but 0 means the share failed, so the number of toasts has to stay the same.
    callback({"98", "ann@x", "a9", "12"});
    EXPECT_EQ(toastTexts().size(), toasts);

    struct Case {
        const char* to;
        std::vector<std::string> added;
    };
    // A group is named by its group name, a buddy without a name still gets the toast with an
    // empty name, and a target nobody knows gets none.
    const Case cases[] = {
        {kFileEventsTeam, {"Shared with Team"}},
        {"nameless@x", {"Shared with "}},
        {"nobody@x", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const size_t before = toastTexts().size();
        // The notification is posted directly here, without the core callback, and carries only
        // the target session.
        post("kIM_ShareMessage_back", {{"toSessionId", ns::Value(c.to)}});
        const std::vector<std::string> all = toastTexts();
        EXPECT_EQ(std::vector<std::string>(all.begin() + long(before), all.end()), c.added);
    }
}

TEST_F(ChatFileEventsTest, TheShareToastOfADockedOutChatBringsItsWindowForward)
{
    showTab();
    // Bob's controller is opened first, as the single window is made for a chat that already has
    // one.
    ASSERT_TRUE(chats_->openSessionCtrl("bob@x"));
    chats_->startSingleChatWindowWithSessionID("bob@x");
    KLChatsSingleWindowCtrl* single = chats_->getSingleChatWindowCtrlWithID("bob@x");
    ASSERT_TRUE(single);
    // The docked-out window may be the key window right after it opens. Putting the main window in
    // front makes sure that the later check sees the effect of the click.
    main_->makeKeyAndOrderFront();
    const std::string selected = chats_->currentSessionID();
    callback({"98", "bob@x", "b9", "0"});
    ASSERT_FALSE(KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts().empty());
    ns::Ref<KLToast> toast = KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts().back();
    toast->performClick();
    EXPECT_TRUE(single->window()->isKeyWindow());
    // The list's selection stays where it was.
    EXPECT_EQ(chats_->currentSessionID(), selected);
}

TEST_F(ChatFileEventsTest, AnimatedImagesAndLinkPreviewsRedrawTheirMessage)
{
    showTab();
    KLChatSessionContentViewCtrl* chat = content("ann@x");
    KLChatSessionContentViewCtrl* page = content(kStar);
    struct Case {
        const char* name;
        ns::Dict info;
        std::vector<std::string> chat;
        bool starred;
    };
    // A failed animated image only merges its change into the chat's message, without touching the
    // starred page. An arrived one redraws both. A missing or empty ID stops the event before it
    // reaches either view.
    const Case cases[] = {
        {"kIM_UpdateGiphyMsg",
         {{"sessionID", ns::Value("ann@x")}, {"msgID", ns::Value("f1")}, {"isDownloadSuc", ns::Value(false)}},
         {"updateMessageWithID:andDict(f1, 1)"},
         false},
        {"kIM_UpdateGiphyMsg",
         {{"sessionID", ns::Value("ann@x")}, {"msgID", ns::Value("f1")}, {"isDownloadSuc", ns::Value(true)}},
         {"updateMessageWithID:typeOfFileMessage(f1, 0)"},
         true},
        // Not a number: taken as arrived.
        {"kIM_UpdateGiphyMsg",
         {{"sessionID", ns::Value("ann@x")}, {"msgID", ns::Value("f1")}, {"isDownloadSuc", ns::Value("no")}},
         {"updateMessageWithID:typeOfFileMessage(f1, 0)"},
         true},
        {"kIM_UpdateGiphyMsg", {{"sessionID", ns::Value("ann@x")}}, {}, false},
        {"kIM_CrawlURLBack", {{"sessionID", ns::Value("ann@x")}, {"msgID", ns::Value("f1")}},
         {"updateMessageWithID(f1)"}, true},
        {"kIM_CrawlURLBack", {{"sessionID", ns::Value("")}, {"msgID", ns::Value("f1")}}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t mark = chat->calls().lines().size(), pageMark = page->calls().lines().size();
        post(c.name, c.info);
        EXPECT_EQ(since(chat->calls(), mark), c.chat);
        EXPECT_EQ(since(page->calls(), pageMark),
                  c.starred ? std::vector<std::string>{"updateStarredMessage(f1)"} : std::vector<std::string>{});
    }
}

TEST_F(ChatFileEventsTest, TheSnippetBundleRedrawsSnippetsAndOffersThePendingEditOnce)
{
    showTab();
    KLChatSessionContentViewCtrl* chat = content("ann@x");
    KLChatsInputContainerViewCtrl* input = ann()->inputViewCtrl();
    ASSERT_TRUE(input);
    struct Case {
        const char* name;
        ns::Value result;
        const char* pendingSession;
        const char* pendingMessage;
        std::vector<std::string> content;
        std::vector<std::string> input;
    };
    // The pending pair decides what follows the redraw. With a message ID the chat opens that
    // snippet for editing; with an empty one the composer starts a new snippet; if another chat is
    // waiting, the shown one only redraws. A failed or missing result does not even redraw.
    const Case cases[] = {
        {"edit of a snippet message", ns::Value(true), "ann@x", "s1",
         {"refreshAllCodeSnippetMsg()", "onCodeSnippetEdit(s1)"}, {}},
        {"a new snippet", ns::Value(true), "ann@x", "", {"refreshAllCodeSnippetMsg()"}, {"codeSnippet()"}},
        {"waiting in another chat", ns::Value(true), "bob@x", "", {"refreshAllCodeSnippetMsg()"}, {}},
        {"failed", ns::Value(false), "ann@x", "s1", {}, {}},
        {"no result", ns::Value(), "ann@x", "s1", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so a snippet flag found after the post can only have been set by
        // it.
        chat->setIChatViewFlag(0);
        chats_->setDownloadCodeSnippetSession(c.pendingSession, c.pendingMessage);
        const size_t mark = chat->calls().lines().size(), inputMark = input->calls().lines().size();
        ns::Dict info;
        // A nil result is left out of the dictionary, so the last case covers a notification
        // without the key.
        if (!c.result.isNil())
            info["Result"] = c.result;
        post("kIM_CodeSnippetBundle_downloaded", info);
        EXPECT_EQ(since(chat->calls(), mark), c.content);
        EXPECT_EQ(since(input->calls(), inputMark), c.input);
        // The shown chat's redraw takes the snippet flag it was given.
        EXPECT_EQ(chat->iChatViewFlag() & KLChatsMgr::kCodeSnippetStyleFlag, 0);
        // Whatever came of it, nothing waits any more.
        EXPECT_EQ(chats_->downloadCodeSnippetSession(), "");
        // Both halves are cleared even after a failure. If they stayed, a later bundle event would
        // open an editor the user no longer expects.
        EXPECT_EQ(chats_->downloadCodeSnippetMsgId(), "");
    }
    // The starred page, though not shown, redraws its snippets when next shown.
    EXPECT_EQ(content(kStar)->iChatViewFlag() & KLChatsMgr::kCodeSnippetStyleFlag, KLChatsMgr::kCodeSnippetStyleFlag);

    // An edited snippet goes to its chat's composer.
    const size_t inputMark = input->calls().lines().size();
    // Only the first post has a file path. The two expected lines both come from it: the composer
    // takes the snippet, then sends it as a message of type 13. The second post must add nothing.
    post("kIM_CodeSnippet_Send", {{"SessionId", ns::Value("ann@x")}, {"CodeFilePath", ns::Value("/tmp/code.py.zip")}});
    post("kIM_CodeSnippet_Send", {{"SessionId", ns::Value("ann@x")}});
    EXPECT_EQ(since(input->calls(), inputMark), (std::vector<std::string>{"sendCodeSnippet(/tmp/code.py.zip)",
                                                                         "sendMessageWithType(13, /tmp/code.py.zip)"}));
}

TEST_F(ChatFileEventsTest, ACloudFileGoesOnlyToTheShownChatAndBringsItForwardOnce)
{
    showTab();
    core().recorder().clear();
    const std::string me = KLNewCommonAPI::myJID();
    // Names from outside never leave the integration folder.
    struct Case {
        const char* given;
        std::string stored;
    };
    // Only the last component of a given name is kept, so "../../../escape.txt" is stored as
    // "escape.txt". An empty entry means no usable name was left, as with ".." or no name at all,
    // and a generated name of digits is expected.
    const Case cases[] = {
        {"name=report.txt", "report.txt"},
        {"name=../../../escape.txt", "escape.txt"},
        {"name=..", ""},
        {"type=3", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const size_t before = sentMessages().size();
        callback({"156", "ann@x", c.given, "preview=https://files.example/p"});
        const std::vector<ns::Dict> sent = sentMessages();
        ASSERT_EQ(sent.size(), before + 1);
        const std::string path = ns::valueFor(sent.back(), "strLocalFilePath").stringValue();
        // The folder lies under the signed-in user's own ID, so files of different accounts stay
        // apart.
        EXPECT_NE(path.find("/" + me + "/FileIntegration/"), std::string::npos) << path;
        EXPECT_EQ(path.find(".."), std::string::npos) << path;
        const std::string name = std::filesystem::path(path).filename().string();
        if (c.stored.empty())
            EXPECT_TRUE(!name.empty() && std::all_of(name.begin(), name.end(), ::isdigit)) << name;
        else
            EXPECT_EQ(name, c.stored);
        // The preview link travels in the message body, separate from the local file, and the
        // message goes out as type 15.
        EXPECT_NE(ns::valueFor(sent.back(), "strBody").stringValue().find("https://files.example/p"), std::string::npos);
        EXPECT_EQ(ns::valueFor(sent.back(), "nMessageType").toInt64(), 15);
    }
    // Four shares within moments of each other: the window comes forward
    // once, 0.3 s after the last.
    auto activations = [this] {
        size_t n = 0;
        for (const std::string& line : chats_->calls().lines())
            n += line == "activeWindowAfterFileIntegrationSent(ann@x)";
        return n;
    };
    // Each share restarts the delay. The run stops at 0.29 s, just before it ends, and the next
    // 0.02 s takes the total to 0.31 s, just past it. Separate timers per share would give four
    // activations.
    run(0.29);
    EXPECT_EQ(activations(), 0u);
    run(0.02);
    EXPECT_EQ(activations(), 1u);
    EXPECT_TRUE(main_->isKeyWindow());
    // A further second shows that no delayed activation was left over from the earlier shares.
    run(1);
    EXPECT_EQ(activations(), 1u);

    // Bob's chat is not shown: refused with its toast, nothing sent.
    const size_t before = sentMessages().size();
    // Having a session is not enough, the chat must be the one shown. Bob and the channel each get
    // their own wording, while the unknown stranger gets no toast, so three refusals leave two
    // toasts.
    callback({"156", "bob@x", "name=a.txt"});
    callback({"156", kFileEventsTeam, "name=a.txt"});
    callback({"156", "stranger@x", "name=a.txt"});
    EXPECT_EQ(sentMessages().size(), before);
    const std::vector<std::string> toasts = toastTexts();
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0], "The file could not be shared with Bob. Open the chat and try again.");
    EXPECT_EQ(toasts[1], "The file could not be shared in the channel Team. Open the channel and try again.");
    EXPECT_EQ(KLPTMainWindowMgr::sharedMgr()->toastCoordinator()->toasts().front()->type(), KLToast::Error);
}

TEST_F(ChatFileEventsTest, TheFileListPageReloadsWhileShownAndEmptiesOtherwise)
{
    List* list = showTab();
    ASSERT_TRUE(list);
    // The file is owned by the signed-in user and shared in Ann's chat, so a request for the
    // user's own files has something to find.
    fire("im-set", {"file", "w-plan", "owner=" + KLNewCommonAPI::myJID(), "name=plan.txt", "type=0",
                    "time=1700000001000", "sessions=ann@x"});
    list->setSelectedItem(ns::protect(list->getNodeByID(KLChatsSessionIDs::kContent)));
    run(0.1);
    KLAllFileListViewController* files = chats_->allFileViewController();
    ASSERT_TRUE(files);
    // Emptied first, so that anything found afterwards comes from updateAllFileView and not from
    // the page being shown.
    files->cleanData();
    chats_->updateAllFileView();
    run(0.1);
    // Either sign is enough: files already listed, or a request ID showing that a reload is under
    // way. The check fails only if both are empty.
    EXPECT_FALSE(files->myFileDatas().empty() && files->myFileRequestId().empty());
    list->setSelectedItem(ns::protect(list->getNodeByID("ann@x")));
    run(0.1);
    // With Ann's chat selected the page is hidden, so the same call clears it instead of
    // requesting. The loop is not run before the checks, so the clearing has to happen within the
    // call.
    chats_->updateAllFileView();
    EXPECT_TRUE(files->myFileDatas().empty());
    EXPECT_TRUE(files->myFileRequestId().empty());
}

} // namespace
} // namespace ptuitest
