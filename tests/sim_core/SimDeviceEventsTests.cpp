// The simulated machine's events: audio devices, cameras, privacy prompts,
// other applications' windows and the screen-recording permission, as the
// platform's services then report them.
#include "simcore/SimCore.h"

#include "av/AudioDeviceManager.h"
#include "av/CaptureDevice.h"
#include "hid/HIDManager.h"
#include "hid/SimulatedHIDBackend.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/RunLoop.h"
#include "ns/WindowList.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The events here change the simulated platform services, and the tests then read those services
// directly, so the core never needs to be attached. Virtual time and the main run loop decide when
// queued notifications and callbacks arrive.
class SimDeviceEventsTest : public testsupport::VirtualTimeTest {
protected:
    // Fires an event and then runs the main loop until idle, so that whatever the event queued has
    // been delivered before the caller checks it. The reason is copied out on success too, which
    // overwrites an older one.
    bool fire(const std::string& event, std::vector<std::string> words, std::string* error = nullptr)
    {
        std::string reason;
        const bool ok = core_.fireEvent(event, words, reason);
        if (error)
            *error = reason;
        ns::RunLoop::main().runUntilIdle();
        return ok;
    }

    // Looks up the name behind the default device's id. Gives an empty string when no listed
    // device has that id, for instance when there is no default.
    static std::string defaultName(av::AudioScope scope)
    {
        auto& manager = av::AudioDeviceManager::shared();
        const auto id = manager.defaultDevice(scope);
        for (const auto& d : manager.devices())
            if (d.deviceID == id)
                return d.name;
        return "";
    }

    simcore::SimCore core_;
};

TEST_F(SimDeviceEventsTest, AHeadsetPluggedInMadeDefaultAndUnpluggedInUse)
{
    std::vector<std::string> heard;
    auto& centre = ns::NotificationCenter::defaultCenter();
    // A null object means notifications from any sender. The block writes to a local vector, so
    // the observer has to be removed before the test returns.
    auto token = centre.addObserverForName(av::AudioDefaultInputDeviceDidChangeNotification, nullptr,
                                           [&heard](const ns::Notification& n) { heard.push_back(n.name()); });
    // Whatever the default was at the start, even none; the test depends only on coming back to
    // it.
    const std::string before = defaultName(av::AudioScope::Input);

    ASSERT_TRUE(fire("audio-device", {"plug", "both", "hs-1", "Headset", "bluetooth"}));
    ASSERT_TRUE(fire("audio-device", {"default", "input", "hs-1"}));
    EXPECT_EQ(defaultName(av::AudioScope::Input), "Headset");
    // One notification for both lines above: plugging in alone does not change the default input,
    // only the explicit choice does.
    EXPECT_EQ(heard.size(), 1u);

    // Taking away the device in use makes the service choose another, which is a second change and
    // so a second notification.
    ASSERT_TRUE(fire("audio-device", {"unplug", "hs-1"}));
    EXPECT_EQ(defaultName(av::AudioScope::Input), before) << "the default falls back";
    EXPECT_EQ(heard.size(), 2u);
    centre.removeObserver(token.get());
}

TEST_F(SimDeviceEventsTest, ACameraPromptDeniedThenAllowed)
{
    // Puts the permission back to undecided, so that the request below has to wait for an answer.
    ASSERT_TRUE(fire("media-access", {"video", "ask"}));
    std::vector<bool> answers;
    av::CaptureDevice::requestAccessForMediaType(av::AVMediaTypeVideo, [&answers](bool granted) {
        // The answer is passed on to the main loop before it is stored, so it arrives only when
        // the loop runs, which fire() sees to.
        ns::RunLoop::main().async([&answers, granted] { answers.push_back(granted); });
    });
    ns::RunLoop::main().runUntilIdle();
    // Even an idle loop brings no answer while the prompt is open; only the next event settles it.
    EXPECT_TRUE(answers.empty());
    ASSERT_TRUE(fire("media-access", {"video", "deny"}));
    // The one decision answers the waiting request exactly once and also becomes the status that
    // later queries read.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);
    EXPECT_EQ(av::CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeVideo),
              av::AuthorizationStatus::Denied);

    ASSERT_TRUE(fire("capture-device", {"plug", "video", "cam-9", "Desk Camera"}));
    EXPECT_TRUE(av::CaptureDevice::deviceWithUniqueID("cam-9"));
    ASSERT_TRUE(fire("capture-device", {"unplug", "cam-9"}));
    EXPECT_FALSE(av::CaptureDevice::deviceWithUniqueID("cam-9"));
}

TEST_F(SimDeviceEventsTest, OtherApplicationsWindowsOpenMoveAndClose)
{
    // Searches a new copy of the window list on each call, so it sees the latest move. Empty when
    // no window has the name.
    auto bounds = [](const std::string& name) {
        for (const auto& d : ns::WindowList::copyWindowInfo(ns::WindowListOption::All))
            if (d[ns::kCGWindowName].toString() == name)
                return ns::WindowList::rectFromDictionaryRepresentation(d[ns::kCGWindowBounds]);
        // Spelled out as an optional because both returns of a lambda without a declared result
        // must have the same type.
        return std::optional<ns::Rect>();
    };
    // Comes first because macOS withholds the names of other applications' windows without this
    // permission, and the helper above finds windows by name.
    ASSERT_TRUE(fire("screen-recording", {"allow"}));
    EXPECT_TRUE(ns::WindowList::preflightScreenCaptureAccess());
    ASSERT_TRUE(fire("other-window", {"open", "Deck", "Slides", "10", "20", "300", "200"}));
    EXPECT_EQ(bounds("Deck"), ns::Rect(10, 20, 300, 200));
    // A move gives the whole rectangle again, size included, not an offset.
    ASSERT_TRUE(fire("other-window", {"move", "Deck", "50", "60", "300", "200"}));
    EXPECT_EQ(bounds("Deck"), ns::Rect(50, 60, 300, 200));
    ASSERT_TRUE(fire("other-window", {"close", "Deck"}));
    EXPECT_FALSE(bounds("Deck"));
}

TEST_F(SimDeviceEventsTest, AHIDHeadsetIsPluggedInSendsAReportAndGoes)
{
    auto manager = hid::Manager::create();
    // Both keys must match. The plug event names only vendor and product, so the usage page has to
    // come from the event itself for the device to be reported.
    manager->setDeviceMatching({{hid::kVendorIDKey, 0x1234}, {hid::kPrimaryUsagePageKey, 0x0B}});
    std::vector<std::string> heard;
    manager->registerDeviceMatchingCallback(
        [&](hid::IOReturn, hid::Device& d) { heard.push_back("added " + d.info().product); });
    manager->registerDeviceRemovalCallback(
        [&](hid::IOReturn, hid::Device& d) { heard.push_back("removed " + d.info().product); });
    manager->registerInputReportCallback(
        [&](hid::IOReturn, hid::Device&, hid::ReportType, uint32_t id, const std::vector<uint8_t>& r) {
            heard.push_back("report " + std::to_string(id) + " of " + std::to_string(r.size()));
        });
    // The callbacks are in place before the manager is scheduled and opened, so none of the events
    // below can be missed.
    manager->scheduleWithRunLoop();
    ASSERT_EQ(manager->open(), hid::IOReturn::Success);

    // The name is the rest of the words, with or without its quotes.
    ASSERT_TRUE(fire("hid", {"plug", "0x1234", "0x5678", "\"Desk", "Headset\""}));
    // The first word is the device's number, the rest are bytes in hexadecimal with or without 0x.
    // The first byte, 02, is the report's id and is also counted in the size, hence "report 2 of
    // 3".
    ASSERT_TRUE(fire("hid", {"report", "1", "02", "0x07", "00"}));
    ASSERT_TRUE(fire("hid", {"unplug", "1"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"added Desk Headset", "report 2 of 3", "removed Desk Headset"}));

    struct Case {
        std::vector<std::string> words;
        const char* reason;
    };
    // Identifiers stop at 16 bits and bytes at FF, so the hexadecimal 100 is one too many. Device
    // 1 is already gone by then, yet the reason is about the byte, so the bytes are judged before
    // the device.
    const Case cases[] = {
        {{"plug", "0x1234", "0x5678"}, "expected"},
        {{"plug", "0x12345", "0x5678", "N"}, "up to 0xFFFF"},
        {{"plug", "12g4", "0x5678", "N"}, "12g4"},
        {{"report", "9", "01"}, "no HID device 9"},
        {{"report", "1", "100"}, "00 to FF"},
        {{"unplug", "0"}, "no HID device"},
        {{"press"}, "plug|unplug|report"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The failure message reads the first word, so each case in this table needs at least one.
        EXPECT_FALSE(fire("hid", c.words, &error)) << c.words[0];
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    EXPECT_TRUE(hid::Manager::simulated()->devices().empty());
}

TEST_F(SimDeviceEventsTest, BadWordsAreRefusedWithAReasonAndChangeNothing)
{
    // Counted instead of assumed, since the simulated machine may have devices of its own.
    const size_t devices = av::AudioDeviceManager::shared().devices().size();
    struct Case {
        const char* event;
        std::vector<std::string> words;
        const char* reason;
    };
    // A width of nan is refused as not being a coordinate, although common number parsers accept
    // it; -3 parses but is refused as a size.
    const Case cases[] = {
        {"audio-device", {}, "expected"},
        {"audio-device", {"plug", "sideways", "u", "N"}, "input, output or both"},
        {"audio-device", {"plug", "input", "u", "N", "carrier-pigeon"}, "no audio transport"},
        {"audio-device", {"unplug", "nobody"}, "no audio device"},
        {"audio-device", {"default", "input", "nobody"}, "no audio device"},
        {"capture-device", {"plug", "smell", "u", "N"}, "video or audio"},
        {"capture-device", {"unplug", "nobody"}, "no capture device"},
        {"media-access", {"video", "maybe"}, "allow, deny or ask"},
        {"media-access", {"smell", "allow"}, "video or audio"},
        {"other-window", {"open", "W", "App", "1", "2", "x", "4"}, "not a coordinate"},
        {"other-window", {"open", "W", "App", "1", "2", "-3", "4"}, "negative size"},
        {"other-window", {"open", "W", "App", "1", "2", "nan", "4"}, "not a coordinate"},
        {"other-window", {"move", "Nowhere", "1", "2", "3", "4"}, "no other application's window"},
        {"screen-recording", {"perhaps"}, "allowed or denied"},
    };
    for (const auto& c : cases) {
        std::string error;
        // Prints the event and not its first word, because the first case has no words at all.
        EXPECT_FALSE(fire(c.event, c.words, &error)) << c.event;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.event << ": " << error;
    }
    EXPECT_EQ(av::AudioDeviceManager::shared().devices().size(), devices);
    // The open lines failed at their last checks, and no window may be left from the words that
    // were good.
    EXPECT_TRUE(ns::WindowList::copyWindowInfo(ns::WindowListOption::All).empty());
    // Plugging a uid twice is refused too.
    ASSERT_TRUE(fire("audio-device", {"plug", "input", "mic-2", "Mic"}));
    std::string error;
    EXPECT_FALSE(fire("audio-device", {"plug", "input", "mic-2", "Mic"}, &error));
    EXPECT_NE(error.find("already"), std::string::npos) << error;
}

} // namespace
