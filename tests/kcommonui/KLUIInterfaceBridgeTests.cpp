// The inter-module bridge: one per process, holding each module's published
// objects without keeping them alive.
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

namespace {

// It keeps the last event as an array of its three arguments, and answers queries with type * 100
// + subType, so a swapped or lost argument shows in the result: 3 and 4 give 304.
class BridgeData : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    void eventChangedWithType(int type, int subType, const ns::Value& param) override
    {
        last = ns::Array{type, subType, param};
    }
    ns::Value getEventValueForType(int type, int subType) override { return ns::Value(type * 100 + subType); }

    ns::Value last;
};

// It has no behaviour of its own, since the tests only compare its identity.
class BridgeHelper : public ns::Object, public KLExternalDeviceHelperProtocol {};

class KLUIInterfaceBridgeTest : public testsupport::ProcessStateTest {
protected:
    // The bridge outlives each test, so its slots are emptied here; the next test expects to find
    // them null.
    void TearDown() override { KLUIInterfaceBridge::sharedBridge()->resetForTesting(); ProcessStateTest::TearDown(); }
};

TEST_F(KLUIInterfaceBridgeTest, OneBridgeWithThreeIndependentSlots)
{
    KLUIInterfaceBridge* bridge = KLUIInterfaceBridge::sharedBridge();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(KLUIInterfaceBridge::sharedBridge(), bridge);
    EXPECT_EQ(bridge->klPTData(), nullptr);
    EXPECT_EQ(bridge->klpMTData(), nullptr);
    EXPECT_EQ(bridge->klPExternalDeviceHelper(), nullptr);

    auto main = ns::make<BridgeData>();
    auto meeting = ns::make<BridgeData>();
    auto helper = ns::make<BridgeHelper>();
    bridge->setKlPTData(main);
    bridge->setKlpMTData(meeting);
    bridge->setKlPExternalDeviceHelper(helper);
    // The object has several bases, so the cast picks the address of its interface part, which is
    // what the slot hands out.
    EXPECT_EQ(bridge->klPTData().get(), static_cast<KLUIInterfaceBridgeDataProtocol*>(main.get()));
    EXPECT_EQ(bridge->klpMTData().get(), static_cast<KLUIInterfaceBridgeDataProtocol*>(meeting.get()));
    EXPECT_EQ(bridge->klPExternalDeviceHelper().get(), static_cast<KLExternalDeviceHelperProtocol*>(helper.get()));

    // The event is sent through the bridge and read back from the object, which shows that the
    // slot forwards to the published instance.
    bridge->klpMTData()->eventChangedWithType(2, 2, ns::Value("tip"));
    EXPECT_EQ(meeting->last, (ns::Array{2, 2, ns::Value("tip")}));
    EXPECT_EQ(bridge->klPTData()->getEventValueForType(3, 4), ns::Value(304));

    // Setting null withdraws one module's object and leaves the other slots as they were.
    bridge->setKlPTData(nullptr);
    EXPECT_EQ(bridge->klPTData(), nullptr);
    EXPECT_NE(bridge->klpMTData(), nullptr);
}

TEST_F(KLUIInterfaceBridgeTest, APublishedObjectThatDiesLeavesItsSlotEmpty)
{
    auto meeting = ns::make<BridgeData>();
    KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting);
    // This was the only owning reference. If the bridge held one too, the object would live on and
    // the slot would not read null.
    meeting.reset();
    EXPECT_EQ(KLUIInterfaceBridge::sharedBridge()->klpMTData(), nullptr);
}

} // namespace
