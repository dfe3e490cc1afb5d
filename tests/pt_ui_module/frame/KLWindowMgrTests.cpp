// The window and view manager bases: a window loaded lazily from a nib or
// built in code, finished once, never loaded by asking or closing; a view
// manager that cleans up once.
#include "frame/KLViewMgr.h"
#include "frame/KLWindowMgr.h"

#include "ns/Application.h"
#include "ns/Nib.h"
#include "ns/Window.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

namespace {

// A manager that counts its hooks; it loads from nibName when given one,
// otherwise builds its window in code when asked to.
class CountingWindowMgr : public KLWindowMgr {
public:
    std::string nib;
    bool buildsInCode = false;
    int manualLoads = 0;
    int didLoads = 0;

    std::string nibName() const override { return nib; }
    void manualLoadWindow() override
    {
        ++manualLoads;
        if (buildsInCode)
            setWindow(ns::make<ns::Window>(ns::Rect(0, 0, 300, 200), ns::WindowStyleMask::Titled));
    }
    void windowDidLoad() override { ++didLoads; }
};

class KLWindowMgrTest : public testsupport::ProcessStateTest {
protected:
    void SetUp() override { ProcessStateTest::SetUp(); ns::Application::resetForTesting(); }
    void TearDown() override
    {
        ns::Nib::registerNib(kNib, nullptr);
        ns::Application::resetForTesting();
        ProcessStateTest::TearDown();
    }

    // A nib whose builder connects a window to its owner's outlet.
    void registerWindowNib()
    {
        ns::Nib::registerNib(kNib, [this](ns::Object& owner) {
            ++nibLoads_;
            static_cast<KLWindowMgr&>(owner).setWindow(
                ns::make<ns::Window>(ns::Rect(0, 0, 400, 300), ns::WindowStyleMask::Titled));
        });
    }

    static constexpr const char* kNib = "CountingWindow";
    int nibLoads_ = 0;
};

TEST_F(KLWindowMgrTest, AskingWhetherLoadedOrClosingNeverLoadsTheWindow)
{
    registerWindowNib();
    auto mgr = ns::make<CountingWindowMgr>();
    mgr->nib = kNib;
    EXPECT_FALSE(mgr->isWindowLoaded());
    mgr->close();
    EXPECT_FALSE(mgr->isWindowLoaded());
    EXPECT_EQ(nibLoads_, 0);
    // Asking for the window loads it from the nib, once, and finishes it once.
    ns::Window* window = mgr->window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(mgr->isWindowLoaded());
    EXPECT_EQ(mgr->window(), window);
    EXPECT_EQ(nibLoads_, 1);
    EXPECT_EQ(mgr->manualLoads, 0);
    EXPECT_EQ(mgr->didLoads, 1);
}

TEST_F(KLWindowMgrTest, WithoutANibTheSubclassBuildsTheWindow)
{
    auto mgr = ns::make<CountingWindowMgr>();
    mgr->buildsInCode = true;
    mgr->showWindow(nullptr);
    ASSERT_TRUE(mgr->isWindowLoaded());
    EXPECT_TRUE(mgr->window()->isVisible());
    EXPECT_TRUE(mgr->window()->isKeyWindow());
    EXPECT_EQ(mgr->manualLoads, 1);
    EXPECT_EQ(mgr->didLoads, 1);
    mgr->close();
    EXPECT_FALSE(mgr->window()->isVisible());
}

TEST_F(KLWindowMgrTest, ANibThatConnectsNothingOrNoWindowAtAllLeavesItNil)
{
    // A nib name with no nib behind it counts as loaded from the nib: the
    // code path is not tried.
    auto unknownNib = ns::make<CountingWindowMgr>();
    unknownNib->nib = "NoSuchNib";
    unknownNib->buildsInCode = true;
    EXPECT_EQ(unknownNib->window(), nullptr);
    EXPECT_EQ(unknownNib->manualLoads, 0);
    EXPECT_EQ(unknownNib->didLoads, 0);

    // No nib and nothing built: showing does nothing visible, and every ask
    // tries again.
    auto nothing = ns::make<CountingWindowMgr>();
    nothing->showWindow(nullptr);
    EXPECT_EQ(nothing->window(), nullptr);
    EXPECT_EQ(nothing->manualLoads, 2);
    EXPECT_EQ(nothing->didLoads, 0);
    EXPECT_TRUE(ns::Application::shared().windows().empty());
}

class CountingViewMgr : public KLViewMgr {
public:
    int cleanUps = 0;
    void cleanUp() override
    {
        if (isCleaned())
            return;
        ++cleanUps;
        KLViewMgr::cleanUp();
    }
};

TEST(KLViewMgrTest, CleanUpTwiceHasTheEffectOfOnceAndTheHooksAreEmpty)
{
    auto mgr = ns::make<CountingViewMgr>();
    EXPECT_FALSE(mgr->isCleaned());
    mgr->windowWillCompress(nullptr);
    mgr->windowDidCompress(nullptr);
    mgr->windowWillDecompress(nullptr);
    mgr->windowDidDecompress(nullptr);
    mgr->cleanUp();
    mgr->cleanUp();
    EXPECT_TRUE(mgr->isCleaned());
    EXPECT_EQ(mgr->cleanUps, 1);
    // No UI manager: no main-window manager.
    EXPECT_EQ(mgr->mainWindowMgr(), nullptr);
}

} // namespace
