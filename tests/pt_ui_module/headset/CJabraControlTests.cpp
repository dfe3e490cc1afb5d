// The headset library on a real vendor control: the device is a simulated
// HID headset that the core's "hid" events plug in and press, reached
// through the platform's HID manager. What the device is sent (ring, off-
// hook, mute LED) and what its buttons do to a call window and the core.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "headset/CJabraControl.h"
#include "headset/KKHostHidImp.h"
#include "headset/KXAudioExternalDeviceHelper.h"
#include "headset/KXAudioExternalDeviceMgr.h"
#include "main_window/KXCMDWindowManager.h"
#include "settings/KLSettingMgr.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

#include "hid/HIDManager.h"
#include "hid/SimulatedHIDBackend.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "simcore/SimCVPTAppAPI.h"

namespace ptuitest {
namespace {

class JabraHeadsetTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        core().recorder().clear();
    }
    void TearDown() override
    {
        KLUIInterfaceBridge::sharedBridge()->resetForTesting();
        MainWindowTest::TearDown();
    }

    KXAudioExternalDeviceHelper* helper()
    {
        KLSettingMgr* settings = uiMgr()->settingMgr();
        if (!settings)
            return nullptr;
        settings->window();
        return settings->audioExternalDeviceHelper();
    }
    // A core event of the simulated machine, as a scenario's "core" step fires it.
    void fire(std::vector<std::string> words)
    {
        const std::string event = words.front();
        words.erase(words.begin());
        std::string error;
        ASSERT_TRUE(core().fireEvent(event, words, error)) << error;
        // A short pass: an invitation window would time out in an idle run.
        runFor(0.1);
    }
    // The output reports the device received since the last call, as hex.
    std::vector<std::string> sent()
    {
        std::vector<std::string> out;
        const auto all = hid::Manager::simulated()->sentReports(1);
        for (size_t i = seen_; i < all.size(); ++i) {
            std::string text;
            for (uint8_t b : all[i].bytes)
                text += ns::str::formatv("%@%02X", text.empty() ? "" : " ", int(b));
            out.push_back(text);
        }
        seen_ = all.size();
        return out;
    }
    void inMeeting(bool in)
    {
        core().setAnswer(simcore::SimCVPTAppAPI::kInterface, 3, 0, ns::Value(int64_t{in ? 2 : 0}));
    }

    size_t seen_ = 0;
};

TEST_F(JabraHeadsetTest, TheHeadsetRingsAndItsPickUpAnswersTheCallWindow)
{
    KXAudioExternalDeviceHelper* headset = helper();
    ASSERT_NE(headset, nullptr);
    // No device of the vendor is plugged in yet: no control.
    auto* host = static_cast<KK::CKKHostHidImp*>(headset->getExternalDeviceMgr()->host());
    headset->updateDefaultMicName("Jabra SPEAK 810");
    EXPECT_FALSE(host->isControlActive());

    fire({"hid", "plug", "0x0B0E", "0x0410", "Jabra", "SPEAK", "810"});
    headset->updateDefaultMicName("Jabra SPEAK 810 USB");
    ASSERT_TRUE(host->isControlActive());
    EXPECT_TRUE(hid::Manager::simulated()->isOpen(1));

    // An invitation rings on the device.
    fire({"im-event", "9", "invitation:bob@corvane.example:111:Bob"});
    KXCMDWindowManager* calls = mainMgr()->invitationCallMgr();
    ASSERT_EQ(calls->controllers().size(), 1u);
    EXPECT_EQ(sent(), (std::vector<std::string>{"02 00 00", "02 04 00"}));

    // The hook button answers it: the window goes and the core is asked to join.
    core().recorder().clear();
    fire({"hid", "report", "1", "02", "01", "00"});
    EXPECT_TRUE(calls->controllers().empty());
    EXPECT_EQ(core().recorder().callsTo(simcore::SimCVPTAppAPI::kInterface, 3, 7).size(), 1u);
    // The window went and no meeting runs yet: the device goes idle.
    runFor(1);
    EXPECT_EQ(sent(), (std::vector<std::string>{"02 01 00", "02 00 00"}));

    // Reports of another id or length are not buttons.
    fire({"hid", "report", "1", "03", "01", "00"});
    fire({"hid", "report", "1", "02", "07"});
    EXPECT_TRUE(sent().empty());
}

TEST_F(JabraHeadsetTest, InACallTheMuteButtonTogglesTheMeetingAndTheLedAndRemovalStopsRequests)
{
    KXAudioExternalDeviceHelper* headset = helper();
    ASSERT_NE(headset, nullptr);
    fire({"hid", "plug", "0x0B0E", "0x0410", "Jabra SPEAK 810"});
    inMeeting(true);
    headset->updateDefaultMicName("Jabra SPEAK 810");
    runFor(0.1);
    // Joined: off-hook, LED off.
    EXPECT_EQ(sent(), (std::vector<std::string>{"02 05 00", "02 01 00", "02 01 00"}));

    std::vector<bool> posted;
    auto token = ns::NotificationCenter::defaultCenter().addObserverForName(
        kNoti_Logitech_Mic_Status_Changed, nullptr,
        [&](const ns::Notification& n) { posted.push_back(n.userInfo().at("param2").toBool()); });
    fire({"hid", "report", "1", "02", "07", "00"});
    fire({"hid", "report", "1", "02", "07", "00"});
    EXPECT_EQ(posted, (std::vector<bool>{true, false}));
    EXPECT_EQ(sent(), (std::vector<std::string>{"02 03 00", "02 01 00"}));

    // The meeting mutes the device; it answers its state.
    headset->setDeviceMicMuted(true);
    EXPECT_TRUE(headset->isDeviceMicMuted());
    EXPECT_EQ(sent(), std::vector<std::string>{"02 03 00"});

    // Unplugged: the control goes inert; plugged in again, it is built anew
    // on the next target.
    fire({"hid", "unplug", "1"});
    auto* host = static_cast<KK::CKKHostHidImp*>(headset->getExternalDeviceMgr()->host());
    EXPECT_FALSE(host->isControlActive());
    fire({"hid", "plug", "0x0B0E", "0x0410", "Jabra SPEAK 810"});
    EXPECT_FALSE(host->isControlActive());
    headset->updateDefaultMicName("Jabra SPEAK 810");
    EXPECT_TRUE(host->isControlActive());
    EXPECT_TRUE(hid::Manager::simulated()->isOpen(2));
    inMeeting(false);
}

TEST_F(JabraHeadsetTest, ADeviceTheSystemRefusesGivesNoControl)
{
    KXAudioExternalDeviceHelper* headset = helper();
    ASSERT_NE(headset, nullptr);
    fire({"hid", "plug", "0x0B0E", "0x0410", "Jabra SPEAK 810"});
    hid::Manager::simulated()->setOpenDenied(1, true);
    headset->updateDefaultMicName("Jabra SPEAK 810");
    auto* host = static_cast<KK::CKKHostHidImp*>(headset->getExternalDeviceMgr()->host());
    EXPECT_FALSE(host->isControlActive());
    EXPECT_FALSE(headset->isDeviceMicMuted());
}

} // namespace
} // namespace ptuitest
