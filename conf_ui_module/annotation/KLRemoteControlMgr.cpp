/*
 * Asks the core about remote control and passes changes on to it, keeping no copy of who holds
 * privilege or control. Giving, giving up and taking back privilege all go through
 * assignPrivilegeWithShareSourceId, and taking control through
 * onGrabRemoteControlWithShareSourceId; both then refresh the Touch Bar. A support request from
 * the menu becomes a picker, a direct request or a stop, while incoming requests and answers
 * become an alert, a stopped share or a tip. The list window and the picker are owned here, the
 * share area is held weakly, and cleanUp lets go of that area.
 */
#include "annotation/KLRemoteControlMgr.h"

#include "annotation/KLRemoteControlUserListWindowController.h"
#include "annotation/KLRemoteControlWindowController.h"

#include "alerts/KXAlertManager.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KXConfMainTouchBar.h"

#include "KCommonUI/KXBundleHelper.h"

#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxShareAPI.h"
#include "core/IRnxShareSource.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Permissions.h"

#include <string>
#include <vector>

namespace {

// Support request types.
constexpr int kSupportDesktopControl = 1;
// Types 1 to 3 are tested as a range, so 2 is accepted without a constant of its own. Type 4 lies
// outside the range and needs its own branch.
constexpr int kSupportRestart = 3;
constexpr int kSupportStop = 4;

uint32_t myUserId()
{
    return uint32_t(KXConfHelper::sharedConfHelper()->getMyUserID());
}

// The Touch Bar shows the control state.
void updateTouchBar()
{
    if (auto bar = ns::protect(KXConfMainTouchBar::sharedMainTouchBar()))
        bar->update();
}

} // namespace

KLRemoteControlMgr::~KLRemoteControlMgr()
{
    // Does nothing if cleanUp has already closed the list window. The picker gets its full cleanUp
    // here, because hideUserListWindow leaves a scheduled refresh pending, and that refresh holds
    // a raw pointer to the picker.
    closeRemoteControlWindow();
    if (auto picker = remoteControlUserListWindowController_)
        picker->cleanUp();
}

KXConfSharingMainViewController* KLRemoteControlMgr::shareMgr() const
{
    return static_cast<KXConfSharingMainViewController*>(shareMgr_.lock().get());
}

void KLRemoteControlMgr::setShareMgr(KXConfSharingMainViewController* controller)
{
    shareMgr_ = controller ? controller->weak_from_this() : ns::Weak<ns::Object>();
}

void KLRemoteControlMgr::cleanUp()
{
    closeRemoteControlWindow();
    // The picker is ordered out but kept.
    hideUserListWindow();
    shareMgr_.reset();
}

bool KLRemoteControlMgr::amIHasPrivilegeWithShareSourceId(uint32_t sourceUserId) const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isViewOnly())
        return false;
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return false;
    return share->HasRemoteControlPrivilege(sourceUserId, uint32_t(helper->getMyUserID())) != 0;
}

bool KLRemoteControlMgr::amIControllingShareSource(uint32_t sourceUserId) const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isViewOnly())
        return false;
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return false;
    return share->IsRemoteControlling(sourceUserId, uint32_t(helper->getMyUserID())) != 0;
}

bool KLRemoteControlMgr::hasPrivilegeWithUserId(uint32_t userId, uint32_t sourceUserId) const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (KXConfHelper::sharedConfHelper()->isViewOnly() || !share)
        return false;
    // The core takes the source first and the user second, the reverse of this method's
    // parameters. Both are uint32_t, so a swap would compile without a warning.
    return share->HasRemoteControlPrivilege(sourceUserId, userId) != 0;
}

bool KLRemoteControlMgr::isControllingWithUserId(uint32_t userId, uint32_t sourceUserId) const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (KXConfHelper::sharedConfHelper()->isViewOnly() || !share)
        return false;
    return share->IsRemoteControlling(sourceUserId, userId) != 0;
}

bool KLRemoteControlMgr::isSenderSupportRequestControlWithId(uint32_t userId) const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (KXConfHelper::sharedConfHelper()->isViewOnly() || !share)
        return false;
    return share->IsSenderSupportRequestControl(userId) != 0;
}

uint32_t KLRemoteControlMgr::getHasPrivilegeUserForShareSourceId(uint32_t sourceUserId) const
{
    // Reads the share source and not the share interface, and has no view-only test, so a
    // view-only client gets the real holder too.
    IRnxShareSource* source = KLConfHelper::getShareSourceById(int(sourceUserId));
    return source ? source->GetRemoteControllerId() : 0;
}

bool KLRemoteControlMgr::isSomeoneHasPrivilegeWithShareSourceId(uint32_t sourceUserId) const
{
    return getHasPrivilegeUserForShareSourceId(sourceUserId) != 0;
}

bool KLRemoteControlMgr::isSomeoneControllingShareSource(uint32_t sourceUserId) const
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    return share && share->IsSomeoneControlling(sourceUserId) != 0;
}

bool KLRemoteControlMgr::isSupportCenterEnabled() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && context->IsSupportCenterEnabled() != 0;
}

void KLRemoteControlMgr::receiveEvent(ns::Event& event)
{
    // Has to come before the press is acted on: a click injected for the remote controller would
    // otherwise take away the very control it was made with.
    if (event.integerValueField(ns::EventField::SourceUserData) == kRnxRemoteInputEventMarker)
        return;
    // Moves, drags, scrolling and keys leave the control as it is; a button press is what takes it
    // back.
    const ns::EventType type = event.type();
    if (type != ns::EventType::LeftMouseDown && type != ns::EventType::RightMouseDown &&
        type != ns::EventType::OtherMouseDown)
        return;
    if (!KXConfHelper::sharedConfHelper()->isSendingSharing())
        return;
    // For my own share the source id is my user id. Asking first whether someone controls it
    // spares the core call and the Touch Bar refresh on ordinary clicks.
    const uint32_t me = myUserId();
    if (isSomeoneControllingShareSource(me))
        onGrabRemoteControlWithShareSourceId(me);
}

// --- Taking and giving control ----------------------------------------------------------------

void KLRemoteControlMgr::onGrabRemoteControlWithShareSourceId(uint32_t sourceUserId)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return;
    // The user taking control is me in each case. When the source is also me, as from
    // receiveEvent, this is the presenter taking control back.
    share->GrabRemoteControl(sourceUserId, myUserId(), 1);
    updateTouchBar();
}

void KLRemoteControlMgr::assignPrivilegeWithShareSourceId(uint32_t sourceUserId, uint32_t userId, bool allow)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    if (!share)
        return;
    share->AssignRemoteControlPrivilege(sourceUserId, userId, allow ? 1 : 0);
    // Reached only after the request has gone to the core, so the bar is not refreshed when the
    // share interface is missing.
    updateTouchBar();
}

void KLRemoteControlMgr::giveUpRemoteControlPrivilegeWithShareSourceId(uint32_t sourceUserId)
{
    assignPrivilegeWithShareSourceId(sourceUserId, myUserId(), false);
}

void KLRemoteControlMgr::presenterStopRemoteControl()
{
    const uint32_t me = myUserId();
    // My id is the source here, and the holder found is the user whose privilege is removed. A
    // holder of 0 means none, and passing it on would address user 0.
    const uint32_t controller = getHasPrivilegeUserForShareSourceId(me);
    // Nobody to take it from.
    if (controller == 0)
        return;
    assignPrivilegeWithShareSourceId(me, controller, false);
}

// --- The remote-control list window ------------------------------------------------------------

KLRemoteControlWindowController* KLRemoteControlMgr::createRemoteControlWindow()
{
    // An open window is reused, so repeated calls return the same controller. The pointer stays
    // owned here and is valid until closeRemoteControlWindow.
    if (!remoteControlWindow_)
        remoteControlWindow_ = ns::make<KLRemoteControlWindowController>();
    return remoteControlWindow_.get();
}

void KLRemoteControlMgr::closeRemoteControlWindow()
{
    // Moved out first, so the member is already empty while the window cleans up, and the local
    // reference keeps the controller alive until that is done.
    auto window = std::move(remoteControlWindow_);
    if (window)
        window->cleanUp();
}

// --- Support centre -------------------------------------------------------------------------

void KLRemoteControlMgr::onSupportCenterRequestRemoteControlWithType(int type)
{
    // Holds this manager until the method returns, whatever the calls below set off.
    auto protect = ns::protect(this);
    if (type >= kSupportDesktopControl && type <= kSupportRestart) {
        const int count = KLUserHelper::getAllUserCount();
        // Three or more participants get the picker, exactly two go on to the direct request, and
        // a host who is alone gets nothing.
        if (count >= 3) {
            showUserListWindowWithType(type);
            return;
        }
        if (count != 2)
            return;
        // With two participants there is no one to pick: the other one is
        // asked straight away when his client supports it.
        const std::vector<int> candidates = type == kSupportRestart ? KLUserHelper::getSupportAutoRebootUsersIdArray()
                                                                    : KLUserHelper::getSupportAutoShareUsersIdArray();
        // Types 1 and 2 look among the auto-share users, type 3 among the auto-reboot users. An
        // empty list, or one with several entries, sends nothing and shows nothing.
        if (candidates.size() == 1)
            onSupportCenterRequestRemoteControlWithUserId(uint32_t(candidates.front()), type);
        return;
    }
    if (type != kSupportStop)
        return;
    // The stop goes to the sharer as the meeting knows him now.
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    // Without the share interface the sharer is 0. The stop is sent only if the lookup gives a
    // node id other than 0.
    const uint32_t sharer = share ? share->GetShareSenderId() : 0;
    if (const uint32_t node = KLUserHelper::getNodeIdByUserId(int(sharer)))
        onSupportCenterRequestRemoteControlWithUserId(node, kSupportStop);
}

void KLRemoteControlMgr::onSupportCenterRequestRemoteControlWithUserId(uint32_t userId, int type)
{
    const std::string name = KLUserHelper::getUserNameById(int(userId));
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!api)
        return;
    const bool sent = api->RequestSupportCenterRemoteControl(userId, type) != 0;
    // A stop (4) has been sent by now but leaves here, since there is no approval to wait for. A
    // request that failed to go out shows no tip either.
    if (!sent || type < kSupportDesktopControl || type > kSupportRestart)
        return;
    // The text is looked up with %@ still in it and the name is put in afterwards; the other way
    // round, the lookup key would change with each user.
    const std::string text =
        ns::str::formatv(KXBundleHelper::localizedString("Waiting for %@ to approve your request"), name);
    KXConfHelper::sharedConfHelper()->poppingUpConfTipName(std::nullopt, text, 0, std::nullopt);
}

void KLRemoteControlMgr::showUserListWindowWithType(int type)
{
    if (!remoteControlUserListWindowController_)
        remoteControlUserListWindowController_ = ns::make<KLRemoteControlUserListWindowController>();
    auto picker = remoteControlUserListWindowController_;
    // The type is set before updateUI so that the refresh can go by this request and not by the
    // one left from the last showing.
    picker->setType(type);
    picker->updateUI();
    picker->showWindow();
}

void KLRemoteControlMgr::hideUserListWindow()
{
    if (auto picker = remoteControlUserListWindowController_)
        picker->close();
}

int KLRemoteControlMgr::supportCenterRequestRemoteControlReceivedWithUserId(uint32_t userId, int type)
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (!registry)
        return 0;
    // Must stand before the range test below, which would turn type 4 away with 0.
    if (type == kSupportStop) {
        // The support ends without asking: my share stops.
        auto share = ns::protect(registry->shareMgr());
        if (!share)
            return 0;
        share->stopShare();
        return 1;
    }
    auto alerts = ns::protect(registry->alertManager());
    if (!alerts || type < kSupportDesktopControl || type > kSupportRestart)
        return 0;
    // The 1 returned after this means that the alert was asked for, not that the user agreed. The
    // answer goes out through onSupportCenterResponseRemoteControlWithUserId.
    alerts->showRequestControlAlertWithUserId(userId, type);
    return 1;
}

int KLRemoteControlMgr::supportCenterResponseRemoteControlReceivedWithUserId(uint32_t userId, int type,
                                                                             bool isApporved)
{
    // What the host asked for, approved and denied.
    static constexpr const char* kAnswers[][2] = {
        {"%@ approved your request for desktop control.", "%@ denied your request for desktop control."},
        {"%@ approved your request for application control.", "%@ denied your request for application control."},
        {"%@ approved your request for computer restart.", "%@ denied your request for computer restart."},
    };
    // Guards the table index below as well: 0 or 4 would read outside the three rows.
    if (type < kSupportDesktopControl || type > kSupportRestart)
        return 0;
    const std::string name = KLUserHelper::getUserNameById(int(userId));
    if (name.empty())
        return 0;
    // The row is the type less one and the column is 0 for approved, 1 for denied. A denied
    // restart (3) gives row 2, column 1: "%@ denied your request for computer restart."
    const char* format = kAnswers[type - kSupportDesktopControl][isApporved ? 0 : 1];
    KXConfHelper::sharedConfHelper()->poppingUpConfTipName(
        std::nullopt, ns::str::formatv(KXBundleHelper::localizedString(format), name), 2, std::nullopt);
    return 1;
}

void KLRemoteControlMgr::onSupportCenterResponseRemoteControlWithUserId(uint32_t userId, int type, bool isApproved)
{
    if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
        api->RespondSupportCenterRequest(userId, type, isApproved ? 1 : 0);
}

void KLRemoteControlMgr::setRemoteControlUserListWindowController(
    ns::Ref<KLRemoteControlUserListWindowController> controller)
{
    remoteControlUserListWindowController_ = std::move(controller);
}

void KLRemoteControlMgr::attemptPopupAXTrustedOptionAbove13()
{
    // Version 13 returns here and 14 goes on. The trust result is not used, as the call is made
    // for its prompt.
    if (KXConfHelper::sharedConfHelper()->getSystemVersion() < 14)
        return;
    ns::Permissions::isProcessTrustedWithOptions(true);
}

void KLRemoteControlMgr::attendeeConfigureRenderWithShareSourceId(uint32_t sourceId, bool isControl)
{
    IRnxShareAPI* share = KLConfHelper::getShareApi();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // This local is the registry's share manager; it hides the shareMgr() method, which returns
    // the area owning this manager.
    KLShareMgr* shareMgr = registry ? registry->shareMgr() : nullptr;
    if (!share || !shareMgr)
        return;
    // Several areas can be receiving the same sender, so each one's view is switched. An area
    // without a video view is skipped and the rest are still handled.
    for (KXConfSharingMainViewController* controller : shareMgr->getReceivingShareMgrArrayWithUserId(int(sourceId))) {
        ns::View* render = controller->sharingVideo();
        if (!render)
            continue;
        if (isControl)
            share->AttachRemoteControlView(render);
        else
            share->DetachRemoteControlView(render);
    }
}
