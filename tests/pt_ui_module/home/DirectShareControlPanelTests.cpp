// The direct-share bar as the core's share status brings it up: its place
// under the menu bar, Stop Share, computer sound, dragging and hiding while
// the mouse rests.
#include "pt_ui_module/home/MeetingTestSupport.h"

#include "frame/KLPTUIMgr.h"
#include "home/KLDirectShareBgView.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLShareScreenPreferenceMenu.h"
#include "home/KXDirectShareControlPanel.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/ImageView.h"
#include "ns/Menu.h"
#include "ns/ModalResponder.h"
#include "ns/MutableString.h"
#include "ns/Screen.h"
#include "ns/TextField.h"

#include <cmath>

namespace ptuitest {
namespace {

// The meeting module: answers whether controls must stay shown.
class PanelMeetingModule : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    // The method returns nothing, so the reply travels back through the argument: the asker passes
    // a mutable string and this module overwrites it with YES or NO. A question without such a
    // string is still counted.
    void eventChangedWithType(int type, int subType, const ns::Value& param) override
    {
        // Other events reach the same method when a share starts or ends; filtering them out keeps
        // the count to the one question about hiding.
        if (type != 5 || subType != 9)
            return;
        ++asked;
        if (auto answer = param.objectAs<ns::MutableString>())
            answer->setString(keepShown ? "YES" : "NO");
    }
    ns::Value getEventValueForType(int, int) override { return {}; }
    bool keepShown = false;
    int asked = 0;
};

class DirectSharePanelTest : public MeetingTest {
protected:
    // The module is on the bridge and the mouse is parked before a test fires a status, so the
    // first bar a test brings up already finds both in place.
    void SetUp() override
    {
        MeetingTest::SetUp();
        // The sampling state is static and would otherwise carry a position and a count from one
        // test into the next, which would shift the second-by-second expectations.
        KXDirectShareControlPanel::resetMouseSamplingForTesting();
        signIn();
        meeting_ = ns::make<PanelMeetingModule>();
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting_);
        screen_ = ns::Screen::mainScreen()->frame();
        // A spot near the screen's lower left corner, away from the bar at the top; a mouse
        // resting over the bar would keep its views shown.
        mouseTo({5, 5});
    }
    void TearDown() override
    {
        KLUIInterfaceBridge::sharedBridge()->setKlpMTData(nullptr);
        meeting_.reset();
        MeetingTest::TearDown();
    }

    KXDirectShareControlPanel* panel() { return KLPTUIMgr::UIMgr()->directShareMgr()->getShareControlPanel(); }
    // Status 16 is what brings the bar up. The assertion ends this helper but not the test that
    // called it.
    void running()
    {
        fire("direct-share-status", {"16"});
        ASSERT_TRUE(panel()->isVisible());
    }
    static void mouseTo(ns::Point point) { ns::Application::shared().setMouseLocation(point); }
    // The height is floored to match the whole-point placement of the bar, and counts as zero when
    // the menu bar is hidden or there is no main menu.
    double menuBar()
    {
        ns::Menu* menu = ns::Application::shared().mainMenu();
        return ns::Menu::menuBarVisible() && menu ? std::floor(menu->menuBarHeight()) : 0;
    }

    ns::Ref<PanelMeetingModule> meeting_;
    ns::Rect screen_;
};

TEST_F(DirectSharePanelTest, ARunningShareShowsTheBarCentredUnderTheMenuBar)
{
    running();
    KXDirectShareControlPanel* bar = panel();
    const std::string text = bar->infoView()->stringValue();
    // Finding the text at position 0 with rfind is a prefix test. The prefix has 19 characters and
    // the closing quote is one more, so a length above 20 proves that a name stands between the
    // quotes.
    EXPECT_EQ(text.rfind("Sharing screen to \"", 0), 0u);
    ASSERT_GT(text.size(), 20u);
    EXPECT_EQ(text.back(), '"');
    EXPECT_EQ(bar->title(), text);
    EXPECT_EQ(bar->stopButton()->title(), "Stop Share");
    EXPECT_TRUE(bar->viewsShown());
    EXPECT_TRUE(bar->hasShadow());
    EXPECT_EQ(bar->level(), KXDirectShareControlPanel::kWindowLevel);
    const ns::Rect frame = bar->frame();
    // The y axis grows upwards, so the origin plus the height is the bar's top edge, which must
    // touch the lower edge of the menu bar.
    EXPECT_EQ(frame.origin.y + frame.size.height, screen_.origin.y + screen_.size.height - menuBar());
    // Centring rounds up to a whole point: on a screen 1440 wide starting at 0, a bar 501 wide
    // would give 469.5 and so start at 470.
    EXPECT_EQ(frame.origin.x, std::ceil((screen_.size.width - frame.size.width) / 2 + screen_.origin.x));
    const ns::Rect stop = bar->stopButton()->frame();
    // The width is derived from the content: the Stop Share button comes last, and the bar ends
    // one margin after it.
    EXPECT_EQ(frame.size.width, std::ceil(stop.origin.x + stop.size.width + KXDirectShareControlPanel::kRightMargin));

    fire("direct-share-status", {"0"});
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(DirectSharePanelTest, StopShareCancelsTheShareInTheCore)
{
    running();
    // Bringing the share up makes requests of its own; clearing them leaves what the click sends.
    core().recorder().clear();
    panel()->stopButton()->performClick(nullptr);
    const auto requests = callsTo(kAppAPI, 3, 39);
    ASSERT_EQ(requests.size(), 1u);
    // A stop goes through the same core request as a start; the first argument, 10 here, tells
    // them apart.
    EXPECT_EQ(requests[0].arguments[0].toInt64(), 10);
    EXPECT_FALSE(panel()->isVisible());
}

TEST_F(DirectSharePanelTest, TheViewsHideAfterFiveStillSamplesAndReturnOnAnyMovement)
{
    running();
    KXDirectShareControlPanel* bar = panel();
    // The first sample counts as a movement: the start position is on no
    // screen.
    runFor(1.0);
    EXPECT_EQ(bar->staySameLocationCount(), 0);
    // The mouse is sampled once a second. The first sample reset the count to 0, so four more
    // still samples bring it to 4, one short of hiding.
    runFor(4.0);
    EXPECT_EQ(bar->staySameLocationCount(), 4);
    EXPECT_TRUE(bar->viewsShown());
    // The fifth still sample hides the views and the shadow. The window itself stays visible, so
    // the bar can come back without a new share status.
    runFor(1.0);
    EXPECT_FALSE(bar->viewsShown());
    EXPECT_FALSE(bar->hasShadow());
    EXPECT_TRUE(bar->isVisible());
    runFor(10.0);
    EXPECT_FALSE(bar->viewsShown());
    // Moving the mouse does not show the views by itself; the next sample notices the new
    // position, shows them and sets the count back to 0.
    mouseTo({300, 300});
    runFor(1.0);
    EXPECT_TRUE(bar->viewsShown());
    EXPECT_EQ(bar->staySameLocationCount(), 0);
}

TEST_F(DirectSharePanelTest, TheViewsStayOverTheBarOrWhenTheMeetingForbidsHiding)
{
    running();
    KXDirectShareControlPanel* bar = panel();
    const ns::Rect frame = bar->frame();
    // Five points inside the bar's corner. Eight seconds are more than the six that hid the views
    // in the test above, so it is the position that keeps them.
    mouseTo({frame.origin.x + 5, frame.origin.y + 5});
    runFor(8.0);
    EXPECT_TRUE(bar->viewsShown());

    // The mouse leaves the bar again, so that from here the module's answer alone decides whether
    // the views may hide.
    mouseTo({5, 5});
    meeting_->keepShown = true;
    bar->requestShowViews();
    bar->requestAutoHideViews();
    runFor(8.0);
    EXPECT_TRUE(bar->viewsShown());
    // Proves that the module was really asked, and that the views did not stay for some other
    // reason.
    EXPECT_GT(meeting_->asked, 0);

    // Hidden, then the meeting's option changes: shown at once.
    meeting_->keepShown = false;
    bar->requestShowViews();
    bar->requestAutoHideViews();
    runFor(6.0);
    ASSERT_FALSE(bar->viewsShown());
    meeting_->keepShown = true;
    // No time passes between this call and the check, so the views return through the call and not
    // through a mouse sample.
    KLPTUIMgr::UIMgr()->directShareMgr()->updateControlPanelStatus();
    EXPECT_TRUE(bar->viewsShown());
}

TEST_F(DirectSharePanelTest, DraggingMovesTheBarSidewaysOnlyAndKeepsItOnScreen)
{
    running();
    KXDirectShareControlPanel* bar = panel();
    const ns::Rect start = bar->frame();
    KLDirectShareBgView* handle = bar->backView();
    // Moving by the window's background is off; the view's own mouse handlers do the dragging,
    // which lets them hold the height and the screen limits.
    EXPECT_FALSE(handle->mouseDownCanMoveWindow());
    // The application's mouse location and the event are given the same point, so both sources
    // agree whichever one a handler reads. Each drag starts with its own mouse-down and so has its
    // own starting point.
    auto drag = [&](ns::Point from, ns::Point to) {
        mouseTo(from);
        handle->mouseDown(*ns::Event::mouseEvent(ns::EventType::LeftMouseDown, from, nullptr));
        mouseTo(to);
        handle->mouseDragged(*ns::Event::mouseEvent(ns::EventType::LeftMouseDragged, to, nullptr));
    };
    // The pointer moves 50.6 to the right and 380 down: the bar moves 50, dropping the fraction,
    // and keeps its height.
    drag({600, 880}, {650.6, 500});
    EXPECT_EQ(bar->frame().origin.x, start.origin.x + 50);
    EXPECT_EQ(bar->frame().origin.y, start.origin.y);
    drag({600, 880}, {-5000, 880});
    EXPECT_EQ(bar->frame().origin.x, screen_.origin.x);
    // At the right the limit is the screen's edge less the bar's width, so the whole bar stays
    // visible, not just its left edge.
    drag({0, 880}, {50000, 880});
    EXPECT_EQ(bar->frame().origin.x, screen_.origin.x + screen_.size.width - bar->frame().size.width);
}

TEST_F(DirectSharePanelTest, ComputerSoundShowsTheIconAndKeepsTheRightEdge)
{
    // Set before the share starts, because the bar takes its first layout from this setting.
    KXPTUtilHelper::sharedHelper()->SetPresentToRoomAudioOn(false);
    running();
    core().recorder().clear();
    KXDirectShareControlPanel* bar = panel();
    EXPECT_TRUE(bar->audioStatusImageView()->isHidden());
    EXPECT_EQ(bar->infoLeftOffset(), 22);
    const double right = bar->frame().origin.x + bar->frame().size.width;
    const double width = bar->frame().size.width;

    // The menu opens with the box off and enabled; the user ticks it.
    KLCheckButton* box = nullptr;
    // The menu is modal: the click on the settings button returns after it closes, so the box has
    // to be ticked from inside this responder. The pointer is kept for the later steps.
    auto previous = ns::ModalResponder::set([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (request.kind == ns::ModalKind::Menu) {
            box = KLShareScreenPreferenceMenu::sharedMenu()->checkWithComputerSound();
            EXPECT_EQ(box->state(), 0);
            EXPECT_TRUE(box->isEnabled());
            box->performClick(nullptr);
        }
        return ns::ModalResponder::kNoItem;
    });
    bar->audioSettingButton()->performClick(nullptr);
    // Put back before the first assertion that can leave the test, since the responder refers to
    // local variables.
    ns::ModalResponder::set(previous);
    ASSERT_NE(box, nullptr);
    const auto sets = callsTo(kAppAPI, 3, 42);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(sets[0].arguments[0].toInt64(), 1);
    EXPECT_FALSE(bar->audioStatusImageView()->isHidden());
    EXPECT_EQ(bar->infoLeftOffset(), 8);
    EXPECT_EQ(bar->frame().origin.x + bar->frame().size.width, right);
    // The icon adds 28 points while the text's left offset falls from 22 to 8, saving 14, so the
    // bar grows by 14. With the right edge fixed, all of it goes to the left.
    EXPECT_EQ(bar->frame().size.width, width + 28 - 14);

    // A refused change leaves the layout; the menu shows the core's state.
    core().setAnswer(kAppAPI, 3, 42, ns::Value(int64_t{0}));
    // Unticked by hand so that the click asks for sound once more; the core answers 0 this time,
    // and the icon from the accepted change must remain.
    box->setState(0);
    box->performClick(nullptr);
    EXPECT_FALSE(bar->audioStatusImageView()->isHidden());
    KLShareScreenPreferenceMenu::sharedMenu()->setupItems();
    EXPECT_EQ(box->state(), 1);
    // A core that cannot report the setting leaves the box disabled.
    core().setAnswer(kAppAPI, 3, 43, ns::Value(ns::Array{0, false}));
    KLShareScreenPreferenceMenu::sharedMenu()->setupItems();
    EXPECT_FALSE(box->isEnabled());
}

TEST_F(DirectSharePanelTest, ALongStatusTextGetsAtMostSixHundredPoints)
{
    // Set before the share runs, because the text is measured when the bar comes up. Four hundred
    // wide letters far exceed the limit, and the bar must still close up around the shortened
    // field.
    core().setAnswer(kAppAPI, 3, 41, ns::Value(std::string(400, 'R')));
    running();
    KXDirectShareControlPanel* bar = panel();
    EXPECT_EQ(bar->infoView()->frame().size.width, KXDirectShareControlPanel::kMaxInfoWidth);
    const ns::Rect stop = bar->stopButton()->frame();
    EXPECT_EQ(bar->frame().size.width, std::ceil(stop.origin.x + stop.size.width + 10));
}

} // namespace
} // namespace ptuitest
