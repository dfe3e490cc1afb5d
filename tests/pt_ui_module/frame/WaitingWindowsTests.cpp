// The two waiting windows as the core's events open them: the breakout
// transition window (texts by join reason and room, layout, the tile
// animation on the virtual clock) and the role-change waiting window (its
// message and spin).
#include "pt_ui_module/LoaderFixture.h"

#include "frame/KLBOTransitionViews.h"
#include "frame/KLBOWaitingDlg.h"
#include "frame/KLWaitingPromoteWindowController.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ca/BasicAnimation.h"
#include "ca/Layer.h"
#include "core/ICVPTAppSink.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"

#include <cfloat>
#include <functional>

namespace ptuitest {
namespace {

class WaitingWindowsTest : public LoaderTest {
protected:
    // The sink is checked here because appEvent dereferences it unchecked; a fatal failure in
    // SetUp keeps the test body from running.
    void SetUp() override
    {
        LoaderTest::SetUp();
        startSignedOut();
        ASSERT_NE(core().appSink(), nullptr);
    }
    void appEvent(int32_t event, int32_t value) { core().appSink()->OnPTAppEvent(event, value); }
    // Gives the first window of the class, or null if there is none or it has another type. The
    // pointer is borrowed: the list of references dies on return, so do not use it once the window
    // is closed.
    static KLBOTransitionWindow* transitionWindow(const char* className)
    {
        const auto windows = ns::Application::shared().windowsOfClass(className);
        return windows.empty() ? nullptr : dynamic_cast<KLBOTransitionWindow*>(windows.front().get());
    }
    static double middleY(const ns::View* view) { return view->frame().origin.y + view->frame().size.height / 2; }
    static std::string loc(const char* text) { return KXBundleHelper::localizedString(text); }
};

TEST_F(WaitingWindowsTest, TheJoiningWindowNamesTheRoomOrTheHostsMove)
{
    struct Case {
        const char* name;
        int32_t reason;
        const char* room;
        std::string title;
        bool roomLabel;
        double titleMiddle, subtitleMiddle;
        std::string windowTitle;
    };
    const std::string subtitle = loc("It may take a few moments.");
    const std::string joining = loc("Joining Breakout Rooms...");
    const std::string moved = ns::str::formatv(loc("The host has moved you to %@"), "Room 2");
    // Reason 1 puts the room name into the title, or falls back to the joining text when the name
    // is empty. With reason 0 the room gets its own label at 200, and the lines around it move
    // apart by 10 each: title from 174 to 164, subtitle from 212 to 222. The window title joins
    // the shown texts with spaces.
    const Case cases[] = {
        {"moved by the host", 1, "Room 2", moved, false, 174, 212, moved + " " + subtitle},
        {"moved, no room name", 1, "", joining, false, 174, 212, joining + " " + subtitle},
        {"joined a named room", 0, "Room 2", joining, true, 164, 222, joining + " Room 2 " + subtitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both answers have to be in place before event 52, which opens the window with its texts.
        core().setAnswer("ICVPTBreakoutInfo", 0, 120, ns::Value(int64_t(c.reason)));
        core().setAnswer("ICVPTBreakoutInfo", 0, 111, ns::Value(std::string(c.room)));
        appEvent(52, 1);
        KLBOTransitionWindow* window = transitionWindow("KLBOJoiningDlg");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->frame().size, ns::MakeSize(480, 270));
        EXPECT_FALSE(window->isOpaque());
        EXPECT_EQ(window->backgroundColor()->alphaComponent(), 0) << "the panel's rounded corners show through";
        ASSERT_NE(window->titleLabel(), nullptr);
        EXPECT_EQ(window->titleLabel()->title(), c.title);
        EXPECT_DOUBLE_EQ(middleY(window->titleLabel()), c.titleMiddle);
        EXPECT_DOUBLE_EQ(middleY(window->subtitleLabel()), c.subtitleMiddle);
        EXPECT_EQ(window->roomLabel() != nullptr, c.roomLabel);
        if (window->roomLabel()) {
            EXPECT_EQ(window->roomLabel()->title(), "Room 2");
            EXPECT_TRUE(window->roomLabel()->font()->isBold());
            EXPECT_DOUBLE_EQ(middleY(window->roomLabel()), 200);
        }
        EXPECT_EQ(window->title(), c.windowTitle);
        // The loader's clean-up of a finished move.
        appEvent(22, 0);
        // The window must be gone before the next case, since transitionWindow takes the first of
        // its class and could return the old one with the old texts.
        EXPECT_FALSE(windowShown("KLBOJoiningDlg"));
    }
}

TEST_F(WaitingWindowsTest, TheLeavingWindowPointsBackInRed)
{
    appEvent(52, 0);
    KLBOTransitionWindow* window = transitionWindow("KLBOLeavingDlg");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->titleLabel()->title(), loc("Returning to Main Session..."));
    EXPECT_EQ(window->roomLabel(), nullptr);
    // No view lets a mouse-down drag the window; the arrow is red and points left.
    KLBOArrowView* arrow = nullptr;
    // A std::function, because the lambda has to call itself by name through the captured
    // reference. It visits the whole tree below the content view, whose own setting is not
    // checked, and keeps the arrow it found last.
    std::function<void(ns::View*)> walk = [&](ns::View* view) {
        EXPECT_FALSE(view->mouseDownCanMoveWindow()) << view->className();
        if (auto* found = dynamic_cast<KLBOArrowView*>(view))
            arrow = found;
        for (const auto& sub : view->subviews())
            walk(sub.get());
    };
    for (const auto& sub : window->contentView()->subviews())
        walk(sub.get());
    ASSERT_NE(arrow, nullptr);
    EXPECT_FALSE(arrow->isRight());
    EXPECT_TRUE(arrow->color()->isEqual(ns::Color::calibratedRGB(0.97, 0.24, 0.26).get()));
}

TEST_F(WaitingWindowsTest, TheHighlightedTileStepsClockwiseAndRestartsInANewWindow)
{
    appEvent(52, 1);
    KLBOTransitionWindow* window = transitionWindow("KLBOJoiningDlg");
    ASSERT_NE(window, nullptr);
    KLBOF4AnimationView* tiles = window->animationView();
    ASSERT_NE(tiles, nullptr);
    // The highlighted position swaps its tiles: there the small one shows and the big one is
    // hidden, the reverse of the other three. State 1 therefore shows small tile 1 and big tiles
    // 0, 2 and 3.
    auto expectHighlighted = [&](int32_t state) {
        EXPECT_EQ(tiles->state(), state);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_EQ(tiles->smallTile(i)->isHidden(), int32_t(i) != state) << i;
            EXPECT_EQ(tiles->bigTile(i)->isHidden(), int32_t(i) == state) << i;
        }
    };
    // The first step came when the tiles were placed in the window.
    expectHighlighted(1);
    // One step takes 0.4 s: after 0.39 s the previous state must still stand, and 0.01 s more
    // brings the next. Adding 3 modulo 4 steps back by one without going negative, so for 0 it
    // gives 3.
    for (int32_t expected : {2, 3, 0, 1}) {
        runFor(0.39);
        EXPECT_EQ(tiles->state(), (expected + 3) % 4);
        runFor(0.01);
        expectHighlighted(expected);
    }
    appEvent(22, 2);
    appEvent(52, 1);
    KLBOTransitionWindow* again = transitionWindow("KLBOJoiningDlg");
    ASSERT_NE(again, nullptr);
    ASSERT_NE(again->animationView(), nullptr);
    EXPECT_EQ(again->animationView()->state(), 1);
}

TEST_F(WaitingWindowsTest, ALongTitleShrinksItsFontButNotBelow14Points)
{
    const std::string longTitle = "Returning to the main session of this very long meeting takes a while";
    struct Case {
        std::string title;
        double width;
        bool reachesTheFloor;
    };
    // "Short" has plenty of width at 480, so the box height of 28 is what makes 26 points shrink.
    // The tripled title at 120 wide runs into the lower limit instead.
    for (const Case& c : {Case{"Short", 480, false}, Case{longTitle + " " + longTitle + " " + longTitle, 120, true}}) {
        SCOPED_TRACE(c.width);
        auto label = ns::make<KLBOLabelView>(ns::Rect(0, 160, c.width, 28));
        label->setTitle(c.title);
        label->setFont(ns::Font::systemFont(26));
        label->sizeToFit();
        const double size = label->font()->pointSize();
        EXPECT_LT(size, 26);
        if (c.reachesTheFloor) {
            // At the floor the label stops shrinking and grows past the 28 it was given, so a very
            // long text costs height, not legibility.
            EXPECT_EQ(size, 14);
            EXPECT_GT(label->frame().size.height, 28);
        } else {
            // Shrunk just enough: one point more would not have fitted.
            EXPECT_GT(size, 14);
            EXPECT_LE(label->frame().size.height, 28);
            auto bigger = ns::make<KLBOLabelView>(ns::Rect(0, 160, c.width, 28));
            bigger->setTitle(c.title);
            bigger->setFont(ns::Font::systemFont(size + 1));
            bigger->sizeToFit();
            EXPECT_LT(bigger->font()->pointSize(), size + 1);
        }
        // The vertical centre stays where it was.
        EXPECT_DOUBLE_EQ(middleY(label.get()), 174);
    }
}

TEST_F(WaitingWindowsTest, TheRoleChangeWindowSaysWhatTheHostDidAndSpinsOnce)
{
    // The value of event 24 chooses the outcome: 1 shows the promoted text, 2 the attendee text,
    // and 0 hides the window.
    appEvent(24, 1);
    KLWaitingPromoteWindowController* waiting = loader()->waitingPromoteWindowController();
    ASSERT_NE(waiting, nullptr);
    ns::Window* window = waiting->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMovableByWindowBackground());
    EXPECT_FALSE(window->isOpaque());
    EXPECT_EQ(window->backgroundColor()->alphaComponent(), 0);
    EXPECT_EQ(waiting->textField()->stringValue(), loc(KLWaitingPromoteWindowController::kPromotedText));
    EXPECT_EQ(waiting->rejoinTextField()->stringValue(), loc(KLWaitingPromoteWindowController::kRejoiningText));

    ca::Layer* layer = waiting->progressIndicator()->layer();
    ASSERT_NE(layer, nullptr);
    auto spin = std::dynamic_pointer_cast<ca::BasicAnimation>(layer->animationForKey("rotate"));
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->keyPath(), "transform.rotation.z");
    // Minus two pi, one full turn in the negative direction.
    EXPECT_FLOAT_EQ(float(spin->toValue().toDouble()), -6.2831855f);
    // Speed scales an animation's time, so duration over speed is the real length of a turn: a
    // duration of 2 at speed 2 also takes 1 second.
    EXPECT_EQ(spin->duration() / spin->speed(), 1.0);
    EXPECT_EQ(spin->repeatCount(), FLT_MAX);
    EXPECT_EQ(layer->position().y, KLWaitingPromoteWindowController::kSpinCentreY);

    // A second show without closing: new message, still one spin.
    appEvent(24, 2);
    EXPECT_EQ(waiting->textField()->stringValue(), loc(KLWaitingPromoteWindowController::kAttendeeText));
    // A layer keeps one animation per key, so a second entry here would mean two animations
    // turning the same layer.
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"rotate"});

    appEvent(24, 0);
    EXPECT_FALSE(window->isVisible());
    // With a repeat count of FLT_MAX the spin does not run out by itself in practice, so closing
    // has to leave the layer without animations. The call must also cope with a window that is
    // already hidden.
    waiting->closeWaitingUI();
    EXPECT_TRUE(layer->animationKeys().empty());
}

} // namespace
} // namespace ptuitest
