// KXConfButtonContainer: the items that follow the active video (switch
// far-end camera, camera stand, room-system keypad) and the webinar and
// breakout notices.
#include "toolbar/KXConfButtonContainerSupport.h"

#include "Audio/KLDialInPadMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLBroadcastView.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoActiveFrameViewController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KXUserListVideoUserInfo.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"

namespace {

namespace bc = buttoncontainer;
using Container = KXConfButtonContainer;

// The two connect strings and the plain image are repeated in itemMake, which gives a new stand
// item its first look. Change both places together, or the item will change its look between being
// made and its first update.
constexpr const char* kCameraStandConnectKey = "Connect Kubi";
constexpr const char* kCameraStandDisconnectKey = "Disconnect";
constexpr const char* kCameraStandImage = "camera_remote_controller_kubi";
constexpr const char* kCameraStandControllingImage = "camera_remote_controller_kubi_controlling";
// Both keypad keys are repeated in itemMake, which chooses one of them when the item is made.
// resetKeypadTitle uses these copies afterwards, so the pairs have to match.
constexpr const char* kKeypadShowKey = "LN_H323_Show_Keypad_57206";
constexpr const char* kKeypadHideKey = "LN_H323_Hide_Keypad_57206";

// Null when there is no registry or it has no helper, so each caller tests the result before using
// it.
KLCameraControlHelper* cameraItemsHelper()
{
    KXConfUIMgr* registry = bc::registry();
    return registry ? registry->cameraRemoteController() : nullptr;
}

// A missing registry or wall controller counts as not being in the gallery, so that alone never
// hides an item.
bool cameraItemsInGallery()
{
    KXConfUIMgr* registry = bc::registry();
    KLConfWallViewController* wall = registry ? registry->getWallViewController() : nullptr;
    return wall && wall->isWallViewMode();
}

// The stand follows the registry's active video ID, while the switch-camera item follows the user
// displayed by the active frame controller. Without a registry the ID is 0, and it is still passed
// to the helper's queries.
uint32_t cameraItemsStandUser()
{
    KXConfUIMgr* registry = bc::registry();
    return registry ? uint32_t(registry->activeVideoID()) : 0;
}

// The pinned participant, else the spotlighted one, else the active video's.
uint32_t keypadTargetUser()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    uint32_t user = helper->getActiveVideoID();
    if (auto locked = helper->getLockedUser())
        user = uint32_t(locked->userID());
    else if (auto spotlight = helper->getSpotlightVideoUser())
        user = uint32_t(spotlight->userID());
    return user;
}

// Shows an item created hidden, relaying out only when it was hidden.
void cameraItemsShow(Container& c, int tag)
{
    // itemMake creates tags 1010 and 1014 hidden, so the first call passes the test below, unhides
    // the item and lays out once. Calling again while the item is visible changes nothing, which
    // lets the update methods run often without extra layout passes.
    ns::View* item = bc::addItem(c, tag);
    if (item && item->isHidden()) {
        item->setHidden(false);
        c.relayoutUI();
    }
}

// Looks the item up instead of calling addItem, so hiding never creates one. The layout runs only
// when a visible item really goes away.
void cameraItemsHide(Container& c, int tag)
{
    ns::View* item = c.viewWithTag(tag);
    if (bc::isItemVisible(item)) {
        item->setHidden(true);
        c.relayoutUI();
    }
}

} // namespace

// --- 1010 Switch far-end camera --------------------------------------------------------------

void KXConfButtonContainer::updateCameraButton()
{
    auto protect = ns::protect(this);
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    KXConfUIMgr* registry = bc::registry();
    KXConfVideoActiveFrameViewController* active = registry ? registry->getActiveVideoMgr() : nullptr;
    // Falls back to 0 when no active frame controller exists. The query below is then made for
    // user 0, and its answer decides.
    const uint32_t user = active ? active->getDisplayingUserID() : 0;
    // All of these must hold: the video API reports a controllable camera, the gallery is off, the
    // user index is not a freeway one and the toolbar is showing. If one fails, the item is
    // hidden, so this must run again when any of them changes.
    if (video && video->CanControlCamera(user) != 0 && !cameraItemsInGallery() &&
        !KXConfHelper::isFreewayUserIndex(int(user)) && bc::isToolbarShown())
        showCameraButton();
    else
        hideCameraButton();
}

void KXConfButtonContainer::showCameraButton()
{
    auto protect = ns::protect(this);
    cameraItemsShow(*this, kSwitchCameraTag);
}

void KXConfButtonContainer::hideCameraButton()
{
    auto protect = ns::protect(this);
    cameraItemsHide(*this, kSwitchCameraTag);
}

bool KXConfButtonContainer::isCameraButtonShown() const
{
    // False both for an item that was never made and for one that is hidden, because itemOrNull
    // does not have to find anything.
    return bc::isItemVisible(itemOrNull(kSwitchCameraTag));
}

void KXConfButtonContainer::onCameraButtonClicked(ns::Object*)
{
    // The displayed user is read at the moment of the click, not remembered from the last
    // updateCameraButton, so the request names whoever is on screen now. With no controller the
    // request goes out for user 0.
    KLMainUIMgr* main = bc::mainUIMgr();
    KXConfVideoActiveFrameViewController* active = main ? main->activeVideoController() : nullptr;
    if (auto camera = ns::protect(cameraItemsHelper()))
        camera->onRequestSwitchCamera(active ? active->getDisplayingUserID() : 0);
}

// --- 1014 Camera stand -----------------------------------------------------------------------

void KXConfButtonContainer::updateKubiButton()
{
    auto protect = ns::protect(this);
    KLCameraControlHelper* camera = cameraItemsHelper();
    const uint32_t user = cameraItemsStandUser();
    // Before the item exists this is null and the restyling is skipped. showKubiButton then makes
    // the item with the connect title and image from itemMake.
    auto* button = dynamic_cast<KLButton*>(itemOrNull(kCameraStandTag));
    // Title and image are switched together, so they always describe the same action: disconnect
    // while this client can control the stand, connect otherwise. When no stand is connected the
    // old look stays, since shouldShowKubiButton will hide the item anyway.
    if (button && camera && camera->isKubiConnectedWithUserId(user)) {
        const bool controlling = camera->canControlCameraOfID(user);
        button->setTitle(KXBundleHelper::localizedString(controlling ? kCameraStandDisconnectKey
                                                                     : kCameraStandConnectKey));
        button->setImage(KXConfImageHelper::getConfImage(controlling ? kCameraStandControllingImage
                                                                     : kCameraStandImage));
    }
    if (shouldShowKubiButton())
        showKubiButton();
    else
        hideKubiButton();
}

// Works as a chain of refusals: no connected stand, a stand held by someone else, the gallery, and
// finally sharing. It only reads state, so it can be called without changing the item.
bool KXConfButtonContainer::shouldShowKubiButton() const
{
    KLCameraControlHelper* camera = cameraItemsHelper();
    const uint32_t user = cameraItemsStandUser();
    if (!camera || !camera->isKubiConnectedWithUserId(user))
        return false;
    // Hides the item only when the stand is in control and the control is not ours. If we hold it,
    // the item stays so that it can be released; if nobody does, it stays so that control can be
    // requested.
    if (!camera->canControlCameraOfID(user) && camera->isCameraInControlWithUserId(user))
        return false;
    if (cameraItemsInGallery())
        return false;
    KXConfUIMgr* registry = bc::registry();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // In dual mode only our own outgoing sharing hides the item, while received sharing does not.
    // In single mode it is the reverse. A missing registry is treated as single mode.
    if (registry && registry->isDualMode())
        return !helper->isSendingSharing();
    return !helper->isReceivingSharing();
}

void KXConfButtonContainer::showKubiButton()
{
    auto protect = ns::protect(this);
    cameraItemsShow(*this, kCameraStandTag);
}

void KXConfButtonContainer::hideKubiButton()
{
    auto protect = ns::protect(this);
    cameraItemsHide(*this, kCameraStandTag);
}

void KXConfButtonContainer::onKubiButtonClicked(ns::Object*)
{
    auto camera = ns::protect(cameraItemsHelper());
    const uint32_t user = cameraItemsStandUser();
    // The connection is tested again here because the stand may have gone since the item was last
    // updated.
    if (!camera || !camera->isKubiConnectedWithUserId(user))
        return;
    // One button serves both directions, chosen from the helper's current state and not from the
    // button's title. The click does not restyle the item; that is left to updateKubiButton.
    if (camera->canControlCameraOfID(user))
        camera->giveUpControlCameraOfUser(user);
    else
        camera->requestControlCameraOfUser(user);
}

// --- 1023 Room-system keypad -------------------------------------------------------------------

void KXConfButtonContainer::updateKeypad(bool relayout)
{
    // Leaves before the relayout at the end, so in a webinar the item keeps its present state and
    // the relayout argument has no effect.
    if (KXConfHelper::sharedConfHelper()->isWebinar())
        return;
    auto protect = ns::protect(this);
    IRnxUser* target = KLUserHelper::getRnxUserById(int(keypadTargetUser()));
    // The null test comes first because the next branch calls methods on target. A visible keypad
    // needs an H.323 user who is not in silent mode, with the gallery off and the toolbar showing.
    if (!bc::isToolbarShown() || !target)
        hideKeypadButton();
    else if (target->IsH323User() != 0 && !cameraItemsInGallery() && target->GetSilentModeState() == 0)
        showKeypadButton();
    else
        hideKeypadButton();
    // showKeypadButton and hideKeypadButton only flip the hidden flag, so the layout is done here
    // on request. Passing false leaves it to the caller.
    if (relayout)
        relayoutUI();
}

void KXConfButtonContainer::showKeypadButton()
{
    bc::setItemHidden(bc::addItem(*this, kKeypadTag), false);
}

void KXConfButtonContainer::hideKeypadButton()
{
    bc::setItemHidden(itemOrNull(kKeypadTag), true);
}

// Does nothing while the item does not exist. That loses no state, because itemMake picks the
// title from the pad's visibility when the item is finally made.
void KXConfButtonContainer::resetKeypadTitle(bool shown)
{
    auto* button = dynamic_cast<KLButton*>(itemOrNull(kKeypadTag));
    if (!button)
        return;
    button->setTitle(KXBundleHelper::localizedString(shown ? kKeypadHideKey : kKeypadShowKey));
    // The two titles can differ in length, so the width is fitted again with the same minimum of
    // 30 that itemMake uses. No layout is requested here.
    button->widthToFitWithMinWidth(30, 0);
}

void KXConfButtonContainer::onKeypadButtonClicked(ns::Object*)
{
    KXConfUIMgr* registry = bc::registry();
    auto pad = ns::protect(registry ? registry->dialInPadMgr() : nullptr);
    if (!pad)
        return;
    // The pad's own visibility decides between closing and opening, so no separate open flag has
    // to be kept in step.
    if (pad->isVisible()) {
        pad->closeDialInPadWindow();
        return;
    }
    // The target is worked out when the pad opens, by the same pin, spotlight and active-video
    // order that updateKeypad uses to decide whether the item shows.
    const uint32_t target = keypadTargetUser();
    pad->showDialInPadWindow();
    pad->resetDialNameWithId(target);
}

// --- 1011 Webinar broadcast bar, 1013 breakout notice ---------------------------------------

void KXConfButtonContainer::updateBroadcastView()
{
    auto protect = ns::protect(this);
    IRnxConfStatus* status = KLConfHelper::getConfStatusObject();
    IRnxConfContext* context = KLConfHelper::getConfContext();
    IRnxUser* me = KLUserHelper::getMySelf();
    // The null tests come before the calls they guard, so a missing status, context or own user
    // simply hides the bar. Being host or co-host is enough for the last condition.
    const bool shown = status && status->IsPracticeSession() != 0 && context &&
                       context->IsPracticeSessionFeatureOn() != 0 && me && (me->IsHost() != 0 || me->IsCoHost() != 0);
    if (!shown) {
        hideBroadcastView();
        return;
    }
    showBroadcastView();
    if (auto* bar = dynamic_cast<KLBroadcastView*>(itemOrNull(kBroadcastBarTag)))
        bar->showBroadcastButton();
    // showBroadcastView has already laid out once, but before the bar's button was shown, so a
    // second pass follows that change.
    relayoutUI();
}

// Keeps the bar on screen but takes its button away, the opposite of updateBroadcastView.
// View-only participants return early and get no bar.
void KXConfButtonContainer::webinarBroadcasted()
{
    if (KXConfHelper::sharedConfHelper()->isViewOnly())
        return;
    auto protect = ns::protect(this);
    showBroadcastView();
    if (auto* bar = dynamic_cast<KLBroadcastView*>(itemOrNull(kBroadcastBarTag)))
        bar->hideBroadcastButton();
    relayoutUI();
}

void KXConfButtonContainer::showBroadcastView()
{
    bc::setItemHidden(bc::addItem(*this, kBroadcastBarTag), false);
    relayoutUI();
}

void KXConfButtonContainer::hideBroadcastView()
{
    // setItemHidden reports that the item exists, not that its state changed. An existing bar that
    // is already hidden therefore still causes a layout pass, while a bar never made causes none.
    if (bc::setItemHidden(itemOrNull(kBroadcastBarTag), true))
        relayoutUI();
}

void KXConfButtonContainer::showBOAttendeeUnassignView()
{
    auto protect = ns::protect(this);
    bc::setItemHidden(bc::addItem(*this, kBreakoutNoticeTag), false);
    relayoutUI();
}

void KXConfButtonContainer::hideBOAttendeeUnassignView()
{
    bc::setItemHidden(itemOrNull(kBreakoutNoticeTag), true);
}
