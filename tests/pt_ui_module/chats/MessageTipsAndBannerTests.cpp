// The tip over an empty message list, decided as the rows and messages
// change (say hi in an empty one-to-one chat, the My Notes welcome until
// the notes were used, the starred welcome while nothing is starred, none
// in groups), its place, and the notify banner over the list with its
// delayed close and the dismissed end-to-end notice.
#include "pt_ui_module/chats/MessageListFixture.h"

#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "chats/message_view/KLSayHiChatView.h"
#include "chats/message_view/KLTipViewMgr.h"
#include "main_window/widgets/KLNotifyBanner.h"

#include "KCommonUI/KLButtons.h"
#include "simcore/SimCore.h"
#include "simcore/SimMessenger.h"
#include "ns/RunLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Opens message lists on a simulated messenger and reads back which tip or banner is showing. The
// fixture seeds a peer, a group and a chat with the user's own address; a test then sets fields,
// messages or the notes flag before opening the list, because the tip is judged from what the list
// finds. Tips are compared by class name through shown(), with "none" standing for nothing
// visible. The banner tests instead show and close notices on an open list and let time pass with
// runFor.
constexpr const char* kTipsAnn = "ann@x";
constexpr const char* kTipsTeam = "team@conference.x";
constexpr const char* kTipsMe = "demo.user@xmpp.corvane.example";

// Extends the message list fixture with the three sessions the tests share. The last one has the
// same address as session and as peer, which makes it the chat with oneself used for the My Notes
// cases.
class MessageTipsAndBannerTest : public MessageListTest {
protected:
    void SetUp() override
    {
        MessageListTest::SetUp();
        connectWithPeer(kTipsAnn, "Ann Lee");
        fire("im-set", {"session", kTipsTeam, "group=1"});
        fire("im-set", {"session", kTipsMe, "peer=" + std::string(kTipsMe)});
    }
    // Gives null when the list has no tip manager, which is the state after cleanUp, so callers
    // must check before using the view.
    static ns::View* tip(KLChatSessionContentViewCtrl* list)
    {
        return list->tipViewMgr() ? list->tipViewMgr()->tipView() : nullptr;
    }
    // A missing manager, a missing tip view and a hidden one all read as "none". Tests that care
    // which of these it is look at the manager or the view themselves.
    static std::string shown(KLChatSessionContentViewCtrl* list)
    {
        ns::View* view = tip(list);
        return view && !view->isHidden() ? view->className() : std::string("none");
    }
};

TEST_F(MessageTipsAndBannerTest, TheTipFollowsTheKindOfListAndWhatItHolds)
{
    struct Case {
        const char* name;
        std::string session;
        std::vector<std::string> fields; // of the session
        int messages;
        bool notesUsed;
        const char* tip;
    };
    // Each case its own chat, but My Notes, whose cases go from empty to used.
    const std::vector<Case> cases = {
        {"empty one-to-one", kTipsAnn, {}, 0, false, "KLSayHiChatView"},
        {"one-to-one with a message", "bo@x", {"peer=bo@x"}, 1, false, "none"},
        {"older history remains", "cy@x", {"peer=cy@x", "contain-more=1"}, 0, false, "none"},
        {"group", kTipsTeam, {}, 0, false, "none"},
        {"unused notes", kTipsMe, {}, 0, false, "KLMyNoteWelcomeView"},
        {"used notes", kTipsMe, {}, 0, true, "none"},
        {"notes with a message", kTipsMe, {}, 1, false, "none"},
        {"nothing starred", kKLChatsStarMessagesSessionID, {}, 0, false, "KLStarWelcomeView"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows without fields use a session that needs no further set-up. For the others the words
        // become, for example, "session", "cy@x", "peer=cy@x", "contain-more=1".
        if (!c.fields.empty()) {
            std::vector<std::string> words{"session", c.session};
            words.insert(words.end(), c.fields.begin(), c.fields.end());
            fire("im-set", words);
        }
        for (int i = 0; i < c.messages; ++i)
            storeIn(c.session, "m-" + std::to_string(stored_), {"body=hello"}, kTipsAnn);
        // Set on every pass, so a row does not inherit the flag from the one before, and set
        // before the list opens.
        core().messenger().myNotesUsed = c.notesUsed ? 1 : 0;
        KLChatSessionContentViewCtrl* list = openList(c.session);
        EXPECT_EQ(shown(list), c.tip);
        // Cleaning up must drop the tip manager. The list pointer is not used again once lists_ is
        // cleared for the next row.
        list->cleanUp();
        EXPECT_FALSE(list->tipViewMgr());
        lists_.clear();
    }
}

TEST_F(MessageTipsAndBannerTest, TheSayHiTipIsCentredTenInsideAndTheFirstMessageClosesIt)
{
    // Goes through the whole chats tab, because the arriving message below has to be handed to a
    // session controller and not to a bare list.
    showChatsTabWithRecent(chats_, {kTipsAnn});
    KLChatsSessionViewCtrl* chat = chats_->createSessionViewCtrlBySessionID(kTipsAnn, true);
    ASSERT_TRUE(chat);
    runFor(0.6);
    KLChatSessionContentViewCtrl* list = chat->msgContentViewCtrl();
    ASSERT_EQ(shown(list), "KLSayHiChatView");
    EXPECT_TRUE(list->isSayHiViewVisible());
    // Frames are read after a layout pass. A list 400 wide and 500 high would give a tip at x 10,
    // 380 wide, running from y 200 to 300 with its middle at 250.
    list->view()->layoutSubtreeIfNeeded();
    const ns::Rect frame = tip(list)->frame();
    const ns::Rect bounds = list->view()->bounds();
    EXPECT_EQ(frame.size.height, 100);
    EXPECT_EQ(frame.origin.x, 10);
    EXPECT_EQ(frame.size.width, bounds.size.width - 20);
    EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height / 2, bounds.size.height / 2);
    EXPECT_EQ(tip(list)->superview(), list->view());

    // A message arrives: the tip goes.
    storeIn(kTipsAnn, "m1", {"body=hello"}, kTipsAnn);
    chat->onMessageRecieved("m1");
    runFor(0.3);
    EXPECT_EQ(list->getMessageCount(), 1);
    EXPECT_EQ(shown(list), "none");
    EXPECT_FALSE(list->isSayHiViewVisible());

    // The tip type is fixed: asking for a welcome shows nothing else.
    list->showStarTipView();
    EXPECT_EQ(list->tipViewMgr()->tipType(), KLTipViewMgr::kTipTypeSayHi);
    EXPECT_EQ(shown(list), "none");
    // The list still holds one message here, so an explicit request shows the tip again without
    // regard to the count.
    list->showSayHiView();
    EXPECT_EQ(shown(list), "KLSayHiChatView");
}

TEST_F(MessageTipsAndBannerTest, TheWelcomesAreThreeHundredHigh)
{
    // The notes must count as unused, or the first session would have no welcome to measure.
    core().messenger().myNotesUsed = 0;
    for (const std::string& session : {std::string(kTipsMe), std::string(kKLChatsStarMessagesSessionID)}) {
        SCOPED_TRACE(session);
        KLChatSessionContentViewCtrl* list = openList(session);
        ASSERT_TRUE(tip(list));
        list->view()->layoutSubtreeIfNeeded();
        EXPECT_EQ(tip(list)->frame().size.height, 300);
        EXPECT_FALSE(tip(list)->isHidden());
    }
}

TEST_F(MessageTipsAndBannerTest, TheSayHiButtonFollowsABlockThroughTheList)
{
    KLChatSessionContentViewCtrl* list = openList(kTipsAnn);
    // The same view pointer is kept across the block, so the later check shows that the existing
    // button changed, not that a new tip was built.
    KLSayHiChatView* sayHi = list->tipViewMgr() ? list->tipViewMgr()->sayHiView() : nullptr;
    ASSERT_TRUE(sayHi);
    EXPECT_TRUE(sayHi->sayHiButton()->isEnabled());
    KXPTAppInterfaceAdapter::sharedMessengerAdapter()->blockContacts({kTipsAnn});
    runFor(0.3);
    // The tip is refreshed explicitly after the wait; the test does not claim that the block alone
    // updates the button.
    list->updateTipView();
    EXPECT_FALSE(sayHi->sayHiButton()->isEnabled());
}

TEST_F(MessageTipsAndBannerTest, TheBannerHidesAfterItsDelayCountedFromTheLastShowing)
{
    KLChatSessionContentViewCtrl* list = openList(kTipsAnn);
    KLNotifyBanner* banner = list->notifyBanner();
    ASSERT_TRUE(banner);
    EXPECT_TRUE(banner->isHidden());
    list->showNotifyViewWithType(6, ns::Value("deck.pdf"), true, 5);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(banner->notifyType(), 6u);
    EXPECT_EQ(banner->fileName(), "deck.pdf");
    runFor(3);
    // Shown again at 3 s with a 5 s delay. At 6 s the first delay would already have run out, yet
    // the banner must be visible; the second ends at 8 s, and the last check comes at about 8.2 s.
    list->showNotifyViewWithType(6, ns::Value("deck.pdf"), true, 5);
    runFor(3);
    EXPECT_FALSE(banner->isHidden()) << "5 s from the second showing";
    runFor(2.2);
    EXPECT_TRUE(banner->isHidden());

    // An end-to-end notice never hides by itself, not even by an earlier delay.
    list->showNotifyViewWithType(6, ns::Value("deck.pdf"), true, 1);
    // Replaces a banner that was due to hide after 1 s. Waiting 1.5 s passes that moment, so the
    // pending hide must not touch the new notice. Showing it records nothing yet.
    list->showNotifyViewWithType(13, ns::Value("Ann Lee"), false, 0);
    runFor(1.5);
    EXPECT_FALSE(banner->isHidden());
    EXPECT_EQ(list->e2eNotiType(), KLChatSessionContentViewCtrl::kE2EBannerNone);

    // Closing only its own type; closing it records the user dismissed it.
    list->closeNotifyViewWithType(6);
    EXPECT_FALSE(banner->isHidden());
    list->closeNotifyViewWithType(13);
    EXPECT_TRUE(banner->isHidden());
    EXPECT_EQ(list->e2eNotiType(), KLChatSessionContentViewCtrl::kE2EBannerClosed);
}

TEST_F(MessageTipsAndBannerTest, ClosingEitherEncryptionNoticeRecordsItsDismissal)
{
    struct Case {
        int32_t type;
        uint64_t after;
    };
    // Type 6 comes last, after two dismissals were recorded, and still expects none. The record
    // must therefore not carry over to a newly opened list for the same chat.
    for (const Case& c : {Case{12, KLChatSessionContentViewCtrl::kE2EBannerClosed},
                          Case{13, KLChatSessionContentViewCtrl::kE2EBannerClosed},
                          Case{6, KLChatSessionContentViewCtrl::kE2EBannerNone}}) {
        SCOPED_TRACE(c.type);
        KLChatSessionContentViewCtrl* list = openList(kTipsAnn);
        // An empty value is passed and automatic hiding is off, so the banner goes away through
        // the close call below, which names no type.
        list->showNotifyViewWithType(c.type, ns::Value(), false, 0);
        list->closeNotifyView();
        EXPECT_TRUE(list->notifyBanner()->isHidden());
        EXPECT_EQ(list->e2eNotiType(), c.after);
    }
}

} // namespace
} // namespace ptuitest
