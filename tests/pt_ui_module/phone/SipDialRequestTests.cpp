// Dial requests reaching the core's phone engine: a number dialled from the
// module goes out at once, with nothing when there is no number or no
// engine; in a meeting with computer audio the user is asked first, and
// Continue turns the meeting's audio session off before the call (not for
// the service code), Cancel calls nobody.
#include "pt_ui_module/main_window/MainWindowFixture.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KLMessengerAdapter.h"
#include "frame/KLPTUIApi.h"
#include "frame/KXLoader.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"

#include "KCommonUI/KXAlert.h"

#include "ns/Button.h"
#include "simcore/CallRecorder.h"

#include <string>
#include <vector>

namespace ptuitest {
namespace {

class SipDialRequestTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_NE(signIn(), nullptr);
        ASSERT_NE(sip(), nullptr);
        core().recorder().clear();
    }
    void TearDown() override
    {
        KXPTAppInterfaceAdapter::sharedMessengerAdapter()->cleanup();
        MainWindowTest::TearDown();
    }
    static KLSIPCallHelper* sip() { return KXLoader::sharedInstance()->sipCallHelper(); }
    static KLSipWarningDlgMgr* warning() { return sip()->existingSipWarningDlgMgr(); }
    // The phone engine's calls and the meeting settings handed over, in order.
    std::vector<std::string> phoneCalls()
    {
        std::vector<std::string> found;
        for (const auto& call : core().recorder().calls()) {
            if (call.name == "CallPeer" || call.name == "SetConfSetting")
                found.push_back(call.name + ns::Value(call.arguments).description());
        }
        core().recorder().clear();
        return found;
    }
    void inMeetingWithComputerAudio(bool on)
    {
        core().setAnswer("IRnxAudioAPI", 0, 8, ns::Value(int64_t{on ? 0 : 2}));
    }
};

std::string callPeer(const std::string& number)
{
    return "CallPeer(\"" + number + "\", \"\")";
}

TEST_F(SipDialRequestTest, ADialledNumberGoesToThePhoneEngineAtOnce)
{
    ASSERT_NE(warning(), nullptr) << "made with the helper, listening from the start";
    KLPTUIApi::startSipCallBySipnumber("+1 555 0100");
    EXPECT_EQ(phoneCalls(), std::vector<std::string>{callPeer("+1 555 0100")});
    EXPECT_EQ(sip()->callPeer("+1 555 0101", "Ann Lee"), 1);
    EXPECT_EQ(phoneCalls(), std::vector<std::string>{"CallPeer(\"+1 555 0101\", \"Ann Lee\")"});

    // No number, a call already with that number, an engine refusing or missing.
    KLPTUIApi::startSipCallBySipnumber("");
    EXPECT_EQ(sip()->callPeer("", ""), 0);
    EXPECT_TRUE(phoneCalls().empty());
    sip()->setInSIPCall(true);
    sip()->setActiveCallNumber("+1 555 0100");
    KLPTUIApi::startSipCallBySipnumber("+1 555 0100");
    EXPECT_TRUE(phoneCalls().empty()) << "the dial panel shows instead";
    sip()->setInSIPCall(false);
    core().setAnswer("ISIPCallAPI", 0, 1090, ns::Value(false));
    EXPECT_EQ(sip()->callPeer("+1 555 0102", ""), 0);
    core().setAnswer("ICVPTAppAPI", 1, 14, ns::Value(false));
    EXPECT_EQ(sip()->callPeer("+1 555 0103", ""), 0);
    EXPECT_EQ(phoneCalls(), std::vector<std::string>{callPeer("+1 555 0102")});

    // After the helper's clean-up no request is heard.
    sip()->cleanUp();
    core().setAnswer("ICVPTAppAPI", 1, 14, ns::Value(true));
    core().setAnswer("ISIPCallAPI", 0, 1090, ns::Value(true));
    KLPTUIApi::startSipCallBySipnumber("+1 555 0104");
    EXPECT_TRUE(phoneCalls().empty());
}

TEST_F(SipDialRequestTest, InAMeetingWithAudioTheUserAgreesFirst)
{
    inMeetingWithComputerAudio(true);
    struct Case {
        const char* number;
        int button;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"+1 555 0100", KXAlert::kSecondButtonTag, {}},
        {"+1 555 0100", KXAlert::kFirstButtonTag, {"SetConfSetting(5, 0, 4)", callPeer("+1 555 0100")}},
        {KLSipWarningDlgMgr::kServiceNumber, KXAlert::kFirstButtonTag, {callPeer(KLSipWarningDlgMgr::kServiceNumber)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + std::to_string(c.button));
        KLPTUIApi::startSipCallBySipnumber(c.number);
        ASSERT_TRUE(warning()->isShowing());
        EXPECT_EQ(warning()->alert()->title(), "You have a meeting in progress");
        EXPECT_TRUE(phoneCalls().empty()) << "nothing before the answer";
        sip()->setInSIPCall(true);
        warning()->alert()->buttonWithTag(c.button)->performClick();
        EXPECT_FALSE(warning()->isShowing());
        EXPECT_EQ(phoneCalls(), c.calls);
        EXPECT_TRUE(sip()->isInSIPCall()) << "no other call is hung up";
        sip()->setInSIPCall(false);
    }
    // Out of the meeting's audio: at once again.
    inMeetingWithComputerAudio(false);
    EXPECT_EQ(warning()->showDlgBeforeSipCall("+1 555 0105", "Bo"), 1);
    EXPECT_EQ(phoneCalls(), std::vector<std::string>{"CallPeer(\"+1 555 0105\", \"Bo\")"});
}

} // namespace
} // namespace ptuitest
