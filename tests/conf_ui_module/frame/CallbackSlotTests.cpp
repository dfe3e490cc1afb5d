// The meeting core's callbacks: every slot of the callback interface fired
// by the simulated core, with what it posts, what it calls on the managers
// and the core, and what it answers; the left flag, the waiting room (silent
// mode) and the avatar the core asks for.
#include "conf_ui_module/ConfUIModuleFixture.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "chat/KLMeetingChatFileIntegrationItem.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/ConfUICallbackNames.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/entry/KLNotificationCenter.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLConfLifeTimeMgr.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLSilentModeHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KLGliderMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfInfoViewController.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KLCameraControlHelper.h"

#include "KCommonUI/KLButtons.h"
#include "core/IRnxConfUIAPI.h"
#include "ns/Application.h"
#include "ns/Number.h"
#include "simcore/SimConfUIEvents.h"

#include <cstring>
#include <set>
#include <functional>
#include <map>
#include <sstream>

namespace confuitest {
namespace callbackslots {

using Calls = std::vector<std::string>;

std::string joined(std::initializer_list<std::string> parts)
{
    std::string out;
    bool first = true;
    for (const std::string& part : parts) {
        // The comma goes before each part but the first, so an empty part keeps its place: {"",
        // "0"} gives ",0", as the row for slot 33 without a message id expects.
        out += (first ? "" : ",") + part;
        first = false;
    }
    return out;
}

std::string optionalWord(const std::optional<std::string>& text)
{
    // A missing text is written "nil" so that it can be told from an empty one, which leaves
    // nothing between the brackets.
    return text ? *text : "nil";
}

// The managers the callbacks reach, each writing what it was asked into one
// list, in order.
struct RecordingChatMgr : KXConfChatMgr {
    // The recorders hold a reference to the fixture's list, not a copy, so their entries
    // interleave in the order of the calls. The list has to outlive them.
    explicit RecordingChatMgr(Calls& calls) : calls(calls) {}
    int onCallbackGetDownloadLinkWithMessageID(const std::string& id, bool success) override
    {
        calls.push_back("chat.downloadLink(" + joined({id, std::to_string(success)}) + ")");
        // The recorders answer 7, 5, 3 and 4, different values that are neither 0 nor 1. A row
        // expecting one of them shows that the slot hands on its manager's answer and not a
        // constant of its own.
        return 7;
    }
    void shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem* item) override
    {
        // The fields are joined in the order in which slot 78 takes them. The size is already
        // display text by now: the row's 12288 bytes arrive as "12 KB", since 12288 / 1024 = 12.
        calls.push_back("chat.shareFile(" +
                        joined({item->previewUrl, item->downloadUrl, item->fileName, item->thumbnailUrl,
                                item->fileSize, item->fileId, item->type}) +
                        ")");
    }
    Calls& calls;
};

struct RecordingCaptionMgr : KLClosedCaptionMgr {
    explicit RecordingCaptionMgr(Calls& calls) : calls(calls) {}
    void ccMessageReceivedWithString(const std::string& text, const std::optional<std::string>& id) override
    {
        // The order is turned round on the way: the slot takes the id first, the manager the text
        // first. The words "m1", "caption" are therefore recorded as "caption,m1".
        calls.push_back("cc.message(" + joined({text, optionalWord(id)}) + ")");
    }
    void ccRealtimeMessageReceived(const std::string& text) override { calls.push_back("cc.realtime(" + text + ")"); }
    void messageReceived(const std::string& text, int value) override
    {
        calls.push_back("cc.messageReceived(" + joined({text, std::to_string(value)}) + ")");
    }
    Calls& calls;
};

struct RecordingGliderMgr : KLGliderMgr {
    explicit RecordingGliderMgr(Calls& calls) : calls(calls) {}
    int checkUpdateReceivedWithLatestVersion(const std::optional<std::string>& version,
                                             const std::optional<std::string>& url) override
    {
        // Both values may be missing, and the slot still calls the manager: two dashes are
        // recorded as "nil,nil".
        calls.push_back("glider.checkUpdate(" + joined({optionalWord(version), optionalWord(url)}) + ")");
        return 5;
    }
    Calls& calls;
};

struct RecordingAudioMgr : KLAudioMgr {
    explicit RecordingAudioMgr(Calls& calls) : calls(calls) {}
    void onPTSIPStatusChanged() override { calls.push_back("audio.onPTSIPStatusChanged"); }
    void lowSpeakerVolumeDetected() override { calls.push_back("audio.lowSpeakerVolumeDetected"); }
    Calls& calls;
};

struct RecordingRecordMgr : KLRecordMgr {
    explicit RecordingRecordMgr(Calls& calls) : calls(calls) {}
    void onCMRRecord() override { calls.push_back("record.onCMRRecord"); }
    void showCMRStorageFullAlert() override { calls.push_back("record.showCMRStorageFullAlert"); }
    Calls& calls;
};

struct RecordingRemoteControlMgr : KLRemoteControlMgr {
    explicit RecordingRemoteControlMgr(Calls& calls) : calls(calls) {}
    int supportCenterRequestRemoteControlReceivedWithUserId(uint32_t userId, int type) override
    {
        calls.push_back("remote.request(" + joined({std::to_string(userId), std::to_string(type)}) + ")");
        return 3;
    }
    int supportCenterResponseRemoteControlReceivedWithUserId(uint32_t userId, int type, bool approved) override
    {
        calls.push_back("remote.response(" +
                        joined({std::to_string(userId), std::to_string(type), std::to_string(approved)}) + ")");
        return 4;
    }
    Calls& calls;
};

struct RecordingSilentModeHelper : KLSilentModeHelper {
    explicit RecordingSilentModeHelper(Calls& calls) : calls(calls) {}
    void verifyMyGuestRoleResult(bool verified) override
    {
        // The flag is written as 1 or 0. Slot 76 passes 1 for the words "1", "1" and 0 for "1",
        // "2", so a second word other than 1 does not count as verified.
        calls.push_back("silent.verifyMyGuestRoleResult(" + std::to_string(verified) + ")");
    }
    Calls& calls;
};

struct RecordingCameraControl : KLCameraControlHelper {
    explicit RecordingCameraControl(Calls& calls) : calls(calls) {}
    void onRespondSwitchCameraFromUser(uint32_t userId) override
    {
        calls.push_back("camera.switchCameraFrom(" + std::to_string(userId) + ")");
    }
    void onUserRequestedCameraControl(uint32_t userId) override
    {
        calls.push_back("camera.requested(" + std::to_string(userId) + ")");
    }
    void onUserDeclinedCameraControl(uint32_t userId, int reason) override
    {
        calls.push_back("camera.declined(" + joined({std::to_string(userId), std::to_string(reason)}) + ")");
    }
    void onUserApprovedCameraControl(uint32_t userId) override
    {
        calls.push_back("camera.approved(" + std::to_string(userId) + ")");
    }
    void onUserGaveupCameraControl(uint32_t userId) override
    {
        calls.push_back("camera.gaveUp(" + std::to_string(userId) + ")");
    }
    Calls& calls;
};

struct RecordingInfoView : KXConfInfoViewController {
    explicit RecordingInfoView(Calls& calls) : calls(calls) {}
    void closeInviteRoomDevice() override { calls.push_back("info.closeInviteRoomDevice"); }
    Calls& calls;
};

// Just the leave request is replaced. The setters and getters stay those of the real class, so the
// callbacks find the other recorders through it as they would in a meeting.
struct RecordingRegistry : KXConfUIMgr {
    explicit RecordingRegistry(Calls& calls) : calls(calls) {}
    void onLeaveConference(bool ask) override
    {
        calls.push_back("registry.onLeaveConference(" + std::to_string(int(ask)) + ")");
    }
    Calls& calls;
};

struct RecordingLoader : KXConfUILoader {
    explicit RecordingLoader(Calls& calls) : calls(calls) {}
    void showMeetingUI(bool show) override { calls.push_back("loader.showMeetingUI(" + std::to_string(show) + ")"); }
    void showVerifyInfoWindow() override { calls.push_back("loader.showVerifyInfoWindow"); }
    void onVerifyResult(int result) override
    {
        calls.push_back("loader.onVerifyResult(" + std::to_string(result) + ")");
    }
    void onRequestRealNameAuthSMS(int value) override
    {
        calls.push_back("loader.onRequestRealNameAuthSMS(" + std::to_string(value) + ")");
    }
    Calls& calls;
};

struct RecordingMainWindow : ns::Object, KLUIInterfaceBridgeMainWindowProtocol {
    explicit RecordingMainWindow(Calls& calls) : calls(calls) {}
    void onUserLogin() override { calls.push_back("mainWindow.onUserLogin"); }
    Calls& calls;
};

// The application delegate, for the update check before leaving.
struct CheckingAppDelegate : ns::Object, ns::ApplicationDelegate {
    explicit CheckingAppDelegate(Calls& calls) : calls(calls)
    {
        // The action is registered by name, so the callback can find out whether a delegate has
        // it. The lambda writes this->calls because plain calls would name the constructor's
        // parameter, which it does not capture.
        registerAction(kLeaveMeetingCheckITUpdate, [this](const ns::Value&) {
            this->calls.push_back("delegate.leaveMeetingCheckITUpdate");
        });
    }
    Calls& calls;
};

// Every name a callback may post.
const std::vector<std::string> kPostedNames = {
    kNotiInvitationSent, kNotiConfWaitingID, kNotiConfShowWaitingUIBeforeMeeting, kNotiConfStart, kNotiConfFail,
    kNotiConfLeave, kNotiUserActiveShare, kNotiChatOnMessage, kNotiChatFileSended, kNotiChatFileProgressUpdate,
    kNotiChatFileStateChange, kNotiUnknow, kNotiSharedWindowClosed, kNotiSharedWindowPaused, kNotiSharedWindowResumed,
    kNotiSharedScreenDisconnected, kNotiSharedCaptureProcessQuit, kNotiAnnotationRootWindowChanged,
    kNotiAnnotationToolChanged, kNotiAnnotationUndoRedoChanged, kNotiAnnotationImprintChanged,
    kNotiAnnotationWhiteboardWindowStateChanged, kNotiAnnotationWhiteboardAutoSave, kNotiConfConfirmMeetingInfo,
    kNotiConfConfirmPasswordValidateResult, kNotiConfConfirmMeetingStatus, kNotiConfConfirmVanityURLSelect,
    kNotiQAWebinarNeedRegister, kNotiMyVideoDeviceRunStarted, kNotiVideoVirtualBkImageDidDownloaded,
    kNotiPTLoginSuccess, kNotiConfPoppingUpTipRequest,
};

struct Posted {
    std::string name;
    ns::Dict userInfo;
    // Comparing name and user info together lets a test compare whole lists, so a missing, extra
    // or reordered post fails as well as a wrong value.
    bool operator==(const Posted& other) const = default;
};

std::ostream& operator<<(std::ostream& out, const Posted& posted)
{
    // The test library prints values through this operator, so a failed comparison shows the name
    // and contents of a post and not its raw bytes.
    return out << posted.name << " " << ns::Value(posted.userInfo).description();
}

ns::Dict param(ns::Value value)
{
    // Most notifications with a single value carry it under this key; those with several are
    // spelled out in their rows.
    return {{kKXConfNotifyParamKey, std::move(value)}};
}

class CallbackSlotTest : public ConfUIModuleTest {
protected:
    void SetUp() override
    {
        ConfUIModuleTest::SetUp();
        // The module has to be running before the user is added and the meeting UI is asked for
        // below.
        start();
        // Me, as the toolbar's audio button needs.
        conf().addUser(1, "Me");
        conf().setMyUserId(1);
        std::string error;
        // A fatal check: without the meeting UI the rest of the setup would have nothing to stand
        // on.
        ASSERT_TRUE(core().fireEvent("meeting-ui", {}, error)) << error;
        registry_ = ns::make<RecordingRegistry>(calls_);
        registry_->setChatMgr(ns::make<RecordingChatMgr>(calls_));
        registry_->setClosedCaptionMgr(ns::make<RecordingCaptionMgr>(calls_));
        registry_->setGliderMgr(ns::make<RecordingGliderMgr>(calls_));
        registry_->setAudioMgr(ns::make<RecordingAudioMgr>(calls_));
        registry_->setRecordMgr(ns::make<RecordingRecordMgr>(calls_));
        // The share manager is the real one, with no recorder in its place. The remote-control
        // slots have to find their way through it to the recorder set on the sharing controller
        // below.
        registry_->setShareMgr(ns::make<KLShareMgr>());
        registry_->setSilentModeHelper(ns::make<RecordingSilentModeHelper>(calls_));
        registry_->setCameraRemoteController(ns::make<RecordingCameraControl>(calls_));
        registry_->setNotificationCenter(ns::make<KLNotificationCenter>());
        auto main = ns::make<KLMainUIMgr>();
        // The meeting toolbar as the meeting builds it (with no meeting window
        // here its view stands alone).
        auto toolbar = ns::make<KXConfToolbarController>();
        main->setToolbarController(toolbar);
        toolbar->init();
        main->setConfInfoViewController(ns::make<RecordingInfoView>(calls_));
        // The share manager's remote-control manager is the received-share
        // area's.
        auto sharing = ns::make<KXConfSharingMainViewController>();
        sharing->setRemoteControlMgr(ns::make<RecordingRemoteControlMgr>(calls_));
        main->setSharingViewController(sharing);
        registry_->setMainUIMgr(main);
        // The registry is made the shared one when its managers are in place, so nothing can reach
        // it half filled through the shared instance.
        KXConfUIMgr::setSharedUIMgrForTesting(registry_);
        KXConfUILoader::setSharedInstanceForTesting(ns::make<RecordingLoader>(calls_));
        mainWindow_ = ns::make<RecordingMainWindow>(calls_);
        KLUIInterfaceBridge::sharedBridge()->setKlPMainWindowController(mainWindow_);
        // Takes the events meant for the main-window module, which bridgeEvents() lists. They are
        // kept apart from the calls on the window controller, which go into calls_.
        bridgeData_ = ns::make<BridgeRecorder>();
        KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridgeData_);
        // The log is made at the end of the setup, so what the setup itself posts is not in it.
        // clearCalls() does the same for the queries made to the core so far.
        posted_.emplace(kPostedNames);
        clearCalls();
    }

    void TearDown() override
    {
        // The log goes before the base fixture takes the module down, so it does not outlive what
        // it listens to and records no posts from the teardown.
        posted_.reset();
        ConfUIModuleTest::TearDown();
    }

    // Fires the slot through the simulated core and lets queued posts arrive.
    int64_t fire(int slot, const std::vector<std::string>& words)
    {
        // No row expects -1, so a result that was left unwritten cannot pass for an answer.
        int64_t result = -1;
        std::string error;
        EXPECT_TRUE(simcore::fireConfUISlot(core(), slot, words, result, error)) << error;
        // Posts may be queued and not delivered during the call. Without this a test would find an
        // empty log, and the post would turn up in the next row.
        runUntilIdle();
        return result;
    }

    std::vector<Posted> posted() const
    {
        std::vector<Posted> out;
        for (const auto& entry : posted_->entries())
            out.push_back({entry.name, entry.userInfo});
        return out;
    }
    void clearAll()
    {
        // Four records are emptied together: the posts, the calls on the managers, the main-window
        // events and the calls to the core. One left out would carry a row's entries into the next
        // comparison.
        posted_->clear();
        calls_.clear();
        bridgeData_->events.clear();
        clearCalls();
    }
    // What reached the core besides the queries the callbacks make.
    std::vector<std::string> commands() const
    {
        std::vector<std::string> out;
        for (const auto& call : calls()) {
            // These three slots are the ones that the rows list as commands; other calls are left
            // out so that a new query in a callback does not break the table. An entry reads as
            // the slot and its arguments, for example "108 (0, 42)".
            if (call.interface == "IRnxConfMgrAPI" && (call.slot == 17 || call.slot == 108 || call.slot == 121))
                out.push_back(std::to_string(call.slot) + " " + ns::Value(call.arguments).description());
        }
        return out;
    }
    // [type, subtype, parameter] of each event the main-window module got.
    ns::Array bridgeEvents() const
    {
        ns::Array out;
        for (const auto& event : bridgeData_->events)
            out.push_back(ns::Array{event.type, event.subType, event.param});
        return out;
    }
    // The core reports the meeting left. The teardown that follows 0.1 s
    // later (the leave tests' subject) is dropped: the slots' own filter is
    // what these tests look at.
    void leaveMeeting()
    {
        int64_t result = -1;
        std::string error;
        // Slot 8 with 1 as its first word is what sets the left flag. The call is made directly
        // and not through fire(), because fire() would run the queue before the reset below.
        ASSERT_TRUE(simcore::fireConfUISlot(core(), 8, {"1", "0"}, result, error)) << error;
        // This has to come before runUntilIdle(), or the pending teardown could still run.
        KLConfLifeTimeMgr::resetForTesting();
        ASSERT_EQ(result, 1);
        ASSERT_EQ(module()->IsConfLeft(), 1);
        runUntilIdle();
        // Leaving causes posts and calls of its own; they are dropped so that the test starts from
        // empty records.
        clearAll();
    }

    KLButton* toolbarAudioButton() const
    {
        // Answers null if the toolbar controller or its view is missing, so callers check the
        // button before using it.
        KXConfToolbarController* toolbar = registry_->mainUIMgr()->toolbarController();
        KXConfToolbarView* view = toolbar ? toolbar->toolbarView() : nullptr;
        return view ? view->buttonWithTag(KXConfToolbarView::kTagAudio) : nullptr;
    }

    // Declared before the recorders that refer to it. Members are destroyed in reverse order, so
    // the list is still there when the fixture lets go of them.
    Calls calls_;
    ns::Ref<RecordingRegistry> registry_;
    ns::Ref<RecordingMainWindow> mainWindow_;
    ns::Ref<BridgeRecorder> bridgeData_;
    // Optional because the log has to begin late in SetUp and end early in TearDown, not live as
    // long as the fixture.
    std::optional<NotificationLog> posted_;
};

// One firing of a slot and everything it should cause.
struct SlotCase {
    int slot;
    // The arguments as text, in the slot's order. A lone dash stands for a missing value, and
    // parts of one structure are joined by colons: "7:3" for slot 10 is user 7 with reason 3.
    std::vector<std::string> words;
    int64_t result;
    std::vector<Posted> posted;
    Calls calls;
    // Core answers set for the case: (interface, slot, value).
    std::vector<std::tuple<std::string, int, ns::Value>> answers = {};
    // The defaults let a row stop early. Empty does not mean unchecked: such a row demands that no
    // command and no main-window event was sent.
    std::vector<std::string> commands = {};
    ns::Array bridge = {};
};

// The one event the main-window module should get, as bridgeEvents() lists it.
ns::Array bridgeEvent(int type, int subType, ns::Value param)
{
    // The event is wrapped in a value so that the outer array has one element, the event, and not
    // the event's three.
    return ns::Array{ns::Value(ns::Array{type, subType, std::move(param)})};
}

std::string describe(const SlotCase& c)
{
    // Gives the label of a failing row, for example "slot 10 20 7:0 1".
    std::ostringstream out;
    out << "slot " << c.slot;
    for (const auto& word : c.words)
        out << " " << word;
    return out.str();
}

} // namespace callbackslots

using namespace callbackslots;

TEST_F(CallbackSlotTest, EverySlotPostsCallsAndAnswersAsItsRowSays)
{
    // Flags are posted as truth values. The words "1", "0", "1" of slot 43 are expected as yes,
    // no, yes.
    const ns::Value yes(true);
    const ns::Value no(false);
    // A row reads: slot, words, answer, posts, calls on managers, then optionally the core's
    // answers, the commands and the main-window event. Repeated rows show what a choice depends
    // on. Slot 9 with "3" shows the meeting UI by default, sends event (5, 9, 1) instead when
    // context slot 11 answers 4, and does neither when manager slot 101 answers false; the
    // notification is posted in the three cases.
    const SlotCase cases[] = {
        // The device base.
        {0, {"1", "2", "3"}, 1, {}, {}},
        {1, {"5", "0", "1"}, 1, {}, {}},
        {2, {}, 1, {}, {}},
        {3, {}, 0, {}, {}},
        // Participants and the conference (their codes have rows of their own).
        {6, {"1", "5"}, 1, {}, {}},
        {7, {"0", "0", "-"}, 0, {}, {}},
        {8, {"3", "0"}, 1, {}, {}},
        // Conference start stages.
        {9, {"3"}, 1, {{kNotiConfWaitingID, {}}}, {"loader.showMeetingUI(1)"}},
        {9, {"3"}, 1, {{kNotiConfWaitingID, {}}}, {}, {{"IRnxConfContext", 11, 4}}, {}, bridgeEvent(5, 9, 1)},
        {9, {"3"}, 1, {{kNotiConfWaitingID, {}}}, {}, {{"IRnxConfMgrAPI", 101, false}}},
        {9, {"4"}, 1, {}, {"loader.showMeetingUI(1)"}},
        {9, {"4"}, 1, {}, {}, {{"IRnxConfContext", 151, 1}}},
        {9, {"4"}, 1, {}, {"loader.showMeetingUI(1)"}, {{"IRnxConfMgrAPI", 101, false}}},
        {9, {"6"}, 1, {{kNotiConfShowWaitingUIBeforeMeeting, {}}}, {}},
        {9, {"11"}, 1, {{kNotiConfStart, {}}}, {}},
        {9, {"5"}, 1, {}, {}},
        // Far-end camera control.
        {10, {"20", "-", "0"}, 1, {}, {"camera.switchCameraFrom(0)"}},
        {10, {"20", "7:0", "1"}, 1, {}, {"camera.switchCameraFrom(7)"}},
        {10, {"11", "-", "1"}, 0, {}, {}},
        {10, {"11", "7:0", "0"}, 0, {}, {}},
        {10, {"11", "7:0", "1"}, 1, {}, {"camera.requested(7)"}},
        {10, {"12", "7:3", "1"}, 1, {}, {"camera.declined(7,3)"}},
        {10, {"13", "7:0", "1"}, 1, {}, {"camera.approved(7)"}},
        {10, {"14", "7:0", "1"}, 1, {}, {"camera.gaveUp(7)"}},
        {10, {"15", "7:0", "1"}, 1, {}, {}},
        {11, {}, 1, {}, {}},
        {12, {}, 1, {}, {}},
        {13, {}, 1, {}, {}},
        {14, {}, 1, {}, {}},
        {15, {"sent"}, 1, {{kNotiInvitationSent, param("sent")}}, {}},
        {15, {"-"}, 1, {{kNotiInvitationSent, {}}}, {}},
        // Failures and leave requests, by their decimal text.
        {16, {"4"}, 0, {{kNotiConfFail, param(uint64_t(10))}}, {}},
        {16, {"5"}, 0, {{kNotiConfFail, param(1)}}, {}},
        {16, {"6"}, 0, {}, {}},
        {16, {"7"}, 0, {}, {}},
        {16, {"abc"}, 0, {}, {}},
        {16, {"8"}, 0, {}, {}, {}, {"121 (\"8\", 1, 0)", "17 (0, 0)"}},
        {16, {"9"}, 0, {{kNotiConfLeave, param(9)}}, {}},
        {16, {"45"}, 0, {}, {"registry.onLeaveConference(1)"}},
        {17, {}, 0, {}, {}},
        {18, {"0", "42"}, 0,
         {{kNotiConfPoppingUpTipRequest,
           {{kParamConfPoppingUpTipMessage, "Failed to Call"}, {kParamConfPoppingUpTipType, 0}}}},
         {"info.closeInviteRoomDevice"}, {}, {"108 (0, 42)"}},
        {18, {"1", "42"}, 0, {}, {}},
        {19, {}, 1, {}, {}},
        {20, {"1"}, 1, {}, {"loader.showMeetingUI(1)"}},
        {20, {"0"}, 1, {}, {"loader.showMeetingUI(0)"}},
        {21, {}, 1, {}, {}},
        {22, {}, 1, {}, {}},
        {23, {}, 1, {}, {}},
        {24, {}, 1, {}, {}},
        {25, {}, 1, {}, {}},
        {26, {}, 0, {}, {}},
        {27, {}, 0, {}, {}},
        {28, {}, 0, {}, {}},
        // Chat and captions.
        {29, {"hello"}, 1, {{kNotiChatOnMessage, param("hello")}}, {}},
        {30, {"m1", "3"}, 0, {{kNotiChatFileSended, {{kChatParamMessageID, "m1"}, {kChatParamResult, 3u}}}}, {}},
        {30, {"-", "3"}, 0, {}, {}},
        {31, {"m1", "50", "1024", "8000"}, 0,
         {{kNotiChatFileProgressUpdate,
           {{kChatParamMessageID, "m1"}, {kChatParamRatio, 50u}, {kChatParamCompleteSize, 1024u},
            {kChatParamBitPerSecond, 8000u}}}},
         {}},
        {31, {"-", "50", "1024", "8000"}, 0, {}, {}},
        {32, {"m1"}, 0, {{kNotiChatFileStateChange, param("m1")}}, {}},
        {32, {"-"}, 0, {}, {}},
        {33, {"m1", "0"}, 7, {}, {"chat.downloadLink(m1,1)"}},
        {33, {"m1", "2"}, 7, {}, {"chat.downloadLink(m1,0)"}},
        {33, {"-", "0"}, 7, {}, {"chat.downloadLink(,0)"}},
        {34, {"m1", "caption"}, 1, {}, {"cc.message(caption,m1)"}},
        {34, {"-", "caption"}, 1, {}, {"cc.message(caption,nil)"}},
        {34, {"m1", "-"}, 0, {}, {}},
        {35, {"live"}, 1, {}, {"cc.realtime(live)"}},
        {35, {"-"}, 1, {}, {"cc.realtime()"}},
        {36, {"caption", "4"}, 1, {}, {"cc.messageReceived(caption,4)"}},
        {37, {}, 0, {}, {}},
        {38, {}, 0, {}, {}},
        {39, {}, 0, {}, {}},
        // Shared windows and annotation.
        {40, {"0", "3"}, 0, {{kNotiSharedWindowClosed, param(3)}}, {}},
        {40, {"1", "0"}, 0, {{kNotiSharedWindowResumed, param(0)}}, {}},
        {40, {"1", "4"}, 0, {}, {}},
        {40, {"1", "2"}, 0, {{kNotiSharedWindowPaused, param(2)}}, {}},
        {40, {"2", "1"}, 0, {{kNotiSharedCaptureProcessQuit, param(1)}}, {}},
        {40, {"15", "1"}, 0, {{kNotiSharedScreenDisconnected, param(1)}}, {}},
        {40, {"3", "1"}, 0, {{kNotiUnknow, param(1)}}, {}},
        {40, {"-1", "1"}, 0, {{kNotiUnknow, param(1)}}, {}},
        {41, {"2", "0"}, 0, {{kNotiAnnotationRootWindowChanged, param(2)}}, {}},
        {41, {"3", "0"}, 0, {{kNotiAnnotationToolChanged, param(3)}}, {}},
        {41, {"4", "0"}, 0, {{kNotiAnnotationUndoRedoChanged, param(4)}}, {}},
        {41, {"5", "0"}, 0, {{kNotiAnnotationImprintChanged, param(5)}}, {}},
        {41, {"6", "0"}, 0, {{kNotiUnknow, param(6)}}, {}},
        {41, {"7", "9"}, 0, {{kNotiAnnotationWhiteboardAutoSave, param(7)}}, {}},
        {41, {"7", "1"}, 0, {{kNotiAnnotationWhiteboardWindowStateChanged, param(7)}}, {}},
        {42, {"3", "4096", "0"}, 0,
         {{kNotiAnnotationToolChanged, {{kKXConfNotifyParamKey, 3}, {kConfNotifyParam2Key, uint64_t(4096)}}}}, {}},
        {42, {"7", "0", "9"}, 0,
         {{kNotiAnnotationWhiteboardAutoSave, {{kKXConfNotifyParamKey, 7}, {kConfNotifyParam2Key, uint64_t(0)}}}}, {}},
        // Joining.
        {43, {"1", "0", "1"}, 1,
         {{kNotiConfConfirmMeetingInfo,
           {{kParamConfResult, yes}, {kParamConfHasPassword, no}, {kParamConfHasScreenName, yes}}}},
         {}},
        {44, {"0", "1"}, 1,
         {{kNotiConfConfirmPasswordValidateResult, {{kParamConfResult, no}, {kParamConfNeedWait, yes}}}}, {}},
        {45, {"1", "0"}, 1,
         {{kNotiConfConfirmMeetingStatus, {{kParamConfCanJoinNow, yes}, {kParamConfHasScreenName, no}}}}, {}},
        {46, {}, 1, {{kNotiConfConfirmVanityURLSelect, {}}}, {}},
        {47, {}, 1, {}, {"loader.showVerifyInfoWindow"}},
        {48, {"9", "5"}, 1, {}, {"loader.onVerifyResult(5)"}},
        {49, {"0"}, 0, {}, {"mainWindow.onUserLogin"}},
        {49, {"1"}, 0, {}, {}},
        {51, {}, 0, {}, {}},
        {52, {}, 0, {}, {}},
        {54, {}, 0, {}, {}},
        {55, {}, 0, {}, {}},
        // Other features.
        {56, {"5.1", "https://get.example/helper"}, 5, {}, {"glider.checkUpdate(5.1,https://get.example/helper)"}},
        {56, {"-", "-"}, 5, {}, {"glider.checkUpdate(nil,nil)"}},
        {57, {}, 0, {}, {}},
        {58, {"5"}, 0, {}, {"audio.onPTSIPStatusChanged"}},
        {58, {"4"}, 0, {}, {}},
        {59, {}, 0, {}, {}},
        {60, {"7", "2"}, 3, {}, {"remote.request(7,2)"}},
        {61, {"7", "2", "1"}, 4, {}, {"remote.response(7,2,1)"}},
        {61, {"7", "2", "0"}, 4, {}, {"remote.response(7,2,0)"}},
        {62, {}, 0, {}, {}},
        {63, {}, 0, {}, {}},
        {64, {"4096", "3"}, 1,
         {{kNotiMyVideoDeviceRunStarted, {{kNotiConfParam, uint64_t(4096)}, {kNotiConfParam2, 3}}}}, {}},
        {65, {"/bk/1.png"}, 1, {{kNotiVideoVirtualBkImageDidDownloaded, {{kNotiConfParam, "/bk/1.png"}}}}, {}},
        {65, {"-"}, 1, {{kNotiVideoVirtualBkImageDidDownloaded, {}}}, {}},
        {66, {}, 0, {}, {}},
        {67, {}, 0, {}, {}},
        {68, {}, 0, {}, {}},
        {69, {}, 0, {}, {}},
        {70, {}, 1, {}, {"audio.lowSpeakerVolumeDetected"}},
        {71, {}, 0, {}, {}},
        {72, {"0", "100:5000000000:1"}, 0, {}, {}, {}, {},
         bridgeEvent(9, 12,
                     ns::Dict{{kNotiConfParam, int64_t(100)}, {kNotiConfParam2, int64_t(5000000000)},
                              {kNotiConfParam3, true}})},
        {72, {"1", "100:200:1"}, 0, {}, {}},
        {72, {"0", "-"}, 0, {}, {}},
        {73, {"0", "1"}, 0, {}, {"record.onCMRRecord"}},
        {73, {"0", "0"}, 0, {}, {"record.showCMRStorageFullAlert"}},
        {73, {"2", "1"}, 0, {}, {}},
        {74, {"1"}, 0, {}, {"toolbar audio button: Mute"}},
        {74, {"2"}, 0, {}, {}},
        {75, {}, 0, {}, {}},
        {76, {"1", "1"}, 0, {}, {"silent.verifyMyGuestRoleResult(1)"}},
        {76, {"1", "2"}, 0, {}, {"silent.verifyMyGuestRoleResult(0)"}},
        {76, {"2", "1"}, 0, {}, {}},
        {77, {}, 0, {}, {}},
        {78, {"p:d:report.pdf:t:12288:f9:pdf"}, 0, {}, {"chat.shareFile(p,d,report.pdf,t,12 KB,f9,pdf)"}},
        {78, {"-"}, 0, {}, {}},
        {79, {}, 0, {}, {}},
        {80, {"0", "6"}, 0, {}, {"loader.onRequestRealNameAuthSMS(6)"}},
        {81, {"u1", "Ann", "sns1", "2"}, 0,
         {{kNotiPTLoginSuccess,
           {{kParamPTLoginSuccessKeloID, "u1"}, {kParamPTLoginSuccessUserName, "Ann"},
            {kParamPTLoginSuccessSNSID, "sns1"}, {kParamPTLoginSuccessSNSType, 2}}}},
         {}},
    };
    // Collects the slots that have a row, so that the loop at the end can tell if one was
    // forgotten.
    std::set<int> covered;
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(describe(c));
        covered.insert(c.slot);
        // Answers set for one row would otherwise still hold in the next. The row that sets
        // context slot 11 to 4, for example, would change the outcome of the slot 9 rows after it.
        core().clearAnswers();
        for (const auto& [interface, slot, value] : c.answers)
            core().setAnswer(interface, 0, slot, value);
        // Comes after the answers are set and right before the firing, so the records hold what
        // this row caused.
        clearAll();
        // A stale title shows whether the slot refreshed the toolbar's
        // audio button.
        KLButton* audio = toolbarAudioButton();
        // Fatal because the title is written through this pointer on the next line.
        ASSERT_NE(audio, nullptr);
        audio->setTitle("stale");
        // fire() also runs the queue, so the comparisons below see posts that were queued.
        EXPECT_EQ(fire(c.slot, c.words), c.result);
        // A changed title is added to the call list as if it were a call. A row that does not
        // mention the button therefore fails if its slot refreshed it; slot 74 with "1" expects
        // the title "Mute", and with "2" no change.
        if (audio->title() != "stale")
            calls_.push_back("toolbar audio button: " + audio->title());
        EXPECT_EQ(posted(), c.posted);
        EXPECT_EQ(calls_, c.calls);
        EXPECT_EQ(commands(), c.commands);
        EXPECT_EQ(bridgeEvents(), c.bridge);
        // No row may leave the meeting. The flag would stay set and filter the marked slots in the
        // rows after it.
        EXPECT_EQ(module()->IsConfLeft(), 0);
    }
    // Every slot the core calls has a row here or a test of its own below
    // (50 the avatar, 53 the webinar registration); 4 and 5 are the
    // destructor.
    for (int slot = 0; slot < 82; ++slot) {
        if (slot == 4 || slot == 5 || slot == 50 || slot == 53)
            continue;
        // The loop runs over slots 0 to 81, so a slot that loses its last row is reported by
        // number.
        EXPECT_TRUE(covered.count(slot)) << "slot " << slot;
    }
}

TEST_F(CallbackSlotTest, TheDestructorSlotsAreNotFiredAndBadWordsCallNothing)
{
    struct Case {
        int slot;
        std::vector<std::string> words;
    };
    // After the slots that cannot be fired come words that do not fit. 256 is too large for a
    // byte, slot 6 lacks its second word, "7" lacks the part after the colon, -3 is negative where
    // a count is expected, and "a:b" has two of seven parts. The explicit length in the last row
    // keeps a zero byte between 8 and 1, where a parser of C strings would stop and accept 8.
    const Case cases[] = {{4, {}}, {5, {}}, {82, {}}, {-1, {}}, {20, {"256"}}, {6, {"1"}}, {10, {"11", "7", "1"}},
                          {30, {"m1", "-3"}}, {78, {"a:b"}},
                          // Decimal only, the whole word.
                          {8, {"0x8", "0"}}, {8, {"+8", "0"}}, {8, {std::string("8\0", 2) + "1", "0"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        clearAll();
        int64_t result = 0;
        std::string error;
        // Called directly because fire() expects success. A refusal has to give a reason and must
        // not have reached the callback, which the empty records show.
        EXPECT_FALSE(simcore::fireConfUISlot(core(), c.slot, c.words, result, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(calls_.empty());
        EXPECT_TRUE(posted().empty());
    }
    // The scenario form names the slot first.
    std::string error;
    EXPECT_TRUE(core().fireEvent("conf-ui", {"70"}, error)) << error;
    // The list was emptied in the last round of the loop and the refused call added nothing, so
    // this one entry comes from the scenario form.
    EXPECT_EQ(calls_, Calls{"audio.lowSpeakerVolumeDetected"});
    EXPECT_FALSE(core().fireEvent("conf-ui", {"seventy"}, error));
    // The 82 slots from 0 to 81 less the two of the destructor.
    EXPECT_EQ(simcore::confUISlotUsage().size(), 80u);
}

TEST_F(CallbackSlotTest, TheWebinarRegistrationNumberIsTheNotificationsObject)
{
    ns::Ref<ns::Number> object;
    // Starts as true so that an observer that was not called cannot pass for a notification
    // without user info.
    bool hasUserInfo = true;
    auto observer = ns::make<ns::Object>();
    ns::NotificationCenter::defaultCenter().addObserver(
        observer.get(), kNotiQAWebinarNeedRegister, nullptr, [&](const ns::Notification& n) {
            // The notification lends its object for the length of the call. Taking a shared
            // pointer from it keeps the number alive for the checks after the observer has
            // returned.
            if (auto* number = n.objectAs<ns::Number>())
                object = std::static_pointer_cast<ns::Number>(number->self());
            hasUserInfo = !n.userInfo().empty();
        });
    EXPECT_EQ(fire(53, {"12"}), 0);
    // The observer's lambda refers to local variables, so it is removed before they go out of
    // scope, and before a check that can end the test early.
    ns::NotificationCenter::defaultCenter().removeObserver(observer.get());
    ASSERT_TRUE(object);
    EXPECT_EQ(object->value(), ns::Value(12));
    EXPECT_FALSE(hasUserInfo);
}

TEST_F(CallbackSlotTest, TheUpdateCheckIsAskedOfAnApplicationDelegateThatHasIt)
{
    auto delegate = ns::make<CheckingAppDelegate>(calls_);
    ns::Application::shared().setDelegate(delegate.get());
    EXPECT_EQ(fire(9, {"15"}), 1);
    // The application was given a plain pointer, so it is cleared while the delegate still exists.
    // This also sets up the second half, where the same stage has no delegate to ask.
    ns::Application::shared().setDelegate(nullptr);
    EXPECT_EQ(calls_, Calls{"delegate.leaveMeetingCheckITUpdate"});
    // Without a delegate nothing happens.
    clearAll();
    // The answer stays 1: it does not tell the core whether somebody was there to make the check.
    EXPECT_EQ(fire(9, {"15"}), 1);
    EXPECT_TRUE(calls_.empty());
}

TEST_F(CallbackSlotTest, WithoutManagersOrCoreTheSlotsStillAnswerAndPost)
{
    KXConfUIMgr::setSharedUIMgrForTesting(nullptr);
    KXConfUILoader::setSharedInstanceForTesting(nullptr);
    // With the core's interface gone, a callback has to check for it as well as for the managers
    // and the loader removed above.
    module()->SetConfMgrAPI(nullptr);
    struct Case {
        int slot;
        std::vector<std::string> words;
        int64_t result;
        std::vector<Posted> posted;
    };
    // Compared with the big table, slots 33, 56 and 60 answer 0 where their managers answered 7, 5
    // and 3. Slots 64 and 65 answer 0 in place of 1 and post nothing, and slot 18 no longer posts
    // its tip. Slot 9 with "3" still posts, since that needs none of what was removed.
    const Case cases[] = {
        {9, {"3"}, 1, {{kNotiConfWaitingID, {}}}},
        {9, {"4"}, 1, {}},
        {10, {"20", "-", "0"}, 1, {}},
        {10, {"11", "7:0", "1"}, 1, {}},
        {16, {"8"}, 0, {}},
        {16, {"45"}, 0, {}},
        {18, {"0", "42"}, 0, {}},
        {20, {"1"}, 1, {}},
        {33, {"m1", "0"}, 0, {}},
        {34, {"m1", "caption"}, 1, {}},
        {50, {"7"}, 1, {}},
        {56, {"5.1", "-"}, 0, {}},
        {60, {"7", "2"}, 0, {}},
        {64, {"1", "1"}, 0, {}},
        {65, {"-"}, 0, {}},
        {70, {}, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        clearAll();
        EXPECT_EQ(fire(c.slot, c.words), c.result);
        EXPECT_EQ(posted(), c.posted);
        EXPECT_TRUE(calls_.empty());
        // calls() is the core's own record, calls_ the managers'. Both have to stay empty.
        EXPECT_TRUE(calls().empty());
    }
}

TEST_F(CallbackSlotTest, AfterLeavingTheMarkedSlotsDoNothing)
{
    // Sets the left flag for the rest of the test; the records are empty afterwards.
    leaveMeeting();
    struct Case {
        int slot;
        std::vector<std::string> words;
        int64_t result;
    };
    // The filtered slots answer 0, except 6 and 50, which answer 1. For slot 50 that is the answer
    // for no picture; for slot 6 it is the same as during the meeting, so the empty records are
    // what shows that it did nothing.
    const Case marked[] = {
        {6, {"1", "5"}, 1}, {7, {"0", "0", "-"}, 0}, {8, {"3", "0"}, 0}, {9, {"11"}, 0}, {9, {"4"}, 0},
        {15, {"sent"}, 0}, {16, {"45"}, 0}, {16, {"4"}, 0}, {20, {"1"}, 0}, {29, {"hi"}, 0},
        {40, {"0", "3"}, 0}, {41, {"2", "0"}, 0}, {42, {"2", "0", "0"}, 0}, {43, {"1", "1", "1"}, 0},
        {44, {"1", "1"}, 0}, {45, {"1", "1"}, 0}, {46, {}, 0}, {47, {}, 0}, {48, {"0", "1"}, 0},
        {50, {"7"}, 1}, {80, {"0", "6"}, 0}, {81, {"u1", "Ann", "-", "0"}, 0},
    };
    // Slot 50 needs a known user. Otherwise the missing picture checked after the loop could be
    // put down to an unknown user and not to the left flag.
    conf().addUser(7, "Ann");
    for (const Case& c : marked) {
        SCOPED_TRACE(c.slot);
        clearAll();
        EXPECT_EQ(fire(c.slot, c.words), c.result);
        EXPECT_TRUE(posted().empty());
        EXPECT_TRUE(calls_.empty());
        EXPECT_TRUE(calls().empty());
    }
    EXPECT_TRUE(conf().lastAvatarImage().empty());
    // Unmarked slots go on.
    clearAll();
    EXPECT_EQ(fire(32, {"m1"}), 0);
    EXPECT_EQ(posted(), (std::vector<Posted>{{kNotiChatFileStateChange, param("m1")}}));
    EXPECT_EQ(fire(70, {}), 1);
    // Slot 32 before it calls no recorder, so this list holds the one call from slot 70.
    EXPECT_EQ(calls_, Calls{"audio.lowSpeakerVolumeDetected"});
}

TEST_F(CallbackSlotTest, InTheWaitingRoomDeviceChatAndStatusAreFiltered)
{
    // This answer from the core puts the client in the waiting room. It is set once and holds for
    // the whole test.
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    struct Case {
        int slot;
        std::vector<std::string> words;
        int64_t result;
        std::vector<Posted> posted;
    };
    // The filter looks at the values as well as the slot. Slot 6 with code 52 passes with user 0
    // and is stopped with user 5. Slot 8 stops 3 and 150 but lets 0, 2, 8, 40, 105, 137 and 158
    // through. A stopped slot answers 0, where slots 0 and 29 answer 1 in the meeting.
    const Case cases[] = {
        {0, {"0", "0", "0"}, 0, {}},
        {29, {"hello"}, 0, {}},
        {6, {"1", "5"}, 0, {}},
        {6, {"52", "5"}, 0, {}},
        {6, {"52", "0"}, 0, {{kNotiUserActiveShare, param(uint64_t(0))}}},
        {8, {"3", "0"}, 0, {}},
        {8, {"150", "0"}, 0, {}},
        {8, {"0", "0"}, 1, {}},
        {8, {"2", "0"}, 1, {{kNotiConfFail, param(uint64_t(0))}}},
        {8, {"8", "0"}, 1, {}},
        {8, {"40", "0"}, 1, {}},
        {8, {"105", "0"}, 1, {}},
        {8, {"137", "0"}, 1, {}},
        {8, {"158", "0"}, 1, {}},
    };
    for (const Case& c : cases) {
        // Several rows share a slot, so the label adds the first word, which is the code for slots
        // 6 and 8.
        SCOPED_TRACE(testing::Message() << c.slot << " " << c.words[0]);
        clearAll();
        EXPECT_EQ(fire(c.slot, c.words), c.result);
        EXPECT_EQ(posted(), c.posted);
    }
    // Leaving passes too.
    EXPECT_EQ(fire(8, {"1", "3"}), 1);
    // Leaving is tried last, because from here on the left flag would filter the marked slots as
    // well.
    EXPECT_EQ(module()->IsConfLeft(), 1);
}

TEST_F(CallbackSlotTest, AViewOnlyClientIsNeverInTheWaitingRoom)
{
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    // The waiting-room answer above stays set, so this one has to outweigh it. Slots 0 and 29
    // answer 0 in the test before and 1 here.
    core().setAnswer("IRnxConfMgrAPI", 0, 34, 1);
    EXPECT_EQ(fire(0, {"0", "0", "0"}), 1);
    EXPECT_EQ(fire(29, {"hello"}), 1);
    EXPECT_EQ(posted(), (std::vector<Posted>{{kNotiChatOnMessage, param("hello")}}));
}

namespace {

struct BmpSize {
    int32_t width = 0;
    int32_t height = 0;
};

BmpSize bmpSize(const std::string& bytes)
{
    BmpSize size;
    // The last field read starts at byte 22 and is 4 bytes long, so 26 bytes are needed. Anything
    // shorter or without the BM mark keeps the size 0x0, which matches none of the expected sides.
    if (bytes.size() < 26 || bytes.compare(0, 2, "BM") != 0)
        return size;
    // The field may not be aligned for an integer, so it is copied and not read through a cast
    // pointer. A bitmap stores its numbers with the lowest byte first, as the machine running the
    // test has to.
    std::memcpy(&size.width, bytes.data() + 18, 4);
    std::memcpy(&size.height, bytes.data() + 22, 4);
    return size;
}

} // namespace

TEST_F(CallbackSlotTest, TheAvatarIsRenderedByTheKindOfUser)
{
    struct Case {
        const char* what;
        std::map<int, ns::Value> user;
        int32_t side;  // the picture's pixels: phone 48, room system 56, default 64
    };
    // The keys are slots of the simulated user. Slot 28 is looked at first: with 28 and 29 both
    // set the side is 48, not 56, and a path does not change that. A path that gives no picture
    // leads to the same 64 pixels as no path.
    const Case cases[] = {
        {"telephone user with a path", {{28, 1}, {24, "/avatars/a.png"}, {25, 1}}, 48},
        {"room system", {{29, 1}}, 56},
        {"telephone before room system", {{28, 1}, {29, 1}}, 48},
        {"no path", {}, 64},
        {"a path not downloaded", {{23, "/nowhere/a.png"}}, 64},
        {"a path that is no picture", {{24, "/nowhere/b.png"}, {25, 1}}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The user is removed first so that values of the row before do not remain. Slot 28 left
        // over from the first row would turn the room system's 56 into 48.
        conf().removeUser(7);
        simcore::SimConfUser& user = conf().addUser(7, "Ann");
        for (const auto& [slot, value] : c.user)
            user.set(slot, value);
        // 0 means that a picture was delivered; the unknown user below gets 1.
        EXPECT_EQ(fire(50, {"7"}), 0);
        const BmpSize size = bmpSize(conf().lastAvatarImage());
        EXPECT_EQ(size.width, c.side);
        EXPECT_EQ(size.height, c.side);
    }
    // An unknown user gets nothing.
    EXPECT_EQ(fire(50, {"8"}), 1);
    // The last row did deliver a picture, so an empty one here shows that the old picture is not
    // kept for the unknown user.
    EXPECT_TRUE(conf().lastAvatarImage().empty());
}

TEST_F(CallbackSlotTest, TheAvatarIsCopiedOnlyIntoABufferThatHoldsIt)
{
    conf().addUser(7, "Ann").set(28, 1);
    // Called on the interface itself and not through fire(), since the test has to choose the
    // buffer and its capacity.
    IRnxConfUIAPI* ui = conf().confUI();
    ASSERT_NE(ui, nullptr);
    // The size first: no buffer, nothing copied, the length written.
    uint32_t size = 0;
    // The first of two calls: it answers 1 because nothing was copied, but still writes the
    // length, so the caller can make a buffer and ask again.
    EXPECT_EQ(ui->OnAvatarImageWanted(7, nullptr, &size), 1);
    // A bitmap has 54 bytes of headers, 14 for the file and 40 for the picture. A row of 48 pixels
    // at 3 bytes is 144 bytes, a multiple of 4, so no padding is added: 54 + 6912 = 6966.
    const uint32_t length = 54 + 48 * 48 * 3;
    EXPECT_EQ(size, length);
    struct Case {
        uint32_t capacity;
        int result;
        bool copied;
    };
    // One byte too few, 6965, is refused as a whole and not cut short. The exact length is enough,
    // and a larger buffer is fine.
    const Case cases[] = {{0, 1, false}, {length - 1, 1, false}, {length, 0, true}, {length + 10, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.capacity);
        // A guard byte after the capacity shows that nothing is written past it.
        std::string buffer(size_t(c.capacity) + 1, '\x5a');
        // Goes in as the capacity and comes back as the length needed, also when the copy is
        // refused or the buffer is larger.
        uint32_t inOut = c.capacity;
        EXPECT_EQ(ui->OnAvatarImageWanted(7, reinterpret_cast<uint8_t*>(buffer.data()), &inOut), c.result);
        EXPECT_EQ(inOut, length);
        EXPECT_EQ(buffer[c.capacity], '\x5a');
        // The buffer was filled with another letter, so the BM mark at its start shows that the
        // picture was copied, and its absence that a refused call wrote no beginning of one.
        EXPECT_EQ(buffer.compare(0, 2, "BM") == 0, c.copied);
    }
    // No size to read the capacity from: nothing.
    std::string buffer(length, '\0');
    // The buffer is large enough for the picture, so the missing size is the reason for the
    // refusal.
    EXPECT_EQ(ui->OnAvatarImageWanted(7, reinterpret_cast<uint8_t*>(buffer.data()), nullptr), 1);
    EXPECT_NE(buffer.compare(0, 2, "BM"), 0);
}

} // namespace confuitest
