// The composer's emoji picker through the signed-in module and the
// simulated core: where it opens over the emoji button (and a button of the
// message editor), how one shared picker moves between the composers of two
// sessions, hover and VoiceOver, the alert view that keeps it shut, and the
// animated images and custom-emoji failures it hands back.
#include "pt_ui_module/chats/EmojiPickerFixture.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Window.h"
#include "simcore/SimCore.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

class ComposerEmojiPickerTest : public EmojiPickerTest {};

// The button is 24 × 24 at (448, 121) in the composer, so at (548, 321) on
// the screen; the picker is 340 wide. Centred it would span 390 … 730.
TEST_F(ComposerEmojiPickerTest, ThePickerSitsCentredOverTheButtonAndStaysFourPointsInsideTheWindow)
{
    struct Case {
        const char* what;
        double windowWidth;
        ns::Point origin;
        float arrow;
    };
    const Case cases[] = {
        // The window ends at 580: pushed left to 576 - 340, the arrow still
        // under the button's centre (560).
        {"narrow window", 480, {236, 336}, 340 - (576 - 560)},
        {"window ending just past the centred picker", 634, {390, 336}, 170},
        {"one point short of that", 633, {389, 336}, 171},
        {"wide window", 1200, {390, 336}, 170},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KLChatsInputContainerViewCtrl* composer = open("ann@x", c.windowWidth);
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->emojiButtonFrame(), (ns::Rect{548, 321, 24, 24}));
        click(composer);
        ASSERT_TRUE(shownFor(composer));
        EXPECT_EQ(picker()->window()->frame().origin, c.origin);
        EXPECT_FLOAT_EQ(picker()->contentView()->angleLocation(), c.arrow);
        EXPECT_LE(picker()->window()->frame().origin.x + picker()->window()->frame().size.width,
                  100 + c.windowWidth - 4);
        EXPECT_FALSE(picker()->isFromEditView());
        picker()->close();
        EXPECT_FALSE(picker()->chatViewController());
    }
    // A hidden button has no place on the screen.
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    composer->emojiButton()->setHidden(true);
    EXPECT_EQ(composer->emojiButtonFrame(), ns::Rect{});
}

TEST_F(ComposerEmojiPickerTest, OnePickerServesOneSessionAtATime)
{
    KLChatsInputContainerViewCtrl* ann = open("ann@x");
    KLChatsInputContainerViewCtrl* bob = open("bob@x", 1200);
    ASSERT_TRUE(ann && bob);
    click(ann);
    ASSERT_TRUE(shownFor(ann));
    // Shown here already: it becomes the key window, nothing moves.
    windows_[0]->makeKeyWindow();
    click(ann);
    EXPECT_TRUE(shownFor(ann));
    EXPECT_TRUE(picker()->window()->isKeyWindow());
    // Another session's picker closes on the first click and opens here on
    // the second, in this window's place.
    click(bob);
    EXPECT_FALSE(picker()->isWindowVisible());
    EXPECT_FALSE(picker()->chatViewController());
    EXPECT_TRUE(windows_[0]->childWindows().empty());
    click(bob);
    EXPECT_TRUE(shownFor(bob));
    EXPECT_EQ(picker()->window()->frame().origin, (ns::Point{390, 336}));
    EXPECT_FLOAT_EQ(picker()->contentView()->angleLocation(), 170);
    // The picker grew: placed again for its own composer only.
    picker()->window()->setFrame(ns::Rect{0, 0, 400, 380}, false);
    ann->try2UpdateEmojiWndPosition();
    EXPECT_EQ(picker()->window()->frame().origin, (ns::Point{0, 0}));
    bob->try2UpdateEmojiWndPosition();
    EXPECT_EQ(picker()->window()->frame().origin, (ns::Point{360, 336}));
    // A composer that goes takes its picker down with it.
    bob->cleanUp();
    EXPECT_FALSE(picker()->isWindowVisible());
    picker()->window()->setFrame(ns::Rect{0, 0, 340, 380}, false);
}

TEST_F(ComposerEmojiPickerTest, WhatThePickerOffersDependsOnTheComposerAndTheSender)
{
    struct Case {
        const char* what;
        const char* session;
        bool fromEditor;
        bool encrypted;
        bool filesOff;
        bool custom;
        bool e2e;
    };
    const Case cases[] = {
        {"a chat", "ann@x", false, false, false, true, false},
        {"an encrypted chat", "ann@x", false, true, false, false, true},
        {"files turned off", "ann@x", false, false, true, false, false},
        {"the message editor's button", "ann@x", true, false, false, false, true},
        {"the new chat's composer", KLChatsSessionViewCtrl::kNewChatSessionID, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KLChatsInputContainerViewCtrl* composer = open(c.session);
        ASSERT_TRUE(composer);
        composer->updateE2EStatus(c.encrypted);
        const uint64_t style = composer->style();
        if (c.filesOff)
            composer->setStyle(style | KLChatsInputContainerViewCtrl::kStyleFileDisable);
        // The editor's button: a 30-point button at (20, 60) of the window.
        auto editorButton = ns::make<KLIMOnlyImageButton>(ns::Rect{20, 60, 30, 30});
        composer->view()->window()->contentView()->addSubview(editorButton);
        composer->emoji(c.fromEditor ? static_cast<ns::Object*>(editorButton.get()) : composer->emojiButton());
        ASSERT_TRUE(shownFor(composer));
        EXPECT_EQ(picker()->isFromEditView(), c.fromEditor);
        EXPECT_EQ(picker()->isCustomEmojiEnabled(), c.custom);
        EXPECT_EQ(picker()->isE2ESession(), c.e2e);
        if (c.fromEditor) {
            // Over the editor's button: centred on 135, 15 above its bottom.
            EXPECT_EQ(picker()->window()->frame().origin, (ns::Point{135 - 170, 275}));
            EXPECT_FLOAT_EQ(picker()->contentView()->angleLocation(), 170);
        }
        picker()->close();
        composer->setStyle(style);
        composer->updateE2EStatus(false);
    }
}

TEST_F(ComposerEmojiPickerTest, HoverOpensThePickerAndLeavingClosesItUnlessVoiceOverRuns)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    ASSERT_TRUE(composer);
    hover(composer, true);
    ASSERT_TRUE(shownFor(composer));
    // Leaving starts the picker's delayed close.
    hover(composer, false);
    runFor(0.5);
    EXPECT_TRUE(shownFor(composer));
    runFor(0.4);
    EXPECT_FALSE(picker()->isWindowVisible());
    // With VoiceOver on, hovering opens nothing; a click still does.
    KLAXHelper::setVoiceOverOn(true);
    hover(composer, true);
    EXPECT_FALSE(picker()->isWindowVisible());
    click(composer);
    EXPECT_TRUE(shownFor(composer));
    // Leaving another composer's button leaves this picker alone.
    KLChatsInputContainerViewCtrl* bob = open("bob@x");
    hover(bob, false);
    runFor(0.9);
    EXPECT_TRUE(shownFor(composer));
}

TEST_F(ComposerEmojiPickerTest, NothingOpensUnderAnAlertView)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    ASSERT_TRUE(composer);
    windows_[0]->setAlertView(ns::make<ns::View>());
    click(composer);
    hover(composer, true);
    EXPECT_FALSE(picker()->isWindowVisible());
    EXPECT_FALSE(picker()->chatViewController());
    windows_[0]->setAlertView(nullptr);
    click(composer);
    EXPECT_TRUE(shownFor(composer));
}

TEST_F(ComposerEmojiPickerTest, AChosenEmojiGoesIntoTheTextAndTheKeyboardComesBack)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    ASSERT_TRUE(composer);
    ns::Window* window = composer->view()->window();
    window->makeFirstResponder(nullptr);
    const ns::Dict smile{{"UnicodeEmoji", ns::Value("\xF0\x9F\x98\x80")}, {"isFromUnicode", ns::Value(true)},
                         {"isFromEdit", ns::Value(false)}};
    composer->addEmoji(smile);
    EXPECT_EQ(composer->inputTextView()->string(), "\xF0\x9F\x98\x80");
    EXPECT_EQ(window->firstResponder(), composer->inputTextView());
}

TEST_F(ComposerEmojiPickerTest, AnimatedImagesGoAsTypeTwelveAndRefusedCustomEmojiLeaveANote)
{
    KLChatsInputContainerViewCtrl* composer = open("ann@x");
    ASSERT_TRUE(composer);
    composer->sendGiphyMessageGiphyID("");
    EXPECT_TRUE(core().recorder().callsTo("IKeloMessenger", 0, 244).empty());
    composer->sendGiphyMessageGiphyID("g1");
    const auto sent = core().recorder().callsTo("IKeloMessenger", 0, 244);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].arguments[0]["nMessageType"].toInt64(), 12);
    EXPECT_EQ(sent[0].arguments[0]["strGiphyID"].toString(), "g1");
    EXPECT_EQ(sent[0].arguments[0]["strSessionID"].toString(), "ann@x");

    auto notes = [&] {
        std::vector<std::string> out;
        for (const std::string& line : composer->calls().lines())
            if (line.rfind("addTempMessageWithContent(", 0) == 0)
                out.push_back(line);
        return out;
    };
    composer->onSendEmojiFailed();
    EXPECT_TRUE(notes().empty());
    fire("im-set", {"messenger", "connected=0"});
    composer->onSendEmojiFailed();
    ASSERT_EQ(notes().size(), 1u);
    EXPECT_NE(notes()[0].find("offline"), std::string::npos);
}

} // namespace
} // namespace ptuitest
