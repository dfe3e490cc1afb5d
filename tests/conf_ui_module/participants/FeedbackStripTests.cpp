// The nonverbal feedback strip and its emoji picker, through the real panel
// over the simulated core: the items my role sees, what a click sends and
// when a button follows, the counts a host sees, the picker's grid and its
// delayed show, hidden titles, the drawing and the clean-up.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLEmojiItemView.h"
#include "participants/KLEmojiPickView.h"
#include "participants/KLFeedbackButton.h"
#include "participants/KLFeedbackItemView.h"
#include "participants/KLFeedbackViewController.h"
#include "participants/KLPlainSplitView.h"
#include "participants/KXHCWindowController.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLPopover.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

using Strip = KLFeedbackViewController;

class FeedbackStripTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        startMeeting();
        core().setAnswer("IRnxConfContext", 0, 211, 1);  // feedback on
        fire("audio-join", {"1", "computer"});
    }
    void TearDown() override
    {
        KLAXHelper::setVoiceOverOn(false);
        MeetingUITest::TearDown();
    }
    KXHCWindowController* plist() const { return main() ? main()->plistMgr() : nullptr; }
    void fire(const std::string& name, std::vector<std::string> words)
    {
        std::string error;
        ASSERT_TRUE(core().fireEvent(name, words, error)) << error;
    }
    Strip* open()
    {
        meetingReady();
        runFor(1.5);
        core().setAnswer("IRnxConfMgrAPI", 0, 47, 1);
        main()->openParticipantPanel();
        runFor(0.1);
        return plist()->feedbackViewController();
    }
    // The tags of the strip's items, left to right.
    static std::vector<int64_t> order(Strip* strip)
    {
        std::vector<int64_t> tags;
        for (const auto& view : strip->splitView()->subviews()) {
            auto* item = dynamic_cast<KLFeedbackItemView*>(view.get());
            EXPECT_NE(item, nullptr);
            if (item)
                tags.push_back(item->button()->tag());
        }
        return tags;
    }
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxFeedbackMgrAPI", 0, 0))
            out.push_back(call.arguments.empty() ? std::string() : call.arguments[0].toString());
        return out;
    }
    void hover(KLFeedbackButton* button, bool enter)
    {
        auto event = ns::Event::mouseEvent(enter ? ns::EventType::MouseEntered : ns::EventType::MouseExited, {},
                                           button->window());
        if (enter)
            button->mouseEntered(*event);
        else
            button->mouseExited(*event);
    }
};

TEST_F(FeedbackStripTest, TheStripHoldsTheItemsOfMyRoleAndSwapsThemWhenItChanges)
{
    Strip* strip = open();
    ASSERT_NE(strip, nullptr);
    // Made 451 x 70 with the items' split view at (16, 0, 419, 70); the
    // panel then gives the strip its width.
    EXPECT_EQ(strip->view()->frame().size.height, 70);
    EXPECT_EQ(strip->splitView()->frame().origin, ns::Point(16, 0));
    EXPECT_EQ(strip->view()->frame().size.width - strip->splitView()->frame().size.width, 451 - 419);
    EXPECT_TRUE(strip->splitView()->isVertical());
    // The dividers cannot be dragged.
    EXPECT_EQ(strip->splitViewEffectiveRectForDrawnRectOfDividerAtIndex(strip->splitView(), ns::Rect(60, 0, 1, 70),
                                                                        ns::Rect(60, 0, 1, 70), 0),
              ns::Rect());
    // An attendee: raise hand, yes, no, go slower, go faster, more.
    EXPECT_EQ(order(strip), (std::vector<int64_t>{1, 2, 3, 5, 4, 11}));
    double right = 0;
    for (const auto& view : strip->splitView()->subviews()) {
        EXPECT_EQ(view->frame().size.height, 70);
        EXPECT_GE(view->frame().origin.x, right) << "side by side, in order";
        right = ns::maxX(view->frame());
    }
    EXPECT_EQ(strip->viewYes()->txtTitle()->stringValue(), "Yes");
    EXPECT_EQ(strip->viewRaiseHand()->txtTitle()->stringValue(), "Raise Hand");
    // Made co-host: clear all takes the hand's place at the end.
    fire("role", {"1", "cohost"});
    strip->updateDetail();
    EXPECT_EQ(order(strip), (std::vector<int64_t>{2, 3, 5, 4, 11, 0}));
    EXPECT_EQ(strip->viewCleanAll()->txtTitle()->stringValue(), "Clear All");
    EXPECT_LT(strip->viewEmoj()->frame().origin.x, strip->viewCleanAll()->frame().origin.x);
    fire("role", {"1", "none"});
    strip->updateDetail();
    EXPECT_EQ(order(strip), (std::vector<int64_t>{1, 2, 3, 5, 4, 11}));
    // A breakout room's moderator counts as host.
    fire("breakout-room", {"in", "moderator"});
    EXPECT_TRUE(Strip::isHost());
    fire("breakout-room", {"out"});
    EXPECT_FALSE(Strip::isHost());
}

TEST_F(FeedbackStripTest, WithoutFeedbackOnThereIsNoStrip)
{
    core().setAnswer("IRnxConfContext", 0, 211, 0);
    EXPECT_EQ(open(), nullptr);
    EXPECT_FALSE(Strip::enable());
}

TEST_F(FeedbackStripTest, AClickSendsItsTypeAndTheButtonFollowsOnlyWhatTheCoreTook)
{
    Strip* strip = open();
    ASSERT_NE(strip, nullptr);
    KLFeedbackButton* yes = strip->viewYes()->button();
    yes->performClick();
    EXPECT_EQ(sent(), (std::vector<std::string>{"2"}));
    EXPECT_TRUE(yes->selected());
    EXPECT_EQ(Strip::selectedFeedback(), 2);
    // Clicked again: type 0 takes it back.
    yes->performClick();
    EXPECT_EQ(sent(), (std::vector<std::string>{"2", "0"}));
    EXPECT_FALSE(yes->selected());
    // A refusal changes no button.
    core().setAnswer("IRnxFeedbackMgrAPI", 0, 0, 0);
    KLFeedbackButton* no = strip->viewNo()->button();
    no->performClick();
    EXPECT_EQ(sent().back(), "3");
    EXPECT_FALSE(no->selected());
    core().setAnswer("IRnxFeedbackMgrAPI", 0, 0, 1);
    fire("feedback", {"1", "3"});
    no->performClick();
    EXPECT_EQ(sent().back(), "0");
    EXPECT_FALSE(no->selected());
    // The hand goes up through the panel, never to the feedback service; the
    // button follows the core's event, not the click.
    const size_t before = sent().size();
    KLFeedbackButton* hand = strip->viewRaiseHand()->button();
    core().setAnswer("IRnxConfMgrAPI", 0, 16, 0);  // the core refuses the command
    hand->performClick();
    EXPECT_EQ(sent().size(), before);
    EXPECT_FALSE(hand->selected());
    const auto commands = core().recorder().callsTo("IRnxConfMgrAPI", 0, 16);
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back().arguments[0].toInt64(), 36);
    fire("hand", {"1", "up"});
    EXPECT_TRUE(hand->selected());
}

TEST_F(FeedbackStripTest, AHostSeesTheCountsAndClearsEveryonesFeedback)
{
    fire("role", {"1", "host"});
    Strip* strip = open();
    ASSERT_NE(strip, nullptr);
    KLFeedbackButton* clear = strip->viewCleanAll()->button();
    // No feedback anywhere: clear all is off and faded, no counts show.
    EXPECT_FALSE(clear->isEnabled());
    EXPECT_DOUBLE_EQ(clear->alphaValue(), 0.3);
    EXPECT_EQ(strip->viewYes()->txtTip()->stringValue(), "");
    fire("feedback", {"7", "8"});
    // An emoji anywhere selects a host's more button and counts there; the
    // count shows in the label above it at once.
    KLFeedbackButton* more = strip->viewEmoj()->button();
    EXPECT_TRUE(more->selected());
    EXPECT_EQ(more->title(), "1");
    EXPECT_EQ(strip->viewEmoj()->txtTip()->stringValue(), "1");
    EXPECT_TRUE(clear->isEnabled());
    EXPECT_DOUBLE_EQ(clear->alphaValue(), 1.0);
    fire("feedback", {"1", "2"});
    EXPECT_EQ(strip->viewYes()->txtTip()->stringValue(), "1");
    EXPECT_TRUE(strip->viewYes()->button()->selected());
    clear->performClick();
    EXPECT_EQ(core().recorder().callsTo("IRnxFeedbackMgrAPI", 0, 1).size(), 1u);
    EXPECT_EQ(Strip::countOfAllFeedbacks(), 0u);
    EXPECT_EQ(strip->viewYes()->txtTip()->stringValue(), "");
    EXPECT_FALSE(clear->isEnabled());
    // Nobody else sees counts; an attendee's more button follows his own emoji.
    fire("role", {"1", "none"});
    fire("feedback", {"7", "8"});
    EXPECT_EQ(strip->viewEmoj()->txtTip()->stringValue(), "");
    EXPECT_FALSE(more->selected());
    fire("feedback", {"1", "8"});
    EXPECT_TRUE(more->selected());
    EXPECT_EQ(strip->viewEmoj()->txtTip()->stringValue(), "");
}

TEST_F(FeedbackStripTest, ThePickerShowsAfterTheHoverDelayInItsGrid)
{
    Strip* strip = open();
    ASSERT_NE(strip, nullptr);
    KLFeedbackButton* more = strip->viewEmoj()->button();
    hover(more, true);
    runFor(0.1);
    EXPECT_EQ(strip->existingEmojiPopover(), nullptr);
    runFor(0.15);
    ASSERT_NE(strip->existingEmojiPopover(), nullptr);
    EXPECT_TRUE(strip->existingEmojiPopover()->isShown());
    KLEmojiPickView* picker = strip->emojiPickView();
    ASSERT_NE(picker, nullptr);
    // Like, dislike, clap, need a break, away; an attendee's row is 38 high.
    std::vector<int64_t> tags;
    for (const auto& item : picker->emojiItems())
        tags.push_back(item->tag());
    EXPECT_EQ(tags, (std::vector<int64_t>{7, 6, 8, 9, 10}));
    EXPECT_EQ(picker->frame().size, ns::Size(184, 38));
    for (long i = 0; i < 5; ++i)
        EXPECT_EQ(picker->emojiItems()[size_t(i)]->frame(), ns::Rect(double(i) * 34 + 10, 5, 28, 28)) << i;
    EXPECT_EQ(picker->emojiItems()[0]->toolTip(), "Like");
    // A click on an emoji sends it; the more button follows when the picker goes.
    picker->emojiItems()[2]->performClick();
    EXPECT_EQ(sent().back(), "8");
    EXPECT_TRUE(picker->emojiItems()[2]->selected());
    hover(more, false);
    runFor(0.3);
    EXPECT_FALSE(strip->existingEmojiPopover()->isShown());
    EXPECT_TRUE(more->selected());
    // A host's picker is 50 high with counts over the items.
    fire("role", {"1", "host"});
    fire("feedback", {"7", "8"});
    EXPECT_EQ(picker->frame().size, ns::Size(184, 50));
    EXPECT_EQ(picker->emojiItems()[4]->frame(), ns::Rect(4 * 34 + 10, 5, 28, 40));
    EXPECT_TRUE(picker->emojiItems()[2]->drawTitle());
    EXPECT_EQ(picker->emojiItems()[2]->title(), "2");
    EXPECT_EQ(picker->emojiItems()[0]->title(), "");
}

TEST_F(FeedbackStripTest, NothingPopsUpWhileVoiceOverRuns)
{
    Strip* strip = open();
    ASSERT_NE(strip, nullptr);
    KLAXHelper::setVoiceOverOn(true);
    hover(strip->viewEmoj()->button(), true);
    runFor(1);
    EXPECT_EQ(strip->existingEmojiPopover(), nullptr);
    // A click still opens it.
    strip->viewEmoj()->button()->performClick();
    ASSERT_NE(strip->existingEmojiPopover(), nullptr);
    EXPECT_TRUE(strip->existingEmojiPopover()->isShown());
}

TEST(FeedbackItemViewTest, AHiddenTitleMovesTheButtonDownAndBecomesItsToolTip)
{
    auto item = KLFeedbackItemView::feedbcakItem();
    item->setupTitle("go slower", "", nullptr);
    EXPECT_EQ(item->button()->frame(), ns::Rect(15, 20, 30, 30));
    EXPECT_EQ(item->txtTip()->frame(), ns::Rect(11, 52, 37, 14));
    item->setTitleHidden(true);
    EXPECT_TRUE(item->txtTitle()->isHidden());
    EXPECT_EQ(item->button()->frame().origin.y, 10);
    EXPECT_EQ(item->txtTip()->frame().origin.y, 42);
    EXPECT_EQ(item->button()->toolTip(), "go slower");
    item->setTitle("go faster");
    EXPECT_EQ(item->button()->toolTip(), "go faster");
    item->setTitleHidden(true);  // no change: stays 10 lower
    EXPECT_EQ(item->button()->frame().origin.y, 10);
    item->setTitleHidden(false);
    EXPECT_FALSE(item->txtTitle()->isHidden());
    EXPECT_EQ(item->button()->frame().origin.y, 20);
    // A count written into the button's title reaches the label above.
    item->button()->setTitle("4");
    EXPECT_EQ(item->tip(), "4");
    EXPECT_EQ(item->txtTip()->stringValue(), "4");
    item->cleanUp();
    EXPECT_TRUE(item->subviews().empty());
    item->button()->setTitle("5");
    EXPECT_EQ(item->tip(), "");
}

TEST(FeedbackButtonDrawingTest, BordersByTypeAndStateAndTheEmojiCount)
{
    auto draw = [](ns::View* view) {
        auto context = ns::GraphicsContext::create(view->bounds().size, view->isFlipped());
        ns::GraphicsContext::Scope scope(context);
        view->display();
        return context;
    };
    auto button = KLFeedbackButton::feedbackButtonWithFrame(ns::Rect(0, 0, 30, 30));
    EXPECT_TRUE(draw(button.get())->payloadsOf<ns::DrawOp::StrokePath>().empty());
    // Selected without a fill colour: a light grey ring on the inset bounds.
    button->setSelected(true);
    auto strokes = draw(button.get())->payloadsOf<ns::DrawOp::StrokePath>();
    ASSERT_EQ(strokes.size(), 1u);
    EXPECT_EQ(strokes[0].path->bounds(), ns::Rect(1, 1, 28, 28));
    EXPECT_NEAR(strokes[0].color->whiteComponent(), ns::Color::lightGray()->whiteComponent(), 1e-6);
    // With a fill colour it is filled instead.
    button->setFillColor(ns::Color::red());
    EXPECT_EQ(draw(button.get())->payloadsOf<ns::DrawOp::FillPath>().size(), 1u);
    EXPECT_TRUE(draw(button.get())->payloadsOf<ns::DrawOp::StrokePath>().empty());
    // A disabled button draws no border.
    button->setEnabled(false);
    EXPECT_TRUE(draw(button.get())->payloadsOf<ns::DrawOp::FillPath>().empty());

    // An emoji item: its count in 11 pt grey above the image.
    auto emoji = KLEmojiItemView::itemWithEmoji(nullptr);
    emoji->setFrame(ns::Rect(0, 0, 28, 40));
    emoji->setDrawTitle(true);
    emoji->setTitle("3");
    auto texts = draw(emoji.get())->payloadsOf<ns::DrawOp::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rect, ns::Rect(1, 30, 26, 13));
    EXPECT_EQ(emoji->frameForImage(), ns::Rect(5, 5, 18, 18));
    EXPECT_EQ(emoji->frameForBorder(), ns::Rect(1, 1, 26, 26));
}

TEST_F(FeedbackStripTest, CleanUpRunsOnceAndLetsEverythingGo)
{
    Strip* strip = open();
    ASSERT_NE(strip, nullptr);
    ns::Ref<Strip> held = ns::protect(strip);
    strip->showEmojiPopoverAtHostView(strip->viewEmoj()->button());
    ns::Ref<KLFeedbackItemView> yes = ns::protect(strip->viewYes());
    ns::Ref<ns::View> root = ns::protect(strip->view());
    held->cleanUp();
    EXPECT_TRUE(held->waitingToDispose());
    EXPECT_EQ(held->view(), nullptr);
    EXPECT_EQ(held->viewYes(), nullptr);
    EXPECT_EQ(held->existingEmojiPopover(), nullptr);
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(yes->subviews().empty());
    EXPECT_FALSE(yes->button()->hasAction());
    held->cleanUp();
    held->updateDetail();
}

} // namespace
} // namespace confuitest
