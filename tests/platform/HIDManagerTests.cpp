// HID devices through the manager: matching by vendor, product and usage,
// arrival and removal on the run loop, input reports, output and feature
// reports, properties, a refused open, and the system's hidraw backend on a
// machine that may have no device at all.
#include "hid/HIDManager.h"
#include "hid/HidrawHIDBackend.h"
#include "hid/SimulatedHIDBackend.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class HIDManagerTest : public testsupport::VirtualTimeTest {
protected:
    hid::SimulatedHIDBackend& sim() { return *hid::Manager::simulated(); }

    hid::DeviceID plug(uint32_t vendor, uint32_t product, const std::string& name, uint32_t page = 0x0B,
                       uint32_t usage = 0x05)
    {
        hid::DeviceInfo info;
        info.vendorID = vendor;
        info.productID = product;
        info.usagePage = page;
        info.usage = usage;
        info.product = name;
        info.manufacturer = "Maker";
        info.serialNumber = "SN-" + name;
        return sim().plug(info);
    }

    // A manager that logs what it hears.
    ns::Ref<hid::Manager> watching(const std::vector<ns::Dict>& matching)
    {
        auto manager = hid::Manager::create();
        manager->setDeviceMatchingMultiple(matching);
        manager->registerDeviceMatchingCallback(
            [this](hid::IOReturn, hid::Device& d) { log.push_back("added " + d.info().product); });
        manager->registerDeviceRemovalCallback(
            [this](hid::IOReturn, hid::Device& d) { log.push_back("removed " + d.info().product); });
        manager->registerInputReportCallback(
            [this](hid::IOReturn, hid::Device& d, hid::ReportType type, uint32_t id, const std::vector<uint8_t>& r) {
                std::string line = "input " + d.info().product + " id " + std::to_string(id) + ":";
                for (uint8_t b : r)
                    line += " " + std::to_string(b);
                EXPECT_EQ(type, hid::ReportType::Input);
                log.push_back(line);
            });
        manager->scheduleWithRunLoop();
        return manager;
    }

    std::vector<std::string> log;
};

TEST_F(HIDManagerTest, MatchingTakesDevicesByVendorProductAndUsageAndTellsTheirComingAndGoing)
{
    const auto headset = plug(0x0B0E, 0x0420, "Speak");
    plug(0x046D, 0xC534, "Mouse", 0x01, 0x02);
    const auto other = plug(0x0B0E, 0x2475, "Other");

    auto manager = watching({{{hid::kVendorIDKey, 0x0B0E}, {hid::kProductIDKey, 0x0420}},
                             {{hid::kPrimaryUsagePageKey, 0x01}, {hid::kPrimaryUsageKey, 0x02}}});
    EXPECT_EQ(manager->open(), hid::IOReturn::Success);
    EXPECT_TRUE(log.empty()) << "callbacks come on the run loop, not inside open()";
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"added Speak", "added Mouse"}));

    // Devices that come later, and those that go; an unmatched one is silent.
    log.clear();
    const auto late = plug(0x046D, 0xC077, "Second mouse", 0x01, 0x02);
    sim().unplug(other);
    sim().unplug(headset);
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"removed Speak", "added Second mouse"}));
    EXPECT_EQ(manager->copyDevices().size(), 2u);
    EXPECT_TRUE(sim().isOpen(late)) << "the manager opens what it takes";

    // Closed: nothing more is heard and the devices are closed.
    log.clear();
    manager->close();
    sim().unplug(late);
    runUntilIdle();
    EXPECT_TRUE(log.empty());

    // A dictionary of one key takes every device with it; an empty list none.
    auto byVendor = hid::Manager::create();
    byVendor->setDeviceMatching({{hid::kVendorIDKey, 0x046D}});
    EXPECT_EQ(byVendor->copyDevices().size(), 1u);
    byVendor->setDeviceMatchingMultiple({});
    EXPECT_TRUE(byVendor->copyDevices().empty());
    byVendor->setDeviceMatching({});
    EXPECT_EQ(byVendor->copyDevices().size(), 1u);
}

TEST_F(HIDManagerTest, ReportsGoBothWaysAndPropertiesAreTheDevicesOwn)
{
    const auto id = plug(0x0B0E, 0x0420, "Speak");
    auto manager = watching({{{hid::kVendorIDKey, 0x0B0E}}});
    ASSERT_EQ(manager->open(), hid::IOReturn::Success);
    runUntilIdle();
    auto devices = manager->copyDevices();
    ASSERT_EQ(devices.size(), 1u);
    hid::Device& device = *devices[0];

    EXPECT_EQ(device.property(hid::kVendorIDKey).toUInt64(), 0x0B0Eu);
    EXPECT_EQ(device.property(hid::kProductIDKey).toUInt64(), 0x0420u);
    EXPECT_EQ(device.property(hid::kProductKey).toString(), "Speak");
    EXPECT_EQ(device.property(hid::kManufacturerKey).toString(), "Maker");
    EXPECT_EQ(device.property(hid::kSerialNumberKey).toString(), "SN-Speak");
    EXPECT_NE(device.property(hid::kLocationIDKey).toUInt64(), 0u);
    EXPECT_TRUE(device.property("NoSuchKey").isNil());

    // Input: the manager's callback and the device's own, on the run loop.
    std::vector<uint8_t> seen;
    device.registerInputReportCallback(
        [&](hid::IOReturn, hid::Device&, hid::ReportType, uint32_t, const std::vector<uint8_t>& r) { seen = r; });
    device.scheduleWithRunLoop();
    log.clear();
    sim().sendInputReport(id, {2, 7, 0});
    EXPECT_TRUE(log.empty());
    runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"input Speak id 2: 2 7 0"});
    EXPECT_EQ(seen, (std::vector<uint8_t>{2, 7, 0}));

    // Output and feature reports reach the device in order; a report whose
    // first byte is not its id is refused.
    EXPECT_EQ(device.setReport(hid::ReportType::Output, 2, {2, 3, 0}), hid::IOReturn::Success);
    EXPECT_EQ(device.setReport(hid::ReportType::Feature, 5, {5, 1}), hid::IOReturn::Success);
    EXPECT_EQ(device.setReport(hid::ReportType::Output, 2, {9, 3}), hid::IOReturn::BadArgument);
    EXPECT_EQ(device.setReport(hid::ReportType::Input, 0, {1}), hid::IOReturn::BadArgument);
    const auto sent = sim().sentReports(id);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, hid::ReportType::Output);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{2, 3, 0}));
    EXPECT_EQ(sent[1].type, hid::ReportType::Feature);
    sim().setFeatureReport(id, {6, 42, 43});
    std::vector<uint8_t> feature;
    EXPECT_EQ(device.getReport(hid::ReportType::Feature, 6, feature), hid::IOReturn::Success);
    EXPECT_EQ(feature, (std::vector<uint8_t>{6, 42, 43}));
    EXPECT_EQ(device.getReport(hid::ReportType::Feature, 7, feature), hid::IOReturn::Error);

    // Unplugged: the object stays and answers NoDevice; its removal callback runs.
    bool removed = false;
    device.registerRemovalCallback([&](hid::IOReturn, hid::Device&) { removed = true; });
    sim().unplug(id);
    runUntilIdle();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(device.isPresent());
    EXPECT_EQ(device.setReport(hid::ReportType::Output, 2, {2, 1, 0}), hid::IOReturn::NoDevice);
}

TEST_F(HIDManagerTest, ADeviceTheSystemRefusesStaysClosedWithAClearError)
{
    const auto id = plug(0x0B0E, 0x0420, "Speak");
    sim().setOpenDenied(id, true);
    auto manager = watching({{{hid::kVendorIDKey, 0x0B0E}}});
    EXPECT_EQ(manager->open(), hid::IOReturn::NotPermitted);
    EXPECT_NE(manager->lastError().find("no permission to open"), std::string::npos) << manager->lastError();
    runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"added Speak"});
    auto devices = manager->copyDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(devices[0]->isOpen());
    sim().sendInputReport(id, {1, 2});
    runUntilIdle();
    EXPECT_EQ(log.size(), 1u) << "a closed device's reports do not arrive";

    // Permission granted: opening the device itself now works.
    sim().setOpenDenied(id, false);
    EXPECT_EQ(devices[0]->open(), hid::IOReturn::Success);
    devices[0]->close();
}

TEST_F(HIDManagerTest, TheSystemBackendListsWhatIsThereAndAnEmptyMachineIsNoError)
{
    auto system = std::make_shared<hid::HidrawHIDBackend>();
    const auto listed = system->devices();
    hid::Manager::setBackend(system);
    auto manager = hid::Manager::create();
    manager->setDeviceMatching({{hid::kVendorIDKey, 0x0B0E}, {hid::kProductIDKey, 0x0420}});
    const hid::IOReturn opened = manager->open();
    // A device of that kind is almost never attached to a build machine;
    // when one is, the answer is success or a permission to ask for.
    EXPECT_TRUE(opened == hid::IOReturn::Success || opened == hid::IOReturn::NotPermitted) << hid::toString(opened);
    if (opened == hid::IOReturn::Success) {
        EXPECT_TRUE(manager->lastError().empty());
    }
    for (const auto& info : listed)
        EXPECT_FALSE(info.path.empty());
    std::string message;
    EXPECT_EQ(system->open(987654321, message), hid::IOReturn::NoDevice);
    manager->close();
    EXPECT_EQ(hid::Manager::simulated(), nullptr);
}

} // namespace
