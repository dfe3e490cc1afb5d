// The custom-emoji manager through the signed-in module and the simulated
// core: the sticker sink's slots reaching it, sending a saved emoji (its
// local file while it uploads, the core's send, a refusal's note) and the
// tip that confirms an added emoji at the composer's emoji button.
#include "pt_ui_module/chats/EmojiPickerFixture.h"
#include "pt_ui_module/chats/ComposerTextFixture.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLCutomEmojiDataSrcMgr.h"
#include "chats/KLStickerInfo.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLChatToolTipView.h"
#include "main_window/widgets/KLChatToolTipWindow.h"
#include "main_window/widgets/KLChatToolTipWindowCtrl.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "simcore/SimFileContentMgr.h"
#include "simcore/SimMessengerServices.h"
#include "support/TempFolder.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Runs each test with a composer open for ann@x and the recorder emptied after that setup. Tests
// feed the manager through sticker() or direct calls, choose the core's answers with setAnswer,
// and read the outcome back through tip(), madeFrom() and notes(). The manager and the tip
// controller are shared instances, so TearDown has to reset both or state would leak into the next
// test.
class CustomEmojiMgrTest : public EmojiPickerTest {
protected:
    void SetUp() override
    {
        EmojiPickerTest::SetUp();
        emoji_ = KLCustomEmojiMgr::sharedInstance();
        composer_ = open("ann@x");
        // A fatal assertion leaves SetUp here, before the next line dereferences the composer.
        ASSERT_TRUE(composer_);
        window_ = composer_->view()->window();
        // Calls made while the composer opened are dropped, so the counts in the tests start at
        // zero.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The tip goes first, while the manager is still there to close it; the manager itself is
        // released last, after the base fixture has torn down. From then on emoji_ must not be
        // used.
        emoji_->closeTipWindow();
        KLChatToolTipWindowCtrl::resetForTesting();
        EmojiPickerTest::TearDown();
        KLCustomEmojiMgr::releaseShared();
    }
    void sticker(int slot, std::vector<std::string> words)
    {
        // The slot number goes in front of the slot's own words: sticker(8, {"ann@x", "s1"}) fires
        // "sticker", "8", "ann@x", "s1".
        words.insert(words.begin(), {"sticker", std::to_string(slot)});
        fire("im-service-callback", std::move(words));
    }
    // The tip's text while it shows; empty when it does not.
    static std::string tip()
    {
        KLChatToolTipWindowCtrl* tip = KLChatToolTipWindowCtrl::sharedController();
        return tip->window() && tip->window()->isVisible() ? tip->view()->string() : std::string();
    }
    // First argument of each make request recorded since the recorder was last cleared, in call
    // order.
    std::vector<ns::Value> madeFrom()
    {
        std::vector<ns::Value> out;
        for (const simcore::RecordedCall& call : core().recorder().callsTo("IPrivateStickerMgr", 0, 5))
            out.push_back(call.arguments[0]);
        return out;
    }
    // Picks the composer's logged calls by prefix. The list grows over a test, so callers compare
    // it with an earlier count.
    std::vector<std::string> notes() const
    {
        std::vector<std::string> out;
        for (const std::string& line : composer_->calls().lines())
            if (line.rfind("addTempMessageWithContent(", 0) == 0)
                out.push_back(line);
        return out;
    }

    KLCustomEmojiMgr* emoji_ = nullptr;
    KLChatsInputContainerViewCtrl* composer_ = nullptr;
    ns::Window* window_ = nullptr;
    testsupport::TempFolder folder_;
};

TEST_F(CustomEmojiMgrTest, TheSinksSlotsReachTheManagerWithTheirStringsAndRecords)
{
    auto& files = core().messenger().fileContentMgr();
    for (const char* id : {"f1", "f2"})
        files.file(id).data.type = 4;
    // The file id is the second element of the call's first argument, hence at(1).
    auto downloadsOf = [this] {
        std::vector<std::string> out;
        for (const simcore::RecordedCall& call : core().recorder().callsTo("IPrivateStickerMgr", 0, 7))
            out.push_back(call.arguments[0].at(1).toString());
        return out;
    };
    // Before the core's update the list may not show.
    EXPECT_FALSE(emoji_->isUISinkEnabled());
    sticker(6, {});
    EXPECT_TRUE(emoji_->isUISinkEnabled());
    EXPECT_EQ(core().recorder().callsTo("IPrivateStickerMgr", 0, 3).size(), 1u) << "the list is read";
    // An uploaded sticker (its request id, its record) and a made one are fetched.
    sticker(2, {"req-1", "3", "1", "f1", "/tmp/a.png"});
    // Slot 3 has the file id as its third word, slot 2 as its fourth. Finding f1 and then f2 below
    // shows that both layouts are read correctly.
    sticker(3, {"0", "0", "f2", "-"});
    EXPECT_EQ(downloadsOf(), (std::vector<std::string>{"f1", "f2"}));
    EXPECT_EQ(emoji_->requstDownloadItemCount(), 2u);
    // The first download's answer ends it.
    sticker(7, {"sticker-download-1", "5061"});
    // Two downloads were pending and one was answered, so one is left.
    EXPECT_EQ(emoji_->requstDownloadItemCount(), 1u);
    // The sent sticker's answer needs no list.
    sticker(5, {"0", "ann@x", "guid-1"});
}

TEST_F(CustomEmojiMgrTest, ASentStickersMessageJoinsTheSessionThePickerIsAttachedToAtOnce)
{
    // The message has to exist in the core before slot 8 names it by session and id.
    fire("im-set", {"message", "ann@x", "s1", "type=0", "sender=me@x"});
    KLChatSessionContentViewCtrl* list = composer_->sessionCtrl()->msgContentViewCtrl();
    ASSERT_TRUE(list);
    // Reads the log afresh on each call, so the same lambda serves before and after a slot fires.
    auto received = [list] {
        std::vector<std::string> out;
        for (const std::string& line : list->calls().lines())
            if (line.rfind("receiveMessage", 0) == 0)
                out.push_back(line);
        return out;
    };
    // Before the picker was attached to a composer nothing is handed on.
    sticker(8, {"ann@x", "s1"});
    EXPECT_TRUE(received().empty());
    click(composer_);
    ns::RunLoop::main().runFor(0.05);
    // Fatal, because the slot below reaches this session only through the picker's attached
    // composer.
    ASSERT_EQ(emoji_->emojiWindowController()->chatViewController(), composer_);
    sticker(8, {"ann@x", "s1"});
    ASSERT_EQ(received().size(), 1u);
    EXPECT_NE(received()[0].find("s1"), std::string::npos);
    // An unknown message is no harm.
    sticker(8, {"ann@x", "nope"});
    EXPECT_EQ(received().size(), 1u);
}

TEST_F(CustomEmojiMgrTest, ASavedEmojiGoesThroughTheCoreOrWhileItUploadsAsItsFile)
{
    const std::string local = folder_.write("up.png", "not a picture");
    // One saved or uploading sticker, the core's answer to the send, and what must follow: file
    // messages, sticker sends, and whether a note appears.
    struct Case {
        const char* what;
        kStickerInfo record;
        int32_t coreAnswer;
        std::vector<std::string> fileSends;
        size_t stickerSends;
        bool note;
    };
    // "refused" differs from "saved" only in the answer 0: the send still happens once, but a note
    // follows. "uploading, no path" has the id f1 and still sends nothing, so the upload state
    // decides the route, not the id.
    const Case cases[] = {
        {"saved", {0, "f1", ""}, 1, {}, 1, false},
        {"refused", {0, "f1", ""}, 0, {}, 1, true},
        {"uploading", {1, "", local}, 1, {"10 up.png"}, 0, false},
        {"uploading, its file gone", {1, "", folder_ / "gone.png"}, 1, {}, 0, false},
        {"uploading, no path", {1, "f1", ""}, 1, {}, 0, false},
    };
    // The note is expected to hold the offline key, so the messenger is disconnected first. The
    // other cases run offline too and must add no note.
    fire("im-set", {"messenger", "connected=0"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core().recorder().clear();
        core().setAnswer("IPrivateStickerMgr", 0, 9, ns::Value(int64_t{c.coreAnswer}));
        // Notes from earlier cases stay in the list, so each case checks only the growth: one for
        // "refused", none for the rest.
        const size_t notesBefore = notes().size();
        auto info = ns::make<KLStickerInfo>(c.record);
        emoji_->sendEmoji(info.get(), "ann@x");
        // An entry is the message type and the bare file name, so the upload gives "10 up.png"
        // whatever the temporary folder is called.
        EXPECT_EQ(fileSends(core().recorder()), c.fileSends);
        const auto sends = core().recorder().callsTo("IPrivateStickerMgr", 0, 9);
        ASSERT_EQ(sends.size(), c.stickerSends);
        if (!sends.empty()) {
            EXPECT_EQ(sends[0].arguments[0].at(1).toString(), "f1");
            EXPECT_EQ(sends[0].arguments[1].toString(), "ann@x");
        }
        ASSERT_EQ(notes().size(), notesBefore + (c.note ? 1 : 0));
        if (c.note) {
            EXPECT_NE(notes().back().find(KLChatsInputContainerViewCtrl::kOfflineKey), std::string::npos);
        }
    }
    // No sticker, or a session without a composer: nothing reaches the core.
    core().recorder().clear();
    emoji_->sendEmoji(nullptr, "ann@x");
    // The sticker is a valid saved one, so only the missing composer for nobody@x can stop the
    // send. The temporary reference lives until the call returns.
    emoji_->sendEmoji(ns::make<KLStickerInfo>(std::string("f1")).get(), "nobody@x");
    EXPECT_TRUE(core().recorder().callsTo("IPrivateStickerMgr", 0, 9).empty());
}

TEST_F(CustomEmojiMgrTest, AnAddedEmojiIsConfirmedAtTheEmojiButtonByItsResult)
{
    const struct {
        int32_t result;
        const char* tip;
    } cases[] = {
        {1, "Added"},
        {2, "This emoji already exists."},
        {4, "This emoji already exists."},
        // Any other answer is a failure: no tip claims the emoji was added.
        {0, ""},
        {3, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        // A tip left from the previous case would otherwise be read as this one's, above all where
        // no tip is expected.
        emoji_->closeTipWindow();
        core().recorder().clear();
        core().setAnswer("IPrivateStickerMgr", 0, 5, ns::Value(int64_t{c.result}));
        emoji_->makePrivateStickerByMsgWebFileID("w1", "ann@x", window_);
        ASSERT_EQ(madeFrom().size(), 1u);
        EXPECT_EQ(madeFrom()[0].toString(), "w1");
        EXPECT_EQ(tip(), c.tip);
    }
    // Uploads answer the same way, and a new one scrolls the grid to its end.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        emoji_->closeTipWindow();
        // The case with result 1 sets this flag, so it is lowered each time; otherwise the later
        // cases would see it still raised.
        emoji_->customEmojiDataSrcMgr()->setIsNeedScrollToEnd(false);
        core().setAnswer("IPrivateStickerMgr", 0, 4, ns::Value(int64_t{c.result}));
        emoji_->uploadAndMakeEmoji("/tmp/pic.png", "ann@x");
        EXPECT_EQ(tip(), c.tip);
        // Results 2 and 4 show a tip but add nothing new, so the grid must not scroll.
        EXPECT_EQ(emoji_->customEmojiDataSrcMgr()->isNeedScrollToEnd(), c.result == 1);
    }
    // The tip stands at the top centre of the emoji button.
    emoji_->closeTipWindow();
    // The first loop left -1 as the answer, which shows no tip; 1 brings one up to measure.
    core().setAnswer("IPrivateStickerMgr", 0, 5, ns::Value(int64_t{1}));
    emoji_->makePrivateStickerByMsgWebFileID("w1", "ann@x", window_);
    const ns::Rect button = composer_->emojiButtonFrame();
    // An empty frame would make the position checks below meaningless.
    ASSERT_NE(button, ns::Rect{});
    const ns::Rect bubble = KLChatToolTipWindowCtrl::sharedController()->window()->frame();
    // The centres are compared because the widths differ: a button at x 100, 20 wide, has its
    // centre at 110, so a bubble 60 wide must start at 80.
    EXPECT_NEAR(bubble.origin.x + bubble.size.width / 2, button.origin.x + button.size.width / 2, 1.0);
    // The bubble's origin is its lower edge, which must lie the gap above the button's top edge.
    EXPECT_NEAR(bubble.origin.y, button.origin.y + button.size.height + KLChatToolTipWindowCtrl::kGapAbovePoint, 1.0);
    EXPECT_EQ(KLChatToolTipWindowCtrl::sharedController()->window()->parentWindow(), window_);
}

TEST_F(CustomEmojiMgrTest, OneTipAtATimeClosedByAClickOrAfterTwoSecondsAndNoneOverThePicker)
{
    core().setAnswer("IPrivateStickerMgr", 0, 5, ns::Value(int64_t{1}));
    emoji_->makePrivateStickerByMsgWebFileID("w1", "ann@x", window_);
    // The tip's click monitor is one of these.
    const size_t monitors = ns::Application::shared().monitorCount() - 1;
    // The second tip comes at 1.5 s. At 2.5 s the first one's time is over, but the second is only
    // 1 s old and must still show; at 3.7 s it is 2.2 s old and must be gone.
    ns::RunLoop::main().runFor(1.5);
    core().setAnswer("IPrivateStickerMgr", 0, 5, ns::Value(int64_t{2}));
    emoji_->makePrivateStickerByMsgWebFileID("w2", "ann@x", window_);
    EXPECT_EQ(tip(), "This emoji already exists.") << "the second replaces the first";
    EXPECT_EQ(ns::Application::shared().monitorCount(), monitors + 1) << "one click monitor";
    ns::RunLoop::main().runFor(1.0);
    EXPECT_EQ(tip(), "This emoji already exists.") << "the second has its own 2 s";
    ns::RunLoop::main().runFor(1.2);
    EXPECT_EQ(tip(), "");
    EXPECT_EQ(ns::Application::shared().monitorCount(), monitors);

    // A click anywhere closes it and is passed on.
    emoji_->makePrivateStickerByMsgWebFileID("w3", "ann@x", window_);
    // The answer is still 2 from above, hence this text.
    ASSERT_EQ(tip(), "This emoji already exists.");
    ns::Ref<ns::Event> press = ns::Event::mouseEvent(ns::EventType::RightMouseDown, {5, 5}, window_);
    // Sent through the application, where the click monitors are registered, and not straight to
    // the window.
    ns::Application::shared().sendEvent(*press);
    EXPECT_EQ(tip(), "");
    EXPECT_EQ(ns::Application::shared().monitorCount(), monitors);

    // Never while the picker shows, nor without the composer's button.
    click(composer_);
    ns::RunLoop::main().runFor(0.05);
    ASSERT_TRUE(emoji_->emojiWindowController()->isWindowVisible());
    emoji_->makePrivateStickerByMsgWebFileID("w4", "ann@x", window_);
    EXPECT_EQ(tip(), "");
    // The picker is closed first, so that only the missing composer for nobody@x can account for
    // the absent tip.
    emoji_->emojiWindowController()->close();
    emoji_->makePrivateStickerByMsgWebFileID("w5", "nobody@x", window_);
    EXPECT_EQ(tip(), "");
    // The recorder is not cleared within this test, so w1 to w5 are all counted, including the two
    // that showed no tip.
    EXPECT_EQ(madeFrom().size(), 5u) << "the core makes the emoji either way";
}

} // namespace
} // namespace ptuitest
