// KXConfButtonContainer: the items that go with the toolbar (unpin, cancel
// spotlight, encryption, back to sharing, audio watermark, bandwidth limit,
// meeting information) and their clicks.
#include "toolbar/KXConfButtonContainerSupport.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "toolbar/KLMeetingInfoWindow.h"
#include "video/KLPinVideoMgr.h"
#include "video/KXConfVideoThumbnailViewBarController.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Window.h"

namespace {

namespace bc = buttoncontainer;
using Container = KXConfButtonContainer;

// Decides whether each toolbar item shows, creates it by tag on first need and handles its click.
// An update method reads the meeting and window state, then calls the item's show or hide method;
// a hidden toolbar leads to the hide branch. Items are found among the subviews by tag, so no
// pointers to them are stored, while the meeting information window is kept in a member. Some show
// and hide methods lay the container out themselves and others leave that to the update method's
// relayout flag or to the caller, so check which kind you are calling.
constexpr int kToolbarItemsTwoPeople = 2;
constexpr const char* kBandwidthBothKey = "LN_Tip_Description_Disable_Send_Receive_82229";
constexpr const char* kBandwidthSendKey = "LN_Tip_Description_Disable_Send_82229";
constexpr const char* kBandwidthReceiveKey = "LN_Tip_Description_Disable_Receive_82229";
constexpr const char* kBandwidthNoneKey = "LN_Tip_Description_No_Disable_82229";

KLPinVideoMgr* toolbarItemsPinMgr()
{
    KXConfUIMgr* registry = bc::registry();
    return registry ? registry->pinVideoMgr() : nullptr;
}

} // namespace

// Items are the container's own subviews.
ns::View* KXConfButtonContainer::itemOrNull(int tag) const
{
    // The first subview with the tag wins. The pointer returned is not owned, so it is good just
    // as long as the item stays a subview.
    for (const auto& item : subviews()) {
        if (item->tag() == tag)
            return item.get();
    }
    return nullptr;
}

// --- 1000 Unpin ------------------------------------------------------------------------------

void KXConfButtonContainer::updateUnlockButton(bool relayout)
{
    auto protect = ns::protect(this);
    // An update doesn't create this button: until showUnlockButton has been called directly once,
    // there is nothing to update.
    if (!itemOrNull(kUnpinTag))
        return;
    KLPinVideoMgr* pin = toolbarItemsPinMgr();
    KLMainUIMgr* main = bc::mainUIMgr();
    // A missing pin manager or main window manager counts as "no", so the button is hidden then.
    if (pin && pin->hasPinUserOnMainWnd() && main && main->isWindowShowingActiveVideo() && bc::isToolbarShown())
        showUnlockButton();
    else
        hideUnlockButton();
    if (relayout)
        relayoutUI();
}

void KXConfButtonContainer::showUnlockButton()
{
    auto protect = ns::protect(this);
    bc::setItemHidden(bc::addItem(*this, kUnpinTag), false);
    relayoutUI();
}

void KXConfButtonContainer::hideUnlockButton()
{
    auto protect = ns::protect(this);
    bc::setItemHidden(itemOrNull(kUnpinTag), true);
    relayoutUI();
}

void KXConfButtonContainer::onUnlock(ns::Object*)
{
    unlockUser();
}

void KXConfButtonContainer::unlockUser()
{
    auto protect = ns::protect(this);
    if (auto pin = ns::protect(toolbarItemsPinMgr()))
        pin->unpinFoucsWnd();
    KXConfUIMgr* registry = bc::registry();
    // In a meeting of two the strip's selection is left alone; with another count, such as one or
    // three, it is cleared.
    if (KXConfHelper::sharedConfHelper()->getUserCount() != kToolbarItemsTwoPeople) {
        if (auto strip = ns::protect(registry ? registry->thumbnailController() : nullptr))
            strip->cleanSelectedUser();
    }
    // Hidden directly, without going back through updateUnlockButton and its conditions.
    hideUnlockButton();
    if (auto record = ns::protect(registry ? registry->recordMgr() : nullptr))
        record->setRecordContent(0);
}

// --- 1003 Cancel spotlight -------------------------------------------------------------------

void KXConfButtonContainer::updateLeaderShipStatus(bool relayout)
{
    // Without my own user the roles below can't be read, so the button stays as it is.
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me)
        return;
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLMainUIMgr* main = bc::mainUIMgr();
    const bool toolbarShown = bc::isToolbarShown();
    // The order of the tests matters. Wall view hides the button whatever else holds. Being
    // spotlighted myself shows it without any host role. After that a host or co-host gets it in
    // lead mode, and other users don't. So a co-host in lead mode who is not spotlighted sees the
    // button with the toolbar shown, but loses it in wall view.
    if (main && main->isWallViewMode())
        hideLeaderModeButton();
    else if (toolbarShown && helper->isSpotlightVideoByUserId(int(me->GetUserID())))
        showLeaderModeButton();
    else if (me->IsHost() != 0 || me->IsCoHost() != 0) {
        if (toolbarShown && helper->isLeadMode())
            showLeaderModeButton();
        else
            hideLeaderModeButton();
    } else {
        hideLeaderModeButton();
    }
    if (relayout)
        relayoutUI();
}

void KXConfButtonContainer::showLeaderModeButton()
{
    // Unlike hideLeaderModeButton, this doesn't lay out; updateLeaderShipStatus does so when its
    // flag is set.
    bc::setItemHidden(bc::addItem(*this, kCancelSpotlightTag), false);
}

void KXConfButtonContainer::hideLeaderModeButton()
{
    bc::setItemHidden(itemOrNull(kCancelSpotlightTag), true);
    relayoutUI();
}

void KXConfButtonContainer::onLeaderMode(ns::Object*)
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    // The conference API has to be there too, although the call below goes to the video API.
    if (!KLConfHelper::getConfApi() || !video)
        return;
    auto protect = ns::protect(this);
    video->SetSpotlight(0, 0);
    // The button goes at once, without waiting for a later updateLeaderShipStatus to see the
    // change.
    hideLeaderModeButton();
}

// --- 1012 Encryption, 1024 audio watermark ---------------------------------------------------

void KXConfButtonContainer::updateE2EView(bool relayout)
{
    auto protect = ns::protect(this);
    // Neither the show nor the hide method of this item calls relayoutUI, so a caller that updates
    // several items can pass false and lay out once at the end.
    if (bc::isToolbarShown() && KXConfHelper::sharedConfHelper()->isE2EMeeting())
        showE2EView();
    else
        hideE2EView();
    if (relayout)
        relayoutUI();
}

void KXConfButtonContainer::showE2EView()
{
    bc::setItemHidden(bc::addItem(*this, kEncryptionTag), false);
}

void KXConfButtonContainer::hideE2EView()
{
    bc::setItemHidden(itemOrNull(kEncryptionTag), true);
}

void KXConfButtonContainer::updateAudioWatermarkView(bool relayout)
{
    auto protect = ns::protect(this);
    // Same scheme as the encryption item: visibility is settled here and the layout depends on the
    // flag.
    if (bc::isToolbarShown() && KXConfHelper::sharedConfHelper()->isAudioWatermarkEnabled())
        showAudioWatermarkView();
    else
        hideAudioWatermarkView();
    if (relayout)
        relayoutUI();
}

void KXConfButtonContainer::showAudioWatermarkView()
{
    bc::setItemHidden(bc::addItem(*this, kAudioWatermarkTag), false);
}

void KXConfButtonContainer::hideAudioWatermarkView()
{
    ns::View* item = itemOrNull(kAudioWatermarkTag);
    if (bc::isItemVisible(item))
        item->setHidden(true);
}

// --- 1015 Back to sharing ----------------------------------------------------------------------

void KXConfButtonContainer::updateBacktoSharingButton(bool relayout)
{
    auto protect = ns::protect(this);
    // As with the unpin button, an update leaves things alone until showBacktoSharingButton has
    // created the item.
    if (!itemOrNull(kBackToSharingTag))
        return;
    KLMainUIMgr* main = bc::mainUIMgr();
    // The button leads from video back to shared content, so a share must be arriving for the main
    // window while that window shows video. An attendee who has to follow the sharing layout, a
    // split view that already shows the share, or a hidden toolbar each rule it out.
    const bool shown = main && KXConfHelper::sharedConfHelper()->isReceivingSharing2MainWnd() &&
                       main->isWindowShowingVideo() && !main->shouldAttendeeFollowSharingViewSwitchLayout() &&
                       bc::isToolbarShown() && !main->isShowSharingWithSplitView();
    if (shown)
        showBacktoSharingButton();
    else
        hideBacktoSharingButton();
    if (relayout)
        relayoutUI();
}

void KXConfButtonContainer::showBacktoSharingButton()
{
    auto protect = ns::protect(this);
    bc::setItemHidden(bc::addItem(*this, kBackToSharingTag), false);
    relayoutUI();
}

void KXConfButtonContainer::hideBacktoSharingButton()
{
    auto protect = ns::protect(this);
    bc::setItemHidden(itemOrNull(kBackToSharingTag), true);
    relayoutUI();
}

void KXConfButtonContainer::onBacktoSharingContent(ns::Object*)
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = bc::registry();
    auto main = ns::protect(bc::mainUIMgr());
    // Tested again at the click, since the state may have changed after the button was shown. In
    // dual mode, or with no share or no video in the window, nothing is toggled, but the button is
    // hidden all the same.
    if (main && !(registry && registry->isDualMode()) && KXConfHelper::sharedConfHelper()->isReceivingSharing() &&
        main->isWindowShowingVideo())
        main->toggleShowVideoWhenSharing();
    hideBacktoSharingButton();
}

// --- 1025 Bandwidth limit ----------------------------------------------------------------------

void KXConfButtonContainer::updateBandWidthButton(bool relayout)
{
    auto protect = ns::protect(this);
    if (bc::isToolbarShown() && KXConfHelper::sharedConfHelper()->isEnableBandWidthLimit())
        showBandWidthButton();
    else
        hideBandWidthButton();
    if (relayout)
        relayoutUI();
}

void KXConfButtonContainer::showBandWidthButton()
{
    auto* help = dynamic_cast<KLHelpButton*>(bc::addItem(*this, kBandwidthTag));
    // Covers both a missing item and one that is not a help button.
    if (!help)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool send = helper->isBandWidthLimitSendVideo();
    const bool receive = helper->isBandWidthLimitReceiveVideo();
    // Tested from both limits down to none: with send on and receive off the first test fails and
    // the second picks the send text.
    const char* key = send && receive ? kBandwidthBothKey
                      : send          ? kBandwidthSendKey
                      : receive       ? kBandwidthReceiveKey
                                      : kBandwidthNoneKey;
    // Set on each showing, because the limits may have changed while the button was already
    // visible.
    help->setHelpString(KXBundleHelper::localizedString(key));
    help->setHidden(false);
    relayoutUI();
}

void KXConfButtonContainer::hideBandWidthButton()
{
    ns::View* item = itemOrNull(kBandwidthTag);
    if (!bc::isItemVisible(item))
        return;
    item->setHidden(true);
    relayoutUI();
}

// --- 1026 Meeting information --------------------------------------------------------------

void KXConfButtonContainer::updateMeetingInfoButton()
{
    // This update has no relayout flag, and its show and hide methods don't call relayoutUI; the
    // caller has to do it.
    if (bc::isToolbarShown())
        showMeetingInfoButton();
    else
        hideMeetingInfoButton();
}

void KXConfButtonContainer::showMeetingInfoButton()
{
    bc::setItemHidden(bc::addItem(*this, kMeetingInfoTag), false);
}

void KXConfButtonContainer::hideMeetingInfoButton()
{
    bc::setItemHidden(itemOrNull(kMeetingInfoTag), true);
}

bool KXConfButtonContainer::isMeetingInfoShow() const
{
    // Also false before the first click, as the window is made on demand.
    return meetingInfoWindow_ && meetingInfoWindow_->isVisible();
}

void KXConfButtonContainer::resetMeetingInfoTopic()
{
    // A window that is not on screen needs nothing here: the next click refreshes its content
    // before showing it.
    if (isMeetingInfoShow())
        meetingInfoWindow_->resetTopic();
}

void KXConfButtonContainer::onMeetingInfoButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    // Made on the first click and reused afterwards, which is why its content is reset on each
    // click below.
    if (!meetingInfoWindow_) {
        auto created = ns::make<KLMeetingInfoWindow>(ns::Rect(0, 0, 400, 224));
        created->initWithFrame();
        meetingInfoWindow_ = created;
    }
    auto window = meetingInfoWindow_;
    window->resetMeetingInfo();
    // The layout has to settle before the origin is worked out, because the window's height goes
    // into it.
    window->layoutIfNeeded();
    KLMainUIMgr* main = bc::mainUIMgr();
    const ns::Rect mainRect = main ? main->getWindowRect() : ns::Rect();
    ns::View* item = itemOrNull(kMeetingInfoTag);
    const ns::Rect box = frame();
    // Relative to the container; without the item the window lines up with the container's left
    // edge.
    const double itemX = item ? item->frame().origin.x : 0;
    // Screen y runs upwards while the container's y is counted from the main window's top. The
    // window's top edge ends 15 below the container: a main window at y 100 with height 800, a
    // container at y 10 with height 30 and a window height of 224 give 100 + 800 - 30 - 10 - 224 -
    // 15 = 621, so the top is at 845 and the container's lower edge at 860.
    const ns::Point origin(mainRect.origin.x + box.origin.x + itemX,
                           mainRect.origin.y + mainRect.size.height - box.size.height - box.origin.y -
                               window->frame().size.height - 15);
    window->setFrameOrigin(origin);
    window->makeKeyAndOrderFront();
}
