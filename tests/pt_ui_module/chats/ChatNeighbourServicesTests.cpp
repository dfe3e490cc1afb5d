// The neighbours of the Chats tab through the signed-in module and the
// simulated core: the session container gates its clean-up and passes the
// tab's calls to its message list and composer, the composer sends and
// stores drafts, the drag button docks out and merges, the cell animation
// timers reach the session's list through the chats controller, a message
// row stars through the core, the member list window selects and
// subscribes, the list's buttons size and draw their arrows, and "kIM_"
// user information is read by type.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsMgr.h"
#include "chats/list/KLChatsMainListViewController.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatMsgItemInfo.h"
#include "chats/message_view/KLChatMsgItemView.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "chats/message_view/KLChatsNewMessageReminderButton.h"
#include "chats/message_view/KLChatSessionSearchViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLIMAudioMgr.h"
#include "ns/FileManager.h"
#include "chats/message_view/KLIMCellAnimationMgr.h"
#include "contacts/KLBuddyAdapter.h"
#include "search/KLChatFileItem.h"
#include "im_bridge/KLIMUserInfo.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLCallMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "settings/KLNotiContactsWnd.h"
#include "settings/KLNotificationSettingHelper.h"
#include "chats/KLChatAlertWindowController.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/widgets/KLAXSplitView.h"
#include "ns/Window.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/Button.h"
#include "simcore/SimCVPTAppAPI.h"
#include "simcore/SimCore.h"
#include "simcore/SimNotificationSettingMgr.h"

#include <map>
#include <tuple>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Runs each test on the signed-in module that the base fixture sets up and records five chat
// notifications in heard_. A test reads them through takeHeard(), so a count it checks covers the
// time since the previous take.
class ChatNeighbourTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        // Observers are added only after the base returns, so anything posted during its set-up is
        // not recorded.
        NewCommonAPITest::SetUp();
        // The null object takes posts from any sender. A name outside this list never reaches
        // heard_, so an empty heard_ says nothing about other notifications; tests that need
        // another name add their own watcher.
        for (const char* name : {kKLPTEditInputDraftMessage, kIM_SingleChatSessionWillClose, kIM_ChatsStarMessage,
                                 kIM_ChatsUnstarMessage, kIM_ChatsCreateNewChat})
            ns::NotificationCenter::defaultCenter().addObserver(
                &chatObserver_, name, nullptr, [this](const ns::Notification& n) { heard_.push_back(n); });
        // A fatal failure in SetUp makes gtest skip the test body, so the bodies can count on a
        // chat manager being there.
        ASSERT_TRUE(KLNewCommonAPI::chatMgr());
    }
    void TearDown() override
    {
        // The handler captured this fixture, so it has to go before the fixture is destroyed;
        // doing it ahead of the base's tear-down also keeps posts made there out of heard_.
        ns::NotificationCenter::defaultCenter().removeObserver(&chatObserver_);
        NewCommonAPITest::TearDown();
    }
    // Fetches the manager anew on each call instead of keeping a pointer. ASSERT_ macros work only
    // in functions returning void, so a missing manager is recorded with EXPECT_ and the pointer
    // is returned as it is.
    KLChatsMgr* chats()
    {
        KLChatsMgr* mgr = KLNewCommonAPI::chatMgr();
        EXPECT_TRUE(mgr);
        return mgr;
    }
    // Hands over what was recorded and leaves heard_ empty in one step, so two takes never see the
    // same notification.
    std::vector<ns::Notification> takeHeard() { return std::exchange(heard_, {}); }

    // Serves only as the observer's identity: its address is given when adding and again when
    // removing.
    ns::Object chatObserver_;
    std::vector<ns::Notification> heard_;
};

// Compares addresses, not contents: a session opened through one route must be found through the
// others, which needs one shared manager.
TEST_F(ChatNeighbourTest, TheFourWaysToTheChatManagerReachOneObject)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // The && stops at a null ui, and the assertion ends the test before the comparisons below
    // dereference it.
    ASSERT_TRUE(ui && ui->chatMgr());
    EXPECT_EQ(ui->chatsMgr(), ui->chatMgr());
    EXPECT_EQ(KLNewCommonAPI::chatMgr(), ui->chatMgr());
    ASSERT_TRUE(KLPTMainWindowMgr::sharedMgr()->mainTabsMgr());
    EXPECT_EQ(KLPTMainWindowMgr::sharedMgr()->mainTabsMgr()->chatMgr(), ui->chatMgr());
}

// Runs the same cleanUp() twice on one container, first with the flag off and then on, so the flag
// is the only difference between nothing happening and everything being cleaned.
TEST_F(ChatNeighbourTest, TheContainerCleansUpOnlyWhenAllowedAndKnowsItsKind)
{
    KLChatsSessionViewCtrl* ctrl = chats()->openSessionCtrl("s@x");
    ASSERT_TRUE(ctrl);
    EXPECT_TRUE(ctrl->isShouldCleanUp());
    EXPECT_FALSE(ctrl->isNewChatView());
    // The refused call must leave both the container and its message list usable, so both are
    // asked afterwards.
    ctrl->setIsShouldCleanUp(false);
    ctrl->cleanUp();
    EXPECT_FALSE(ctrl->isCleanedUp());
    EXPECT_FALSE(ctrl->msgContentViewCtrl()->isCleanedUp());
    ctrl->setIsShouldCleanUp(true);
    ctrl->cleanUp();
    EXPECT_TRUE(ctrl->isCleanedUp());
    EXPECT_TRUE(ctrl->msgContentViewCtrl()->isCleanedUp());
    // The composer is checked through its call log, which keeps each call as text, where the list
    // is asked for its state.
    EXPECT_TRUE(ctrl->inputViewCtrl()->calls().contains("cleanUp()"));

    // The kind follows from the session id the container was opened with; the new-chat view and
    // the starred view each have a reserved id.
    EXPECT_TRUE(chats()->openSessionCtrl(KLChatsSessionViewCtrl::kNewChatSessionID)->isNewChatView());
    EXPECT_TRUE(chats()->openSessionCtrl(KLChatsSessionViewCtrl::kStarMessagesSessionID)->isStarredMessagesView());

    // Release cleans up even a container told to keep its parts.
    ns::Ref<KLChatSessionContentViewCtrl> list;
    {
        // Made directly instead of through the manager, so that this block holds the only
        // reference taken here and the closing brace releases the container.
        auto held = ns::make<KLChatsSessionViewCtrl>("t@x");
        held->setIsShouldCleanUp(false);
        // The extra shared reference keeps the list alive past its container, otherwise there
        // would be nothing left to ask after the block.
        list = std::static_pointer_cast<KLChatSessionContentViewCtrl>(held->msgContentViewCtrl()->shared_from_this());
    }
    EXPECT_TRUE(list->isCleanedUp());
}

// Checks the hand-over through the text logs the parts keep: calls() for calls made on the list,
// reached() for what those calls went on to.
TEST_F(ChatNeighbourTest, TheContainerPassesTheTabsCallsOn)
{
    KLChatsSessionViewCtrl* ctrl = chats()->openSessionCtrl("s@x");
    KLChatSessionContentViewCtrl* list = ctrl->msgContentViewCtrl();
    ctrl->onMessageRecieved("m1");
    ctrl->setBuddyPresenceDirtyFlag();
    ctrl->updateMessage("m2", true);
    ctrl->onSessionMarkUnreadUpdate();
    ctrl->setOnline(true);
    // Compares the whole log, so the order matters and an extra call would fail as well. The five
    // lines match the five calls above one for one: updateMessage arrives in its longer form with
    // file type 0, and going online arrives as the reset of the unread mark.
    EXPECT_EQ(list->calls().lines(),
              (std::vector<std::string>{"onMessageRecieved(m1)", "setBuddyPresenceDirtyFlag()",
                                        "updateMessageWithID:typeOfFileMessage:isTimeout(m2, 0, YES)",
                                        "onSessionMarkUnreadUpdate()", "resetMarkUnreadWhenViewDidShow()"}));
    // Back online the unread line, the newest page and the marks start over.
    EXPECT_TRUE(list->reached().contains("resetUnreadHint()"));
    // Offline marks the list (0x2); the next refresh applies the flags,
    // clears them and reloads the panel's files and images.
    ctrl->setOnline(false);
    // Masked, because other bits may be set in the same word; the presence bit from
    // setBuddyPresenceDirtyFlag() still is, as the check after the refresh shows.
    EXPECT_EQ(list->iChatViewFlag() & KLChatSessionContentViewCtrl::kFlagOffline,
              KLChatSessionContentViewCtrl::kFlagOffline);
    // The two new bits are OR-ed onto the current value, so the offline and presence bits are
    // still there when the refresh runs.
    list->setIChatViewFlag(list->iChatViewFlag() | KLChatSessionContentViewCtrl::kFlagCodeSnippetStyle |
                          KLChatSessionContentViewCtrl::kFlagReloadFiles);
    list->updateUIByChatViewFlag();
    // The reload takes the offline bit and the snippets' redraw its own;
    // the presence badge keeps its.
    EXPECT_EQ(list->iChatViewFlag(), KLChatSessionContentViewCtrl::kFlagPresenceChanged);
    // Each applied bit has its visible effect: the snippet bit redraws in the list itself, while
    // the file reload goes back up to the container.
    EXPECT_TRUE(list->calls().contains("refreshAllCodeSnippetMsg()"));
    EXPECT_TRUE(ctrl->calls().contains("updateFileImageList()"));

    // The animation goes to the search results only in search mode.
    ctrl->updateAnimationCellMsg("m3", true);
    // An animation update outside search mode must not bring the search controller into being;
    // only updateToSearchMode(true, ...) does.
    EXPECT_FALSE(ctrl->searchMsgViewCtrl());
    ctrl->updateToSearchMode(true, "m3", ns::Value());
    ASSERT_TRUE(ctrl->searchMsgViewCtrl());
    ctrl->updateAnimationCellMsg("m3", true);
    EXPECT_TRUE(ctrl->searchMsgViewCtrl()->calls().contains("updateAnimationCellMsg(m3, YES)"));
    // Only the mode is checked after leaving; whether the search controller is kept is left open.
    ctrl->updateToSearchMode(false, "", ns::Value());
    EXPECT_FALSE(ctrl->isSearchMode());
}

// Covers the title first, then walks the information panel through its states with two groups,
// since each path has to begin from a panel that is still hidden.
TEST_F(ChatNeighbourTest, TheTitleAndTheInformationPanelFollowTheirRules)
{
    KLChatsSessionViewCtrl* ctrl = chats()->openSessionCtrl("s@x");
    ctrl->setSessionName("Ann");
    EXPECT_EQ(ctrl->msgContentViewCtrl()->sessionName(), "Ann");
    // One setSessionName() feeds two places: the list gets the name as it is, the composer builds
    // its placeholder around it.
    EXPECT_EQ(ctrl->inputViewCtrl()->placeholderString(), "Message Ann...");
    // The user's own id is needed to open the session with oneself; with an empty id the next
    // lines would test some other session.
    const std::string me = KLNewCommonAPI::myJID();
    ASSERT_FALSE(me.empty());
    KLChatsSessionViewCtrl* notes = chats()->openSessionCtrl(me);
    // A name given to the session with oneself is ignored in favour of the fixed title.
    notes->setSessionName("Whatever");
    EXPECT_EQ(notes->sessionName(), "My Files");

    // The member list of a group: show with it open; again hides; shown
    // without it opens it.
    for (const char* group : {"g1@conference.x", "g2@conference.x"}) {
        // The core has to know both the group and its session before the container is opened on
        // that id.
        fire("im-set", {"group", group, "name=G", "in-group=1"});
        fire("im-set", {"session", group, "group=1"});
    }
    ctrl = chats()->openSessionCtrl("g1@conference.x");
    EXPECT_TRUE(ctrl->isInfoPageHidden());
    // True means "show the members". From a hidden panel it opens with the node expanded; the same
    // call with the members already showing works as a toggle and hides the panel.
    ctrl->showSessionInfoWithMemberList(true);
    EXPECT_FALSE(ctrl->isInfoPageHidden());
    EXPECT_TRUE(ctrl->isMemberNodeExpanded());
    ctrl->showSessionInfoWithMemberList(true);
    EXPECT_TRUE(ctrl->isInfoPageHidden());
    KLChatsSessionViewCtrl* other = chats()->openSessionCtrl("g2@conference.x");
    // False opens the panel with the member node closed. The following true finds the panel open
    // without its members, so it expands the node and does not hide the panel.
    other->showSessionInfoWithMemberList(false);
    EXPECT_FALSE(other->isInfoPageHidden());
    EXPECT_FALSE(other->isMemberNodeExpanded());
    other->showSessionInfoWithMemberList(true);
    EXPECT_TRUE(other->isMemberNodeExpanded());
    EXPECT_FALSE(other->isInfoPageHidden());
    // A hidden panel takes no refresh.
    ctrl->updateInfoPage();
    // Calling back() on an empty vector is undefined, so the log is checked for lines first.
    ASSERT_FALSE(ctrl->calls().lines().empty());
    // This panel was hidden by the second toggle above, so the refresh must not be the last thing
    // logged; the other group's panel is open and does log it.
    EXPECT_NE(ctrl->calls().lines().back(), "updateInfoPage()");
    other->updateInfoPage();
    ASSERT_FALSE(other->calls().lines().empty());
    EXPECT_EQ(other->calls().lines().back(), "updateInfoPage()");
}

// Sends twice, with the core accepting and then refusing. The draft is the evidence: gone after an
// accepted send, still there after a refused one, so the user loses no text.
TEST_F(ChatNeighbourTest, TheComposerSendsTextAndKeepsWhatTheCoreRefused)
{
    // The session must exist in the core before the composer sends into it.
    fire("im-set", {"session", "s@x", "peer=s@x"});
    KLChatsInputContainerViewCtrl* composer = chats()->openSessionCtrl("s@x")->inputViewCtrl();
    composer->setDraft(ns::AttributedString::create("hello"));
    composer->sendMessage();
    // Counts the core calls recorded under this key. The forced answer below uses the same key, so
    // both halves watch the same call.
    EXPECT_EQ(calls("IKeloMessenger", 0, 232), 1u);
    EXPECT_FALSE(composer->currentDraft());

    // From here on the core answers 5 to this call, which the composer has to take as a refusal.
    core().setAnswer("IKeloMessenger", 0, 232, ns::Value(int64_t{5}));
    composer->setDraft(ns::AttributedString::create("lost?"));
    composer->sendMessage();
    // A fatal check, since the next line dereferences the draft.
    ASSERT_TRUE(composer->currentDraft());
    EXPECT_EQ(composer->currentDraft()->string(), "lost?");
}

// Follows one draft through two steps: ending the edit announces it to the tab, and removing the
// container writes it to where KLNewCommonAPI reads it.
TEST_F(ChatNeighbourTest, EndingAnEditTellsTheTabAndDroppingTheViewStoresTheDraft)
{
    fire("im-set", {"session", "s@x", "peer=s@x"});
    KLChatsSessionViewCtrl* ctrl = chats()->openSessionCtrl("s@x");
    ctrl->inputViewCtrl()->setDraft(ns::AttributedString::create("to be continued"));
    ctrl->endInputViewEdit();
    // Taking the list also empties it, so the later check sees only what the second
    // endInputViewEdit() posts.
    std::vector<ns::Notification> heard = takeHeard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name(), kKLPTEditInputDraftMessage);
    EXPECT_EQ(KLIMUserInfo::string(heard[0].userInfo(), "sessionID"), "s@x");
    // Unchanged since: not told again.
    ctrl->endInputViewEdit();
    EXPECT_TRUE(takeHeard().empty());
    EXPECT_EQ(ctrl->fetchCurrentDraft()->string(), "to be continued");

    // The draft is read back through the bridge and not through ctrl, which must not be used once
    // its session has been removed.
    ASSERT_TRUE(chats()->removeViewCtrlBySessionID("s@x"));
    ns::Ref<ns::AttributedString> stored = KLNewCommonAPI::getDraftMessageWithSessionId("s@x");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->string(), "to be continued");
    // The time is stored along with the text; any time other than zero will do.
    EXPECT_TRUE(KLNewCommonAPI::getDraftTimeWithSessionId("s@x"));
}

// The hand-over is a queued notification carrying two dictionaries: "chatInfo" with what was given
// as the chat's information, and "data" with the composed content.
TEST_F(ChatNeighbourTest, TheNewChatComposerHandsItsContentToTheTab)
{
    KLChatsInputContainerViewCtrl* composer =
        chats()->openSessionCtrl(KLChatsSessionViewCtrl::kNewChatSessionID)->inputViewCtrl();
    // The content travels as an attributed string object inside a value, not as plain text, so its
    // formatting can survive the trip.
    composer->createNewChatWithInfo(ns::Dict{{"name", "Team"}, {"jids", ns::Array{ns::Value("a@x")}}},
                                    ns::Value(ns::Dict{{"content", ns::Value(ns::AttributedString::create("welcome"))}}));
    EXPECT_TRUE(takeHeard().empty()) << "posted once the current pass is over";
    // Gives the run loop a short pass to deliver what was queued. Code that calls
    // createNewChatWithInfo() cannot count on the tab having reacted when it returns.
    ns::RunLoop::main().runFor(0.01);
    std::vector<ns::Notification> heard = takeHeard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name(), kIM_ChatsCreateNewChat);
    // Checked fatally because the next line dereferences the same lookup.
    ASSERT_TRUE(KLIMUserInfo::dict(heard[0].userInfo(), "chatInfo"));
    EXPECT_EQ(KLIMUserInfo::string(*KLIMUserInfo::dict(heard[0].userInfo(), "chatInfo"), "name"), "Team");
    const ns::Dict* data = KLIMUserInfo::dict(heard[0].userInfo(), "data");
    ASSERT_TRUE(data);
    // The receiver must get the attributed string back under its own type; a value of another kind
    // would fail the assertion below.
    const auto content = ns::valueFor(*data, "content").objectAs<ns::AttributedString>();
    ASSERT_TRUE(content);
    EXPECT_EQ(content->string(), "welcome");
}

// One button has three outcomes: from the tab it opens a separate window, from that window it
// merges back if the main window is expanded, and with a compressed main window it only announces
// the closing.
TEST_F(ChatNeighbourTest, TheDragButtonDocksOutAndMergesBack)
{
    KLChatSessionContentViewCtrl* list = chats()->openSessionCtrl("s@x")->msgContentViewCtrl();
    list->onDragBtnClicked(nullptr);
    // tryActiveSingleChatWindow() also tells whether the session has a window: true while there is
    // one, false once it has merged.
    EXPECT_TRUE(chats()->tryActiveSingleChatWindow("s@x"));
    // Set by hand so that the next click on this list counts as coming from the separate window.
    list->setIsInSingleChatWindow(true);
    KLMasterWindow* window = KLPTMainWindowMgr::sharedMgr()->masterWindow();
    ASSERT_TRUE(window);
    // The merge checked next needs an expanded main window, so a compressed one is opened first.
    if (window->isCompressed())
        window->toggleCompress(nullptr);
    list->onDragBtnClicked(nullptr);
    // Merging is not checked at once; the run loop gets 0.3 seconds to finish it.
    ns::RunLoop::main().runFor(0.3);
    EXPECT_FALSE(chats()->tryActiveSingleChatWindow("s@x"));
    // A merge posts none of the watched notifications. This is what sets it apart from the
    // compressed case below.
    EXPECT_TRUE(takeHeard().empty());

    chats()->startSingleChatWindowWithSessionID("s@x");
    window->toggleCompress(nullptr);
    ASSERT_TRUE(window->isCompressed());
    list->onDragBtnClicked(nullptr);
    std::vector<ns::Notification> heard = takeHeard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name(), kIM_SingleChatSessionWillClose);
    EXPECT_EQ(KLIMUserInfo::string(heard[0].userInfo(), kIMUserInfoSingleChatSessionID), "s@x");
    // The notification only says that the session's window will close; right after the click the
    // window is still there.
    EXPECT_TRUE(chats()->tryActiveSingleChatWindow("s@x"));
    // Undoes the compression made above, as the window belongs to the shared manager.
    window->toggleCompress(nullptr);
}

// Counts the registered entries as they come and go: four are added, the tick drops three, and
// removing the message drops the last. The timer must stop when no entry is left.
TEST_F(ChatNeighbourTest, CellAnimationsTickThroughTheChatsControllerUntilRemoved)
{
    KLIMCellAnimationMgr* anim = KLIMCellAnimationMgr::sharedInstance();
    KLChatSessionContentViewCtrl* list = chats()->openSessionCtrl("s@x")->msgContentViewCtrl();
    // The first two entries share session and message and differ only in the first flag, which
    // picks the search view; they count as two entries. The third is for the starred list and the
    // fourth for another message.
    anim->addImageCellTimerWithSessionID("s@x", "m1", false, false);
    anim->addImageCellTimerWithSessionID("s@x", "m1", true, false);
    anim->addImageCellTimerWithSessionID(KLIMCellAnimationMgr::kStarMessagesSessionID, "m1", false, false);
    anim->addImageCellTimerWithSessionID("s@x", "m2", false, false);
    EXPECT_TRUE(anim->isNormalTimerRunning());
    // Long enough for at least one tick of the timer.
    ns::RunLoop::main().runFor(0.15);
    EXPECT_TRUE(list->calls().contains("updateAnimationCellMsg(m1, YES)"));
    EXPECT_TRUE(list->calls().contains("updateAnimationCellMsg(m2, YES)"));

    // The list shows no row of them, so their entries went with the tick,
    // and so did the starred list's, which is not on screen; the search
    // view is not open, so its entry waits.
    EXPECT_FALSE(anim->isCellAnimation("m1", "s@x", false, false));
    EXPECT_FALSE(anim->isCellAnimation("m2", "s@x", false, false));
    EXPECT_FALSE(anim->isCellAnimation("m1", KLIMCellAnimationMgr::kStarMessagesSessionID, false, false));
    // Four entries less the three dropped leaves the one for the search view.
    EXPECT_EQ(anim->registeredCount(), 1u);
    // A message leaves its list, its search view and the starred list.
    anim->removeCellTimerWithSessionID("s@x", "m1");
    EXPECT_EQ(anim->registeredCount(), 0u);
    EXPECT_FALSE(anim->isNormalTimerRunning());

    // The voice timer, and the session's removal stopping it.
    anim->addVoiceCellTimerWithSessionID("s@x", "v1");
    ns::RunLoop::main().runFor(0.35);
    EXPECT_TRUE(list->calls().contains("updateAnimationCellMsg(v1, YES)"));
    anim->removeCellTimerWithSessionID("s@x");
    EXPECT_FALSE(anim->isVoiceTimerRunning());

    // Sign-out's clean-up of the tab stops everything.
    anim->addImageCellTimerWithSessionID("s@x", "m3", false, false);
    chats()->cleanUp();
    EXPECT_FALSE(anim->isNormalTimerRunning());
    EXPECT_EQ(anim->registeredCount(), 0u);
}

// Watches the list's log while a clip is started and stopped, then cleans up in the middle of a
// second clip.
TEST_F(ChatNeighbourTest, TheVoicePlayerAnimatesItsMessageAndStopsOnCleanUp)
{
    KLChatSessionContentViewCtrl* list = chats()->openSessionCtrl("s@x")->msgContentViewCtrl();
    KLIMAudioMgr* audio = KLIMAudioMgr::sharedInstance();
    // With nothing playing there is no message to animate, so the list's log must stay empty.
    audio->notifyAudioUIChanged();
    EXPECT_TRUE(list->calls().lines().empty());
    const std::string clip = ns::FileManager::dataDirectory() + "/neighbour-clip.amr";
    // The player is given a path, so the clip has to exist on disk; the last line removes it
    // again.
    ASSERT_TRUE(ns::FileManager::defaultManager().createFile(clip, ns::Data{0x61, 0x6D, 0x72}));
    ASSERT_TRUE(audio->playAudioWithAudioFile(clip, "s@x", "v1"));
    audio->stopAudioWithSessionID("s@x", "v1");
    // Stopping sends NO for the message, which ends its animation in the row.
    EXPECT_TRUE(list->calls().contains("updateAnimationCellMsg(v1, NO)"));
    ASSERT_TRUE(audio->playAudioWithAudioFile(clip, "s@x", "v2"));
    // The second clip was not stopped, so the clean-up has something to end; both the handle and
    // the message id must go back to their empty values.
    audio->cleanUp();
    EXPECT_EQ(audio->audioHandle(), KLIMAudioMgr::kNoAudioHandle);
    EXPECT_TRUE(audio->messageID().empty());
    ns::FileManager::defaultManager().removeItem(clip);
}

// Builds a row by hand around a message from the core, then stars, unstars and finally fails to
// star it. Each step checks the row's state together with the notification, since the two must
// agree.
TEST_F(ChatNeighbourTest, AMessageRowStarsThroughTheCoreAndSaysSoOnlyWhenAccepted)
{
    fire("im-set", {"session", "s@x", "peer=s@x"});
    // The server time set here is the value that comes back as "timestamp" in the star
    // notification.
    fire("im-set", {"message", "s@x", "m1", "body=one", "server-time=1700"});
    ns::Ref<KLMessageSessionAdapter> session = KLNewCommonAPI::findChatSessionWithID("s@x");
    ASSERT_TRUE(session);
    auto item = ns::make<KLChatMsgItemInfo>();
    item->setMessageInfo(session->getMessageByID("m1"));
    ASSERT_TRUE(item->messageInfo());
    auto row = ns::make<KLChatMsgItemView>();
    // The row's parts are set up before it is given an item to show.
    row->commonInit();
    row->setItem(item);
    EXPECT_FALSE(row->isStarred());
    // This goes through the button, while the later steps call the handler directly.
    row->starButton()->performClick(nullptr);
    EXPECT_TRUE(row->isStarred());
    std::vector<ns::Notification> heard = takeHeard();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].name(), kIM_ChatsStarMessage);
    EXPECT_EQ(KLIMUserInfo::integer(heard[0].userInfo(), "timestamp"), 1700);
    row->starButtonClicked(nullptr);
    EXPECT_FALSE(row->isStarred());
    // at(0) throws if nothing was posted, so a missing notification fails the test instead of
    // reading past the end.
    EXPECT_EQ(takeHeard().at(0).name(), kIM_ChatsUnstarMessage);

    // A message the core does not know by that time: refused, nothing said.
    item->messageInfo()->svrSideTime = 99;
    row->starButtonClicked(nullptr);
    EXPECT_FALSE(row->isStarred());
    EXPECT_TRUE(takeHeard().empty());

    // The content's new height reaches the list at once (not queued).
    int heights = 0;
    // Starts as true, so a false at the end can only have come from the callback.
    bool queued = true;
    // Adds 1 only when the reported item is this row's own, so a call with another item leaves the
    // count short.
    row->setViewHeightDidChange([&](KLChatMsgItemInfo* changed, bool inLayoutPass) {
        heights += changed == item.get();
        queued = inLayoutPass;
    });
    row->setViewHeight(29.5);
    EXPECT_EQ(heights, 1);
    EXPECT_FALSE(queued);
    // The 29.5 counts as a whole 30, and the 12 is the 6 added above and below. The sum is cast
    // because the item keeps its height as a float.
    EXPECT_EQ(item->height(), float(row->contentViewTop() + 30 + 12)) << "a text row adds 6 twice";
}

// Keeps a copy of each pick, so a test can check both how many arrived and what they held.
class AtListDelegateSpy : public KLChatsAtListWindowDelegate {
public:
    void selectUserInAtList(const ns::Dict& info) override { picked.push_back(info); }
    std::vector<ns::Dict> picked;
};

// Works on the shared window controller, so the test ends by clearing what it set. It goes from
// selection to the delegate, then to visible rows, then to reset.
TEST_F(ChatNeighbourTest, TheMemberListSelectsTellsAndSubscribesItsVisibleRows)
{
    KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::defaultWindowController();
    // An empty list is refused with false, so a caller can tell there is nothing to show.
    EXPECT_FALSE(list->setData({}));
    std::vector<ns::Ref<KLBuddyAdapter>> buddies;
    // There must be at least kVisibleRows buddies, or the count of visible rows further down could
    // not be reached.
    for (int i = 0; i < 10; ++i) {
        auto buddy = ns::make<KLBuddyAdapter>();
        buddy->m_jID = "b" + std::to_string(i) + "@x";
        buddy->m_screenName = "B" + std::to_string(i);
        buddies.push_back(buddy);
    }
    ASSERT_TRUE(list->setData(buddies));
    // New data selects the first row.
    EXPECT_EQ(list->getSelectedUserInfo()->at("jid").stringValue(), "b0@x");
    // At the first row there is no wrapping round to the last; the selection stays at 0.
    list->selectPreviousUser();
    EXPECT_EQ(list->selectedRow(), 0);
    list->selectNextUser();
    list->selectNextUser();
    // The second argument keeps the selection across new data. Two steps down from row 0 give row
    // 2, which would be 0 again without it.
    ASSERT_TRUE(list->setData(buddies, true));
    EXPECT_EQ(list->selectedRow(), 2);
    AtListDelegateSpy spy;
    list->setDelegate(&spy);
    list->clickUserAtRow(3);
    EXPECT_TRUE(spy.picked.empty()) << "a tenth of a second later";
    // The pick is reported after a delay of about a tenth of a second, so a delegate has to stay
    // valid for that long after a click.
    ns::RunLoop::main().runFor(0.15);
    ASSERT_EQ(spy.picked.size(), 1u);
    EXPECT_EQ(spy.picked[0].at("name").stringValue(), "B3");
    // The spy is a local object and the controller outlives this test, so the pointer is taken
    // back before the spy goes.
    list->setDelegate(nullptr);

    EXPECT_TRUE(list->getSubscribeVisableUsersPresence().empty()) << "none in view while hidden";
    list->showWindow(nullptr);
    EXPECT_EQ(list->getSubscribeVisableUsersPresence().size(), KLChatsAtListWindowCtrl::kVisibleRows);
    // Clearing the recorder first means that any call found afterwards came from the subscription.
    core().recorder().clear();
    list->subscribeVisableUsersPresence();
    EXPECT_FALSE(core().recorder().calls().empty());
    // Only a reset of its own session empties it.
    list->setSessionID("s@x");
    // A late reset for another session must not empty a list that now belongs to "s@x".
    list->resetWithSessionID("t@x");
    EXPECT_TRUE(list->getSelectedUserInfo());
    list->resetWithSessionID("s@x");
    EXPECT_FALSE(list->getSelectedUserInfo());
    EXPECT_EQ(list->sessionID(), "");

    // The bot commands window empties when the tab resets it.
    KLChatsCommandListWindowCtrl::defaultWindowController()->updateDataWithSessionID("bot@x", "/");
    chats()->resetRobotCommand();
    EXPECT_EQ(KLChatsCommandListWindowCtrl::defaultWindowController()->sessionID(), "");
}

// Checks the header button's size against the font's own measure, then the reminder's image and
// title.
TEST_F(ChatNeighbourTest, TheListButtonsSizeTheirTitleAndShowTheirArrow)
{
    auto header = ns::make<KLChatsImageTextButton>();
    header->setTitle("RECENT");
    header->setHideImage(true);
    // Sizes up to 7 are drawn at 11 and larger ones as given: 5 and 7 both become 11, 12 stays 12.
    // The width is the title's width plus 16 and the height stays at 24.
    for (double size : {5.0, 7.0, 12.0}) {
        header->setFontSize(size);
        const double expected = size <= 7 ? 11 : size;
        EXPECT_EQ(header->fitSize().width, ns::Font::systemFont(expected)->widthOfString("RECENT") + 16);
        EXPECT_EQ(header->fitSize().height, 24);
    }
    auto reminder = ns::make<KLChatsNewMessageReminderButton>();
    // The style is the upward one throughout; the image follows setIsUpArrow() even when that says
    // down.
    reminder->setStyle(KLChatsNewMessageReminderButton::kStyleUp);
    reminder->setIsUpArrow(true);
    EXPECT_TRUE(reminder->isUpArrow());
    EXPECT_EQ(reminder->image(), ns::Image::named(KLChatsNewMessageReminderButton::kUpArrowImage));
    reminder->setIsUpArrow(false);
    EXPECT_EQ(reminder->image(), ns::Image::named(KLChatsNewMessageReminderButton::kDownArrowImage));
    reminder->setUnreadCount(7);
    EXPECT_EQ(reminder->title(), "7 new messages");
}

// Where the bridge's short description and its adapter differ, the
// adapter's behaviour holds; one row each.
TEST_F(ChatNeighbourTest, TheBridgeAnswersAsItsAdapterDoes)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ASSERT_TRUE(messenger);
    // The session is made when the core has none; an id it refuses gives nil.
    EXPECT_FALSE(KLNewCommonAPI::findChatSessionWithID("fresh@x"));
    EXPECT_TRUE(KLNewCommonAPI::chatSessionWithID("fresh@x"));
    EXPECT_TRUE(KLNewCommonAPI::findChatSessionWithID("fresh@x"));
    // Makes the core refuse to create the session. Besides the nil result, the lookup must show
    // that no half-made session was left behind.
    core().setAnswer("IKeloMessenger", 0, 114, ns::Value(false));
    EXPECT_FALSE(KLNewCommonAPI::chatSessionWithID("refused@x"));
    EXPECT_FALSE(KLNewCommonAPI::findChatSessionWithID("refused@x"));
    // The answer stays in force until it is replaced, so it is set back before the remaining
    // checks.
    core().setAnswer("IKeloMessenger", 0, 114, ns::Value(true));
    // An unknown web file: an empty item, not nil.
    ns::Ref<KLChatFileItem> unknown = messenger->getFileWithWebFileID("no-such-file");
    // Callers cannot use nil to tell that the file is unknown; they have to look at the item's
    // fields, such as its empty owner.
    ASSERT_TRUE(unknown);
    EXPECT_TRUE(unknown->owner.empty());
    // A link-preview download the crawler refuses: nil.
    EXPECT_FALSE(messenger->downloadLinkPreviewImageWithURL("", "https://a.example", "/tmp/x.png"));
    EXPECT_FALSE(messenger->downloadLinkPreviewFaviconWithURL("http://img.example/a.ico", "https://a.example", ""));
    // Type 80 is a system message.
    KLMessageAdapter system;
    system.m_msgType = 80;
    EXPECT_TRUE(system.isSystemMessage());
    // Retention texts are the "_33477" ones.
    core().setAnswer("IKeloMessenger", 0, 210,
                     ns::Value(ns::Dict{{"years", int64_t{0}}, {"months", int64_t{1}}, {"days", int64_t{0}}}));
    // One month and nothing else has to pick the singular text. Comparing with the localized
    // string keeps the test independent of the language.
    EXPECT_EQ(messenger->localStorageTimeString(), KXBundleHelper::localizedString("LN_1_Month_33477"));
}

// Sets values through the helper and reads them from the simulated core's own fields, so a value
// the helper merely remembered would not pass.
TEST_F(ChatNeighbourTest, ChatListSettingsAreStoredInTheCoreAndItsChangeReportsAnnounced)
{
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    // A reference to the core's own object, so its fields show each change as it is made.
    simcore::SimNotificationSettingMgr& stored = core().notificationSettingMgr();
    // Sign-in attached the helper's callback object to the core.
    ASSERT_TRUE(stored.callback());
    // The fixture does not listen for these two names, so the test keeps its own list, in the
    // order posted.
    std::vector<std::string> posted;
    ns::Object watcher;
    for (const char* name : {kKXSettingSortByUnreadChanged, kKXSettingOnlyShowUnreadForPrivateAndMentions})
        ns::NotificationCenter::defaultCenter().addObserver(
            &watcher, name, nullptr, [&posted](const ns::Notification& n) { posted.push_back(n.name()); });
    EXPECT_FALSE(settings->keepAllUnreadChannelOnTop());
    // The result says that the core took the setting, not that it changed: the repeated call below
    // also returns true but posts nothing.
    EXPECT_TRUE(settings->setKeepAllUnreadChannelOnTop(true));
    EXPECT_TRUE(stored.keepUnreadOnTop);
    // The core reports only a change.
    EXPECT_TRUE(settings->setKeepAllUnreadChannelOnTop(true));
    EXPECT_TRUE(settings->keepAllUnreadChannelOnTop());
    EXPECT_TRUE(settings->setShowUnreadForChannels(false));
    EXPECT_FALSE(settings->showUnreadForChannels());
    // Three sets have led to two posts, as the second one changed nothing.
    EXPECT_EQ(posted, (std::vector<std::string>{kKXSettingSortByUnreadChanged,
                                                kKXSettingOnlyShowUnreadForPrivateAndMentions}));
    // A change made elsewhere (another device) is announced the same way.
    stored.SetKeepUnreadChannelsOnTop(false);
    EXPECT_EQ(posted.size(), 3u);
    // The handler holds a reference to the local vector and must not outlive it.
    ns::NotificationCenter::defaultCenter().removeObserver(&watcher);

    EXPECT_TRUE(settings->sessionShowUnreadBadge("g@conf"));
    settings->setShowUnreadBadgeWithSessionID("g@conf", false);
    // An empty session id is ignored; the map compared next may hold only the entry for the group.
    settings->setShowUnreadBadgeWithSessionID("", false);
    EXPECT_EQ(stored.unreadBadges, (std::map<std::string, bool>{{"g@conf", false}}));
    EXPECT_FALSE(settings->sessionShowUnreadBadge("g@conf"));
    // A session without a stored choice shows its badge, and so does an empty id.
    EXPECT_TRUE(settings->sessionShowUnreadBadge(""));
    // Kinds 0, 1, 2 are stored as 1, 2, 3 and read back as the session's
    // kind; another kind removes the session's own setting.
    for (int64_t kind : {0, 1, 2}) {
        EXPECT_TRUE(settings->settingGroupNotification("g@conf", kind));
        EXPECT_EQ(stored.mucTypes.at("g@conf"), kind + 1);
        EXPECT_EQ(settings->getGroupNotifySettingType("g@conf"), kind + 1);
        // The bridge counts from 0 and the core from 1, so kind 2 is stored as 3 and comes back
        // from the bridge as 2.
        EXPECT_EQ(KLNewCommonAPI::notificationTypeForSession("g@conf"), kind);
    }
    // Kind 3 is outside the three stored ones: the call succeeds, and reading 0 afterwards means
    // the session has no setting of its own.
    EXPECT_TRUE(settings->settingGroupNotification("g@conf", 3));
    EXPECT_EQ(settings->getGroupNotifySettingType("g@conf"), 0);
    EXPECT_FALSE(settings->settingGroupNotification("", 0));

    EXPECT_FALSE(settings->getNotificationStatusInCall());
    EXPECT_TRUE(settings->settingMuteNoticeInCall(true));
    EXPECT_TRUE(settings->getNotificationStatusInCall());
    // A read the core refuses counts as NO, and nothing is written over it.
    core().setAnswer(simcore::SimNotificationSettingMgr::kInterface, 0, 11, ns::Value(false));
    EXPECT_FALSE(settings->getNotificationStatusInCall());
    // The setter reads before it writes, so a failed read makes it give up; the 1 stored earlier
    // is still there.
    EXPECT_FALSE(settings->settingMuteNoticeInCall(false));
    EXPECT_EQ(stored.muteInCall, 1);
}

// Takes the three settings in turn and then combines snooze and schedule, as turning
// do-not-disturb off has to end both.
TEST_F(ChatNeighbourTest, ReceiveTypeSnoozeAndScheduleAreTheCoresAndTurningOffEndsBoth)
{
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    simcore::SimNotificationSettingMgr& stored = core().notificationSettingMgr();
    // The global type as the core's (kind, detail); the record is marked chosen.
    const struct {
        int64_t type;
        int32_t kind, detail;
    } kinds[] = {{2, 2, 1}, {1, 1, 4}, {0, 1, 1}};
    for (const auto& k : kinds) {
        EXPECT_TRUE(settings->settingReceiveNotifyMsgType(k.type));
        EXPECT_EQ(std::make_tuple(stored.receive.kind, stored.receive.detail, stored.receive.chosen),
                  std::make_tuple(k.kind, k.detail, 1));
        EXPECT_EQ(settings->getReceiveNotifyMessagesType(), k.type);
    }
    // A record the core cannot read is not written over.
    core().setAnswer(simcore::SimNotificationSettingMgr::kInterface, 0, 2, ns::Value(false));
    EXPECT_FALSE(settings->settingReceiveNotifyMsgType(2));
    // With the record unreadable the getter falls back to all messages, so a failed read does not
    // silence anyone.
    EXPECT_EQ(settings->getReceiveNotifyMessagesType(), KLNotificationSettingHelper::kNotifyAllMessages);
    // Had the refused call written anything, the kind would now be 2.
    EXPECT_EQ(stored.receive.kind, 1);
    // The forced refusal has to go before the snooze and schedule parts use the core.
    core().clearAnswers();

    // A snooze runs in the core for its length; its time left counts down.
    EXPECT_FALSE(settings->isDndStatusInCurrentTime());
    EXPECT_TRUE(settings->settingDoNotDisturbTime(30));
    EXPECT_EQ(stored.snooze.duration, 30);
    EXPECT_TRUE(settings->isInSnoozeRange());
    // After 10 minutes and 1 second, 19 minutes 59 seconds of the 30 are left and the answer is
    // 20: a started minute is not cut off.
    ns::RunLoop::main().runFor(10 * 60 + 1);
    EXPECT_EQ(settings->getNotDisturbSettingRemainingDuration(), 20);
    // Brings the total to 30 minutes and 1 second, just past the end of the snooze.
    ns::RunLoop::main().runFor(20 * 60);
    EXPECT_FALSE(settings->isInSnoozeRange());
    EXPECT_FALSE(settings->isDndStatusInCurrentTime());

    // A schedule around now puts the user in do-not-disturb; turning it
    // off ends the snooze and switches the schedule off on the previous
    // schedule's hours.
    EXPECT_TRUE(settings->settingAutoNotifyTime(1, 0, 2, 0, false));
    EXPECT_TRUE(settings->settingAutoNotifyTime(0, 0, 23, 59, true));
    ASSERT_TRUE(settings->getAutoNotifySettingTime());
    EXPECT_TRUE(settings->getAutoNotifySettingTime()->enableSetting);
    // Snooze and schedule now apply together, so ending only one of them would leave the user in
    // do-not-disturb.
    EXPECT_TRUE(settings->settingDoNotDisturbTime(60));
    EXPECT_TRUE(settings->isInDNDRange());
    settings->turnOffSnoozeOrSchedule();
    EXPECT_EQ(stored.snooze.duration, 0);
    // The hours are 1 and 2 from the first schedule, not 0 and 23 from the one that was active.
    EXPECT_EQ(std::make_tuple(stored.schedule.off, stored.schedule.startHour, stored.schedule.endHour),
              std::make_tuple(1, 1, 2));
    EXPECT_FALSE(settings->isDndStatusInCurrentTime());
}

// Stores values in the core, then makes it withhold its setting manager, and checks that getters
// give defaults and setters report failure.
TEST_F(ChatNeighbourTest, WithoutTheCoresSettingManagerTheChatListSettingsAnswerTheirNeutralValues)
{
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    // Each stored value is the opposite of the neutral one, so a getter that still reached the
    // core would be caught.
    core().notificationSettingMgr().keepUnreadOnTop = true;
    core().notificationSettingMgr().muteInCall = 1;
    core().notificationSettingMgr().unreadBadges["g@conf"] = false;
    core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 1, 22, ns::Value(false));
    EXPECT_FALSE(settings->keepAllUnreadChannelOnTop());
    EXPECT_FALSE(settings->setKeepAllUnreadChannelOnTop(true));
    EXPECT_FALSE(settings->getNotificationStatusInCall());
    EXPECT_TRUE(settings->sessionShowUnreadBadge("g@conf"));
    EXPECT_FALSE(settings->settingGroupNotification("g@conf", 1));
    EXPECT_EQ(settings->getGroupNotifySettingType("g@conf"), 0);
    // This setter returns nothing, so the only way to see that it did nothing is to look for the
    // key in the core's map.
    settings->setShowUnreadBadgeWithSessionID("h@conf", false);
    EXPECT_EQ(core().notificationSettingMgr().unreadBadges.count("h@conf"), 0u);
}

// Puts one session on screen and leaves another merely open, then lets the phone engine report
// four times and follows each report to the shown session's list.
TEST_F(ChatNeighbourTest, ThePhonesRegistrationAndStatusReachTheChatsCallButtonsThroughThePhoneTab)
{
    // Only the shown session's button follows.
    fire("im-set", {"buddy", "s@x", "name=S"});
    fire("im-set", {"session", "s@x", "peer=s@x"});
    // Called for its effect only: the tab's view is brought up before its list controller is asked
    // for.
    chats()->view();
    KLChatsMainListViewController* rows = chats()->listViewCtrl();
    ASSERT_TRUE(rows);
    // The session needs a row before it can be selected, and it is the selected row that makes it
    // the current one.
    rows->addCellWithSessionID("s@x", rows->addGroupCellWithType(KLChatsMainListViewController::kGroupRecent, false),
                               false);
    ASSERT_TRUE(rows->getNodeByID("s@x"));
    rows->setSelectedItem(ns::protect(rows->getNodeByID("s@x")));
    KLChatSessionContentViewCtrl* list = chats()->openSessionCtrl("s@x")->msgContentViewCtrl();
    KLChatSessionContentViewCtrl* hidden = chats()->openSessionCtrl("t@x")->msgContentViewCtrl();
    // The rest depends on "s@x" being the current session, so the test stops here if it is not.
    ASSERT_EQ(chats()->currentSessionCtrl(), chats()->getSessionCtrlByID("s@x"));
    KLSIPCallHelper* sip = KXLoader::sharedInstance()->sipCallHelper();
    ASSERT_TRUE(sip);
    pttrace::clear();
    // Opening and selecting may have logged lines already; the count below starts after them.
    const size_t before = list->calls().lines().size();
    // The phone engine reports to the helper, which hands on to the Phone tab.
    sip->onRegister(1, 200);
    sip->onRegister(0, 403);
    sip->onSipUserStatusChange(4);
    sip->onSipUserStatusChange(1);
    std::vector<std::string> told;
    // rfind with position 0 can match only at the start of the line, so this picks out one
    // method's trace lines by prefix.
    for (const std::string& line : pttrace::lines())
        if (line.rfind("KLChatsMgr.onSipCallRegisterResult", 0) == 0)
            told.push_back(line);
    EXPECT_EQ(told,
              (std::vector<std::string>{"KLChatsMgr.onSipCallRegisterResult(1)", "KLChatsMgr.onSipCallRegisterResult(0)",
                                        "KLChatsMgr.onSipCallRegisterResult(1)",
                                        "KLChatsMgr.onSipCallRegisterResult(0)"}));
    size_t refreshed = 0;
    const std::vector<std::string>& lines = list->calls().lines();
    for (size_t i = before; i < lines.size(); ++i)
        refreshed += lines[i] == "updateSipcallBtn()";
    // One refresh for each of the four reports, none dropped because its value repeats an earlier
    // one.
    EXPECT_EQ(refreshed, 4u);
    EXPECT_FALSE(hidden->calls().contains("updateSipcallBtn()"));
}

// Compresses the window first and then asks for the chat tab through the public entry point,
// checking window, notification and selected tab.
TEST_F(ChatNeighbourTest, ShowingTheChatTabExpandsTheCompressedWindowFirst)
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    ASSERT_TRUE(main);
    KLMasterWindow* window = main->masterWindow();
    ASSERT_TRUE(window);
    KLMainTabsMgr* tabs = main->mainTabsMgr();
    ASSERT_TRUE(tabs);
    window->setCompressed(true);
    // Lets the compression settle before the watcher is added, so that only what showChatTab()
    // causes is counted.
    ns::RunLoop::main().runFor(1.0);
    std::vector<std::string> heard;
    ns::Object watcher;
    ns::NotificationCenter::defaultCenter().addObserver(
        &watcher, kKLWindowDidDecompressNotification, nullptr,
        [&heard](const ns::Notification& n) { heard.push_back(n.name()); });
    KLPTUIApi::showChatTab();
    ns::RunLoop::main().runFor(1.0);
    // Removed as soon as the wait is over, since the handler writes into a local vector.
    ns::NotificationCenter::defaultCenter().removeObserver(&watcher);
    EXPECT_FALSE(window->isCompressed());
    // Exactly one notification: expanding must not be announced twice.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(tabs->currentType(), KLTabType::Chat);
    EXPECT_EQ(tabs->currentMgr(), chats());
    // The split view of the main window has no splitter for screen readers.
    KLAXSplitView split;
    EXPECT_FALSE(split.accessibilitySplitterAtIndex(0));
}

// Shows a chat alert as a sheet on a plain window and then ends it from the contacts notice side,
// which shares no pointer with the test.
TEST_F(ChatNeighbourTest, TheContactsNoticeWindowEndsAWaitingChatAlertWithoutAnAnswer)
{
    auto parent = ns::make<ns::Window>(ns::Rect(0, 0, 600, 400), ns::WindowStyleMask::Titled);
    parent->makeKeyAndOrderFront();
    std::vector<long> answers;
    // The handler collects the answers, so an end without an answer shows as an empty list.
    KLPTAlertMgr::sharedAlertMgr()->showSheetWithInfo("", parent.get(),
                                                      KLChatAlertWindowController::kTypeStartVideoMeeting,
                                                      [&](long answer) { answers.push_back(answer); });
    // The alert controller is shared, so the sheet on the parent must be its window; this also
    // proves there is something to end.
    ASSERT_EQ(parent->attachedSheet(), KLChatAlertWindowController::sharedAlert()->window());
    KLNotiContactsWnd::endWindowIfNeeded();
    EXPECT_EQ(parent->attachedSheet(), nullptr);
    // Ending the sheet must not call the handler, as its owner would take that for the user's
    // choice about the meeting.
    EXPECT_TRUE(answers.empty());
    // Nothing open: nothing happens.
    KLNotiContactsWnd::endWindowIfNeeded();
    parent->orderOut();
}

// Files dropped on a chat go to that session's composer; an empty id or
// list, or a session that is not open, sends nothing.
TEST_F(ChatNeighbourTest, FilesForASessionReachItsOpenComposerOnly)
{
    fire("im-set", {"session", "s@x", "peer=s@x"});
    KLChatsInputContainerViewCtrl* composer = chats()->openSessionCtrl("s@x")->inputViewCtrl();
    // Opening the session may have logged calls of its own, so the checks compare with this count
    // and not with zero.
    const size_t before = composer->calls().lines().size();
    chats()->sendFiles({}, "s@x");
    chats()->sendFiles({"/tmp/a.pdf"}, "");
    // No container is open for this id, so there is no composer to hand the file to.
    chats()->sendFiles({"/tmp/a.pdf"}, "other@x");
    EXPECT_EQ(composer->calls().lines().size(), before);
    chats()->sendFiles({"/tmp/a.pdf", "/tmp/b.png"}, "s@x");
    // The composer takes them (and goes on to send them).
    ASSERT_GT(composer->calls().lines().size(), before);
    // The index is the old length, so it names the first line added. Both paths arrive in one call
    // and in the order given.
    EXPECT_EQ(composer->calls().lines()[before], "sendFiles([/tmp/a.pdf /tmp/b.png])");
}

// Needs no signed-in module and so uses no fixture: the readers work on a plain dictionary. Each
// returns an empty result when the key is absent or the value has another type.
TEST(KLIMUserInfoTest, AMistypedValueCountsAsMissing)
{
    // Keys are compared with their case: "sessionID" and "SessionID" are two entries here, one
    // text and one number, and "sessionId" is neither.
    const ns::Dict info{{"sessionID", "s@x"},       {"SessionID", int64_t{5}}, {"Result", true},
                        {"isPreview", "YES"},       {"count", uint64_t{3}},     {"huge", UINT64_MAX},
                        {"jids", ns::Array{ns::Value("a"), ns::Value(int64_t{1})}},
                        {"ids", ns::Array{ns::Value("a")}}, {"empty", ""}};
    EXPECT_EQ(KLIMUserInfo::string(info, "sessionID"), "s@x");
    EXPECT_FALSE(KLIMUserInfo::string(info, kIMUserInfoSingleChatSessionID));
    EXPECT_FALSE(KLIMUserInfo::string(info, "sessionId"));
    EXPECT_EQ(KLIMUserInfo::flag(info, kIMUserInfoResult), true);
    // The text "YES" is not converted to a flag.
    EXPECT_FALSE(KLIMUserInfo::flag(info, "isPreview"));
    // An unsigned value is accepted if it fits a signed 64-bit integer: 3 does, while UINT64_MAX
    // does not and counts as missing instead of turning negative.
    EXPECT_EQ(KLIMUserInfo::integer(info, "count"), 3);
    EXPECT_FALSE(KLIMUserInfo::integer(info, "huge"));
    EXPECT_FALSE(KLIMUserInfo::integer(info, "sessionID"));
    // One element of the wrong type makes the whole array count as missing; the text element is
    // not returned on its own.
    EXPECT_FALSE(KLIMUserInfo::strings(info, "jids"));
    EXPECT_EQ(KLIMUserInfo::strings(info, "ids"), std::vector<std::string>{"a"});
    // An identifier must not be empty, so an empty text counts as missing here.
    EXPECT_FALSE(KLIMUserInfo::identifier(info, "empty"));
    EXPECT_FALSE(KLIMUserInfo::dict(info, "ids"));
}

} // namespace
} // namespace ptuitest
