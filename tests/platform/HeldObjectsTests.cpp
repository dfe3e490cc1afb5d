// What the platform's singletons hold is found by the image its code lies
// in: here the test program's own lambdas and classes, handed to each kind
// of holder, are listed until taken back.
#include "support/VirtualTime.h"

#include "ns/DistributedNotificationCenter.h"
#include "ns/HeldObjects.h"
#include "ns/RunLoop.h"
#include "ns/StatusBar.h"
#include "ns/StatusItem.h"
#include "ns/Timer.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

class HeldObjectsTarget : public ns::Object {};

void anchorInThisProgram() {}

std::vector<std::string> heldByThisProgram()
{
    return ns::HeldObjects::inImageOf(reinterpret_cast<const void*>(&anchorInThisProgram));
}

bool listed(const std::vector<std::string>& held, const std::string& holder)
{
    return std::find(held.begin(), held.end(), holder) != held.end();
}

using HeldObjectsTest = testsupport::VirtualTimeTest;

TEST_F(HeldObjectsTest, EachHolderListsWhatThisProgramHandedItUntilTakenBack)
{
    // Other tests of this program may have left things of their own.
    const auto before = heldByThisProgram();
    auto target = ns::make<HeldObjectsTarget>();
    auto timer = ns::Timer::scheduledTimer(5, true, target.get(), [](ns::Timer&) {});
    ns::RunLoop::main().after(5, [] {});
    ns::RunLoop::main().async([] {});
    auto token = ns::DistributedNotificationCenter::defaultCenter().addObserverForName(
        "HeldObjectsTestNote", std::nullopt, [](const ns::DistributedNotification&) {});
    auto item = ns::StatusBar::systemStatusBar().statusItemWithLength(20);
    item->setTarget(target.get());

    const auto held = heldByThisProgram();
    for (const char* holder : {"run loop: timer's target", "run loop: timer's block", "run loop: delayed block",
                               "run loop: async block",
                               "distributed notification centre: observer of \"HeldObjectsTestNote\" (its handler)",
                               "status bar: item's target"})
        EXPECT_TRUE(listed(held, holder)) << holder;

    timer->invalidate();
    ns::DistributedNotificationCenter::defaultCenter().removeObserver(token.get());
    ns::StatusBar::systemStatusBar().removeStatusItem(item.get());
    item.reset();
    runFor(6);
    EXPECT_EQ(heldByThisProgram(), before);
}

} // namespace
