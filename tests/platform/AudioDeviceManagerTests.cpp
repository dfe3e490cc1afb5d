/*
 * Drives the shared AudioDeviceManager over a simulated set of devices and checks its answers and
 * the notifications it posts. A plug, unplug or change of default takes effect at once, but its
 * notification waits for the main loop. Tests therefore act, call runUntilIdle, and then read
 * heard_, which the fixture's observers fill. Changes made between two runs of the loop are told
 * as their net effect.
 */
#include "av/AudioDeviceManager.h"

#include "av/SimulatedAudioDeviceBackend.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Thread.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <string>
#include <thread>
#include <vector>

namespace {

using av::AudioDevice;
using av::AudioDeviceID;
using av::AudioDeviceManager;
using av::AudioScope;

// What an observer received. The thread is noted inside the observer, since only there does the
// current thread show where delivery took place.
struct Heard {
    std::string name;
    ns::Dict userInfo;
    bool onMain = false;
};

class AudioDeviceManagerTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so the observers are added and their tokens
        // dropped while its environment stands.
        VirtualTimeTest::SetUp();
        for (const char* name : {av::AudioDevicesDidChangeNotification, av::AudioDefaultInputDeviceDidChangeNotification,
                                 av::AudioDefaultOutputDeviceDidChangeNotification, av::AudioDeviceStateDidChangeNotification})
            tokens_.push_back(ns::NotificationCenter::defaultCenter().addObserverForName(
                name, nullptr, [this](const ns::Notification& n) {
                    heard_.push_back({n.name(), n.userInfo(), ns::Thread::isMainThread()});
                }));
    }
    void TearDown() override
    {
        tokens_.clear();
        VirtualTimeTest::TearDown();
    }

    AudioDeviceManager& manager() { return AudioDeviceManager::shared(); }
    // The result is dereferenced unchecked, so this may be used only while the manager runs on a
    // simulated backend.
    av::SimulatedAudioDeviceBackend& sim() { return *manager().simulated(); }

    // Has both an input and an output, so it can be the default for either scope. The uid is the
    // same whatever the name, which lets a second plug-in stand for the same hardware coming back.
    static AudioDevice headset(const std::string& name = "USB Headset")
    {
        AudioDevice d;
        d.uid = "usb-headset-1";
        d.name = name;
        d.transport = av::AudioTransport::USB;
        d.input = av::AudioStream{};
        d.output = av::AudioStream{};
        return d;
    }

    static std::vector<uint64_t> ids(const ns::Value& array)
    {
        std::vector<uint64_t> out;
        for (const auto& v : array.arrayValue())
            out.push_back(v.toUInt64());
        return out;
    }

    std::vector<Heard> heard_;

private:
    std::vector<ns::Ref<ns::Object>> tokens_;
};

TEST_F(AudioDeviceManagerTest, StartsWithBuiltInDevicesAsDefaults)
{
    auto inputs = manager().devices(AudioScope::Input);
    auto outputs = manager().devices(AudioScope::Output);
    ASSERT_EQ(inputs.size(), 1u);
    ASSERT_EQ(outputs.size(), 1u);
    EXPECT_EQ(manager().defaultDevice(AudioScope::Input), inputs[0].deviceID);
    EXPECT_EQ(manager().defaultDevice(AudioScope::Output), outputs[0].deviceID);
    EXPECT_EQ(inputs[0].transport, av::AudioTransport::BuiltIn);
}

TEST_F(AudioDeviceManagerTest, UnpluggingTheDeviceInUseIsToldOnTheMainLoopWithTheFallBackDefault)
{
    AudioDeviceID builtInMic = manager().defaultDevice(AudioScope::Input);
    AudioDeviceID builtInOut = manager().defaultDevice(AudioScope::Output);
    AudioDeviceID usb = sim().plugIn(headset());
    ASSERT_TRUE(manager().setDefaultDevice(AudioScope::Input, usb));
    ASSERT_TRUE(manager().setDefaultDevice(AudioScope::Output, usb));
    // Delivers the plug-in and both default changes, which are then thrown away so that only the
    // unplugging is heard below.
    runUntilIdle();
    heard_.clear();

    // Unplugged from another thread, as the system's listeners report it.
    std::thread([&] { sim().unplug(usb); }).join();
    // The join means the unplug has already finished, so an empty list shows that telling is
    // deferred, not merely slow.
    EXPECT_TRUE(heard_.empty()) << "nothing is told before the main loop runs";
    runUntilIdle();

    // The order is fixed: the device list first, then the input default, then the output default.
    // Each default falls back to the built-in device read at the start.
    ASSERT_EQ(heard_.size(), 3u);
    EXPECT_EQ(heard_[0].name, av::AudioDevicesDidChangeNotification);
    EXPECT_EQ(ids(ns::valueFor(heard_[0].userInfo, av::kAudioDevicesRemovedKey)), std::vector<uint64_t>{usb});
    EXPECT_TRUE(ids(ns::valueFor(heard_[0].userInfo, av::kAudioDevicesAddedKey)).empty());
    EXPECT_EQ(heard_[1].name, av::AudioDefaultInputDeviceDidChangeNotification);
    EXPECT_EQ(ns::valueFor(heard_[1].userInfo, av::kAudioDeviceIDKey).toUInt64(), builtInMic);
    EXPECT_EQ(heard_[2].name, av::AudioDefaultOutputDeviceDidChangeNotification);
    EXPECT_EQ(ns::valueFor(heard_[2].userInfo, av::kAudioDeviceIDKey).toUInt64(), builtInOut);
    for (const auto& h : heard_)
        EXPECT_TRUE(h.onMain) << h.name;
    EXPECT_FALSE(manager().deviceWithID(usb));
    EXPECT_FALSE(manager().setMute(usb, AudioScope::Input, true)) << "a gone device cannot be muted";
}

TEST_F(AudioDeviceManagerTest, ReplugGetsANewIdentifierButKeepsItsUid)
{
    // No loop runs between these three steps, so the manager has one burst to tell.
    AudioDeviceID first = sim().plugIn(headset());
    ASSERT_TRUE(sim().unplug(first));
    AudioDeviceID second = sim().plugIn(headset());
    runUntilIdle();

    EXPECT_NE(first, second);
    EXPECT_EQ(sim().deviceWithUID("usb-headset-1"), second);
    ASSERT_FALSE(heard_.empty());
    EXPECT_EQ(heard_[0].name, av::AudioDevicesDidChangeNotification);
    // The list last told held neither headset. The first came and went before the loop ran, so it
    // counts as neither added nor removed, and only the second is new.
    EXPECT_EQ(ids(ns::valueFor(heard_[0].userInfo, av::kAudioDevicesAddedKey)), std::vector<uint64_t>{second})
        << "the burst is told once, against the list the main thread last knew";
    EXPECT_TRUE(ids(ns::valueFor(heard_[0].userInfo, av::kAudioDevicesRemovedKey)).empty());
}

TEST_F(AudioDeviceManagerTest, DefaultChangeIsToldOnceAndOnlyForARealChange)
{
    AudioDeviceID usb = sim().plugIn(headset());
    runUntilIdle();
    heard_.clear();

    EXPECT_TRUE(manager().setDefaultDevice(AudioScope::Output, usb));
    // Choosing the current default again succeeds but adds no notification. An unknown identifier
    // is refused and leaves the default alone.
    EXPECT_TRUE(manager().setDefaultDevice(AudioScope::Output, usb));
    EXPECT_FALSE(manager().setDefaultDevice(AudioScope::Output, 9999));
    runUntilIdle();

    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].name, av::AudioDefaultOutputDeviceDidChangeNotification);
    EXPECT_EQ(manager().defaultDevice(AudioScope::Output), usb);
    EXPECT_NE(manager().defaultDevice(AudioScope::Input), usb) << "the input default stays";
}

TEST_F(AudioDeviceManagerTest, VolumeAndMuteFollowWhatTheDeviceOffers)
{
    AudioDevice noMute = headset("Revolabs Speakerphone");
    // The input itself stays; only its mute is fixed. That makes this case different from a device
    // with no input at all.
    noMute.input->muteSettable = false;
    AudioDeviceID phone = sim().plugIn(noMute);
    AudioDeviceID usb = sim().plugIn(headset());
    AudioDeviceID speakers = manager().defaultDevice(AudioScope::Output);

    struct Case {
        const char* what;
        AudioDeviceID device;
        AudioScope scope;
        bool accepted;
    };
    const Case cases[] = {
        {"settable input", usb, AudioScope::Input, true},
        {"settable output", usb, AudioScope::Output, true},
        {"no mute property", phone, AudioScope::Input, false},
        {"output-only device's input", speakers, AudioScope::Input, false},
        {"unknown device", av::kAudioObjectUnknown, AudioScope::Input, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(manager().setMute(c.device, c.scope, true), c.accepted) << c.what;
        // A refused mute must also leave the device reading as not muted, so one flag serves for
        // both checks.
        EXPECT_EQ(manager().isMuted(c.device, c.scope), c.accepted) << c.what;
    }

    EXPECT_TRUE(manager().setVolume(usb, AudioScope::Output, 0.25));
    // Volumes run from 0 to 1. NaN needs its own care: it compares false with everything, so a
    // test for "below 0 or above 1" would let it through.
    for (double bad : {1.7, -0.01, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_FALSE(manager().setVolume(usb, AudioScope::Output, bad)) << bad;
    auto device = manager().deviceWithID(usb);
    ASSERT_TRUE(device && device->output);
    // The refused values must not have touched the volume set before them.
    EXPECT_DOUBLE_EQ(device->output->volume, 0.25);
    // The backend refuses them too, whoever calls it.
    auto sim = std::make_shared<av::SimulatedAudioDeviceBackend>();
    const auto first = sim->devices().at(0).deviceID;
    // The first device may have just one direction, so the scope is taken from what it offers.
    const auto scope = sim->devices().at(0).output ? AudioScope::Output : AudioScope::Input;
    EXPECT_FALSE(sim->setVolume(first, scope, std::nan("")));
    // The upper end of the range is itself allowed.
    EXPECT_TRUE(sim->setVolume(first, scope, 1.0));

    // Part of the name is enough for a match, and the device must also have the scope asked for.
    auto found = manager().deviceWithNameContaining("Revolabs", AudioScope::Input);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->deviceID, phone);
    EXPECT_FALSE(manager().deviceWithNameContaining("Nothing like it", AudioScope::Input));
}

TEST_F(AudioDeviceManagerTest, AReplacedBackendsLateChangesAreDropped)
{
    auto old = std::make_shared<av::SimulatedAudioDeviceBackend>();
    manager().setBackend(old);
    // This change is still waiting when the backend is replaced, while the next plug-in comes
    // after it. Both have to be dropped. The test holds its own reference, so the old backend
    // lives on and can still report.
    old->plugIn(headset());
    manager().setBackend(av::SimulatedAudioDeviceBackend::empty());
    old->plugIn(headset("Another"));
    runUntilIdle();

    // Nothing is heard of the swap either, although the devices are gone.
    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(manager().devices().empty());
    // With no devices there is no default, and the unknown identifier stands for that.
    EXPECT_EQ(manager().defaultDevice(AudioScope::Input), av::kAudioObjectUnknown);
}

} // namespace
