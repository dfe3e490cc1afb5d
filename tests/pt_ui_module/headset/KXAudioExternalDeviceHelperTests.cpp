// The headset: the host's choice of device control (the supported-device
// table, plug-in ids, removal), and the helper published on the bridge by
// the settings window, driven by a simulated device control: the mute light
// and call state it is sent, and what its buttons do to incoming-call
// windows, phone calls and meetings.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "frame/KXLoader.h"
#include "headset/KKHostHidImp.h"
#include "headset/KXAudioExternalDeviceHelper.h"
#include "headset/KXAudioExternalDeviceMgr.h"
#include "main_window/KXCMDWindowManager.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLSettingMgr.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "simcore/SimCVPTAppAPI.h"

namespace ptuitest {
namespace {

// What the simulated devices were told and built, in order.
struct SimDeviceLog {
    std::vector<std::string> built;
    std::vector<std::string> requests;
    uint8_t muted = 0;
    IHostDeviceSink* sink = nullptr;
};

class SimDeviceControl final : public IDeviceHidControl {
public:
    explicit SimDeviceControl(SimDeviceLog& log) : log_(log) {}
    void SendCommand(KKCommand command, void*) override { log_.requests.push_back(ns::str::formatv("command %d", int(command))); }
    void SendState(KKState state, void* value) override
    {
        const int byte = value ? *static_cast<uint8_t*>(value) : -1;
        log_.requests.push_back(ns::str::formatv("%@ %d", state == KKStateMute ? "mute" : "call", byte));
        if (state == KKStateMute && value)
            log_.muted = *static_cast<uint8_t*>(value);
    }
    bool GetCurState(KKState state, void* value) override
    {
        if (state != KKStateMute || !value)
            return false;
        *static_cast<uint8_t*>(value) = log_.muted;
        return true;
    }
    bool StartSync() override { return true; }

private:
    SimDeviceLog& log_;
};

class HeadsetTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        KK::SetDeviceControlFactory([this](const std::string& kind, uint32_t vendor, uint32_t product, IHostDeviceSink& sink) {
            log_.built.push_back(ns::str::formatv("%@ %04X %04X", kind, int(vendor), int(product)));
            log_.sink = &sink;
            return std::make_unique<SimDeviceControl>(log_);
        });
        ASSERT_NE(signIn(), nullptr);
        core().recorder().clear();
    }
    void TearDown() override
    {
        KK::SetDeviceControlFactory(nullptr);
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        MainWindowTest::TearDown();
    }

    // The helper as the settings window makes and publishes it.
    KXAudioExternalDeviceHelper* helper()
    {
        KLSettingMgr* settings = uiMgr()->settingMgr();
        if (!settings)
            return nullptr;
        settings->window();
        return settings->audioExternalDeviceHelper();
    }
    static KLSIPCallHelper* phone() { return KXLoader::sharedInstance()->sipCallHelper(); }
    void inMeeting(bool in)
    {
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(int64_t{in ? 2 : 0}));
    }

    SimDeviceLog log_;
};

class MeetingData final : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    void eventChangedWithType(int type, int subType, const ns::Value&) override
    {
        events.push_back(ns::str::formatv("%d %d", type, subType));
    }
    ns::Value getEventValueForType(int, int) override { return {}; }
    std::vector<std::string> events;
};

class SimHostCallback final : public IKKHostCallback {
public:
    void OnDeviceCommand(int32_t command, void*) override { events.push_back(ns::str::formatv("command %d", command)); }
    void OnDeviceState(KKState state, void* value) override
    {
        events.push_back(ns::str::formatv("state %d %d", int(state), int(*static_cast<uint8_t*>(value))));
    }
    std::vector<std::string> events;
};

TEST_F(HeadsetTest, TheHostBuildsTheControlOfTheFirstMatchingDevice)
{
    struct Case {
        const char* deviceName;
        bool active;
        const char* built;
    };
    const Case cases[] = {
        {"Jabra SPEAK 510 USB Speakerphone", true, "HID 0B0E 0420"},
        {"Logi Group Speakerphone", true, "HID 046D 0857"},
        {"Jabra SPEAK 810", true, "LEG 0B0E 0000"},
        {"Built-in Microphone", false, ""},
    };
    SimHostCallback callback;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceName);
        log_.built.clear();
        IKKHost* host = CreateKKHost(&callback);
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(host->SetTargetHIDDeviceID(c.deviceName, uint32_t(std::string(c.deviceName).size())), c.active);
        EXPECT_EQ(log_.built, c.active ? std::vector<std::string>{c.built} : std::vector<std::string>{});
        // The same target again: kept when active, tried again when not.
        host->SetTargetHIDDeviceID(c.deviceName, uint32_t(std::string(c.deviceName).size()));
        EXPECT_EQ(log_.built.size(), c.active ? 1u : 0u);
        DestroyKKHost(host);
    }
    EXPECT_EQ(CreateKKHost(nullptr), nullptr);
    EXPECT_EQ(KK::string_to_hex("0xc034"), 0xC034u);
    EXPECT_EQ(KK::string_to_hex("0x0g"), 0u);

    // A plug-in id: short ones build nothing; the active one is not rebuilt.
    IKKHost* host = CreateKKHost(&callback);
    log_.built.clear();
    host->SetTargetPluginID("0x047F-HID-0xC0");
    host->SetTargetPluginID("0x047F-HID-0xC019#Desk");
    host->SetTargetPluginID("0x047F-HID-0xC019#Desk");
    EXPECT_EQ(log_.built, std::vector<std::string>{"HID 047F C019"});
    // The device's buttons reach the callback; after its removal requests
    // are ignored until the next target.
    ASSERT_NE(log_.sink, nullptr);
    log_.sink->OnMute();
    log_.sink->OnCallHangup();
    EXPECT_EQ(callback.events, (std::vector<std::string>{"state 0 1", "command 1"}));
    log_.sink->OnDeviceRemoved();
    uint8_t ringing = 0;
    host->SendState(KKStateCall, &ringing);
    EXPECT_TRUE(log_.requests.empty());
    host->SetTargetPluginID("0x047F-HID-0xC019#Desk");
    host->SendState(KKStateCall, &ringing);
    EXPECT_EQ(log_.requests, std::vector<std::string>{"call 0"});
    DestroyKKHost(host);
}

TEST_F(HeadsetTest, TheHelperFollowsTheChosenMicrophoneAndTheMeeting)
{
    KXAudioExternalDeviceHelper* headset = helper();
    ASSERT_NE(headset, nullptr);
    EXPECT_EQ(KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper().get(),
              static_cast<KLExternalDeviceHelperProtocol*>(headset));
    EXPECT_EQ(headset->deviceDictionary().size(), 31u);
    EXPECT_EQ(headset->deviceDictionary().at("Trio8500"), "0x095D-HID-0x9135#Polycom RealPresence Trio 8500 Speakerphone");

    // An unsupported microphone: in use, but nothing answers.
    headset->updateDefaultMicName("Built-in Microphone");
    EXPECT_TRUE(headset->isUsingExternalDevice());
    EXPECT_FALSE(headset->isDeviceMicMuted());
    EXPECT_FALSE(headset->onRestartDevice() && !log_.requests.empty());

    // A supported one during a meeting: the call shows active, the mute
    // light follows the meeting (unmuted: already so, nothing sent).
    inMeeting(true);
    headset->updateDefaultMicName("Jabra SPEAK 510 USB");
    EXPECT_EQ(log_.requests, std::vector<std::string>{"call 1"});
    headset->setDeviceMicMuted(true);
    headset->setDeviceMicMuted(true);
    EXPECT_TRUE(headset->isDeviceMicMuted());
    EXPECT_EQ(log_.requests, (std::vector<std::string>{"call 1", "mute 1"}));
    EXPECT_TRUE(headset->onRestartDevice());
    ASSERT_FALSE(log_.requests.empty());
    EXPECT_EQ(log_.requests.back(), "command 5");
    inMeeting(false);
}

TEST_F(HeadsetTest, AHangUpDuringAMeetingLeavesItAndShowsTheCallActiveAgain)
{
    KXAudioExternalDeviceHelper* headset = helper();
    ASSERT_NE(headset, nullptr);
    headset->updateDefaultMicName("Jabra SPEAK 510");
    auto meeting = ns::make<MeetingData>();
    KLUIInterfaceBridge::sharedBridge()->setKlpMTData(meeting);
    inMeeting(true);
    log_.requests.clear();
    ASSERT_NE(log_.sink, nullptr);
    log_.sink->OnCallHangup();
    EXPECT_EQ(meeting->events, std::vector<std::string>{"3 10"});
    EXPECT_TRUE(log_.requests.empty());
    runFor(0.01);
    EXPECT_EQ(log_.requests, std::vector<std::string>{"call 1"});

    // A mute press in the meeting goes to the meeting module.
    std::vector<ns::Dict> posted;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kNoti_Logitech_Mic_Status_Changed, nullptr, [&](const ns::Notification& n) { posted.push_back(n.userInfo()); });
    log_.sink->OnMute();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].at("param").toString(), "Microphone");
    EXPECT_TRUE(posted[0].at("param2").toBool());
    inMeeting(false);
}

TEST_F(HeadsetTest, ThePickUpAnswersTheCallWindowAndDeclinesARingingPhoneCall)
{
    KXAudioExternalDeviceHelper* headset = helper();
    ASSERT_NE(headset, nullptr);
    headset->updateDefaultMicName("Jabra SPEAK 510");
    std::string error;
    ASSERT_TRUE(core().fireEvent("im-event", {"9", "invitation:bob@corvane.example:111:Bob"}, error)) << error;
    KXCMDWindowManager* calls = mainMgr()->invitationCallMgr();
    ASSERT_EQ(calls->controllers().size(), 1u);
    // The window rings on the device.
    ASSERT_FALSE(log_.requests.empty());
    EXPECT_EQ(log_.requests.back(), "call 0");
    phone()->setHasIncomingCall(true);
    core().recorder().clear();
    ASSERT_NE(log_.sink, nullptr);
    log_.sink->OnCallPickup();
    EXPECT_TRUE(calls->controllers().empty());
    EXPECT_FALSE(phone()->hasIncomingCall());
    EXPECT_FALSE(phone()->isInSIPCall());
    EXPECT_EQ(core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 3, 7).size(), 1u);

    // Only a phone call rings: the pick-up answers it, shown active.
    phone()->setHasIncomingCall(true);
    log_.requests.clear();
    log_.sink->OnCallPickup();
    EXPECT_TRUE(phone()->isInSIPCall());
    EXPECT_EQ(log_.requests, std::vector<std::string>{"call 1"});

    // A mute press during the phone call: only with the phone feature on.
    log_.sink->OnMute();
    EXPECT_FALSE(phone()->isCallMuted());
    phone()->setSIPFeatureEnabled(true);
    log_.sink->OnMute();
    EXPECT_TRUE(phone()->isCallMuted());
    // A hang-up ends the phone call.
    log_.sink->OnCallHangup();
    EXPECT_FALSE(phone()->isInSIPCall());
    phone()->setSIPFeatureEnabled(false);
}

} // namespace
} // namespace ptuitest
