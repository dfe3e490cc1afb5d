// What the sharing code asks the window server beyond the window list's
// basics: each window's opacity, window and display images where nothing
// renders, the menu bar of each screen and the display-shielding level.
#include "ns/Application.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/Screen.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/Window.h"
#include "ns/WindowList.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace window_server_sharing_test {

using ns::Rect;
using ns::WindowList;

class WindowServerSharingTest : public testsupport::ProcessStateTest {
protected:
    ns::Ref<ns::Window> showWindow(Rect content, uint64_t style = 0)
    {
        auto window = ns::make<ns::Window>(content, style);
        window->orderFront();
        return window;
    }

    static double alphaOf(uint32_t number)
    {
        auto found = WindowList::createDescriptionFromArray({number});
        return found.size() == 1 ? found[0][ns::kCGWindowAlpha].toDouble() : -1;
    }
};

TEST_F(WindowServerSharingTest, EveryWindowIsDescribedWithItsOpacity)
{
    auto window = showWindow(Rect(10, 10, 100, 80));
    auto& sim = *WindowList::simulated();
    ns::WindowListEntry entry;
    entry.ownerName = "Deck";
    entry.bounds = Rect(0, 0, 50, 50);
    const uint32_t other = sim.openWindow(entry);
    const uint32_t own = uint32_t(window->windowNumber());

    EXPECT_DOUBLE_EQ(alphaOf(own), 1.0);
    EXPECT_DOUBLE_EQ(alphaOf(other), 1.0);
    // Each as its window has it, clamped to the range an opacity has.
    const struct {
        double set;
        double described;
    } cases[] = {{0.5, 0.5}, {0.000005, 0.000005}, {0.0, 0.0}, {-1.0, 0.0}, {3.0, 1.0},
                 {std::numeric_limits<double>::quiet_NaN(), 0.0}};
    for (const auto& c : cases) {
        window->setAlphaValue(c.set);
        EXPECT_TRUE(sim.setAlpha(other, c.set));
        EXPECT_DOUBLE_EQ(alphaOf(own), c.described) << c.set;
        EXPECT_DOUBLE_EQ(alphaOf(other), c.described) << c.set;
    }
    EXPECT_FALSE(sim.setAlpha(other + 1, 0.5));
    // The full list carries it too.
    bool seen = false;
    for (const auto& d : WindowList::copyWindowInfo(ns::WindowListOption::OnScreenOnly))
        seen = seen || d[ns::kCGWindowNumber].toUInt64() == other;
    EXPECT_TRUE(seen);
}

TEST_F(WindowServerSharingTest, WithoutARendererWindowAndDisplayImagesAreRefusedWithAReason)
{
    if (WindowList::hasImageCapturer())
        GTEST_SKIP() << "the renderer is loaded in this program";
    auto window = showWindow(Rect(10, 10, 100, 80));
    std::string error;
    EXPECT_FALSE(WindowList::createWindowImage(uint32_t(window->windowNumber()), 1, &error));
    EXPECT_NE(error.find("no window server images"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(WindowList::createDisplayImage(WindowList::mainDisplayID(), 2, &error));
    EXPECT_FALSE(error.empty());

    // A capturer installed in its place is what answers.
    std::string asked;
    WindowList::setImageCapturer([&](WindowList::ImageSubject subject, uint32_t number, double scale, std::string*) {
        asked = (subject == WindowList::ImageSubject::Window ? "window " : "display ") + std::to_string(number) +
                " at " + std::to_string(int(scale));
        return ns::make<ns::Image>(ns::Size{1, 1});
    });
    EXPECT_TRUE(WindowList::createDisplayImage(7, 2));
    EXPECT_EQ(asked, "display 7 at 2");
    WindowList::setImageCapturer({});
    EXPECT_FALSE(WindowList::hasImageCapturer());
}

TEST_F(WindowServerSharingTest, TheMenuBarShowsOnEachScreenItHasRoomOnUnlessHiddenOrCoveredByFullScreen)
{
    // The built-in screen leaves 25 points for the menu bar, the external
    // one 24; a third has none (its visible frame is the whole screen).
    ns::Screen::configure({
        {Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 875), 2.0, "Built-in"},
        {Rect(1440, 0, 1920, 1080), Rect(1440, 0, 1920, 1056), 1.0, "External"},
        {Rect(-800, 0, 800, 600), Rect(-800, 0, 800, 600), 1.0, "Side"},
    });
    const auto screens = ns::Screen::screens();
    ASSERT_EQ(screens.size(), 3u);
    auto menu = ns::make<ns::Menu>("Main");
    ns::Application::shared().setMainMenu(menu);
    EXPECT_DOUBLE_EQ(menu->menuBarHeight(), 25);
    EXPECT_DOUBLE_EQ(ns::make<ns::Menu>("Other")->menuBarHeight(), 0);

    auto shown = [&](size_t screen) {
        double height = -1;
        const bool visible = screens[screen]->isMenuBarVisible(&height);
        return visible ? height : -height;  // hidden reports height 0
    };
    EXPECT_TRUE(ns::Menu::menuBarVisible());
    EXPECT_DOUBLE_EQ(shown(0), 25);
    EXPECT_DOUBLE_EQ(shown(1), 24);
    EXPECT_DOUBLE_EQ(shown(2), 0);
    EXPECT_FALSE(screens[2]->isMenuBarVisible());

    // One space across the screens: only the first has a menu bar.
    ns::Screen::setScreensHaveSeparateSpaces(false);
    EXPECT_TRUE(screens[0]->isMenuBarVisible());
    EXPECT_FALSE(screens[1]->isMenuBarVisible());
    ns::Screen::setScreensHaveSeparateSpaces(true);

    // A full-screen window hides it on its screen only.
    auto window = showWindow(Rect(1600, 100, 400, 300), ns::WindowStyleMask::Titled | ns::WindowStyleMask::Resizable);
    ASSERT_EQ(window->screen(), screens[1]);
    window->setCollectionBehavior(window->collectionBehavior() | ns::WindowCollectionBehavior::FullScreenPrimary);
    window->toggleFullScreen();
    ASSERT_TRUE(window->isFullScreen());
    EXPECT_FALSE(screens[1]->isMenuBarVisible());
    EXPECT_TRUE(screens[0]->isMenuBarVisible());

    // Hidden by the application: on no screen, but its height stays known.
    ns::Menu::setMenuBarVisible(false);
    EXPECT_FALSE(screens[0]->isMenuBarVisible());
    EXPECT_DOUBLE_EQ(menu->menuBarHeight(), 25);
    // The screens' reset shows it again.
    ns::Screen::resetForTesting();
    EXPECT_TRUE(ns::Menu::menuBarVisible());
}

TEST_F(WindowServerSharingTest, AWindowOneAboveTheShieldingLevelIsInFrontOfEveryOtherLevel)
{
    auto highlight = showWindow(Rect(0, 0, 100, 100));
    highlight->setLevel(ns::shieldingWindowLevel() + 1);
    auto saver = showWindow(Rect(0, 0, 100, 100));
    saver->setLevel(ns::WindowLevel::ScreenSaver);
    auto menu = showWindow(Rect(0, 0, 100, 100));
    menu->setLevel(ns::WindowLevel::PopUpMenu);
    EXPECT_GT(ns::shieldingWindowLevel(), ns::WindowLevel::ScreenSaver);
    const auto listed = WindowList::copyWindowInfo(ns::WindowListOption::OnScreenOnly);
    ASSERT_FALSE(listed.empty());
    EXPECT_EQ(listed.front()[ns::kCGWindowNumber].toUInt64(), uint64_t(highlight->windowNumber()));
    EXPECT_EQ(listed.front()[ns::kCGWindowLayer].toInt64(), int64_t(ns::WindowLevel::Shielding) + 1);
}

} // namespace window_server_sharing_test
