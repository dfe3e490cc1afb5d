// The interactive screen-capture tool of the simulated machine, run as the
// screenshot manager runs it: cleared pasteboard, "-i -c", a wait that
// keeps the run loop turning, then the picture (or nothing) on the
// pasteboard.

#include "ns/Image.h"
#include "ns/Pasteboard.h"
#include "ns/Screen.h"
#include "ns/ScreenCaptureTool.h"
#include "ns/Task.h"
#include "ns/Timer.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ScreenCaptureToolTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Task::resetForTesting();
        ns::ScreenCaptureTool::resetForTesting();
        ns::Screen::configure({{ns::Rect(0, 0, 1440, 900), ns::Rect(0, 0, 1440, 875), 1.0, "Main"},
                               {ns::Rect(1440, 0, 1280, 800), ns::Rect(1440, 0, 1280, 800), 1.0, "Side"}});
        ASSERT_TRUE(ns::ScreenCaptureTool::install());
    }
    void TearDown() override
    {
        ns::ScreenCaptureTool::resetForTesting();
        ns::Task::resetForTesting();
        VirtualTimeTest::TearDown();
    }

    // Clears the pasteboard, runs the tool and waits as the module does;
    // counts the timer ticks that ran during the wait.
    int capture(std::vector<std::string> arguments = {"-i", "-c"})
    {
        ns::Pasteboard::general().clearContents();
        task = ns::make<ns::Task>();
        task->setExecutablePath(ns::ScreenCaptureTool::kPath);
        task->setArguments(std::move(arguments));
        task->setStandardError(ns::make<ns::Pipe>());
        int ticks = 0;
        auto timer = ns::Timer::scheduledTimer(0.25, true, [&ticks](ns::Timer&) { ++ticks; });
        EXPECT_TRUE(task->launch());
        task->waitUntilExit();
        timer->invalidate();
        return ticks;
    }

    ns::Ref<ns::Task> task;
};

TEST_F(ScreenCaptureToolTest, APickedRegionGoesToThePasteboardWhileTheCallerWaits)
{
    ns::ScreenCaptureTool::selectRegion(ns::Rect(100, 200, 320, 240), 2);
    const double before = now();
    const int ticks = capture();
    EXPECT_NEAR(now() - before, 2, 1e-6);
    EXPECT_GE(ticks, 7) << "the run loop turned while the caller waited";
    EXPECT_EQ(task->terminationStatus(), 0);
    auto image = ns::Pasteboard::general().readImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->size(), ns::Size(320, 240));
    EXPECT_EQ(ns::ScreenCaptureTool::lastCapturedRegion(), ns::Rect(100, 200, 320, 240));

    // A region across the edge of the second screen is cut to it.
    ns::ScreenCaptureTool::selectRegion(ns::Rect(2600, 700, 300, 300), 0.5);
    capture();
    EXPECT_EQ(task->terminationStatus(), 0);
    EXPECT_EQ(ns::ScreenCaptureTool::lastCapturedRegion(), ns::Rect(2600, 700, 120, 100));
}

TEST_F(ScreenCaptureToolTest, CancellingOrPickingNothingLeavesThePasteboardEmpty)
{
    struct Case {
        const char* what;
        bool select;
        ns::Rect region;
    };
    const Case cases[] = {
        {"Escape", false, {}},
        {"a region on no screen", true, ns::Rect(5000, 5000, 100, 100)},
        {"an empty region", true, ns::Rect(10, 10, 0, 0)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.select)
            ns::ScreenCaptureTool::selectRegion(k.region, 1);
        else
            ns::ScreenCaptureTool::cancel(1);
        capture();
        EXPECT_EQ(task->terminationStatus(), 1);
        EXPECT_TRUE(ns::Pasteboard::general().types().empty());
    }
    // Until scripted, the user cancels at once.
    ns::ScreenCaptureTool::resetForTesting();
    const double before = now();
    capture();
    EXPECT_EQ(task->terminationStatus(), 1);
    EXPECT_NEAR(now() - before, 0, 1e-6);
}

TEST_F(ScreenCaptureToolTest, OtherArgumentsAreRefusedWithTheUsage)
{
    ns::ScreenCaptureTool::selectRegion(ns::Rect(0, 0, 10, 10), 0);
    for (const auto& arguments : std::vector<std::vector<std::string>>{{}, {"-c"}, {"-i"}, {"-i", "-c", "/tmp/x.png"}}) {
        capture(arguments);
        EXPECT_EQ(task->terminationStatus(), 1);
        const auto usage = task->standardError()->readDataToEndOfFile();
        EXPECT_NE(std::string(usage.begin(), usage.end()).find("usage: screencapture"), std::string::npos);
        EXPECT_TRUE(ns::Pasteboard::general().types().empty());
    }
}

} // namespace
