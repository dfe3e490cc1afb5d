// The loader as far as the module entry drives it: created once, started by
// the after-init message, torn down by the host's stop request.
#include "pt_ui_module/PTUIModuleFixture.h"

#include "ns/Perform.h"
#include "ns/ProcessInfo.h"

namespace ptuitest {
namespace {

using KXLoaderTest = PTUIModuleTest;

TEST_F(KXLoaderTest, InitPTLoaderKeepsTheFirstInstance)
{
    KXLoader::initPTLoader();
    KXLoader* first = KXLoader::sharedInstance();
    ASSERT_NE(first, nullptr);
    KXLoader::initPTLoader();
    EXPECT_EQ(KXLoader::sharedInstance(), first);
}

TEST_F(KXLoaderTest, IdlePassesKeepRunningInModalAndTrackingModes)
{
    start();
    runFor(0.2, ns::RunLoopMode::ModalPanel);
    runFor(0.2, ns::RunLoopMode::EventTracking);
    EXPECT_EQ(idlePasses(), 4u);
}

TEST_F(KXLoaderTest, LaterSystemsUseADispatchTimerSource)
{
    ns::ProcessInfo::processInfo().setOperatingSystemVersion({10, 15, 0});
    start();
    runFor(0.5);
    EXPECT_EQ(idlePasses(), 5u);
    EXPECT_EQ(module()->StopUI(), 1);
    runFor(0.5);
    EXPECT_EQ(idlePasses(), 5u);
    ns::ProcessInfo::processInfo().resetOperatingSystemVersion();
}

TEST_F(KXLoaderTest, CleanUpCancelsDelayedCallsOnTheLoader)
{
    KXLoader::initPTLoader();
    KXLoader* loader = KXLoader::sharedInstance();
    bool ran = false;
    ns::perform(loader, "showFeedbackWindowAfterDealy", 0.5, [&ran] { ran = true; });
    loader->cleanUp();
    runFor(1);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(loader->isPTStartQuiting());
}

} // namespace
} // namespace ptuitest
