// The video manager and the bandwidth limit: my video from the toolbar and
// privileges with the camera permission, a host's stop and the bandwidth
// limit checked first; the limit reaching the main-window module.
#include "conf_ui_module/video/VideoFixture.h"

#include "alerts/KXAlertManager.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KXConfHelper.h"
#include "participants/KLUserHelper.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLBandWidthLimitMgr.h"
#include "video/KLConfWallView.h"
#include "video/KLConfWallViewController.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLBandWidthInfo.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "av/SimulatedCaptureDeviceBackend.h"
#include "ns/Alert.h"

#include <algorithm>
#include <functional>

namespace confuitest {
namespace videomgr {

// Shared helpers for the video manager tests. The accessors give null and normalText an empty
// string when there is nothing to ask, so a test must start its meeting before it calls through
// videoMgr() or alerts().
class VideoMgrTest : public VideoTest {
protected:
    // Alerts stay up: the user answers none.
    ns::ModalResponder::Scope keepAlertsOpen{[](const ns::ModalRequest&) { return std::optional<int64_t>(); }};

    KXConfVideoMgr* videoMgr() const { return registry() ? registry()->videoMgr() : nullptr; }
    KXAlertManager* alerts() const { return registry() ? registry()->alertManager() : nullptr; }
    std::string alertText(KXAlertManager::Kind kind) const
    {
        ns::Alert* alert = alerts() ? alerts()->showingAlert(kind) : nullptr;
        return alert ? alert->messageText() : std::string();
    }
    // The plain one-button alert's text while it shows.
    std::string normalText() const
    {
        // The alert has to be visible as well as present: one that exists but has been closed
        // reads as no text, just like none at all.
        KXAlert* alert = alerts() ? alerts()->normalAlert() : nullptr;
        return alert && alert->isVisible() ? alert->alertContent() : std::string();
    }
    // Called between the cases of a loop so that the text of one case's alert is not taken for the
    // next one's. Without an alert it does nothing.
    void closeNormal() const
    {
        if (KXAlert* alert = alerts() ? alerts()->normalAlert() : nullptr)
            alert->cleanUp();
    }
    // Writes the core's record directly, with the default size and quality. No start or stop goes
    // through the manager, so the counts in starts() are not touched by this.
    void setMyVideo(bool on) { setVideo(kMe, on); }
    // Counts the calls asking the core to start my video, refused ones included, over the whole
    // recording. Where earlier starts may be in it, compare with a count taken before.
    size_t starts() { return callCount(46); }
    // The commands that reached the core's slot (16 user, 17 meeting) as
    // "command:argument".
    std::vector<std::string> commands(int slot)
    {
        // Keeps the order of the calls, so an expected list checks the sequence as well as the
        // absence of further commands. Command 62 for Ann, for example, reads "62:7".
        std::vector<std::string> out;
        for (const auto& call : core().recorder().callsTo("IRnxConfMgrAPI", 0, slot))
            out.push_back(call.arguments.at(0).toString() + ":" + call.arguments.at(1).toString());
        return out;
    }
};

// Covers both ends of the delayed permission check: the log entry at ready, and the alert that may
// not show before the delay has passed.
TEST_F(VideoMgrTest, DeniedCameraIsReportedAfterReadyWhileMyVideoIsOn)
{
    // The permission and my video have to be in place before meetingReady(), which logs the status
    // and sets the delayed check going.
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeVideo, av::AuthorizationStatus::Denied);
    startMeeting();
    setMyVideo(true);
    meetingReady();
    // The status is logged at once; the check runs 1.5 s later.
    const auto logged = core().recorder().callsTo("IRnxConfMgrAPI", 0, 37);
    ASSERT_FALSE(logged.empty());
    // Denied has the raw value 2 in the system's authorization status, and that number is what
    // goes into the log.
    EXPECT_EQ(logged.back().arguments.at(1).toString(), "Authorization status = 2");
    // 1.4 s is just short of the 1.5 s delay; the further 0.2 s brings the time to 1.6 s, just
    // past it.
    runFor(1.4);
    EXPECT_EQ(alerts()->showingAlert(KXAlertManager::Kind::DeviceAuthorized), nullptr);
    runFor(0.2);
    EXPECT_NE(alerts()->showingAlert(KXAlertManager::Kind::DeviceAuthorized), nullptr);
}

// The counterpart with the same denied permission: the difference is my video record, so that
// alone keeps the alert away.
TEST_F(VideoMgrTest, DeniedCameraIsNotReportedWhileMyVideoIsOff)
{
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeVideo, av::AuthorizationStatus::Denied);
    startMeeting();
    setMyVideo(false);
    meetingReady();
    // Runs past the 1.5 s check, otherwise a missing alert would prove nothing.
    runFor(2);
    EXPECT_EQ(alerts()->showingAlert(KXAlertManager::Kind::DeviceAuthorized), nullptr);
}

// Runs the same button press as attendee and as host while the core reports the host's stop. Each
// press must give either a start or an alert, not both.
TEST_F(VideoMgrTest, HostStoppedVideoBlocksOnlyParticipantsWhoAreNotHosts)
{
    struct Case {
        const char* name;
        bool host;
        bool starts;
    };
    // The host stands last on purpose: my video is then on after the loop, which the steps below
    // it rely on.
    const Case cases[] = {{"attendee", false, false}, {"host", true, true}};
    startReadyMeeting();
    // Stays answered for both cases, so the user's host field is what makes the difference between
    // them.
    core().setAnswer("IRnxConfStatus", 0, 29, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setMyVideo(false);
        conf().user(kMe)->set(37, c.host ? 1 : 0);
        const size_t before = starts();
        videoMgr()->onMyVideo();
        // Compared with the count from before the press, since the recorder keeps the calls of
        // earlier cases.
        EXPECT_EQ(starts() > before, c.starts);
        // The alert must be missing exactly when the video starts: the attendee gets a text and no
        // start, the host a start and no text.
        EXPECT_EQ(normalText().empty(), c.starts);
        if (!c.starts) {
            EXPECT_FALSE(videoMgr()->isMyVideoTurnOn());
        }
        closeNormal();
    }
    // Started: the button stops it again, and both are spoken.
    EXPECT_TRUE(videoMgr()->isMyVideoTurnOn());
    videoMgr()->onMyVideo();
    EXPECT_FALSE(videoMgr()->isMyVideoTurnOn());
    const auto& spoken = KLSpeecher::spokenStrings();
    // Two in all, one for the host's start and one for the stop. The attendee's blocked press is
    // therefore shown to speak nothing.
    ASSERT_EQ(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], KXBundleHelper::localizedString("LN_Video_Start_Accessibility"));
    EXPECT_EQ(spoken[1], KXBundleHelper::localizedString("LN_Video_Stop_Accessibility"));
}

// Two reasons for refusing a start, one after the other in the same meeting: first no camera is
// listed, then the bandwidth limit applies. Each has its own alert.
TEST_F(VideoMgrTest, StartingWithoutCameraOrWithinTheLimitShowsWhyInstead)
{
    startReadyMeeting();
    setMyVideo(false);
    // No camera listed: the unmute has to end in the camera alert before it reaches the core's
    // start.
    core().setAnswer("IRnxVideoAPI", 1, 34, 0);
    videoMgr()->unmuteMyVideo();
    EXPECT_NE(alerts()->showingAlert(KXAlertManager::Kind::DetectCameraError), nullptr);
    // The camera comes back: the alert closes.
    core().setAnswer("IRnxVideoAPI", 1, 34, 1);
    videoMgr()->cameraChangedWithResult(1);
    EXPECT_EQ(alerts()->showingAlert(KXAlertManager::Kind::DetectCameraError), nullptr);
    EXPECT_EQ(callCount(35), 1u);

    fire("bandwidth", {"1", "0"});
    // The limit brings up an alert of its own. It is closed first so that the text read below
    // comes from the unmute attempt.
    alerts()->closeBandWidthLimitAlert();
    videoMgr()->unmuteMyVideo();
    EXPECT_EQ(normalText(),
              KXBundleHelper::localizedString("LN_Alert_Title_Limited_By_Bandwidth_82229"));
    // Covers both attempts above: nothing earlier in this test starts my video, so the total
    // itself must be 0.
    EXPECT_EQ(starts(), 0u);
}

// Checks the three camera questions against each other: count and connection follow the core,
// permission follows the system, and neither changes the other's answer.
TEST_F(VideoMgrTest, CameraCountListAndPermissionAnswerFromTheCoreAndTheSystem)
{
    startReadyMeeting();
    const auto before = av::CaptureDevice::authorizationStatusForMediaType(av::AVMediaTypeVideo);
    // The core's camera count (video slot 33) and listed cameras (slot 34).
    auto cameras = [this](int count, int listed) {
        core().setAnswer("IRnxVideoAPI", 1, 33, count);
        core().setAnswer("IRnxVideoAPI", 1, 34, listed);
    };
    struct Case {
        const char* name;
        std::function<void()> script;
        av::AuthorizationStatus permission;
        int count;
        bool connected, authorized;
    };
    // A permission not asked for yet counts as authorized, while denied and restricted do not.
    // Restricted still has its camera connected, and without the video interface the count is 0
    // although the permission is granted.
    const Case cases[] = {
        {"one camera, allowed", [] {}, av::AuthorizationStatus::Authorized, 1, true, true},
        {"two cameras, not asked yet", [&] { cameras(2, 2); }, av::AuthorizationStatus::NotDetermined, 2, true, true},
        {"no camera listed, denied", [&] { cameras(0, 0); }, av::AuthorizationStatus::Denied, 0, false, false},
        {"restricted", [] {}, av::AuthorizationStatus::Restricted, 1, true, false},
        {"no video interface", [this] { hideSlot("IRnxConfMgrAPI", 78); }, av::AuthorizationStatus::Authorized, 0,
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before the script runs, so that one case's camera numbers do not reach the next.
        // The cases with an empty script rely on the simulated core's own answer of one camera.
        core().clearAnswers();
        c.script();
        av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeVideo, c.permission);
        EXPECT_EQ(videoMgr()->getCameraCount(), c.count);
        EXPECT_EQ(videoMgr()->isCameraConnected(), c.connected);
        EXPECT_EQ(videoMgr()->isCameraAuthorized(), c.authorized);
    }
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeVideo, before);
}

// Follows one limit from the core to the module through three stages: held back before ready, told
// once at ready, and told again when it is lifted.
TEST_F(VideoMgrTest, BandwidthLimitReachesTheMainWindowModuleOnceReady)
{
    auto bridge = ns::make<BridgeRecorder>();
    // The recorder is installed before the meeting starts, so a notice sent too early would be
    // caught by the empty check below.
    KLUIInterfaceBridge::sharedBridge()->setKlPTData(bridge);
    startMeeting();
    // Before the meeting is ready nothing is told.
    fire("bandwidth", {"1", "1", "512", "1024"});
    // Builds the list anew from the bridge's events at each call, so later calls see later notices
    // and earlier ones keep their index.
    auto limits = [&bridge] {
        std::vector<ns::Ref<KLBandWidthInfo>> out;
        for (const auto& event : bridge->events) {
            if (event.type == 5 && event.subType == 20)
                out.push_back(event.param.objectAs<KLBandWidthInfo>());
        }
        return out;
    };
    EXPECT_TRUE(limits().empty());
    core().setAnswer("IRnxConfStatus", 0, 59, 1);
    meetingReady();
    // A single notice at ready carries the values fired before it: 512 up and 1024 down were kept,
    // not lost.
    ASSERT_EQ(limits().size(), 1u);
    ASSERT_NE(limits()[0], nullptr);
    EXPECT_TRUE(limits()[0]->isEnableBandWidthLimit());
    EXPECT_EQ(limits()[0]->bandWidthLimitUp(), 512);
    EXPECT_EQ(limits()[0]->bandWidthLimitDown(), 1024);
    EXPECT_TRUE(limits()[0]->isLimitSendVideo());
    EXPECT_TRUE(limits()[0]->isLimitReceiveVideo());
    EXPECT_NE(alerts()->showingAlert(KXAlertManager::Kind::BandWidthLimit), nullptr);

    // Lifted: the module hears it and the alert closes.
    fire("bandwidth", {"off"});
    // The lifting adds a second entry after the first, so index 1 is the new state.
    ASSERT_EQ(limits().size(), 2u);
    ASSERT_NE(limits()[1], nullptr);
    EXPECT_FALSE(limits()[1]->isEnableBandWidthLimit());
    EXPECT_FALSE(limits()[1]->isLimitSendVideo());
    EXPECT_EQ(alerts()->showingAlert(KXAlertManager::Kind::BandWidthLimit), nullptr);
}

// Drives two privilege messages from the core: the first must turn my running video off, the
// second must make the speaker view show its video again.
TEST_F(VideoMgrTest, SendPrivilegeStopsMyVideoAndReceivePrivilegeRefreshesTheSpeaker)
{
    startReadyMeeting();
    speaker(kAnn);
    // My video has to be on here, or the lost privilege would have nothing to stop.
    setMyVideo(true);
    // I may no longer send video.
    core().setAnswer("IRnxConfContext", 0, 228, 0);
    confUI({"8", "151", "0"});
    EXPECT_EQ(callCount(47), 1u);
    EXPECT_FALSE(videoMgr()->isMyVideoTurnOn());
    // Taken after the first message, so that only shows caused by the receive privilege count.
    const size_t shows = callCount(50);
    confUI({"8", "152", "0"});
    EXPECT_GT(callCount(50), shows);
}

// Follows the preview through three places that must agree: the manager, the speaker view's item
// and the core's surface for that item.
TEST_F(VideoMgrTest, WaitingShowsTheCameraPreviewInTheSpeakerView)
{
    startMeeting();
    // The core has to report the waiting state before the notification goes out.
    core().setAnswer("IRnxConfMgrAPI", 0, 25, 1);
    KXConfEventHandler::notify(KXConfVideoMgr::kNotiShowWaiting, ns::Value());
    EXPECT_TRUE(videoMgr()->isPreviewing());
    EXPECT_TRUE(activeItem()->isPreviewing());
    ASSERT_NE(surface(activeItem()), nullptr);
    EXPECT_TRUE(surface(activeItem())->previewing);
    videoMgr()->previewVideo(false);
    EXPECT_FALSE(activeItem()->isPreviewing());
    EXPECT_FALSE(surface(activeItem())->previewing);

    // A preview the camera refuses leaves the avatar.
    core().setAnswer("IRnxVideoAPI", 1, 44, 0);
    // Counted just before the attempt because turning the preview off earlier may have stopped it
    // already. The refused preview must add exactly one stop.
    const size_t stops = callCount(45);
    videoMgr()->previewVideo(true);
    EXPECT_FALSE(activeItem()->isPreviewing());
    EXPECT_EQ(callCount(45), stops + 1);
}

// The two ids are checked as a pair: pinning me turns (me, Ann) into (Ann, me), and pinning Ann
// turns it back.
TEST_F(VideoMgrTest, ClickToSwitchSwapsMyIdAndTheActiveSpeaker)
{
    // Ann and I, both sending video.
    startMeeting();
    setVideo(kMe, true, k720p);
    setVideo(kAnn, true, k720p);
    meetingReady();
    speaker(kAnn);
    EXPECT_EQ(videoMgr()->selfUserID(), kMe);
    EXPECT_EQ(videoMgr()->activeVideoID(), int32_t(kAnn));
    // Pinning myself switches the two videos; pinning Ann switches back.
    registry()->pinVideoMgr()->pinToFocusWnd(kMe);
    // Gives the change time to go through before the ids are read.
    runFor(0.2);
    EXPECT_EQ(videoMgr()->selfUserID(), kAnn);
    EXPECT_EQ(videoMgr()->activeVideoID(), int32_t(kMe));
    registry()->pinVideoMgr()->pinToFocusWnd(kAnn);
    runFor(0.2);
    EXPECT_EQ(videoMgr()->selfUserID(), kMe);
    EXPECT_EQ(videoMgr()->activeVideoID(), int32_t(kAnn));
}

// Adds the conditions for an automatic start one by one, checking after each that nothing has
// started until the last is met, and then lets the camera fail.
TEST_F(VideoMgrTest, AutoStartStartsMyVideoAndShowsTheSpeakerWithMeActive)
{
    NotificationLog camErr({KXConfVideoMgr::kNotiDeviceCamErr});
    startMeeting();
    conf().addUser(kBob, "Bob");
    meetingReady();
    // The core names me as its active user; a successful start takes this id over, as checked
    // below.
    core().setAnswer("IRnxVideoAPI", 1, 8, int64_t(kMe));
    // A value other than 0, or a meeting that does not start video by itself:
    // nothing starts.
    KXConfEventHandler::notify(KXConfVideoMgr::kNotiAutoStartVideo, ns::Value(1));
    EXPECT_EQ(starts(), 0u);
    core().setAnswer("IRnxConfContext", 0, 74, 1);
    // Emptied beforehand, so that finding the active video in the window afterwards shows that the
    // start put it there.
    main()->setWindowContentType(KLMainUIMgr::kContentNone);
    KXConfEventHandler::notify(KXConfVideoMgr::kNotiAutoStartVideo, ns::Value(0));
    EXPECT_EQ(starts(), 0u);
    // Also allowed to send video: it starts.
    core().setAnswer("IRnxConfContext", 0, 228, 1);
    KXConfEventHandler::notify(KXConfVideoMgr::kNotiAutoStartVideo, ns::Value(0));
    EXPECT_EQ(starts(), 1u);
    EXPECT_TRUE(videoMgr()->isMyVideoTurnOn());
    EXPECT_EQ(camErr.size(), 0u);
    EXPECT_EQ(videoMgr()->originalActiveUserID(), int32_t(kMe));
    EXPECT_TRUE(main()->isWindowShowingActiveVideo());
    EXPECT_EQ(activeFrame()->getDisplayingUserID(), kMe);

    // A camera that fails is reported and the active video is left alone.
    setMyVideo(false);
    // Set to 0 while the core still names me. Had the failed start taken the active user over, the
    // id would read 1 afterwards.
    videoMgr()->setActiveVideoID(0);
    // The start call itself now reports failure, so the privilege and the meeting's setting still
    // allow the attempt.
    core().setAnswer("IRnxVideoAPI", 1, 46, 0);
    KXConfEventHandler::notify(KXConfVideoMgr::kNotiAutoStartVideo, ns::Value(0));
    EXPECT_EQ(camErr.size(), 1u);
    EXPECT_EQ(videoMgr()->originalActiveUserID(), 0);
}

// Whether the gallery's cells show me, noted with the strip's and the
// recording's refreshes: where the gallery's list was refreshed among them.
std::string galleryShowsMe()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLConfWallViewController* gallery = main ? main->wallViewController() : nullptr;
    // A text of its own, so that a missing gallery is not mistaken for one that has left me out.
    if (!gallery || !gallery->wallView())
        return "no gallery";
    const std::vector<uint32_t> cells = gallery->wallView()->getUserIDsForReceive();
    const bool shown = std::find(cells.begin(), cells.end(), uint32_t(KLUserHelper::getMyUserId())) != cells.end();
    return shown ? "gallery with me" : "gallery without me";
}

// Notes the gallery's state at the moment the strip is refreshed, which turns the order of the two
// refreshes into something a test can compare. It keeps its own reference because the base's is
// private; both point to the same log.
class StripBeforeGallery : public RecordingStrip {
public:
    explicit StripBeforeGallery(Refreshes& out) : RecordingStrip(out), out_(out) {}
    void updateVideoUsers() override { out_.calls.push_back("strip users, " + galleryShowsMe()); }

private:
    Refreshes& out_;
};

// The same for the recording: its entry shows whether the gallery had changed by the time the
// content was set.
class RecordAfterGallery : public KLRecordMgr {
public:
    explicit RecordAfterGallery(Refreshes& out) : out_(out) {}
    void setRecordContent(int content) override
    {
        out_.calls.push_back("record " + std::to_string(content) + ", " + galleryShowsMe());
    }

private:
    Refreshes& out_;
};

// The share toolbar's video refresh, noting what the meeting toolbar's
// video button says by then.
class FitMgrAfterToolbar : public KLFitMgr {
public:
    // The button is held as a plain pointer and read at each refresh, so it must outlive this
    // object.
    FitMgrAfterToolbar(Refreshes& out, KLButton* videoButton) : out_(out), videoButton_(videoButton) {}
    void updateVideo() override { out_.calls.push_back("fit video after toolbar '" + videoButton_->title() + "'"); }

private:
    Refreshes& out_;
    KLButton* videoButton_;
};

// Uses a stale title to show the order: the log entry quotes the button as it was when the share
// toolbar was refreshed.
TEST_F(VideoMgrTest, AnsweringTheCameraPromptRefreshesTheToolbarAndTheShareToolbarsVideo)
{
    av::CaptureDevice::setAuthorizationStatus(av::AVMediaTypeVideo, av::AuthorizationStatus::NotDetermined);
    // The answer is prepared in advance, since the prompt comes up by itself during the run below.
    av::CaptureDevice::simulated()->setPromptAnswer(av::AVMediaTypeVideo, true);
    startMeeting();
    setMyVideo(true);
    ASSERT_NE(registry()->shareMgr()->getFitMgr(), nullptr);
    KLButton* button = main()->toolbarController()->toolbarView()->buttonWithTag(KXConfToolbarView::kTagVideo);
    ASSERT_NE(button, nullptr);
    // Needs the started meeting, whose share manager holds it, and must be in place before the
    // delayed check runs.
    registry()->shareMgr()->setFitMgr(ns::make<FitMgrAfterToolbar>(refreshes, button));
    meetingReady();
    // A stale title shows whether the answer refreshed the video button.
    button->setTitle("stale");
    runFor(1.6);
    EXPECT_EQ(av::CaptureDevice::simulated()->promptsShown(av::AVMediaTypeVideo), 1);
    // One entry, with the new title: had the share toolbar been refreshed first, it would read
    // 'stale'.
    EXPECT_EQ(refreshes.calls, (std::vector<std::string>{"fit video after toolbar 'Stop Video'"}));
}

// Hides my video and shows it again, checking after each toggle the setting and the toolbar item,
// and at the end the core's calls and the order of the refreshes.
TEST_F(VideoMgrTest, HidingMyOwnVideoReachesTheCoreAndEveryViewOfIt)
{
    // Me, Ann and two more, in the gallery.
    galleryMeeting(2);
    recordRefreshes();
    // Put in after the gallery is up, so the log holds what the two toggles cause and nothing from
    // building it.
    registry()->setThumbnailController(ns::make<StripBeforeGallery>(refreshes));
    registry()->setRecordMgr(ns::make<RecordAfterGallery>(refreshes));
    ASSERT_TRUE(KXConfHelper::sharedConfHelper()->isShowMySelfVideo());
    // The toolbar's "show my video" item stays hidden in the gallery: a stale
    // shown item shows whether each change refreshed it.
    KXConfButtonContainer* buttons = main()->toolbarController()->buttonContainer();
    ASSERT_NE(buttons, nullptr);
    ns::View* selfView = buttons->viewWithTag(KXConfButtonContainer::kShowSelfViewTag);
    ASSERT_NE(selfView, nullptr);
    selfView->setHidden(false);
    videoMgr()->toggleShowOrNotMyVideo();
    EXPECT_FALSE(KXConfHelper::sharedConfHelper()->isShowMySelfVideo());
    EXPECT_TRUE(selfView->isHidden());
    // Shown again by hand; otherwise the second check would pass on what the first toggle left
    // behind.
    selfView->setHidden(false);
    videoMgr()->toggleShowOrNotMyVideo();
    EXPECT_TRUE(KXConfHelper::sharedConfHelper()->isShowMySelfVideo());
    EXPECT_TRUE(selfView->isHidden());
    const auto hides = core().recorder().callsTo("IRnxVideoAPI", 2, 3);
    ASSERT_EQ(hides.size(), 2u);
    // The core is told 1 to hide and 0 to show, the reverse of the setting read above.
    EXPECT_EQ(hides[0].arguments.at(0).toInt32(), 1);
    EXPECT_EQ(hides[1].arguments.at(0).toInt32(), 0);
    // The gallery's list is refreshed after the strip and before the recording.
    EXPECT_EQ(refreshes.calls, (std::vector<std::string>{"strip users, gallery with me",
                                   "record 0, gallery without me", "strip users, gallery without me",
                                   "record 0, gallery with me"}));
}

// Sends mute and unmute to one user who is sending and one who is not, so that half of the
// requests ask for a state that already holds.
TEST_F(VideoMgrTest, HostCommandsOnlyChangeWhatNeedsChanging)
{
    startReadyMeeting();
    setVideo(kBob, false);
    videoMgr()->onMuteUserVideoWithId(kAnn);
    videoMgr()->onMuteUserVideoWithId(kBob);
    videoMgr()->onUnmuteUserVideoWithId(kAnn);
    videoMgr()->onUnmuteUserVideoWithId(kBob);
    // Nobody unknown is commanded.
    videoMgr()->onMuteUserVideoWithId(42);
    videoMgr()->onUnmuteUserVideoWithId(42);
    // Ann is sending and Bob is not, so only muting Ann and unmuting Bob go out. The other two
    // requests and both for the unknown id 42 leave no entry.
    EXPECT_EQ(commands(16), (std::vector<std::string>{"62:7", "63:9"}));

    videoMgr()->onPanelistSendVideoPrivilege();
    core().setAnswer("IRnxConfStatus", 0, 29, 1);
    videoMgr()->onPanelistSendVideoPrivilege();
    // The same call goes both ways, depending on the core's status: 115 while the stop is not
    // reported, 114 once it is.
    EXPECT_EQ(commands(17), (std::vector<std::string>{"115:0", "114:0"}));
}

// The first argument is the mode itself, the second whether the floating videos hide by
// themselves. Each of the two calls must refresh the strip once.
TEST_F(VideoMgrTest, ProjectorModeReachesTheCoreAndTheFloatingVideos)
{
    startReadyMeeting();
    recordRefreshes();
    EXPECT_FALSE(videoMgr()->isProjectMode());
    videoMgr()->setProjectMode(true, true);
    EXPECT_TRUE(videoMgr()->isProjectMode());
    EXPECT_TRUE(videoMgr()->isAutoHideFloatingVideo());
    videoMgr()->setProjectMode(false, false);
    EXPECT_FALSE(videoMgr()->isProjectMode());
    EXPECT_FALSE(videoMgr()->isAutoHideFloatingVideo());
    EXPECT_EQ(refreshes.calls, (std::vector<std::string>{"strip projector", "strip projector"}));
}

// Plants a stale state before each step, so that a check can pass only if the toolbar was
// refreshed, or, in the waiting room, left alone.
TEST_F(VideoMgrTest, TheToolbarFollowsTheCameraAndTheBandwidthLimit)
{
    startReadyMeeting();
    recordRefreshes();
    KXConfToolbarView* toolbar = main()->toolbarController()->toolbarView();
    KLButton* arrow = toolbar->buttonWithTag(KXConfToolbarView::kTagVideoMenu);
    ASSERT_NE(arrow, nullptr);
    // The arrow must be showing at first, or finding it hidden later would say nothing about the
    // camera.
    ASSERT_FALSE(arrow->isHidden());
    // The camera failed and is gone: its menu arrow goes and the toolbar is
    // laid out again (the stale frame shows whether it was).
    core().setAnswer("IRnxVideoAPI", 1, 34, 0);
    // An empty frame has no width, so a positive width afterwards can come only from a new layout.
    toolbar->setFrame(ns::Rect());
    videoMgr()->cameraChangedWithResult(2);
    EXPECT_TRUE(arrow->isHidden());
    EXPECT_FALSE(toolbar->isWanted(KXConfToolbarView::kTagVideoMenu));
    EXPECT_GT(toolbar->frame().size.width, 0);
    // The limit's item appears under the toolbar, naming what is limited.
    KXConfButtonContainer* buttons = main()->toolbarController()->buttonContainer();
    ASSERT_NE(buttons, nullptr);
    fire("bandwidth", {"1", "1"});
    ns::View* limit = buttons->viewWithTag(KXConfButtonContainer::kBandwidthTag);
    ASSERT_NE(limit, nullptr);
    EXPECT_FALSE(limit->isHidden());
    // In the waiting room the limit is not passed on at all: a stale hidden
    // item stays hidden.
    limit->setHidden(true);
    core().setAnswer("IRnxConfContext", 0, 117, 1);
    // The limit from above is still in force, so an update that was passed on would show the item
    // again.
    registry()->bandWidthLimitMgr()->updateBandWidthLimitStatus();
    EXPECT_TRUE(limit->isHidden());
}

} // namespace videomgr
} // namespace confuitest
