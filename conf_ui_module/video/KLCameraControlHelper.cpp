/*
 * Runs both sides of far-end camera control: my requests to steer another camera, and requests by
 * others to steer mine. My request goes through the info window, which calls back into
 * onActionRequestControl to send the message; the answer arrives in one of the onUser... methods,
 * which update the tip, the toolbar buttons and the pad. A request from another participant opens
 * the window, and its buttons come back as onActionApproveControl or onActionDeclineControl.
 * approvedControllerID_ links that approval to later camera switch requests. The pad and window
 * exist only between init and cleanup, so their uses check for null.
 */
#include "video/KLCameraControlHelper.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "video/KLCameraControlInfoWindow.h"
#include "video/KLCameraControllerView.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"

#include "core/IRnxConfContext.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/Screen.h"
#include "ns/StringObject.h"
#include "rnx/Logging.h"

namespace {

constexpr const char* kCamHelperTipFont = "Lucida Grande";
constexpr double kCamHelperTipFontSize = 22;

KXConfToolbarController* camHelperToolbar()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

KXConfButtonContainer* camHelperButtons()
{
    KXConfToolbarController* toolbar = camHelperToolbar();
    return toolbar ? toolbar->buttonContainer() : nullptr;
}

KXConfVideoActiveFrameViewController* camHelperActiveVideo()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->getActiveVideoMgr() : nullptr;
}

void camHelperSend(int32_t code, uint32_t userId)
{
    // Without a video API the message is dropped silently, and callers get no sign of it.
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        video->SendCameraControlRequest(code, userId, 0);
}

// The participant's camera-control bits and video-on flag; zeros when unknown.
struct CamHelperVideo {
    bool videoOn = false;
    uint32_t caps = 0;
};

CamHelperVideo camHelperVideoOf(IRnxUser& user)
{
    // A user without a video status counts as video off with no capabilities, which keeps the pad
    // hidden.
    const RnxUserVideoStatus* status = user.GetVideoStatus();
    if (!status)
        return {};
    return {status->isSending != 0, status->cameraControlCaps};
}

} // namespace

KLCameraControlHelper::~KLCameraControlHelper()
{
    cleanup();
}

// --- Lifecycle ---------------------------------------------------------------------------

void KLCameraControlHelper::init()
{
    controllerView_ = ns::make<KLCameraControllerView>();
    controllerView_->init();
    controllerView_->setHidden(true);
    interactiveUI_ = ns::make<KLCameraControlInfoWindow>();
    interactiveUI_->initWithActionDelegate(this);
}

void KLCameraControlHelper::cleanup()
{
    // Each reference is moved out before its cleanup runs, so calls that come back here meanwhile
    // find no pad or window, and the destructor's second pass has nothing to do.
    if (auto pad = std::move(controllerView_))
        pad->cleanup();
    // The window keeps a plain pointer to this helper as its delegate; its cleanup clears that
    // pointer before the helper goes away.
    if (auto window = std::move(interactiveUI_))
        window->cleanup();
    // With no approved participant left, later camera switch requests are refused.
    approvedControllerID_ = 0;
}

// --- The camera pad ------------------------------------------------------------------------

void KLCameraControlHelper::updateRemoteCameraController(ns::View* parent, uint32_t userId)
{
    auto protect = ns::protect(this);
    // The toolbar's camera button is refreshed first, so it is updated even when there is no pad
    // or the user is unknown.
    if (auto buttons = ns::protect(camHelperButtons()))
        buttons->updateCameraButton();
    if (!controllerView_)
        return;
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user) {
        controllerView_->hideController();
        return;
    }
    const CamHelperVideo video = camHelperVideoOf(*user);
    KXConfToolbarController* toolbar = camHelperToolbar();
    // Any one of these hides the pad: video off, toolbar hidden, no right to control, a freeway
    // user index, or no camera capabilities. A missing toolbar does not count as hidden.
    if (!video.videoOn || (toolbar && toolbar->isToolbarHidden()) || !canControlCameraOfID(userId) ||
        KXConfHelper::isFreewayUserIndex(int(userId)) || video.caps == 0) {
        controllerView_->hideController();
        return;
    }
    // The mask is 12, so capabilities of 5 give 4 and show the lens buttons, while 3 gives 0 and
    // hides them; the pad itself still shows in both cases.
    if (video.caps & kLensCapabilityBits)
        controllerView_->showLensButtons();
    else
        controllerView_->hideLensButtons();
    controllerView_->showControllerWithParentView(parent, userId);
}

void KLCameraControlHelper::hideController()
{
    if (controllerView_)
        controllerView_->hideController();
}

void KLCameraControlHelper::superViewDidHidden()
{
    // The local copy keeps the pad alive through the call, even if cleanup runs inside it.
    // receiveEvent does the same.
    if (auto pad = controllerView_)
        pad->superViewDidHidden();
}

void KLCameraControlHelper::receiveEvent(ns::Event& event)
{
    if (auto pad = controllerView_)
        pad->receiveEvent(event);
}

bool KLCameraControlHelper::isMouseInControllerView() const
{
    return controllerView_ && controllerView_->isMouseInControllerView();
}

bool KLCameraControlHelper::isControllingCamera() const
{
    KXConfVideoActiveFrameViewController* active = camHelperActiveVideo();
    // With no active video controller the id is 0, and the answer then depends on whether a user
    // is found for it.
    const uint32_t userId = active ? active->getDisplayingUserID() : 0;
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user)
        return false;
    const CamHelperVideo video = camHelperVideoOf(*user);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLConfWallViewController* wall = main ? main->wallViewController() : nullptr;
    // Nearly the test of updateRemoteCameraController, but wall view rules control out here where
    // a hidden toolbar does there. A change to the shared conditions belongs in both.
    if (!video.videoOn || (wall && wall->isWallViewMode()) || !canControlCameraOfID(userId) ||
        KXConfHelper::isFreewayUserIndex(int(userId)))
        return false;
    return video.caps != 0;
}

// --- Events from the other side ----------------------------------------------------------

void KLCameraControlHelper::onUserRequestedCameraControl(uint32_t userId)
{
    if (auto window = interactiveUI_)
        window->showReceivedControlUI(userId);
}

void KLCameraControlHelper::onUserDeclinedCameraControl(uint32_t userId, int reason)
{
    auto protect = ns::protect(this);
    // A silent decline removes the pad and the camera button without a tip. Other reasons show the
    // tip and leave both as they are.
    if (reason == kDeclineReasonSilent) {
        hideController();
        if (auto buttons = ns::protect(camHelperButtons()))
            buttons->hideCameraButton();
        return;
    }
    if (auto window = interactiveUI_)
        window->showRequestDeclinedUI(userId);
}

void KLCameraControlHelper::onUserApprovedCameraControl(uint32_t userId)
{
    auto protect = ns::protect(this);
    if (auto window = interactiveUI_)
        window->showRequestApprovedUI(userId);
    if (auto buttons = ns::protect(camHelperButtons()))
        buttons->showCameraButton();
    // The active video controller is told last, after the tip and the camera button are up.
    if (auto active = ns::protect(camHelperActiveVideo()))
        active->updateRemoteCameraController();
}

void KLCameraControlHelper::onUserGaveupCameraControl(uint32_t userId)
{
    auto protect = ns::protect(this);
    // Control of my camera ended: that participant may no longer switch it.
    if (approvedControllerID_ != 0 && KXConfHelper::sharedConfHelper()->isSameUser(int(approvedControllerID_), int(userId)))
        approvedControllerID_ = 0;
    if (auto window = interactiveUI_)
        window->showControlGaveupUI(userId);
    if (auto active = ns::protect(camHelperActiveVideo()))
        active->updateRemoteCameraController();
}

void KLCameraControlHelper::onRespondSwitchCameraFromUser(uint32_t userId)
{
    // Both ids must be non-zero, so a request that names nobody never matches an empty approval.
    // With 7 approved, a request from 7 goes on to onRespondSwitchCamera; once 7 gives up control,
    // the same request is only logged.
    const bool approved = userId != 0 && approvedControllerID_ != 0 &&
                          KXConfHelper::sharedConfHelper()->isSameUser(int(approvedControllerID_), int(userId));
    if (!approved) {
        logging::LogMessage("KLCameraControlHelper", __LINE__, logging::LOG_WARNING)
            << "camera switch from user " << userId << " ignored: not approved to control this camera";
        return;
    }
    onRespondSwitchCamera();
}

void KLCameraControlHelper::onRespondSwitchCamera()
{
    // The notification gets a plain pointer, so this local reference keeps the string alive while
    // it is posted. Posting comes before the camera is switched.
    auto setting = ns::StringObject::withString(kParamCameraControl);
    ns::NotificationCenter::defaultCenter().postNotificationName(kNotiConfNotifyPTCloseSetting, setting.get());
    if (IRnxVideoAPI* video = KLConfHelper::getVideoApi())
        video->SwitchCamera(1, "");
}

// --- My requests -----------------------------------------------------------------------------

void KLCameraControlHelper::onRequestSwitchCamera(uint32_t userId)
{
    camHelperSend(kCodeSwitchCamera, userId);
}

bool KLCameraControlHelper::canRequestRemoteCameraControl(uint32_t userId) const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Requests are ruled out for my own camera and while a share is being sent or received.
    if (helper->isMyUserID(int(userId)) || helper->isSendingSharing() || helper->isReceivingSharing())
        return false;
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user)
        return false;
    const CamHelperVideo video = camHelperVideoOf(*user);
    // There are two routes. Under control by meeting, the video must be on and the meeting must
    // support control, but the capability bits are not looked at, so a user with 0 bits can still
    // be asked. Otherwise those bits alone decide, whatever the video state.
    if (user->IsCameraControlByMeeting() != 0) {
        if (!video.videoOn || !isMeetingSupportCameraControl())
            return false;
    } else if (video.caps == 0) {
        return false;
    }
    return !canControlCameraOfID(userId);
}

bool KLCameraControlHelper::canGiveUpRemoteCameraControl(uint32_t userId) const
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    return user && canControlCameraOfID(userId) && isMeetingSupportCameraControl() &&
           user->IsCameraControlByMeeting() != 0;
}

void KLCameraControlHelper::requestControlCameraOfUser(uint32_t userId)
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    if (!user)
        return;
    // The window sends the request by calling back onActionRequestControl, so without a window
    // nothing is sent. The id passed on is the one the user object reports, not the argument.
    if (auto window = interactiveUI_)
        window->showRequestControlUI(user->GetUserID());
}

void KLCameraControlHelper::giveUpControlCameraOfUser(uint32_t userId)
{
    // Giving up needs no prompt, so it skips the window and runs the action directly.
    onActionGiveUpControl(userId);
}

// --- KLRemoteCameraControlActionProtocol ------------------------------------------------------

void KLCameraControlHelper::onActionRequestControl(uint32_t userId)
{
    camHelperSend(kCodeRequest, userId);
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        if (auto active = ns::protect(main->activeVideoController()))
            active->onLockVideoByUserId(userId);
}

void KLCameraControlHelper::onActionGiveUpControl(uint32_t userId)
{
    // The unlock and button calls could release this helper, and hideController at the end still
    // needs it.
    auto protect = ns::protect(this);
    camHelperSend(kCodeGiveUp, userId);
    if (KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr())
        if (auto active = ns::protect(main->activeVideoController()))
            active->onUnlockVideoByUserId(userId);
    if (auto buttons = ns::protect(camHelperButtons())) {
        buttons->hideCameraButton();
        buttons->hideUnlockButton();
    }
    hideController();
}

void KLCameraControlHelper::onActionApproveControl(uint32_t userId)
{
    // Recorded before the approval is sent, so a switch request that follows at once is accepted.
    // There is one slot: approving 7 and then 9 leaves only 9 able to switch this camera.
    approvedControllerID_ = userId;
    camHelperSend(kCodeApprove, userId);
}

void KLCameraControlHelper::onActionDeclineControl(uint32_t userId)
{
    // The recorded approval is untouched, so declining 9 does not take control away from 7.
    camHelperSend(kCodeDecline, userId);
}

void KLCameraControlHelper::showCameraControlTip(const std::string& text)
{
    KXConfToolbarController* toolbar = camHelperToolbar();
    // Held while the tip is shown, because showing it could change the toolbar that hands it out.
    auto tips = ns::protect(toolbar ? toolbar->tipsMgr() : nullptr);
    if (!tips)
        return;
    auto font = ns::Font::named(kCamHelperTipFont, kCamHelperTipFontSize);
    tips->showWithTip(text, font.get(), ns::Screen::mainScreen().get());
}

// --- Queries -----------------------------------------------------------------------------------

bool KLCameraControlHelper::canControlCameraOfID(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    // Only a result of exactly 1 grants control; any other value, or no video API, means no.
    return video && video->CanControlCamera(userId) == 1;
}

bool KLCameraControlHelper::isCameraInControlWithUserId(uint32_t userId) const
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    return video && video->IsCameraInControl(userId) != 0;
}

bool KLCameraControlHelper::isKubiConnectedWithUserId(uint32_t userId) const
{
    IRnxUser* user = KLUserHelper::getRnxUserById(int(userId));
    return user && user->IsKubiConnected() != 0;
}

bool KLCameraControlHelper::isMeetingSupportCameraControl() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsCameraControlSupported() != 0;
}
