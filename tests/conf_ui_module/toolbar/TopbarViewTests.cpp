// The top bar of the meeting window: which of its four buttons show in
// speaker and gallery view, full screen and sharing, their widths, how they
// line up from the right edge, and what clicking them reaches.

#include "conf_ui_module/video/VideoFixture.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "toolbar/KLConfTopbarView.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLButtons.h"
#include "ns/ButtonCell.h"
#include "ns/Geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace confuitest {
namespace topbarviewtest {

using Bar = KLConfTopbarView;

class TopbarViewTest : public VideoTest {
protected:
    // Me, Ann and Bob, Ann and Bob sending video, the toolbar shown.
    void readyWithThree()
    {
        startReadyMeeting();
        main()->toolbarController()->showToolbar(4);
        runFor(0.1);
        ASSERT_NE(bar(), nullptr);
    }
    KXConfVideoMgr* videoMgr() const { return registry()->videoMgr(); }
    KLConfTopbarView* bar() const { return main()->toolbarController()->topbar(); }
    KLButton* button(int64_t tag) { return bar()->buttonWithTag(tag); }
    bool shown(int64_t tag) { return button(tag) && !button(tag)->isHidden(); }
    std::vector<int64_t> visibleTags()
    {
        std::vector<int64_t> out;
        for (int64_t tag : {Bar::kShowSelfViewButtonTag, Bar::kGalleryButtonTag, Bar::kFullscreenButtonTag,
                            Bar::kSwapButtonTag}) {
            if (shown(tag))
                out.push_back(tag);
        }
        return out;
    }
    // The bar's visible buttons in the main view, right to left: each
    // button's right edge is 2 points left of the previous one's left edge,
    // the first one ends at the bar's right edge and the bar starts 2 points
    // left of the last one.
    void expectLinedUpFromTheRight(std::vector<int64_t> rightToLeft)
    {
        const ns::Rect frame = bar()->frame();
        double right = frame.size.width;
        for (int64_t tag : rightToLeft) {
            SCOPED_TRACE(tag);
            ASSERT_TRUE(shown(tag));
            const ns::Rect b = button(tag)->frame();
            EXPECT_NEAR(b.origin.x + b.size.width, right, 0.01);
            EXPECT_NEAR(b.origin.y, (frame.size.height - b.size.height) / 2, 0.01);
            right = b.origin.x - 2;
        }
        EXPECT_NEAR(right, 0, 0.01) << "the bar hugs its buttons plus 2 points";
    }
    void click(int64_t tag)
    {
        ASSERT_TRUE(shown(tag));
        button(tag)->performClick(nullptr);
        runFor(2);
    }
};

TEST_F(TopbarViewTest, InSpeakerViewTheGalleryAndFullScreenButtonsHugTheLayoutsRightEdge)
{
    readyWithThree();
    ASSERT_FALSE(main()->isWallViewMode());
    EXPECT_FALSE(bar()->isHidden());
    EXPECT_EQ(visibleTags(), (std::vector<int64_t>{Bar::kGalleryButtonTag, Bar::kFullscreenButtonTag}));
    EXPECT_EQ(button(Bar::kGalleryButtonTag)->toolTip(), "Gallery View");
    EXPECT_EQ(button(Bar::kFullscreenButtonTag)->toolTip(), "Enter Full Screen");
    EXPECT_EQ(button(Bar::kFullscreenButtonTag)->accessibilityLabel(), "Enter Full Screen");
    expectLinedUpFromTheRight({Bar::kFullscreenButtonTag, Bar::kGalleryButtonTag});
    // Outside the gallery the bar keeps the layout's right edge and its
    // flexible left margin.
    const ns::Rect laid = layout()->getTopbarViewResizingRect(window());
    EXPECT_NEAR(ns::maxX(bar()->frame()), ns::maxX(laid), 0.01);
    EXPECT_EQ(bar()->autoresizingMask(), ns::AutoresizingMask::MinXMargin);
}

TEST_F(TopbarViewTest, TheGalleryButtonSwitchesViewsAndTheBarThenSpansTheMainView)
{
    readyWithThree();
    click(Bar::kGalleryButtonTag);
    ASSERT_TRUE(main()->isWallViewMode());
    EXPECT_EQ(button(Bar::kGalleryButtonTag)->toolTip(), "Speaker View");
    const ns::Rect superview = bar()->superview()->bounds();
    // The bar spans the main view less 10 points a side, then hugs its buttons.
    EXPECT_NEAR(ns::maxX(bar()->frame()), superview.size.width - 10, 0.01);
    EXPECT_EQ(bar()->autoresizingMask(), ns::AutoresizingMask::WidthSizable);
    expectLinedUpFromTheRight({Bar::kFullscreenButtonTag, Bar::kGalleryButtonTag});
    // Self view shows in the gallery only while my video is hidden.
    EXPECT_FALSE(shown(Bar::kShowSelfViewButtonTag));
    videoMgr()->toggleShowOrNotMyVideo();
    ASSERT_FALSE(KXConfHelper::sharedConfHelper()->isShowMySelfVideo());
    main()->toolbarController()->updateUIWhenSowOrHideMyselfVideo();
    EXPECT_EQ(button(Bar::kShowSelfViewButtonTag)->toolTip(), "Show Self View");
    expectLinedUpFromTheRight({Bar::kFullscreenButtonTag, Bar::kGalleryButtonTag, Bar::kShowSelfViewButtonTag});
    // Clicking it shows my video again, and the button goes.
    click(Bar::kShowSelfViewButtonTag);
    EXPECT_TRUE(KXConfHelper::sharedConfHelper()->isShowMySelfVideo());
    main()->toolbarController()->updateUIWhenSowOrHideMyselfVideo();
    EXPECT_FALSE(shown(Bar::kShowSelfViewButtonTag));
    // And back to the speaker.
    click(Bar::kGalleryButtonTag);
    EXPECT_FALSE(main()->isWallViewMode());
    EXPECT_EQ(button(Bar::kGalleryButtonTag)->toolTip(), "Gallery View");
    // In speaker view with my video hidden the bar offers no self view.
    videoMgr()->toggleShowOrNotMyVideo();
    bar()->updateUI();
    EXPECT_FALSE(shown(Bar::kShowSelfViewButtonTag));
}

TEST_F(TopbarViewTest, AViewOnlyAttendeeGetsNeitherViewButton)
{
    readyWithThree();
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    bar()->updateUI();
    EXPECT_EQ(visibleTags(), (std::vector<int64_t>{Bar::kFullscreenButtonTag}));
    expectLinedUpFromTheRight({Bar::kFullscreenButtonTag});
}

TEST_F(TopbarViewTest, AWebinarAttendeesBarSpansTheMainView)
{
    readyWithThree();
    const double width = bar()->superview()->bounds().size.width;
    struct Case {
        const char* name;
        int webinar;
        int attendee;
        bool spans;
    };
    const Case cases[] = {
        {"a meeting", 0, 1, false},
        {"a webinar panelist", 1, 0, false},
        {"a webinar attendee", 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer("IRnxConfContext", 0, 63, c.webinar);
        core().setAnswer("IKeloQAComponent", 0, 21, c.attendee);
        bar()->resetViewSize();
        if (c.spans)
            EXPECT_TRUE(ns::equalRects(bar()->frame(),
                                       ns::Rect(10, bar()->frame().origin.y, width - 20, bar()->frame().size.height)));
        else
            EXPECT_TRUE(ns::equalRects(bar()->frame(), layout()->getTopbarViewResizingRect(window())));
    }
}

TEST_F(TopbarViewTest, FullScreenShowsItsExitLabelWithTheMeetingNumberAndRemembersTheUsersChoice)
{
    readyWithThree();
    click(Bar::kFullscreenButtonTag);
    ASSERT_TRUE(main()->isFullScreen());
    bar()->updateUI();
    KLButton* full = button(Bar::kFullscreenButtonTag);
    EXPECT_EQ(full->title(), "Exit Full Screen");
    const std::string number = KXConfHelper::sharedConfHelper()->getFormattedMeetingNumber();
    const std::string expected = number.empty() ? "" : "Exit Full Screen. Meeting ID:" + number;
    EXPECT_EQ(full->toolTip(), expected);
    EXPECT_EQ(full->accessibilityLabel(), expected);
    EXPECT_TRUE(registry()->userMeetingPreferences()->meetingMainWindowFullscreenStatusByUser());
    // In full screen the bar spans the screen's main view less 10 points a side.
    EXPECT_NEAR(ns::maxX(bar()->frame()), bar()->superview()->bounds().size.width - 10, 0.01);
    expectLinedUpFromTheRight({Bar::kFullscreenButtonTag, Bar::kGalleryButtonTag});
    click(Bar::kFullscreenButtonTag);
    EXPECT_FALSE(main()->isFullScreen());
    EXPECT_FALSE(registry()->userMeetingPreferences()->meetingMainWindowFullscreenStatusByUser());
    EXPECT_EQ(button(Bar::kFullscreenButtonTag)->title(), "");
    EXPECT_EQ(button(Bar::kFullscreenButtonTag)->toolTip(), "Enter Full Screen");
}

TEST_F(TopbarViewTest, TheSwapButtonShowsOnlyWhileAShareIsReceivedAlongsideVideo)
{
    readyWithThree();
    EXPECT_FALSE(shown(Bar::kSwapButtonTag));
    core().setAnswer("IRnxShareAPI", 0, 20, 1);
    bar()->updateUI();
    EXPECT_TRUE(shown(Bar::kSwapButtonTag));
    EXPECT_EQ(button(Bar::kSwapButtonTag)->toolTip(), "Swap shared screen with video");
    expectLinedUpFromTheRight({Bar::kFullscreenButtonTag, Bar::kGalleryButtonTag, Bar::kSwapButtonTag});
    struct Case {
        const char* name;
        const char* interface;
        int slot;
    };
    // Each condition alone hides it again.
    const Case cases[] = {
        {"the waiting room", "IRnxConfContext", 117},
        {"companion mode", "IRnxConfContext", 224},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().setAnswer(c.interface, 0, c.slot, 1);
        bar()->updateUI();
        EXPECT_FALSE(shown(Bar::kSwapButtonTag));
        core().setAnswer(c.interface, 0, c.slot, 0);
        bar()->updateUI();
        EXPECT_TRUE(shown(Bar::kSwapButtonTag));
    }
    core().setAnswer("IRnxShareAPI", 0, 20, 0);
    bar()->updateUI();
    EXPECT_FALSE(shown(Bar::kSwapButtonTag));
}

// Widths from the fitted cell width cw of a label and the bar's width B.
TEST_F(TopbarViewTest, ButtonWidthsAreCappedFromThreeParticipantsAndWidenedAboveFifty)
{
    readyWithThree();
    const double b = bar()->bounds().size.width;
    const std::string longText(200, 'W');
    const std::string mid = "Gallery";
    struct Case {
        const char* name;
        int64_t tag;
        const std::string* title;
        bool threeUsers;
        // The expected width from cw and B.
        double (*width)(double cw, double b);
    };
    const Case cases[] = {
        {"102 long, 3 users: capped to B - 20, then + 5", Bar::kShowSelfViewButtonTag, &longText, true,
         [](double, double b) { return b - 20 + 5; }},
        {"102 long, 2 users: not capped", Bar::kShowSelfViewButtonTag, &longText, false,
         [](double cw, double) { return cw + 5; }},
        {"101 long, 3 users", Bar::kGalleryButtonTag, &longText, true, [](double, double b) { return b - 15; }},
        {"101 long, 2 users", Bar::kGalleryButtonTag, &longText, false, [](double cw, double) { return cw + 5; }},
        {"103 long, 2 users: always capped", Bar::kFullscreenButtonTag, &longText, false,
         [](double, double b) { return b - 15; }},
        {"104 long: capped, never widened", Bar::kSwapButtonTag, &longText, false,
         [](double, double b) { return b - 20; }},
        {"101 mid: over 50 gets 5 more", Bar::kGalleryButtonTag, &mid, true,
         [](double cw, double) { return std::max(30.0, cw) > 50 ? cw + 5 : std::max(30.0, cw); }},
        {"104 mid: never widened", Bar::kSwapButtonTag, &mid, true,
         [](double cw, double) { return std::max(30.0, cw); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.threeUsers)
            conf().removeUser(kBob);
        else if (!conf().user(kBob))
            conf().addUser(kBob, "Bob");
        KLButton* target = button(c.tag);
        target->setImagePosition(ns::CellImagePosition::ImageLeft);
        target->setTitle(*c.title);
        const double cw = target->cell()->cellSize().width;
        bar()->resetControlSizeToFit();
        EXPECT_NEAR(target->frame().size.width, c.width(cw, b), 0.01) << "cw " << cw << " B " << b;
    }
    // An image alone is 30 points.
    KLButton* full = button(Bar::kFullscreenButtonTag);
    full->setImagePosition(ns::CellImagePosition::ImageOnly);
    full->setTitle("");
    bar()->resetControlSizeToFit();
    EXPECT_EQ(full->frame().size.width, 30);
}

TEST_F(TopbarViewTest, CleanupTakesEveryButtonOffTheBar)
{
    readyWithThree();
    auto kept = ns::protect(bar());
    kept->cleanup();
    EXPECT_TRUE(kept->subviews().empty());
}

} // namespace topbarviewtest
} // namespace confuitest
