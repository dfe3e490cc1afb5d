/*
 * Checks the system-wide window list against this process's real windows and against windows of
 * other processes simulated by a backend. Screens and windows of this process use y growing
 * upwards from the main screen's bottom, while the list reports y growing downwards from its top,
 * so many expected rectangles are flipped with the main screen's height of 900. Descriptions are
 * looked up afresh after each change, because they are snapshots of the state at the time of the
 * call.
 */
#include "ns/WindowList.h"

#include "ns/Application.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/SimulatedWindowListBackend.h"
#include "ns/Window.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ns::WindowList;

class WindowListTest : public testsupport::ProcessStateTest {
protected:
    // Dereferenced without a check, so these tests need the simulated backend to be the active
    // one.
    ns::SimulatedWindowListBackend& sim() { return *WindowList::simulated(); }

    // Style 0 gives a window without a title bar, so its frame equals the content rectangle and
    // expected bounds can be worked out from the content alone. The caller's reference keeps the
    // window in the list.
    ns::Ref<ns::Window> showWindow(ns::Rect content, const std::string& title)
    {
        auto window = ns::make<ns::Window>(content, uint64_t(0));
        window->setTitle(title);
        window->orderFront();
        return window;
    }

    // The bounds are already in global coordinates with y downwards and are reported back
    // unflipped, unlike those of this process's windows.
    static ns::WindowListEntry otherWindow(const std::string& owner, ns::Rect bounds, const std::string& name = "Doc")
    {
        ns::WindowListEntry e;
        e.ownerName = owner;
        e.ownerPID = 4242;
        e.bounds = bounds;
        e.name = name;
        return e;
    }

    // A number that is not found gives an empty list, which becomes a nil value here instead of an
    // index past the end.
    static ns::Value describe(uint32_t number)
    {
        auto found = WindowList::createDescriptionFromArray({number});
        return found.size() == 1 ? found[0] : ns::Value();
    }

    static std::vector<uint64_t> numbers(const ns::Array& list)
    {
        std::vector<uint64_t> out;
        for (const auto& d : list)
            out.push_back(d[ns::kCGWindowNumber].toUInt64());
        return out;
    }
};

TEST_F(WindowListTest, OwnWindowIsDescribedWithTheKeysInGlobalCoordinates)
{
    auto window = showWindow(ns::Rect(100, 200, 400, 300), "Meeting");
    window->setLevel(ns::WindowLevel::Floating);
    auto number = static_cast<uint32_t>(window->windowNumber());

    ns::Value d = describe(number);
    ASSERT_TRUE(d.isDict());
    EXPECT_EQ(d[ns::kCGWindowNumber].toUInt64(), number);
    EXPECT_EQ(d[ns::kCGWindowOwnerName].toString(), ns::ProcessInfo::processInfo().processName());
    EXPECT_EQ(d[ns::kCGWindowOwnerPID].toInt32(), ns::ProcessInfo::processInfo().processIdentifier());
    EXPECT_EQ(d[ns::kCGWindowLayer].toInt32(), ns::WindowLevel::Floating);
    EXPECT_TRUE(d[ns::kCGWindowIsOnscreen].toBool());
    EXPECT_EQ(d[ns::kCGWindowName].toString(), "Meeting");
    auto bounds = WindowList::rectFromDictionaryRepresentation(d[ns::kCGWindowBounds]);
    // Stops the test on an unreadable dictionary, since the optional is dereferenced next.
    ASSERT_TRUE(bounds);
    // The default screen is 900 high: the frame's top edge at y 500 is 400
    // from the top.
    EXPECT_EQ(*bounds, ns::Rect(100, 900 - 200 - 300, 400, 300));
}

TEST_F(WindowListTest, TheListSeesAWindowMoveHideAndClose)
{
    auto own = showWindow(ns::Rect(0, 0, 200, 100), "Own");
    // Copied now because the number is looked up again after the window object has been destroyed.
    auto ownNumber = static_cast<uint32_t>(own->windowNumber());
    uint32_t other = sim().openWindow(otherWindow("Editor", ns::Rect(50, 60, 300, 200)));

    own->setFrameOrigin(ns::Point(10, 20));
    ASSERT_TRUE(sim().moveWindow(other, ns::Rect(500, 400, 300, 200)));
    // Only the own window is flipped: 900 - 20 - 100 = 780 from the top. The simulated one comes
    // back exactly as it was moved.
    EXPECT_EQ(WindowList::rectFromDictionaryRepresentation(describe(ownNumber)[ns::kCGWindowBounds]),
              ns::Rect(10, 900 - 20 - 100, 200, 100));
    EXPECT_EQ(WindowList::rectFromDictionaryRepresentation(describe(other)[ns::kCGWindowBounds]),
              ns::Rect(500, 400, 300, 200));

    ASSERT_TRUE(sim().setOnScreen(other, false));
    ns::Value hidden = describe(other);
    EXPECT_FALSE(hidden.contains(ns::kCGWindowIsOnscreen)) << "the key is absent, not false";
    EXPECT_EQ(numbers(WindowList::copyWindowInfo(ns::WindowListOption::OnScreenOnly)), std::vector<uint64_t>{ownNumber});
    EXPECT_EQ(numbers(WindowList::copyWindowInfo(ns::WindowListOption::All)), (std::vector<uint64_t>{ownNumber, other}));

    // A closed window is off screen until its last reference goes.
    own->close();
    EXPECT_FALSE(describe(ownNumber).contains(ns::kCGWindowIsOnscreen));
    // Closing alone left the window listed as off screen. Dropping the last reference is what
    // makes its number unknown, so the lookup below finds neither window.
    own.reset();
    ASSERT_TRUE(sim().closeWindow(other));
    EXPECT_TRUE(WindowList::createDescriptionFromArray({ownNumber, other}).empty());
    // A closed number is refused with false rather than brought back by the move.
    EXPECT_FALSE(sim().moveWindow(other, ns::Rect()));
}

TEST_F(WindowListTest, LookUpKeepsTheAskedOrderAndSkipsUnknownNumbers)
{
    uint32_t a = sim().openWindow(otherWindow("A", ns::Rect(0, 0, 10, 10)));
    uint32_t b = sim().openWindow(otherWindow("B", ns::Rect(0, 0, 10, 10)));
    // Unknown numbers leave no gap: b is asked for third but comes back at index 1. Callers have
    // to match results by window number, not by position.
    auto found = WindowList::createDescriptionFromArray({a, 7777777, b, ns::kCGNullWindowID});
    EXPECT_EQ(numbers(found), (std::vector<uint64_t>{a, b}));
    EXPECT_TRUE(WindowList::createDescriptionFromArray({}).empty());
}

TEST_F(WindowListTest, OtherWindowsNamesNeedScreenRecordingPermission)
{
    uint32_t other = sim().openWindow(otherWindow("Browser", ns::Rect(0, 0, 10, 10), "Inbox"));
    EXPECT_FALSE(WindowList::preflightScreenCaptureAccess());
    // Without permission the name key is missing altogether, not present with an empty text.
    EXPECT_FALSE(describe(other).contains(ns::kCGWindowName));
    EXPECT_EQ(describe(other)[ns::kCGWindowOwnerName].toString(), "Browser") << "owners are always told";

    EXPECT_FALSE(WindowList::requestScreenCaptureAccess());
    EXPECT_FALSE(WindowList::requestScreenCaptureAccess());
    EXPECT_EQ(sim().promptsShown(), 1) << "the user is asked once";

    sim().setScreenCaptureAccess(true);
    EXPECT_TRUE(WindowList::preflightScreenCaptureAccess());
    EXPECT_TRUE(WindowList::requestScreenCaptureAccess());
    // The window was opened before access was granted and still shows its name now, so the
    // permission is applied when a description is made and not when the window opens.
    EXPECT_EQ(describe(other)[ns::kCGWindowName].toString(), "Inbox");
}

TEST_F(WindowListTest, DisplaysAreScreensInGlobalCoordinatesWithTheMenuBarOneMain)
{
    ns::Screen::configure({
        {ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 2.0, "Built-in"},
        {ns::Rect(1440, 100, 1920, 1080), ns::Rect(1440, 100, 1920, 1080), 1.0, "External"},
    });
    auto displays = WindowList::activeDisplays();
    ASSERT_EQ(displays.size(), 2u);

    struct Case {
        uint32_t display;
        bool main;
        ns::Rect bounds;
    };
    // The external screen's top edge lies at 100 + 1080 = 1180, which is 280 above the main
    // screen's top, so its global y is 900 - 1180 = -280. Unknown and null displays count as not
    // main and have an empty rectangle.
    const Case cases[] = {
        {displays[0], true, ns::Rect(0, 0, 1440, 900)},
        {displays[1], false, ns::Rect(1440, 900 - 100 - 1080, 1920, 1080)},
        {987654, false, ns::Rect()},
        {ns::kCGNullWindowID, false, ns::Rect()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowList::isMainDisplay(c.display), c.main) << c.display;
        EXPECT_EQ(WindowList::displayBounds(c.display), c.bounds) << c.display;
    }
    EXPECT_EQ(WindowList::mainDisplayID(), displays[0]);
}

TEST_F(WindowListTest, DisplaysWithARectListOverlappedDisplaysInOrderUpToTheLimit)
{
    ns::Screen::configure({
        {ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1.0, "Built-in"},
        {ns::Rect(1440, 0, 1280, 800), ns::Rect(1440, 0, 1280, 800), 1.0, "External"},
    });
    auto displays = WindowList::activeDisplays();
    ASSERT_EQ(displays.size(), 2u);
    using Ids = std::vector<uint32_t>;
    struct Case {
        ns::Rect rect;
        uint32_t max;
        Ids expected;
    };
    // The spanning rectangle runs from x 1340 to 1540 across the border at 1440. With a limit of 1
    // the result is cut after the first display in order. A rectangle without size overlaps
    // nothing, even with its origin inside a display.
    const Case cases[] = {
        {ns::Rect(100, 100, 200, 200), 4, Ids{displays[0]}},
        {ns::Rect(1500, 200, 200, 200), 4, Ids{displays[1]}},
        {ns::Rect(1340, 200, 200, 200), 4, Ids{displays[0], displays[1]}},  // spans both
        {ns::Rect(1340, 200, 200, 200), 1, Ids{displays[0]}},
        // Global y grows downwards: the 800-high screen starts 100 below the
        // main one's top, so this is above it.
        {ns::Rect(1500, 20, 100, 40), 4, Ids{}},
        {ns::Rect(5000, 0, 10, 10), 4, Ids{}},
        {ns::Rect(100, 100, 0, 0), 4, Ids{}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowList::displaysWithRect(c.rect, c.max), c.expected)
            << c.rect.origin.x << "," << c.rect.origin.y << " max " << c.max;
}

TEST_F(WindowListTest, WindowNumbersListOnScreenWindowsOfThisProcessOrOfAll)
{
    auto own = showWindow(ns::Rect(0, 0, 200, 100), "Own");
    // Never ordered front, so it has to stay out of both lists although it belongs to this
    // process.
    auto hidden = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), uint64_t(0));
    uint32_t other = sim().openWindow(otherWindow("Editor", ns::Rect(50, 60, 300, 200)));
    uint32_t otherOff = sim().openWindow(otherWindow("Editor", ns::Rect(50, 60, 300, 200)));
    ASSERT_TRUE(sim().setOnScreen(otherOff, false));

    namespace opt = ns::WindowNumberListOptions;
    // With no options the list is limited to this process's windows that are on screen.
    EXPECT_EQ(ns::Window::windowNumbersWithOptions(0), std::vector<int64_t>{own->windowNumber()});
    EXPECT_EQ(ns::Window::windowNumbersWithOptions(opt::AllApplications | opt::AllSpaces),
              (std::vector<int64_t>{own->windowNumber(), other}));
    own->orderOut();
    EXPECT_TRUE(ns::Window::windowNumbersWithOptions(0).empty());
}

TEST_F(WindowListTest, ExcludedWindowsStayListedButAreLeftOutOfTheScreenCapture)
{
    ns::Screen::configure({
        {ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1.0, "Built-in"},
        {ns::Rect(1440, 0, 1920, 1080), ns::Rect(1440, 0, 1920, 1080), 1.0, "External"},
    });
    auto displays = WindowList::activeDisplays();
    ASSERT_EQ(displays.size(), 2u);
    auto toolbar = showWindow(ns::Rect(100, 100, 300, 50), "Sharing toolbar");
    // Sharing type None shows up as sharing state 0 in the description, while an untouched window
    // reports 1.
    toolbar->setSharingType(ns::WindowSharingType::None);
    auto shared = showWindow(ns::Rect(200, 200, 400, 300), "Whiteboard");
    auto elsewhere = showWindow(ns::Rect(1600, 100, 400, 300), "On the external display");
    uint32_t other = sim().openWindow(otherWindow("Slides", ns::Rect(0, 0, 800, 600)));
    uint32_t hiddenOther = sim().openWindow(otherWindow("Notes", ns::Rect(0, 0, 800, 600)));
    sim().setOnScreen(hiddenOther, false);

    auto tb = static_cast<uint32_t>(toolbar->windowNumber());
    EXPECT_EQ(describe(tb)[ns::kCGWindowSharingState].toInt32(), 0);
    EXPECT_EQ(describe(static_cast<uint32_t>(shared->windowNumber()))[ns::kCGWindowSharingState].toInt32(), 1);

    // Three windows drop out for different reasons: the toolbar is excluded from sharing, the one
    // at x 1600 is on the other display, and "Notes" is off screen. The other application's
    // visible window is captured along with the own one.
    EXPECT_EQ(WindowList::windowsCapturedOnDisplay(displays[0]),
              (std::vector<uint32_t>{static_cast<uint32_t>(shared->windowNumber()), other}));
    EXPECT_EQ(WindowList::windowsCapturedOnDisplay(displays[1]),
              std::vector<uint32_t>{static_cast<uint32_t>(elsewhere->windowNumber())});
    EXPECT_TRUE(WindowList::windowsCapturedOnDisplay(424242).empty());
}

TEST_F(WindowListTest, BoundsDictionariesAreReadDefensively)
{
    struct Case {
        const char* what;
        ns::Value value;
        std::optional<ns::Rect> rect;
    };
    // Integers are accepted as coordinates but text is not converted, even when it reads as a
    // number. Comparing optionals keeps a refused dictionary apart from one that holds an empty
    // rectangle.
    const Case cases[] = {
        {"round trip", WindowList::dictionaryRepresentation(ns::Rect(1, 2, 3, 4)), ns::Rect(1, 2, 3, 4)},
        {"integers", ns::Value(ns::Dict{{"X", 5}, {"Y", 6}, {"Width", 7}, {"Height", 8}}), ns::Rect(5, 6, 7, 8)},
        {"missing height", ns::Value(ns::Dict{{"X", 5}, {"Y", 6}, {"Width", 7}}), std::nullopt},
        {"text number", ns::Value(ns::Dict{{"X", "5"}, {"Y", 6}, {"Width", 7}, {"Height", 8}}), std::nullopt},
        {"not a dictionary", ns::Value(3), std::nullopt},
        {"nil", ns::Value(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WindowList::rectFromDictionaryRepresentation(c.value), c.rect) << c.what;
}

} // namespace
