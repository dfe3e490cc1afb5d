// Viewing another participant's share through the simulated core and its
// renderer: the view tree, the subscription, the waiting page and the
// picture, the automatic window changes, the view modes and the document
// size, what the renderer is told, its commands, and the double-click.
#include "conf_ui_module/share/ShareFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KLConfSharingWaterMarkView.h"
#include "share/KXConfSharingContent.h"
#include "share/KXConfSharingMainViewController.h"
#include "share/KXConfSharingRender.h"
#include "share/KXConfSharingScrollView.h"
#include "share/KXConfSharingView.h"
#include "share/KXStartViewSharingIndicator.h"

#include "core/IRnxShareAPI.h"
#include "ns/ClipView.h"
#include "ns/AffineTransform.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Window.h"
#include "rnx/AppContext.h"
#include "rnx/Policy.h"
#include "simcore/CallRecorder.h"
#include "simcore/SimConfObjects.h"
#include "simcore/SimRnxConfMgrAPI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace confuitest {
namespace {

using ViewCalls = std::vector<std::vector<int64_t>>;

// Fixture for a share seen in the main window. The accessors walk down from the main window's
// sharing controller on each call and cache nothing. There is no SetUp here, so a test must call
// startReadyMeeting itself before it uses them.
class SharingViewTest : public ShareTest {
protected:
    KXConfSharingMainViewController* sharing() const { return main()->sharingViewController(); }
    KXConfSharingView* render() const { return sharing()->sharingVideo(); }
    simcore::SimShareAPI& shareSim() { return conf().shareSim(); }
    // The simulated core finds a renderer by the view's address. The cast to ns::View* fixes which
    // address that is, since a pointer turned into void* keeps the address of its static type.
    const simcore::SimShareRender* coreRender() { return shareSim().render(static_cast<ns::View*>(render())); }
    // Calls of one slot for the main window's render view, the view left
    // out.
    ViewCalls renderCalls(int slot) { return callsFor(static_cast<ns::View*>(render()), slot); }
    // Collects the recorded calls of one slot whose first argument is the given view, in recorded
    // order, so back() is the latest. The view itself is dropped: a call recorded as (view, kAnn,
    // 1) comes out as {kAnn, 1}.
    ViewCalls callsFor(const void* view, int slot)
    {
        ViewCalls out;
        const ns::Value id = simcore::pointerValue(view);
        for (const auto& call : core().recorder().callsTo("IRnxShareAPI", 0, slot)) {
            // The empty check has to come first, because a call recorded without arguments has no
            // element 0 to compare.
            if (call.arguments.empty() || !(call.arguments[0] == id))
                continue;
            std::vector<int64_t> rest;
            for (size_t i = 1; i < call.arguments.size(); ++i)
                rest.push_back(call.arguments[i].toInt64());
            out.push_back(rest);
        }
        return out;
    }
    // Ann shares and her 1920 x 1080 picture arrives.
    void annShares(bool content = true)
    {
        // Starting the share and delivering its size are separate steps. With content false the
        // test stops between them, which is the state where the waiting page shows.
        line("share 7 on 2");
        if (content)
            line("share-content 7 1920 1080");
    }
    ns::Size documentSize() const { return sharing()->docView()->frame().size; }
    ns::Size scrollSize() const { return sharing()->scrollView()->bounds().size; }
    void doubleClick()
    {
        // The last argument is the click count, so a single event stands for the whole
        // double-click. It goes straight to the sharing view without hit testing, and the clock
        // then runs 0.05 s before the caller checks the result.
        auto event = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point(5, 5), window(), 0, 2);
        sharing()->view()->mouseDown(*event);
        runFor(0.05);
    }
};

TEST_F(SharingViewTest, TheTreeWaitsWithTheSharersNameThenShowsThePictureAndKeepsIt)
{
    startReadyMeeting();
    ns::View* root = sharing()->view();
    // Scroll view over the render view, the input surface its document.
    ASSERT_EQ(root->subviews().size(), 2u);
    EXPECT_EQ(root->subviews()[0].get(), static_cast<ns::View*>(render()));
    EXPECT_EQ(root->subviews()[1].get(), static_cast<ns::View*>(sharing()->scrollView()));
    EXPECT_EQ(sharing()->scrollView()->documentView(), static_cast<ns::View*>(sharing()->docView()));
    EXPECT_FALSE(sharing()->scrollView()->drawsBackground());

    annShares(false);
    EXPECT_EQ(sharing()->getShareViewUserId(), kAnn);
    // The pair is the subscribed source and an on flag. Whole lists are compared here and after
    // the stop, so a repeated subscription in between would fail the test as well.
    EXPECT_EQ(renderCalls(63), (ViewCalls{{kAnn, 1}}));
    ASSERT_NE(coreRender(), nullptr);
    EXPECT_EQ(coreRender()->drawing->superview(), static_cast<ns::View*>(render()));
    KXStartViewSharingIndicator* waiting = render()->waitingView();
    EXPECT_FALSE(waiting->isHidden());
    EXPECT_EQ(waiting->shownText(), "Ann has started screen sharing.\n\nDouble-click to enter full screen mode.");

    line("share-content 7 1920 1080");
    EXPECT_TRUE(waiting->isHidden());
    EXPECT_TRUE(render()->everShownSharingContent());
    EXPECT_EQ(coreRender()->drawing->dumpSummary(), "share=Ann 1920x1080 mode=0");
    // No content later keeps the picture.
    shareSim().source(kAnn)->contentStatus = 0;
    // The status was written straight into the simulated source, which tells nobody, so the
    // notification is delivered by hand.
    render()->onUserReceivingStatusChanged(kAnn);
    EXPECT_TRUE(waiting->isHidden());
    // One subscription per user change: stopping is the one unsubscribe.
    sharing()->stopSharingView();
    // With separate streams the stop sends source 0, not Ann's id. The single-stream test below
    // expects 1 in the same place.
    EXPECT_EQ(renderCalls(63), (ViewCalls{{kAnn, 1}, {0, 0}}));
    EXPECT_FALSE(render()->everShownSharingContent());
    // Stopping does not forget the user: startSharingView is given no user id and still comes back
    // to Ann.
    EXPECT_EQ(sharing()->lastSubscribedUserId(), kAnn);
    EXPECT_TRUE(root->isHidden());
    sharing()->startSharingView();
    EXPECT_EQ(sharing()->getShareViewUserId(), kAnn);
}

TEST_F(SharingViewTest, SingleStreamSubscribesSourceOneAndTheRenderIsDestroyedWithTheArea)
{
    startReadyMeeting();
    // This has to be set before Ann shares, because the subscription goes out when her share
    // arrives. The source sent is then 1 in place of her user id, both on starting and on
    // stopping.
    shareSim().setSingleStream(1);
    annShares();
    EXPECT_EQ(renderCalls(63), (ViewCalls{{1, 1}}));
    sharing()->startSharingViewWithUserId(kAnn);
    EXPECT_EQ(renderCalls(63).size(), 1u) << "the user shown already is not subscribed again";
    sharing()->stopSharingView();
    EXPECT_EQ(renderCalls(63).back(), (std::vector<int64_t>{1, 0}));
    // Holds a reference across cleanUp, so the view outlives its controller's clean-up and its
    // address cannot pass to another object while the recorded calls are searched for it.
    auto kept = ns::protect(render());
    main()->sharingViewController()->cleanUp();
    EXPECT_FALSE(callsFor(static_cast<ns::View*>(kept.get()), 66).empty());
}

TEST_F(SharingViewTest, ModesScaleTheDocumentAndOnlyClipViewChangesReachTheRenderer)
{
    startReadyMeeting();
    annShares();
    const ns::Size scroll = scrollSize();
    ASSERT_GT(scroll.width, 100);
    ASSERT_FALSE(renderCalls(69).empty());
    EXPECT_EQ(renderCalls(69).back(), (std::vector<int64_t>{0, 0}));
    EXPECT_EQ(sharing()->getReceivedShareMode(), 0);

    struct Case {
        float factor;
        uint32_t width, height;
        ns::Size document;
    };
    // Each side of the document is the content's side times the factor, but never less than the
    // scroll view's side. At factor 2, a 1000 x 3 picture gives 2000 x 6, and the height is raised
    // to the scroll view's. At 0.5, a 3 x 3 picture gives 1.5 x 1.5, so both sides are raised.
    const Case cases[] = {
        {1.0f, 1920, 1080, ns::Size(std::max(1920.0, scroll.width), std::max(1080.0, scroll.height))},
        {0.5f, 1920, 1080, ns::Size(std::max(960.0, scroll.width), std::max(540.0, scroll.height))},
        {2.0f, 1000, 3, ns::Size(std::max(2000.0, scroll.width), scroll.height)},
        {0.5f, 3, 3, scroll},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        // The factor is set before the new size arrives, so the layout that the size brings about
        // already uses it.
        sharing()->setFKeloInKeloOutFactor(c.factor);
        line("share-content 7 " + std::to_string(c.width) + " " + std::to_string(c.height));
        EXPECT_EQ(documentSize(), c.document);
    }
    // Unknown sizes fill the scroll view.
    for (const uint32_t unknown : {0u, 0xFFFFFFFFu}) {
        // Both 0 and the largest 32-bit value count as unknown. The answer is widened from an
        // unsigned value, so the second arrives as 4294967295 and not as -1.
        core().setAnswer("IRnxShareAPI", 0, 6, int64_t(unknown));
        sharing()->layoutSharingContent();
        EXPECT_EQ(documentSize(), scroll);
    }
    // A fixed answer stays in force until cleared, and would otherwise hide the 3000 x 2000 size
    // sent next.
    core().clearAnswers();

    // Resizing the document sends one visible rectangle, a scroll one more.
    sharing()->setFKeloInKeloOutFactor(1.0f);
    line("share-content 7 3000 2000");
    // The count is taken after the new size has arrived, so calls caused by that size are not
    // charged to the explicit layout.
    const size_t before = renderCalls(68).size();
    sharing()->layoutSharingContent();
    EXPECT_EQ(renderCalls(68).size(), before + 1);
    sharing()->scrollView()->contentView()->scrollToPoint(ns::Point(100, 50));
    ASSERT_EQ(renderCalls(68).size(), before + 2);
    const auto visible = renderCalls(68).back();
    // Only the origin and the last argument are compared. The two values between them are left
    // out, so the check does not depend on the window's size.
    EXPECT_EQ((std::vector<int64_t>{visible[0], visible[1], visible[4]}), (std::vector<int64_t>{100, 50, 16}));
}

TEST_F(SharingViewTest, FitByPolicyVideoShareAndTheUsersChoice)
{
    startReadyMeeting();
    // The policy is in place before the share starts, since the mode is checked straight after it
    // with no further update.
    Rnx::SetPolicyValue(kPolicyFitSharedContentToWindow, 1);
    annShares();
    EXPECT_EQ(renderCalls(69).back(), (std::vector<int64_t>{2, 2}));
    EXPECT_EQ(sharing()->getReceivedShareMode(), 2);
    // The user's choice wins over the policy; a video share sends 4 for 0.
    line("share-source 7 video=1");
    sharing()->onSetShareViewMode1(0, 0);
    EXPECT_EQ(renderCalls(69).back(), (std::vector<int64_t>{4, 4}));
    // Works the mode out again while the policy still asks for fitting, which shows that the
    // user's choice is remembered and not just sent once.
    sharing()->updateSharingViewMode();
    EXPECT_EQ(renderCalls(69).back(), (std::vector<int64_t>{4, 4}));
    // The 4 exists only in the call to the renderer; the controller still reports the mode as 0.
    // Mode 2 is not replaced, and goes out as 2 below although the source is still a video share.
    EXPECT_EQ(sharing()->getReceivedShareMode(), 0);
    sharing()->onSetShareViewMode1(2, 2);
    EXPECT_EQ(renderCalls(69).back(), (std::vector<int64_t>{2, 2}));
    EXPECT_EQ(coreRender()->drawing->dumpSummary(), "share=Ann 1920x1080 mode=2");
}

TEST_F(SharingViewTest, AutomaticFullScreenUntilLeftByHandThenMaximised)
{
    startReadyMeeting();
    Rnx::SetPolicyValue(kPolicyFullScreenWhenViewShare, 1);
    annShares();
    EXPECT_TRUE(window()->isFullScreen());
    // The double-click leaves it, and the user's choice is recorded.
    doubleClick();
    EXPECT_FALSE(window()->isFullScreen());
    EXPECT_TRUE(share()->isManualExitFullscreen());
    EXPECT_FALSE(registry()->userMeetingPreferences()->meetingMainWindowFullscreenStatusByUser());
    // A later share does not enter it again.
    line("share 7 off");
    annShares();
    // These two checks prove that the second share really arrived and was drawn, so the missing
    // full screen cannot be put down to a missing share.
    EXPECT_EQ(sharing()->getShareViewUserId(), kAnn);
    EXPECT_TRUE(render()->everShownSharingContent());
    EXPECT_FALSE(window()->isFullScreen());
}

TEST_F(SharingViewTest, TheSettingMaximisesTheWindowWithoutFullScreenByPolicy)
{
    startReadyMeeting();
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloEnterMaxWndWhenViewShare, true);
    annShares();
    EXPECT_FALSE(window()->isFullScreen());
    EXPECT_TRUE(window()->isZoomed());
    // The helper is shared by the whole process, so the setting is put back for later tests. The
    // checks above are EXPECTs, which let the test run on to this line even when they fail.
    KXConfHelper::sharedConfHelper()->setSettingBoolValueForKey(kKeloEnterMaxWndWhenViewShare, false);
}

TEST_F(SharingViewTest, DoubleClickTogglesTheVideosWhileTheyShowAndNothingWhileControlling)
{
    startReadyMeeting();
    annShares();
    main()->toggleShowVideoWhenSharing();
    ASSERT_TRUE(main()->isWindowShowingVideo());
    doubleClick();
    EXPECT_FALSE(main()->isWindowShowingVideo()) << "back to the share alone";
    EXPECT_FALSE(window()->isFullScreen());
    // The same double-click is tried with control held and again after it is given up. Only the
    // second enters full screen, so control is what held back the first.
    line("share-source 7 controller=1 controlled=1");
    doubleClick();
    EXPECT_FALSE(window()->isFullScreen());
    line("share-source 7 controller=0 controlled=0");
    doubleClick();
    EXPECT_TRUE(window()->isFullScreen());
    EXPECT_TRUE(registry()->userMeetingPreferences()->meetingMainWindowFullscreenStatusByUser());
}

TEST_F(SharingViewTest, RendererCommandsRetinaAndFrameRate)
{
    startReadyMeeting();
    annShares();
    sharing()->setFKeloInKeloOutFactor(1.5f);
    // Command 2 asks for the zoom factor, and the view answers with the command number followed by
    // the factor. 1.5 is exact as a float, so it can be compared with the double without a
    // tolerance.
    const auto answers = shareSim().sendCommand(kAnn, ns::Array{ns::Value(2)});
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], (ns::Array{ns::Value(2), ns::Value(1.5)}));
    EXPECT_DOUBLE_EQ(coreRender()->factor, 1.5);
    // Scrolling follows the presenter's pointer only: not here.
    const ns::Point origin = sharing()->scrollView()->contentView()->bounds().origin;
    // A complete scroll command, one lacking its second offset, an unknown command and an empty
    // array must all leave the origin alone.
    for (const ns::Array& command : {ns::Array{1, 20, 30}, ns::Array{1, 20}, ns::Array{7}, ns::Array{}}) {
        shareSim().sendCommand(kAnn, command);
        EXPECT_EQ(sharing()->scrollView()->contentView()->bounds().origin, origin);
    }
    // An immutable array or nil is ignored by the view.
    render()->receiveCommand(ns::Value(ns::Array{2}));
    render()->receiveCommand(ns::Value());
    EXPECT_EQ(refusal("share-command", {"7", "3"}), "expected \"share-command USER 1 DX DY\" or \"share-command USER 2\"");

    // Retina: the scale, or 1 when the renderer reports -1.
    EXPECT_TRUE(sharing()->isSupportRetina());
    line("share-retina off");
    // The share is ended and begun again after the switch, and the clock runs briefly, before the
    // new scale is read.
    line("share 7 off");
    annShares();
    runFor(0.05);
    EXPECT_FALSE(sharing()->isSupportRetina());
    EXPECT_FALSE(render()->getIsRenderUsingRetina());
    EXPECT_FLOAT_EQ(sharing()->fBackingScaleFactor(), 1.0f);

    // Frame rate: 0 beside the videos without dual-monitor capability, else 3.
    core().setAnswer("IRnxVideoAPI", 1, 22, ns::Array{1, 1, 0, 1});
    main()->toggleShowVideoWhenSharing();
    EXPECT_EQ(renderCalls(65).back(), (std::vector<int64_t>{0}));
    core().clearAnswers();
    // The videos are still showing, so the changed answer alone turns the rate from 0 to 3. The
    // update is called directly because clearing an answer does not announce itself.
    sharing()->updateShareViewFrameRate();
    EXPECT_EQ(renderCalls(65).back(), (std::vector<int64_t>{3}));
}

TEST_F(SharingViewTest, RectanglesAreTruncatedAndClampedAndTheWatermarkCentresOnTheContent)
{
    // Fractions are cut toward zero, so -12.9 gives -12 where rounding down would give -13. Values
    // beyond 32 bits stop at the limits and NaN becomes 0; a plain cast of either would be
    // undefined in C++.
    EXPECT_EQ(KXConfSharingRender::coreCoordinate(12.9), 12);
    EXPECT_EQ(KXConfSharingRender::coreCoordinate(-12.9), -12);
    EXPECT_EQ(KXConfSharingRender::coreCoordinate(1e12), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(KXConfSharingRender::coreCoordinate(-1e12), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(KXConfSharingRender::coreCoordinate(std::numeric_limits<double>::quiet_NaN()), 0);

    startReadyMeeting();
    annShares();
    render()->showWaterMarkView();
    render()->setFrame(ns::Rect(0, 0, 1280, 720));
    EXPECT_EQ(renderCalls(67).back(), (std::vector<int64_t>{0, 0, 1280, 720, 16}));
    struct Case {
        const char* size;
        ns::Rect frame;
    };
    // Content too large for the view is shrunk in proportion: 3840 x 2160 at one third is exactly
    // 1280 x 720. Smaller content is not enlarged, only centred: (1280 - 640) / 2 = 320 and (720 -
    // 480) / 2 = 120.
    for (const Case& c : {Case{"3840 2160", ns::Rect(0, 0, 1280, 720)}, Case{"640 480", ns::Rect(320, 120, 640, 480)}}) {
        line(std::string("share-content 7 ") + c.size);
        render()->updateWaterMarkRect();
        EXPECT_EQ(render()->waterMarkView()->frame(), c.frame) << c.size;
    }
    // An unknown size leaves it where it was.
    core().setAnswer("IRnxShareAPI", 0, 6, int64_t(0xFFFFFFFFu));
    render()->updateWaterMarkRect();
    EXPECT_EQ(render()->waterMarkView()->frame(), ns::Rect(320, 120, 640, 480));
}

// The watermark's font follows the view: the largest whole size that keeps
// the turned text inside, at least 24, 120 for a text that measures nothing;
// a long text is cut to the view's width and centred by its turned box.
TEST(SharingWaterMarkTest, FontSizeAndPlacementFollowTheView)
{
    using WaterMark = KLConfSharingWaterMarkView;
    struct SizeCase {
        ns::Size bounds;
        ns::Size measured;
        double size;
    };
    // The numbers fit a text measured at size 100 and a turned box of 0.9w + 0.5h by 0.5w + 0.9h.
    // For 2000 x 145 that is 1872.5 x 1130.5; the height is the tighter side, and 600 / 1130.5 x
    // 100 = 53.07 is cut to 53. In the 100 x 60 view the same sum gives 5, raised to 24. The last
    // case shows there is no upper limit.
    for (const SizeCase& c : {SizeCase{{1000, 600}, {2000, 145}, 53}, SizeCase{{100, 60}, {2000, 145}, 24},
                              SizeCase{{1000, 600}, {0, 145}, 120}, SizeCase{{1000, 600}, {2000, 0.1}, 120},
                              SizeCase{{4000, 4000}, {100, 145}, 2216}}) {
        EXPECT_EQ(WaterMark::fontSizeFor(c.bounds, c.measured), c.size)
            << c.bounds.width << "x" << c.bounds.height << " " << c.measured.width;
    }
    // The 3000 wide text is first cut to 1000. Its turned box is then 0.9 x 1000 + 0.5 x 40 = 920
    // by 0.5 x 1000 + 0.9 x 40 = 536, which puts the origin at (40, 32).
    const WaterMark::Placement cut = WaterMark::placementFor({1000, 600}, {3000, 40});
    EXPECT_EQ(cut.textRect, ns::Rect(18, -10, 1000, 40));
    EXPECT_EQ(cut.origin, ns::Point(double(float((1000 - 920) * 0.5)), double(float((600 - 536) * 0.5))));
    const WaterMark::Placement fits = WaterMark::placementFor({1000, 600}, {300, 40});
    EXPECT_EQ(fits.textRect.size.width, 300);
    // A 300 x 40 text has a turned box of 290 x 186, so the origin is (1000 - 290) / 2 = 355 and
    // (600 - 186) / 2 = 207.
    EXPECT_EQ(fits.origin, ns::Point(355, 207));
}

// Drawn as one turned line, filled white and outlined black, both almost
// transparent; nothing without a text.
TEST(SharingWaterMarkTest, DrawsTheTextTurnedOnceFilledAndOnceOutlined)
{
    auto view = ns::make<KLConfSharingWaterMarkView>(ns::Rect(0, 0, 1000, 600));
    // Each call draws into a new context, so the operations returned belong to that one drawing.
    // The scope makes the context current while drawRect runs.
    const auto drawn = [&view] {
        auto context = ns::GraphicsContext::create(ns::Size(1000, 600));
        ns::GraphicsContext::Scope scope(context);
        view->drawRect(view->bounds());
        return context->ops();
    };
    EXPECT_TRUE(drawn().empty());
    view->setWaterMarkString("Ann Lee ann@example.com");
    const std::vector<ns::DrawOp> ops = drawn();
    ASSERT_EQ(ops.size(), 2u);
    const auto* fill = ops[0].as<ns::DrawOp::Text>();
    const auto* outline = ops[1].as<ns::DrawOp::Text>();
    // A drawing operation of another kind would give a null pointer here, so both are checked
    // before they are read.
    ASSERT_TRUE(fill && outline);
    EXPECT_EQ(fill->text->string(), "Ann Lee ann@example.com");
    EXPECT_EQ(fill->rect, outline->rect);
    const ns::Dict filled = fill->text->attributesAt(0);
    const ns::Dict outlined = outline->text->attributesAt(0);
    const auto font = ns::valueFor(filled, ns::FontAttributeName).objectAs<ns::Font>();
    ASSERT_TRUE(font);
    EXPECT_TRUE(font->isBold());
    EXPECT_GE(font->pointSize(), KLConfSharingWaterMarkView::kSmallestFontSize);
    EXPECT_LT(font->pointSize(), KLConfSharingWaterMarkView::kMeasureFontSize) << "shrunk to the view";
    const auto fillColor = ns::valueFor(filled, ns::ForegroundColorAttributeName).objectAs<ns::Color>();
    const auto strokeColor = ns::valueFor(outlined, ns::StrokeColorAttributeName).objectAs<ns::Color>();
    ASSERT_TRUE(fillColor && strokeColor);
    EXPECT_EQ(fillColor->components().red, 1);
    EXPECT_DOUBLE_EQ(fillColor->components().alpha, 0.03);
    EXPECT_EQ(strokeColor->components().red, 0);
    EXPECT_DOUBLE_EQ(strokeColor->components().alpha, 0.03);
    EXPECT_EQ(ns::valueFor(outlined, ns::StrokeWidthAttributeName).toDouble(), 2.0);
    EXPECT_TRUE(ns::valueFor(outlined, ns::ForegroundColorAttributeName).isNil()) << "outlines are not filled";
    // Turned by 30 degrees about the placement's origin.
    const ns::AffineTransform& turn = ops[0].state.transform;
    // The drawing turns by the true cosine, about 0.866, while the placement's box reckons with
    // 0.9 and so comes out slightly larger than the turned text.
    EXPECT_NEAR(turn.m11, std::cos(KLConfSharingWaterMarkView::kAngle), 1e-12);
    EXPECT_NEAR(turn.m12, std::sin(KLConfSharingWaterMarkView::kAngle), 1e-12);
    // The placement is worked out again from the size of the text actually drawn, so the check
    // holds for whatever font size the view chose.
    const KLConfSharingWaterMarkView::Placement placement =
        KLConfSharingWaterMarkView::placementFor(view->bounds().size, fill->text->size());
    EXPECT_EQ(turn.tX, placement.origin.x);
    EXPECT_EQ(turn.tY, placement.origin.y);
    EXPECT_EQ(fill->rect, placement.textRect);
}

} // namespace
} // namespace confuitest
