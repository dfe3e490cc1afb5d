// The full-screen banners: their size on a screen, their height for one or
// two lines, the fade 3.5 s after showing or at a click, the manual-close
// banners stacking with their cross, and the next notice after a fade.

#include "conf_ui_module/toolbar/ToolbarTipsFixture.h"

#include "toolbar/KXCloseButton.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Font.h"
#include "ns/Screen.h"

#include <gtest/gtest.h>

namespace confuitest {
namespace {

using Banner = KXConfFullScreenTipWindowController;

// Drives the banners both ways: built bare by makeBanner, where size and text layout alone matter,
// and through tips(), where running, waiting and manual-close lists matter. Most tests call
// readyMeeting first, and time moves through runFor, so a check just before and just after a
// moment pins that moment down. Banners that must be inspected after they close are held in an
// ns::Ref, because the manager may drop them from its lists.
class FullScreenTipTest : public ToolbarTipsTest {
protected:
    // Construction takes two steps, make and then init. The caller holds the returned reference
    // and shows the banner itself, without going through the tips manager.
    ns::Ref<Banner> makeBanner()
    {
        auto banner = ns::make<Banner>();
        banner->init();
        return banner;
    }
};

TEST_F(FullScreenTipTest, TheBannerIsTwoThirdsOfTheScreenHeldWithin700And800)
{
    struct Case {
        double screenWidth;
        double bannerWidth;
    };
    const Case cases[] = {
        {1440, 800},  // 936, held to the most
        {1000, 700},  // 650, raised to the least
        // 0.65 in single precision is a hair under: 779.99... and 714.99...
        // are cut to 779 and 714.
        {1200, 779},
        {1100, 714},
    };
    // The screens lie side by side, starting at x = 0, 1440, 2440 and 3640, so the checks on
    // origin.x also cover screens that don't start at zero. Each visible frame is 25 points
    // shorter than the frame, which tells the two apart in the height check.
    std::vector<ns::ScreenDescription> screens;
    double x = 0;
    for (const Case& c : cases) {
        screens.push_back({ns::Rect(x, 0, c.screenWidth, 900), ns::Rect(x, 0, c.screenWidth, 875), 1.0, {}});
        x += c.screenWidth;
    }
    // The screens are configured before the meeting starts, so that the meeting and the banner
    // come up on this layout.
    ns::Screen::configure(screens);
    readyMeeting();
    auto banner = makeBanner();
    const auto all = ns::Screen::screens();
    // The loop pairs screen i with case i, so a differing count has to stop the test here.
    ASSERT_EQ(all.size(), std::size(cases));
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(cases[i].screenWidth);
        const ns::Rect s = all[i]->frame();
        const ns::Rect frame = banner->generateWindowFrameInScreen(all[i].get());
        EXPECT_EQ(frame.size, ns::Size(cases[i].bannerWidth, 80));
        // The origin is not rounded: the third screen starts at 2440 and gives 2440 + (1200 - 779)
        // / 2 = 2650.5.
        EXPECT_EQ(frame.origin.x, s.origin.x + (s.size.width - cases[i].bannerWidth) / 2);
        // The full frame counts, not the visible one: 900 gives 410, while 875 would give 397.5.
        EXPECT_EQ(frame.origin.y, (900 - 80) / 2.0) << "a self-fading banner sits in the middle";
    }
    // Without a screen the banner is placed against the zero rectangle.
    EXPECT_EQ(banner->generateWindowFrameInScreen(nullptr), ns::Rect(-350, -40, 700, 80));
}

TEST_F(FullScreenTipTest, OneLineKeepsEightyPointsAndALongerTextDoublesItsHeight)
{
    readyMeeting();
    auto banner = makeBanner();
    banner->showWithTip("Your internet connection is unstable", nullptr, ns::Screen::mainScreen().get());
    ns::Window* window = banner->window();
    ASSERT_TRUE(onScreen(window));
    // On a main screen 1440 by 900 this is (1440 - 800) / 2 = 320 and (900 - 80) / 2 = 410.
    EXPECT_EQ(window->frame(), ns::Rect(320, 410, 800, 80));
    EXPECT_EQ(window->level(), ns::WindowLevel::PopUpMenu);
    // Showing a notice must not take the keyboard from the window in use.
    EXPECT_FALSE(window->isKeyWindow());
    ns::TextField* text = banner->textField();
    // No font was passed, so this is the banner's default size.
    EXPECT_EQ(text->font()->pointSize(), 22);
    EXPECT_EQ(text->frame().origin.x, 20);
    // The 800 point banner keeps 20 points free at each side of the text.
    EXPECT_EQ(text->frame().size.width, 760);
    EXPECT_EQ(text->frame().origin.y, (80 - text->frame().size.height) / 2);

    // Ninety wide letters at 28 points don't fit in the 760 points of one line, so the text has to
    // wrap onto a second.
    const std::string longText(90, 'w');
    banner->showWithTip(longText, ns::Font::systemFont(28).get(), ns::Screen::mainScreen().get());
    // The string's own size is measured without wrapping, so its height is that of one line and
    // can be doubled for the expected text height.
    const double line = text->attributedStringValue()->size().height;
    EXPECT_EQ(text->frame().size.height, 2 * line);
    // The window is as high as the text plus 30 points, instead of the fixed 80 of a single line.
    EXPECT_EQ(window->frame().size.height, 2 * line + 30);
    EXPECT_EQ(window->frame().origin, ns::Point(320, 410)) << "it grows upwards from where it stood";

    // An empty text shows nothing.
    banner->hideTip();
    // The banner was hidden just before, otherwise the window left from the long text would still
    // be on screen and the check would say nothing about the empty text.
    banner->showWithTip("", nullptr, nullptr);
    EXPECT_FALSE(onScreen(window));
}

TEST_F(FullScreenTipTest, ABannerFadesThreeAndAHalfSecondsAfterItShowsAndTheNextNoticeFollows)
{
    readyMeeting();
    // Six notices: five run at once, the sixth waits.
    for (int i = 1; i <= 6; ++i)
        tips()->showWithTip("Notice " + std::to_string(i), nullptr, nullptr);
    // notices() lists the running texts first and then the queued ones, marked as waiting.
    EXPECT_EQ(notices(), (std::vector<std::string>{"Notice 1", "Notice 2", "Notice 3", "Notice 4", "Notice 5",
                                                   "waiting: Notice 6"}));
    ASSERT_EQ(KLSpeecher::spokenStrings().size(), 5u) << "each notice is announced as it shows";
    ASSERT_FALSE(tips()->runningTips().empty());
    // The reference keeps the banner alive for the checks made after the manager has let it go.
    ns::Ref<Banner> first = tips()->runningTips()[0];
    // 3.49 s is still before the fade and the next 0.02 s crosses 3.5 s, so the start is fixed to
    // within 20 ms.
    runFor(3.49);
    EXPECT_EQ(first->window()->alphaValue(), 1);
    EXPECT_FALSE(first->isFading());
    runFor(0.02);
    EXPECT_TRUE(first->isFading());
    runFor(0.30);
    // At 3.81 s the fade has run for about 0.31 s: the window is already partly transparent but
    // must not be taken off screen yet.
    EXPECT_LT(first->window()->alphaValue(), 0.6);
    EXPECT_TRUE(onScreen(first->window()));
    runFor(0.40);
    // At 4.21 s, about 0.71 s after the fade began, the window is gone and the banner no longer
    // counts as showing.
    EXPECT_FALSE(onScreen(first->window()));
    EXPECT_FALSE(first->isShowing());
    EXPECT_EQ(notices(), (std::vector<std::string>{"Notice 6"})) << "the faded ones made room for the waiting one";
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), "Notice 6");
    // Long enough for the sixth notice's own 3.5 s and its fade, counted from when it took a free
    // place.
    runFor(4.5);
    EXPECT_TRUE(notices().empty());
}

TEST_F(FullScreenTipTest, AClickStartsTheFadeAtOnceAndASecondClickChangesNothing)
{
    readyMeeting();
    tips()->showWithTip("Recording has stopped", nullptr, nullptr);
    ASSERT_FALSE(tips()->runningTips().empty());
    ns::Ref<Banner> banner = tips()->runningTips()[0];
    // One second is well short of 3.5 s, so a fade seen after this can come only from the click.
    runFor(1);
    clickWindow(banner->window());
    runFor(0.11);
    EXPECT_TRUE(banner->isFading());
    // Kept to compare with after the second click. A restarted fade would be back near this value
    // after another 0.11 s, which the strict comparison below would catch.
    const double alpha = banner->window()->alphaValue();
    EXPECT_LT(alpha, 0.95);
    clickWindow(banner->window());
    runFor(0.11);
    EXPECT_LT(banner->window()->alphaValue(), alpha) << "the fade went on";
    runFor(0.5);
    EXPECT_FALSE(onScreen(banner->window()));
    // The end of the fade also takes the banner out of the manager's running list.
    EXPECT_TRUE(tips()->runningTips().empty());
}

TEST_F(FullScreenTipTest, ManualCloseBannersStackNinetyApartFromThreeHundredBelowTheTop)
{
    readyMeeting();
    const std::string texts[] = {"Low memory", "Low disk space", "High CPU load"};
    for (const std::string& text : texts)
        tips()->showManualCloseTip(text, nullptr, ns::Screen::mainScreen().get());
    // This is a reference to the manager's own list, so later changes to the list show through it.
    const auto& banners = tips()->manualCloseTips();
    ASSERT_EQ(banners.size(), 3u);
    // The first lies 300 below the top, 900 - 300 = 600, and each further one 90 lower. With
    // banners 80 high that leaves 10 points between them.
    const double ys[] = {600, 510, 420};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(textOf(*banners[i]), texts[i]);
        EXPECT_EQ(banners[i]->window()->frame(), ns::Rect(320, ys[i], 800, 80));
        KXCloseButton* cross = banners[i]->closeButton();
        ASSERT_NE(cross, nullptr);
        // The cross is placed in the banner's own coordinates and leaves 8 points at the right,
        // 800 - 792, and 8 above, 80 - 72.
        EXPECT_EQ(cross->frame(), ns::Rect(780, 60, 12, 12));
    }
    // The last frame is that of the lowest banner, from which the next place is counted.
    EXPECT_EQ(tips()->getLastManualCloseTipWndFrame(), ns::Rect(320, 420, 800, 80));
    // They stay well past 3.5 s; the cross fades one.
    runFor(10);
    ASSERT_TRUE(onScreen(banners[1]->window()));
    ns::Ref<Banner> second = banners[1];
    const ns::Rect f = second->window()->frame();
    // Aims at the middle of the 12 point cross in screen coordinates: for the banner at (320, 510)
    // that is (1106, 576).
    clickAt(ns::Point(f.origin.x + 780 + 6, f.origin.y + 60 + 6));
    runFor(0.7);
    EXPECT_FALSE(onScreen(second->window()));
    EXPECT_EQ(second->closeButton(), nullptr) << "the cross goes with the banner";
    // The same text again comes back as a self-closing notice.
    tips()->showManualCloseTip("Low disk space", nullptr, nullptr);
    // The text was already shown in this meeting, so the closed banner stays closed and the text
    // goes to the self-fading notices instead.
    EXPECT_FALSE(onScreen(second->window()));
    EXPECT_EQ(notices(), (std::vector<std::string>{"Low disk space"}));
    // A new text reuses the closed banner's place in the list.
    tips()->showManualCloseTip("Battery low", nullptr, ns::Screen::mainScreen().get());
    EXPECT_EQ(tips()->manualCloseTips().size(), 3u);
    // The same banner object now carries the new text, which is why the list still holds three.
    EXPECT_EQ(textOf(*second), "Battery low");
    // The place is counted from the lowest visible banner, 420 - 90 = 330. The gap left at 510 is
    // not filled.
    EXPECT_EQ(second->window()->frame().origin.y, 330) << "ninety below the lowest one shown";
}

TEST_F(FullScreenTipTest, AfterHideTipTheManagerIsNotAskedForTheNextNotice)
{
    readyMeeting();
    for (int i = 1; i <= 6; ++i)
        tips()->showWithTip("Notice " + std::to_string(i), nullptr, nullptr);
    ASSERT_FALSE(tips()->runningTips().empty());
    // hideTip closes the banner at once, without the fade. In the fade test the waiting notice
    // followed by itself; here it has to stay queued.
    tips()->runningTips()[0]->hideTip();
    EXPECT_EQ(tips()->queuedTips(), (std::vector<std::string>{"Notice 6"}));
    // The next one asked is the sixth's turn.
    tips()->showNextTip();
    EXPECT_TRUE(tips()->queuedTips().empty());
    // The hidden banner no longer counts: four are left and the sixth notice makes five.
    EXPECT_EQ(tips()->runningTips().size(), 5u);
}

TEST_F(FullScreenTipTest, TheFullScreenAndSpotlightHints)
{
    readyMeeting();
    // The manager keeps one controller for both hints, so each call below replaces its text and
    // font size, 28 points for full screen and 22 for spotlight.
    Banner* hint = tips()->fullscreenTipController();
    ASSERT_NE(hint, nullptr);
    tips()->showFullScreenTip();
    EXPECT_EQ(textOf(*hint), KXBundleHelper::localizedString(Banner::kEnterFullscreenTip));
    EXPECT_EQ(hint->textField()->font()->pointSize(), 28);
    EXPECT_TRUE(onScreen(hint->window()));
    tips()->hideFullScreenTip();
    EXPECT_FALSE(onScreen(hint->window()));

    tips()->showLeadModeTip(false);
    EXPECT_EQ(textOf(*hint), "Your microphone is unmuted. Spotlight video has stopped.");
    EXPECT_EQ(hint->textField()->font()->pointSize(), 22);
    // Muted: the spotlighted participant is named; with nobody spotlighted
    // the name is left empty, never a placeholder.
    tips()->showLeadModeTip(true);
    // The two blanks in a row are the empty name between its surrounding words.
    EXPECT_EQ(textOf(*hint), "Your microphone is muted to focus on  as the spotlight video");
    conf().videoSim().SetSpotlight(1, kAnn);
    // The text is made when the hint is shown, so it takes another call to pick up the new
    // spotlight.
    tips()->showLeadModeTip(true);
    EXPECT_EQ(textOf(*hint), "Your microphone is muted to focus on Ann as the spotlight video");
}

} // namespace
} // namespace confuitest
