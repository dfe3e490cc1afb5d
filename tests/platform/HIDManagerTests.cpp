// HID devices through the manager: matching by vendor, product and usage,
// arrival and removal on the run loop, input reports, output and feature
// reports, properties, a refused open, and the system's hidraw backend on a
// machine that may have no device at all.
#include "hid/HIDManager.h"
#include "hid/HidrawHIDBackend.h"
#include "hid/ReportDescriptor.h"
#include "hid/SimulatedHIDBackend.h"

#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fixture for the manager tests: plug() puts devices into the simulated backend, watching() builds
// a manager whose callbacks append lines to log, and a test then compares log after running the
// loop. Callbacks wait for the run loop, so an expectation placed before runUntilIdle() sees
// nothing new.
class HIDManagerTest : public testsupport::VirtualTimeTest {
protected:
    // Dereferences the manager's simulated backend without a check. It must not be called once
    // another backend has been set, because simulated() then answers null, as the system backend
    // test shows at its end.
    hid::SimulatedHIDBackend& sim() { return *hid::Manager::simulated(); }

    // The default usage page and usage are those of a telephony headset, so a test names them only
    // for another kind of device, such as the mice at 0x01 and 0x02. The serial number is derived
    // from the name: "Speak" gets "SN-Speak".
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
        // The manager comes back scheduled but not opened, so each test decides when open()
        // happens and can check its result. The callbacks capture this and write to log; the
        // manager is held by the test body and so let go before the fixture.
        auto manager = hid::Manager::create();
        manager->setDeviceMatchingMultiple(matching);
        manager->registerDeviceMatchingCallback(
            [this](hid::IOReturn, hid::Device& d) { log.push_back("added " + d.info().product); });
        manager->registerDeviceRemovalCallback(
            [this](hid::IOReturn, hid::Device& d) { log.push_back("removed " + d.info().product); });
        manager->registerInputReportCallback(
            [this](hid::IOReturn, hid::Device& d, hid::ReportType type, uint32_t id, const std::vector<uint8_t>& r) {
                // The bytes are printed in decimal and include the report id as the first one, so
                // {2, 7, 0} from "Speak" gives "input Speak id 2: 2 7 0".
                std::string line = "input " + d.info().product + " id " + std::to_string(id) + ":";
                for (uint8_t b : r)
                    line += " " + std::to_string(b);
                EXPECT_EQ(type, hid::ReportType::Input);
                log.push_back(line);
            });
        manager->scheduleWithRunLoop();
        return manager;
    }

    // Collects lines from the arrival, removal and input callbacks in the order they run. Tests
    // clear it between steps so that a comparison covers just what happened since.
    std::vector<std::string> log;
};

TEST_F(HIDManagerTest, MatchingTakesDevicesByVendorProductAndUsageAndTellsTheirComingAndGoing)
{
    const auto headset = plug(0x0B0E, 0x0420, "Speak");
    plug(0x046D, 0xC534, "Mouse", 0x01, 0x02);
    // Shares the headset's vendor but not its product. It proves that the keys inside one
    // dictionary must all match, since a match on the vendor alone would add it to the log.
    const auto other = plug(0x0B0E, 0x2475, "Other");

    // A device is taken when one of the dictionaries fits it completely. The headset fits the
    // first by vendor and product, the mouse fits the second by usage alone, and "Other" fits
    // neither.
    auto manager = watching({{{hid::kVendorIDKey, 0x0B0E}, {hid::kProductIDKey, 0x0420}},
                             {{hid::kPrimaryUsagePageKey, 0x01}, {hid::kPrimaryUsageKey, 0x02}}});
    EXPECT_EQ(manager->open(), hid::IOReturn::Success);
    EXPECT_TRUE(log.empty()) << "callbacks come on the run loop, not inside open()";
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"added Speak", "added Mouse"}));

    // Devices that come later, and those that go; an unmatched one is silent.
    log.clear();
    // Fits the usage dictionary though its product id is new, so matching also applies to devices
    // plugged in after open().
    const auto late = plug(0x046D, 0xC077, "Second mouse", 0x01, 0x02);
    sim().unplug(other);
    sim().unplug(headset);
    runUntilIdle();
    // The expected order is not the order of the calls: the mouse was plugged in before the
    // headset was pulled, yet the removal is heard first. "Other" was unplugged too and leaves no
    // line, because it was never matched.
    EXPECT_EQ(log, (std::vector<std::string>{"removed Speak", "added Second mouse"}));
    // The two left are "Mouse" and "Second mouse"; the headset has dropped out of the set along
    // with its removal callback.
    EXPECT_EQ(manager->copyDevices().size(), 2u);
    EXPECT_TRUE(sim().isOpen(late)) << "the manager opens what it takes";

    // Closed: nothing more is heard and the devices are closed.
    log.clear();
    // The close has to come before the unplug here. The device going away is one the manager had
    // taken, so without the close its removal would be logged.
    manager->close();
    sim().unplug(late);
    runUntilIdle();
    EXPECT_TRUE(log.empty());

    // A dictionary of one key takes every device with it; an empty list none.
    auto byVendor = hid::Manager::create();
    byVendor->setDeviceMatching({{hid::kVendorIDKey, 0x046D}});
    // This manager is neither opened nor scheduled, so copyDevices() answers from the matching
    // alone. "Mouse" is the one device still plugged in, since the other three were unplugged
    // above, which is why the count is 1.
    EXPECT_EQ(byVendor->copyDevices().size(), 1u);
    byVendor->setDeviceMatchingMultiple({});
    EXPECT_TRUE(byVendor->copyDevices().empty());
    // An empty dictionary differs from an empty list: it sets no condition, so it takes whatever
    // is plugged in, here the one remaining mouse.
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
    // The reference stays valid to the end of the test because the devices vector holds the
    // object, even after the unplug below.
    hid::Device& device = *devices[0];

    EXPECT_EQ(device.property(hid::kVendorIDKey).toUInt64(), 0x0B0Eu);
    EXPECT_EQ(device.property(hid::kProductIDKey).toUInt64(), 0x0420u);
    EXPECT_EQ(device.property(hid::kProductKey).toString(), "Speak");
    EXPECT_EQ(device.property(hid::kManufacturerKey).toString(), "Maker");
    EXPECT_EQ(device.property(hid::kSerialNumberKey).toString(), "SN-Speak");
    // plug() sets no location, so a value other than zero has to come from the backend.
    EXPECT_NE(device.property(hid::kLocationIDKey).toUInt64(), 0u);
    EXPECT_TRUE(device.property("NoSuchKey").isNil());

    // Input: the manager's callback and the device's own, on the run loop.
    std::vector<uint8_t> seen;
    // A callback on the device is separate from the manager's, and the device is scheduled on the
    // run loop in its own right. It captures seen by reference, so that vector must outlive any
    // run of the loop that can deliver a report.
    device.registerInputReportCallback(
        [&](hid::IOReturn, hid::Device&, hid::ReportType, uint32_t, const std::vector<uint8_t>& r) { seen = r; });
    device.scheduleWithRunLoop();
    log.clear();
    // The first byte is the report id and stays in the data handed to the callbacks, which is why
    // 2 appears twice in the expected line.
    sim().sendInputReport(id, {2, 7, 0});
    EXPECT_TRUE(log.empty());
    runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"input Speak id 2: 2 7 0"});
    EXPECT_EQ(seen, (std::vector<uint8_t>{2, 7, 0}));

    // Output and feature reports reach the device in order; a report whose
    // first byte is not its id is refused.
    EXPECT_EQ(device.setReport(hid::ReportType::Output, 2, {2, 3, 0}), hid::IOReturn::Success);
    EXPECT_EQ(device.setReport(hid::ReportType::Feature, 5, {5, 1}), hid::IOReturn::Success);
    // The id argument says 2 but the data begins with 9. The refusal is given at once by the
    // return value, and the report does not reach the device.
    EXPECT_EQ(device.setReport(hid::ReportType::Output, 2, {9, 3}), hid::IOReturn::BadArgument);
    EXPECT_EQ(device.setReport(hid::ReportType::Input, 0, {1}), hid::IOReturn::BadArgument);
    const auto sent = sim().sentReports(id);
    // Four reports were offered and two were refused, so exactly the output and the feature report
    // are recorded, in the order they were set.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, hid::ReportType::Output);
    EXPECT_EQ(sent[0].bytes, (std::vector<uint8_t>{2, 3, 0}));
    EXPECT_EQ(sent[1].type, hid::ReportType::Feature);
    // Prepares what the simulated device answers for feature report 6. The id is part of the
    // stored bytes and comes back as the first byte; id 7 was never prepared, so asking for it
    // gives Error.
    sim().setFeatureReport(id, {6, 42, 43});
    std::vector<uint8_t> feature;
    EXPECT_EQ(device.getReport(hid::ReportType::Feature, 6, feature), hid::IOReturn::Success);
    EXPECT_EQ(feature, (std::vector<uint8_t>{6, 42, 43}));
    EXPECT_EQ(device.getReport(hid::ReportType::Feature, 7, feature), hid::IOReturn::Error);

    // Unplugged: the object stays and answers NoDevice; its removal callback runs.
    bool removed = false;
    // The local flag is captured by reference and set when the loop runs after the unplug, not
    // inside unplug().
    device.registerRemovalCallback([&](hid::IOReturn, hid::Device&) { removed = true; });
    sim().unplug(id);
    runUntilIdle();
    EXPECT_TRUE(removed);
    EXPECT_FALSE(device.isPresent());
    // The same kind of report was accepted earlier, so NoDevice here can come only from the device
    // being gone and not from its arguments.
    EXPECT_EQ(device.setReport(hid::ReportType::Output, 2, {2, 1, 0}), hid::IOReturn::NoDevice);
}

TEST_F(HIDManagerTest, ADeviceTheSystemRefusesStaysClosedWithAClearError)
{
    const auto id = plug(0x0B0E, 0x0420, "Speak");
    // The denial has to be in place before the manager opens, because that is when it tries to
    // open the devices it has matched.
    sim().setOpenDenied(id, true);
    auto manager = watching({{{hid::kVendorIDKey, 0x0B0E}}});
    // A refused device makes open() report NotPermitted, but the manager goes on: the device is
    // still matched, announced and listed below, just not open.
    EXPECT_EQ(manager->open(), hid::IOReturn::NotPermitted);
    EXPECT_NE(manager->lastError().find("no permission to open"), std::string::npos) << manager->lastError();
    runUntilIdle();
    EXPECT_EQ(log, std::vector<std::string>{"added Speak"});
    auto devices = manager->copyDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_FALSE(devices[0]->isOpen());
    // Sent while the device is closed. The log must stay at the single "added Speak" line after
    // the loop has run.
    sim().sendInputReport(id, {1, 2});
    runUntilIdle();
    EXPECT_EQ(log.size(), 1u) << "a closed device's reports do not arrive";

    // Permission granted: opening the device itself now works.
    sim().setOpenDenied(id, false);
    // The same device object can be opened later by itself; the manager does not have to be opened
    // again.
    EXPECT_EQ(devices[0]->open(), hid::IOReturn::Success);
    devices[0]->close();
}

// A telephony headset: input report 1 with the hook switch and phone mute
// bits, output report 2 with the mute, off-hook and ring LEDs.
const std::vector<uint8_t> kHeadsetDescriptor = {
    0x05, 0x0B, 0x09, 0x05, 0xA1, 0x01,                    // telephony headset application
    0x85, 0x01, 0x09, 0x20, 0x09, 0x2F, 0x15, 0x00, 0x25, 0x01,
    0x75, 0x01, 0x95, 0x02, 0x81, 0x02,                    // two one-bit inputs
    0x75, 0x06, 0x95, 0x01, 0x81, 0x01,                    // padding
    0x85, 0x02, 0x05, 0x08, 0x09, 0x09, 0x09, 0x17, 0x09, 0x18,
    0x75, 0x01, 0x95, 0x03, 0x91, 0x02,                    // three LEDs
    0x75, 0x05, 0x95, 0x01, 0x91, 0x01, 0xC0,
};

TEST_F(HIDManagerTest, AReportDescriptorGivesTheFieldsAndReadsReports)
{
    std::string error;
    auto descriptor = hid::ReportDescriptor::parse(kHeadsetDescriptor, &error);
    ASSERT_TRUE(descriptor) << error;
    EXPECT_EQ(descriptor->primaryUsagePage(), 0x0Bu);
    EXPECT_EQ(descriptor->primaryUsage(), 0x05u);
    EXPECT_TRUE(descriptor->usesReportIDs());
    // Lengths count the id byte. Two one-bit inputs and six bits of padding make one byte, plus
    // the id gives 2; the output report has three LED bits and five of padding, which also gives
    // 2.
    EXPECT_EQ(descriptor->reportLength(hid::ReportType::Input, 1), 2u);
    EXPECT_EQ(descriptor->reportLength(hid::ReportType::Output, 2), 2u);
    // Report 2 is declared as output only. Asking for it as input gives length 0, so ids are
    // looked up per report type.
    EXPECT_EQ(descriptor->reportLength(hid::ReportType::Input, 2), 0u);
    // The data byte 0x02 has bit 0 clear and bit 1 set, so the first field, usage 0x20, reads 0
    // and the second, 0x2F, reads 1. The padding yields no value, hence two entries.
    auto values = descriptor->values(hid::ReportType::Input, {1, 0x02});
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].usage, 0x20u);
    EXPECT_EQ(values[0].value, 0);
    EXPECT_EQ(values[1].usage, 0x2Fu);
    EXPECT_EQ(values[1].value, 1);
    EXPECT_TRUE(descriptor->values(hid::ReportType::Input, {1}).empty()) << "too short";
    EXPECT_TRUE(descriptor->values(hid::ReportType::Input, {7, 0}).empty()) << "undeclared id";

    // One malformed descriptor. The reason is a piece of the expected error text, so a case fails
    // if the parser refuses the bytes for a different cause.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"cut inside an item", {0x05, 0x0B, 0x26, 0xFF}, "past the end"},
        {"a pop without a push", {0xB4}, "pop without"},
        {"a field of 33 bits", {0x75, 0x21, 0x95, 0x01, 0x81, 0x02}, "33 bits"},
        {"report id 0", {0x85, 0x00}, "report id 0"},
        {"a report too long", {0x75, 0x20, 0x96, 0x00, 0x10, 0x81, 0x02}, "longer than"},
        {"a long item cut", {0xFE, 0x10, 0x01, 0x00}, "long item"},
    };
    for (const auto& c : cases) {
        std::string reason;
        EXPECT_FALSE(hid::ReportDescriptor::parse(c.bytes, &reason)) << c.what;
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
    // Seventeen nested pushes without a pop go deeper than the parser accepts. Here just the
    // refusal is checked, not its text.
    std::vector<uint8_t> deep;
    for (int i = 0; i < 17; ++i)
        deep.push_back(0xA4);
    EXPECT_FALSE(hid::ReportDescriptor::parse(deep, &error));

    // A device with a descriptor: reports it does not declare do not arrive.
    hid::DeviceInfo info;
    info.vendorID = 0x1234;
    info.productID = 0x5678;
    info.product = "Desk";
    info.reportDescriptor = kHeadsetDescriptor;
    const auto id = sim().plug(info);
    auto manager = watching({{{hid::kVendorIDKey, 0x1234}}});
    ASSERT_EQ(manager->open(), hid::IOReturn::Success);
    runUntilIdle();
    // Three reports test the filter: id 9 is not declared, {1} lacks the data byte that report 1
    // needs, and {1, 3} fits. Only the last may reach the log.
    sim().sendInputReport(id, {9, 1});
    sim().sendInputReport(id, {1});
    sim().sendInputReport(id, {1, 3});
    runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"added Desk", "input Desk id 1: 1 3"}));
    EXPECT_EQ(manager->copyDevices().at(0)->property(hid::kReportDescriptorKey).dataValue(), kHeadsetDescriptor);
}

TEST_F(HIDManagerTest, TheSystemBackendListsWhatIsThereAndAnEmptyMachineIsNoError)
{
    auto system = std::make_shared<hid::HidrawHIDBackend>();
    const auto listed = system->devices();
    // From here on managers work on the real system backend, so the fixture's sim() and plug()
    // cannot be used in the rest of this test.
    hid::Manager::setBackend(system);
    auto manager = hid::Manager::create();
    manager->setDeviceMatching({{hid::kVendorIDKey, 0x0B0E}, {hid::kProductIDKey, 0x0420}});
    const hid::IOReturn opened = manager->open();
    // A device of that kind is almost never attached to a build machine;
    // when one is, the answer is success or a permission to ask for.
    EXPECT_TRUE(opened == hid::IOReturn::Success || opened == hid::IOReturn::NotPermitted) << hid::toString(opened);
    if (opened == hid::IOReturn::Success) {
        // Checked only after a successful open, since a permission problem leaves a message there.
        EXPECT_TRUE(manager->lastError().empty());
    }
    for (const auto& info : listed)
        EXPECT_FALSE(info.path.empty());
    std::string message;
    // An id that no device is expected to have must give NoDevice as a result, whatever hardware
    // the machine has.
    EXPECT_EQ(system->open(987654321, message), hid::IOReturn::NoDevice);
    manager->close();
    EXPECT_EQ(hid::Manager::simulated(), nullptr);
}

} // namespace
