/*
 * Turns incoming meeting invitations into call windows and keeps the ring in step with them.
 * incomeaVideoCall drops repeats, words the call line and either folds the caller into the open
 * window of that meeting or passes the model to showWithCMDWindowModel, which places a window,
 * lists its controller in controllers_ and starts ring and timer. Accepting, declining and timing
 * out are carried out by the controllers; removeCmdItems takes one off the list, so code that ends
 * controllers walks a copy or holds a reference. stopRinging waits a moment before stopRingAction
 * decides whether the ring may end.
 */
#include "main_window/KXCMDWindowManager.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KXLoader.h"
#include "frame/KXPTMediaHelper.h"
#include "im_bridge/KXInvitationItemAdapter.h"
#include "main_window/KXCMDWindowModel.h"
#include "phone/KLSIPCallHelper.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Format.h"
#include "ns/Perform.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/Timer.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr uint32_t kCMDCallStatusInMeeting = 2;
// A short name this long or longer gets the whole line as tool tip when the
// user is in a meeting.
constexpr size_t kLongShortNameLength = 31;

// The lines of a call, by whether the user is in a meeting and whether a
// window of that meeting is open (plural: another caller already rings).
struct CMDCallTextKeys {
    // Used when the invitation has no group name or a member count of 0.
    const char* plain;
    // A format that takes the group name first and the member count second.
    const char* group;
};
constexpr CMDCallTextKeys kIsCalling = {"is calling...", "LN_is_Calling_%@_%d_54635"};
constexpr CMDCallTextKeys kAreCalling = {"are calling...", "LN_are_Calling_%@_%d_54635"};
constexpr CMDCallTextKeys kIsCallingInMeeting = {
    "is calling you. You are already in another meeting, do you want to leave and join this meeting?",
    "LN_is_Calling_WhenInAnotherMeeting_%@_%d_54635"};
constexpr CMDCallTextKeys kAreCallingInMeeting = {
    "are calling you. You are already in another meeting, do you want to leave and join this meeting?",
    "LN_are_Calling_WhenInAnotherMeeting_%@_%d_54635"};

bool cmdUserIsInMeeting()
{
    KXLoader* loader = KXLoader::sharedInstance();
    // Without a loader the user counts as not in a meeting, so stopRingTimer then reports
    // kHeadsetNoCall.
    return loader && loader->isInMeeting();
}

KLSIPCallHelper* cmdPhoneHelper()
{
    KXLoader* loader = KXLoader::sharedInstance();
    return loader ? loader->sipCallHelper() : nullptr;
}

} // namespace

void KXCMDWindowManager::setHeadsetCallState(uint8_t state)
{
    if (auto headset = KLUIInterfaceBridge::sharedBridge()->klPExternalDeviceHelper())
        headset->setDeviceCallState(state);
}

KXCMDWindowManager::~KXCMDWindowManager()
{
    // The delayed stopRingAction and the ring timer both call back through a captured this, so
    // neither may outlive the manager.
    ns::cancelPerforms(this);
    if (ringTimer_)
        ringTimer_->invalidate();
}

// --- Invitations -----------------------------------------------------------------------------

void KXCMDWindowManager::incomeaVideoCall(ns::Ref<KXCMDWindowModel> model)
{
    if (!model)
        return;
    if (getWindowControllerWithFriendId(model->friendId))
        return;
    // Set before the checks below, so it holds the latest caller even when the invitation is then
    // dropped for the active meeting or joined to an open window. onRingTimer looks that caller
    // up.
    incomeModel_ = model;

    const KXInvitationItemAdapter* info = model->meetingInfo();
    const std::string group = info ? info->groupName().value_or("") : std::string();
    std::string shortName = group;
    std::string fullName;
    // A name of 41 UTF-16 units becomes its first 40 plus "..." and is kept whole in fullName; one
    // of 40 stays as it is and leaves fullName empty.
    if (ns::str::utf16Length(group) > kMaxGroupNameLength) {
        shortName = ns::str::formatv("%@...", ns::str::substringTo(group, kMaxGroupNameLength));
        fullName = group;
    }
    const int64_t members = info ? int64_t(info->groupCount()) : 0;
    KXCMDWindowController* existing = getWindowControllerWithMeetingNumber(model->meetingNumber);
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    const uint32_t status = app ? app->getCallStatus() : 0;

    if (status == kCMDCallStatusInMeeting && app && app->GetActiveMeetingNo().toInt64() == model->meetingNumber)
        return;
    // A status above 2 skips both the wording and the joining: the window shows with whatever desc
    // the model already has, even if that meeting has a window open.
    if (status > kCMDCallStatusInMeeting) {
        showWithCMDWindowModel(model);
        return;
    }
    const bool inMeeting = status == kCMDCallStatusInMeeting;
    const CMDCallTextKeys& keys = inMeeting ? (existing ? kAreCallingInMeeting : kIsCallingInMeeting)
                                         : (existing ? kAreCalling : kIsCalling);
    std::string line = KXBundleHelper::localizedString(keys.plain);
    if (members != 0 && !shortName.empty()) {
        const std::string format = KXBundleHelper::localizedString(keys.group);
        line = ns::str::formatv(format, shortName, members);
        // A name of 35 units is not shortened, so it gets a fullDesc only during a meeting; one of
        // 41 units gets it in both cases.
        const bool wantsFull = inMeeting ? (!fullName.empty() || ns::str::utf16Length(shortName) >= kLongShortNameLength)
                                         : !fullName.empty();
        if (wantsFull)
            model->fullDesc = ns::str::formatv(format, fullName.empty() ? shortName : fullName, members);
    }
    // The new model gets no controller of its own here: its name, picture and line go into the
    // window already open, and startRing is not called, so the 60 s still count from the last new
    // window.
    if (existing) {
        updateExistCMDWindowController(existing, model.get(), line);
        return;
    }
    model->desc = line;
    showWithCMDWindowModel(model);
}

void KXCMDWindowManager::showWithCMDWindowModel(ns::Ref<KXCMDWindowModel> model)
{
    auto controller = ns::make<KXCMDWindowController>(model, this);
    controller->initWithCMDWindowModel();
    ns::Window* window = controller->window();
    // Without a window the call is neither listed nor rung.
    if (!window)
        return;
    const auto screen = ns::Screen::mainScreen();
    const ns::Rect visible = screen ? screen->visibleFrame() : ns::Rect();
    const ns::Rect frame = window->frame();
    const float x = float(visible.origin.x + (visible.size.width - frame.size.width) * 0.5f);
    const float y = float(visible.origin.y + (visible.size.height - frame.size.height) * 0.5f);
    // The list does not hold this controller yet, so its size is the number of windows before it:
    // the first window takes 0 steps and stays centred.
    window->setFrameOrigin(cascadedOrigin(ns::Point(x, y), frame.size, visible, controllers_.size()));
    window->makeKeyAndOrderFront();
    controller->updateUI();
    controllers_.push_back(controller);
    startRing();
}

ns::Point KXCMDWindowManager::cascadedOrigin(ns::Point first, ns::Size size, ns::Rect visible, size_t steps)
{
    ns::Point origin = first;
    // With a visible area of 1000 by 800 at (0, 0) and a window of 400 by 200, the centred start
    // is (300, 300). Six steps lead to (600, 0), which still fits; the seventh would be (650, -50)
    // and becomes (0, 600), the top-left corner, as y grows upwards.
    for (size_t step = 0; step < steps; ++step) {
        origin = ns::Point(origin.x + kCascadeOffset, origin.y - kCascadeOffset);
        // A window that would leave the visible area starts again at its
        // top-left corner, as the toolkit's cascade does.
        const bool outside = origin.y < visible.origin.y || origin.x + size.width > visible.origin.x + visible.size.width;
        // Without a screen the visible area is empty and offers no corner to return to, so the
        // plain offsets are kept.
        if (outside && !ns::isEmpty(visible))
            origin = ns::Point(visible.origin.x, visible.origin.y + visible.size.height - size.height);
    }
    return origin;
}

void KXCMDWindowManager::startRing()
{
    // Do-not-disturb silences the sound only: the timer below still runs, so the window still
    // times out and the headset is still told of the call.
    if (!KLNotificationSettingHelper::sharedHelper()->isDndStatusInCurrentTime()) {
        KLSIPCallHelper* sip = cmdPhoneHelper();
        if (sip && sip->isInSIPCall())
            sip->startMeetingRing();
        else if (KXPTMediaHelper* media = KXPTMediaHelper::sharedMediaHelper())
            media->startRinging();
    }
    startRingTimer();
}

void KXCMDWindowManager::updateExistCMDWindowController(KXCMDWindowController* controller, KXCMDWindowModel* model,
                                                        const std::string& message)
{
    KXCMDWindowModel* shown = controller ? controller->model() : nullptr;
    if (!shown || !model)
        return;
    shown->desc = message;
    // Titles pile up in the shown model: "A" joined by "B" reads "A,B". Its friendId is left
    // alone, so the window is still found under the first caller.
    shown->title = ns::str::formatv("%@,%@", shown->title, model->title);
    shown->photoUrl = model->photoUrl;
    if (ns::TextField* line = controller->descTextField())
        line->setToolTip(model->fullDesc);
    // The fields above were written straight into the controller's model, so the controller is
    // told only once they are all set.
    controller->modelDidChange();
    controller->updateUIWhenInSipCall();
    controller->updateAccessibilityInfo();
}

// --- Queries ---------------------------------------------------------------------------------

KXCMDWindowController* KXCMDWindowManager::getWindowControllerWithMeetingNumber(int64_t meetingNumber) const
{
    // The list is in the order of showing, so the oldest window of a meeting wins.
    for (const auto& controller : controllers_) {
        if (controller->model() && controller->model()->meetingNumber == meetingNumber)
            return controller.get();
    }
    return nullptr;
}

KXCMDWindowController* KXCMDWindowManager::getWindowControllerWithFriendId(const std::string& friendId) const
{
    for (const auto& controller : controllers_) {
        if (controller->model() && controller->model()->friendId == friendId)
            return controller.get();
    }
    return nullptr;
}

bool KXCMDWindowManager::existsCMDWindow() const
{
    return std::any_of(controllers_.begin(), controllers_.end(), [](const auto& controller) {
        // The loaded test comes first, so window() is asked only of a controller that has its
        // window.
        return controller->isWindowLoaded() && controller->window()->isVisible();
    });
}

// --- Headset and phone -----------------------------------------------------------------------

void KXCMDWindowManager::acceptCallFromDevice()
{
    for (const auto& controller : controllers_) {
        if (controller->isWindowLoaded() && controller->window()->isVisible()) {
            // accept may take the controller off controllers_ through removeCmdItems. The extra
            // reference keeps it alive during the call, and returning at once avoids going on with
            // an iterator the removal has made invalid.
            auto keep = controller;
            keep->accept(nullptr);
            return;
        }
    }
}

void KXCMDWindowManager::denyCallFromDevice()
{
    for (const auto& controller : controllers_) {
        if (controller->isWindowLoaded() && controller->window()->isVisible()) {
            // Held, and followed by a return, for the same reason as in acceptCallFromDevice.
            auto keep = controller;
            keep->cancel(nullptr);
            return;
        }
    }
}

// --- Endings ---------------------------------------------------------------------------------

void KXCMDWindowManager::callHasBeenAnswered(KXCMDWindowController* controller)
{
    closeAllUnansweredWindow(controller);
}

void KXCMDWindowManager::closeAllUnansweredWindow(KXCMDWindowController* except)
{
    auto protect = ns::protect(this);
    // Each ending leaves the list: walk a copy.
    const auto snapshot = controllers_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (it->get() == except)
            continue;
        // Ending one window may have removed others from the live list too; the copy still holds
        // those, and they must not be ended a second time.
        if (std::find(controllers_.begin(), controllers_.end(), *it) == controllers_.end())
            continue;
        (*it)->actionCloseWindowWithMissedCall(true);
    }
}

void KXCMDWindowManager::declineControllerWithMeetingNumber(int64_t meetingNumber)
{
    if (KXCMDWindowController* controller = getWindowControllerWithMeetingNumber(meetingNumber)) {
        // The list may hold the last reference, and closing can drop it while actionCloseWindow is
        // still running.
        auto keep = ns::protect(controller);
        controller->actionCloseWindow();
    }
}

void KXCMDWindowManager::removeCmdItems(KXCMDWindowController* controller)
{
    if (!controller)
        return;
    // The caller may be the controller itself: keep it alive until it returns.
    auto keep = ns::refOf(controller);
    // Matches by address and does nothing for a controller that is not listed, so a repeated
    // removal is harmless. The ring is not touched here.
    std::erase_if(controllers_, [&](const auto& item) { return item.get() == controller; });
}

// --- Ring ------------------------------------------------------------------------------------

void KXCMDWindowManager::startRingTimer()
{
    // Must come before the headset call below: stopping a running timer outside a meeting reports
    // kHeadsetNoCall, which would otherwise overwrite the ringing state.
    stopRingTimer();
    ringTimer_ = ns::Timer::scheduledTimer(kRingSeconds, false, this, [this](ns::Timer&) { onRingTimer(); });
    setHeadsetCallState(kHeadsetRinging);
}

void KXCMDWindowManager::stopRingTimer()
{
    if (!ringTimer_)
        return;
    ringTimer_->invalidate();
    ringTimer_.reset();
    // During a meeting the headset keeps its state, since the meeting goes on after the ring ends.
    // With no timer running this point is not reached and the headset hears nothing.
    if (!cmdUserIsInMeeting())
        setHeadsetCallState(kHeadsetNoCall);
}

void KXCMDWindowManager::onRingTimer()
{
    // Ending the windows calls out to the controllers, which could release the manager before this
    // method is done.
    auto protect = ns::protect(this);
    stopRingTimer();
    if (KXPTMediaHelper* media = KXPTMediaHelper::sharedMediaHelper())
        media->stopRinging();
    closeAllUnansweredWindow(nullptr);
    // Looked up afresh after the closing, so only a controller still on the list hears that the
    // timer ended.
    if (incomeModel_) {
        if (KXCMDWindowController* controller = getWindowControllerWithFriendId(incomeModel_->friendId))
            controller->onRingTimerEnded();
    }
}

void KXCMDWindowManager::stopRinging()
{
    if (KLSIPCallHelper* sip = cmdPhoneHelper())
        sip->stopMeetingRing();
    // The delay lets a closing window disappear before visibility is checked, and a call that
    // shows up within it keeps its ring.
    ns::perform(this, "stopRingAction", kStopRingDelay, [this] { stopRingAction(); });
}

void KXCMDWindowManager::stopRingAction()
{
    // One visible window is enough to keep both the ring and its timer going.
    if (existsCMDWindow())
        return;
    stopRingTimer();
    if (KXPTMediaHelper* media = KXPTMediaHelper::sharedMediaHelper())
        media->stopRinging();
}

// --- Teardown --------------------------------------------------------------------------------

void KXCMDWindowManager::cleanUp()
{
    stopRingTimer();
    if (KXPTMediaHelper* media = KXPTMediaHelper::sharedMediaHelper())
        media->stopRinging();
    // The ring has been stopped above, so a stopRingAction still waiting has nothing left to do.
    ns::cancelPerforms(this);
    cleanupAllControllers();
}

void KXCMDWindowManager::cleanupAllControllers()
{
    // The copy keeps each controller alive while it cleans up. They are told not to remove
    // themselves, as the list is emptied in one go afterwards. The ring is left alone, which is
    // why cleanUp stops it first.
    const auto snapshot = controllers_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it)
        (*it)->cleanUpWithRemoveFromMgr(false);
    controllers_.clear();
    incomeModel_.reset();
}

void KXCMDWindowManager::resetManager()
{
    cleanupAllControllers();
    controllers_.clear();
}
