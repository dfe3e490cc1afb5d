// KXHCWindowController: the button bar under the list (which buttons my role
// and the panel's place allow, their sizes and one row of equal gaps), its
// actions, the mute-all status tips and the flashes of the talking and
// recording icons.
#include "participants/KXHCWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLInvisibleWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"
#include "participants/KLAutoTipButton.h"
#include "participants/KLFeedbackViewController.h"
#include "participants/KLHCContainView.h"
#include "participants/KLHCTableView.h"
#include "participants/KLHCTipView.h"
#include "participants/KLHCTopView.h"
#include "participants/KLUserHelper.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloRaiseHandInWebinar.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxConfStatus.h"
#include "core/IRnxUser.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kBarMuteTipTimer = "kKLTimerPlistMuteTipView";
constexpr const char* kBarVoipFlashTimer = "kKLTimerPlistVoipAudioFlash";
constexpr const char* kBarTeleFlashTimer = "kKLTimerPlistTeleAudioFlash";
constexpr const char* kBarRecordFlashTimer = "kKLTimerPlistRecordFlash";
constexpr const char* kBarReclaimHost = "LN_Meeting_Reclaim_Host_86392";
constexpr double kBarButtonY = 15;
constexpr double kBarMinButtonWidth = 60;
constexpr int32_t kBarNoAudio = 2;

ns::Ref<ns::Color> barColor(int r, int g, int b)
{
    return ns::Color::deviceRGB(r / 255.0, g / 255.0, b / 255.0);
}

std::string barText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

KLBreakoutSessionMgr* barBreakout()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->BOMgr() : nullptr;
}

bool barIsBOModerator()
{
    KLBreakoutSessionMgr* breakout = barBreakout();
    return breakout && breakout->isBOSession() && breakout->isBOModerator();
}

KLAudioMgr* barAudio()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->audioMgr() : nullptr;
}

bool barJoinedAudio()
{
    KLAudioMgr* audio = barAudio();
    return audio && audio->isJoinAudio();
}

bool barFullScreen()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main && main->isFullScreen();
}

bool barShown(const ns::Ref<KLAutoTipButton>& button)
{
    return button && !button->isHidden();
}

void barShow(const ns::Ref<KLAutoTipButton>& button, bool show)
{
    if (button)
        button->setHidden(!show);
}

// The bar's drawing under a button at rest: a one-point darker edge below a
// light gradient.
void barDrawNormalBackground(ns::Size size)
{
    barColor(223, 223, 233)->setFill();
    ns::BezierPath::withRoundedRect(ns::Rect(0, 1, size.width, size.height - 1), 4, 4)->fill();
    if (auto gradient = ns::Gradient::create(barColor(239, 239, 246), barColor(243, 243, 248)))
        gradient->drawInBezierPath(*ns::BezierPath::withRoundedRect(ns::Rect(0, 0, size.width, size.height - 1), 4, 4),
                                   -90);
}

} // namespace

// --- Making the buttons ------------------------------------------------------------------------------

ns::Ref<KLAutoTipButton> KXHCWindowController::makeBarButton(const char* title,
                                                             std::function<void(KLAutoTipButton*)> action)
{
    auto button = ns::make<KLAutoTipButton>(ns::Rect(0, 0, 100, 26));
    button->setActionHandler([weak = ns::weakRef(this), action = std::move(action)](ns::Object* sender) {
        if (auto self = weak.lock())
            action(dynamic_cast<KLAutoTipButton*>(sender));
    });
    button->setCornerRadius(4);
    button->setTitleColor(barColor(87, 87, 107));
    button->setDisableTitleColor(barColor(135, 135, 135));
    button->setBackgroundDrawer(barDrawNormalBackground);
    button->setHoverBackgroundColor(barColor(228, 228, 235));
    button->setPressBackgoundColor(barColor(203, 203, 209));
    button->setDisableBackgroundColor(ns::Color::clear());
    button->setButtonStyle(1);
    button->setTitle(barText(title));
    button->setFont(ns::Font::systemFont(12));
    button->widthToFit();
    if (topView_)
        topView_->addSubview(button);
    buttons_.push_back(button);
    return button;
}

void KXHCWindowController::initButtons()
{
    muteAllButton_ = makeBarButton("Mute All", [this](KLAutoTipButton*) { onMuteAll(); });
    muteAllButton_->setSelectBackgroundColor(ns::Color::fromHex(0x0E71EB));
    muteAllButton_->setSelectTitleColor(ns::Color::white());
    unmuteAllButton_ = makeBarButton("Unmute All", [this](KLAutoTipButton*) { onUnmuteAll(); });
    claimHostButton_ = makeBarButton("Claim Host", [this](KLAutoTipButton*) { onClaimHost(); });
    moreButton_ = makeBarButton("More", [this](KLAutoTipButton* sender) { onMoreButtonClicked(sender); });
    if (auto more = KXConfImageHelper::getConfImage("plist_more"))
        moreButton_->setImage(more->tinted(moreButton_->titleColor()));
    moreButton_->setImagePosition(ns::CellImagePosition::ImageRight);
    moreButton_->setTitleMargins(8, 8);
    moreButton_->setDropDown(true);
    moreButton_->setAccessibilityRoleDescription(barText("LN_Accessibility_Menu_Item_58425"));
    moreButton_->setAccessibilityLabel(barText("LN_Accessibility_More_managing_Participants_Options_58425"));
    moreButton_->widthToFit();
    handButton_ = makeBarButton("Raise Hand", [this](KLAutoTipButton*) { onHandButtonClicked(); });
    renameButton_ = makeBarButton("Rename", [this](KLAutoTipButton*) { onRenameButtonClicked(); });
    renameButton_->setHidden(true);
    lowAllHandsButton_ = makeBarButton("Lower All Hands", [this](KLAutoTipButton*) { onLowerAllHandsButtonClicked(); });
    resetLowAllHandsButtonSizeToFit();
    muteMyselfButton_ = makeBarButton("Mute Me", [this](KLAutoTipButton*) { onMuteMySelfButtonClicked(); });
    dockToWindowButton_ =
        makeBarButton("Merge to meeting window", [this](KLAutoTipButton*) { onDockToMeetingWindow(); });
    resetDockToWindowButtonSizeToFit();
}

// --- Which buttons show ----------------------------------------------------------------------------------

bool KXHCWindowController::isFeedbackEnabled() const
{
    return KLFeedbackViewController::enable();
}

bool KXHCWindowController::isInOwnWindow() const
{
    return containerView_ && window_ && containerView_->window() == window_.get();
}

void KXHCWindowController::updateTopView()
{
    auto protect = ns::protect(this);
    updateHandButton();
    updateRaiseHandButton();
    updateRenameButton();
    updateMuteUnmuteAllButton();
    updateClaimHostButton();
    updateMoreButton();
    updateLowAllHandButton();
    updateMuteMySelfButton();
    updateDockToWindowButton();
    if (!KLConfHelper::getConfStatusObject() || !topView_)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    IRnxUser* me = KLUserHelper::getMySelf();
    const bool hostOrCoHost = me && (me->IsHost() != 0 || me->IsCoHost() != 0);
    const int tab = getSelectedTab();
    std::optional<bool> show;
    if (!helper->hasHostInMeeting()) {
        show = true;
    } else if (hostOrCoHost) {
        if (tab == kPanelistTab)
            show = getShowingButtonsCount() > 0;
        else if (tab == kAttendeeTab)
            show = barShown(lowAllHandsButton_);
    } else if (KLUserHelper::amIOriginalHost()) {
        show = !(helper->isWebinar() && tab == kAttendeeTab);
    } else if (helper->isWebinar()) {
        show = tab == kPanelistTab && !helper->isViewOnly() &&
               (barShown(muteMyselfButton_) || barShown(moreButton_) || barShown(dockToWindowButton_) ||
                barShown(handButton_));
    } else {
        show = getShowingButtonsCount() > 0;
    }
    if (show)
        topView_->setHidden(!*show);
    topView_->setNeedsDisplay(true);
    relayoutTopView();
}

void KXHCWindowController::updateHandButton()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (handButton_)
        handButton_->setTitle(barText(me && me->IsHandRaised() != 0 ? "Lower Hand" : "Raise Hand"));
    resetButtonsSizeToFit();
}

void KXHCWindowController::updateRaiseHandButton()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!KLConfHelper::getConfStatusObject() || !me)
        return;
    const bool privileged = me->IsHost() != 0 || me->IsCoHost() != 0 || barIsBOModerator();
    barShow(handButton_, !privileged && !isFeedbackEnabled());
}

void KXHCWindowController::updateRenameButton()
{
    barShow(renameButton_, false);
}

void KXHCWindowController::updateMuteUnmuteAllButton()
{
    std::optional<bool> show;
    if (barIsBOModerator())
        show = true;
    else if (!KLUserHelper::amIHostCoHost())
        show = false;
    else if (getSelectedTab() == kPanelistTab)
        show = true;
    else if (getSelectedTab() == kAttendeeTab)
        show = false;
    if (!show)
        return;
    barShow(muteAllButton_, *show);
    barShow(unmuteAllButton_, *show);
}

void KXHCWindowController::updateClaimHostButton()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!KLConfHelper::getConfStatusObject() || !KLConfHelper::getConfContext() || !me || !claimHostButton_)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLBreakoutSessionMgr* breakout = barBreakout();
    const bool original = KLUserHelper::amIOriginalHost();
    auto offer = [this](const char* title) {
        claimHostButton_->setTitle(barText(title));
        claimHostButton_->setHidden(false);
    };
    if (breakout && breakout->isBOSession()) {
        if (original && !breakout->isMasterConfHost())
            offer(kBarReclaimHost);
        else
            claimHostButton_->setHidden(true);
        return;
    }
    if (!helper->hasHostInMeeting()) {
        offer("Claim Host");
        return;
    }
    if (original && me->IsHost() == 0 && me->IsCoHost() == 0) {
        claimHostButton_->setTitle(barText(kBarReclaimHost));
        bool show = false;
        if (helper->isSendingSharing() || barFullScreen())
            show = true;
        else if (!isInOwnWindow())
            show = true;
        else
            show = !barJoinedAudio();
        claimHostButton_->setHidden(!show);
        return;
    }
    claimHostButton_->setHidden(true);
}

void KXHCWindowController::updateMoreButton()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me || !moreButton_)
        return;
    if (me->IsHost() != 0 || me->IsCoHost() != 0) {
        moreButton_->setHidden(getSelectedTab() != kPanelistTab);
        return;
    }
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    const bool sharingWithoutUs = helper->isSendingSharing() && !(share && share->isEnableShareKeloWindows());
    if (barFullScreen() || sharingWithoutUs || !isInOwnWindow()) {
        moreButton_->setHidden(true);
        return;
    }
    if (!helper->isWebinar())
        moreButton_->setHidden(false);
    else
        moreButton_->setHidden(!(barJoinedAudio() || KLUserHelper::amIOriginalHost()));
}

void KXHCWindowController::updateLowAllHandButton()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me || !lowAllHandsButton_)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool show = helper->isWebinar() && helper->isAllowAttendeeRaiseHand() &&
                      getSelectedTab() == kAttendeeTab && me->HasCoHostRole() != 0;
    lowAllHandsButton_->setHidden(!show);
    lowAllHandsButton_->setEnabled(KLUserHelper::getWebinarAttendeeRaiseHandUserCount() >= 1);
}

void KXHCWindowController::updateMuteMySelfButton()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me || !muteMyselfButton_)
        return;
    const RnxUserAudioStatus* audio = me->GetAudioStatus();
    const bool noAudio = !audio || audio->audioType == kBarNoAudio;
    const bool muted = audio && (audio->isMuted & 0xff) != 0;
    muteMyselfButton_->setHidden(noAudio || me->IsHost() != 0 || me->IsCoHost() != 0 || barIsBOModerator());
    muteMyselfButton_->setTitle(barText(noAudio || !muted ? "Mute Me" : "Unmute Me"));
    resetButtonsSizeToFit();
}

void KXHCWindowController::updateDockToWindowButton()
{
    if (!dockToWindowButton_)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLBreakoutSessionMgr* breakout = barBreakout();
    const bool hostOrCoHost = KLUserHelper::amIHostCoHost();
    const bool original = KLUserHelper::amIOriginalHost();
    const bool joined = barJoinedAudio();
    const bool free = isInOwnWindow() && !helper->isSendingSharing() && !barFullScreen();
    bool show = false;
    if (helper->isWebinar()) {
        show = free && !original && !hostOrCoHost && !joined;
    } else {
        const bool minimal = main && main->isMinimalVideoMode();
        const bool mainHostInRoom = breakout && breakout->isBOSession() && breakout->isMasterConfHost();
        show = free && !minimal && !hostOrCoHost && !mainHostInRoom && !(original && joined);
        if (show && moreButton_)
            moreButton_->setHidden(true);
    }
    dockToWindowButton_->setHidden(!show);
    dockToWindowButton_->setNeedsDisplay(true);
}

// --- Sizes and placement ----------------------------------------------------------------------------------

int KXHCWindowController::getShowingButtonsCount() const
{
    int count = 0;
    for (const auto* button : {&muteAllButton_, &unmuteAllButton_, &handButton_, &renameButton_, &moreButton_,
                               &claimHostButton_, &muteMyselfButton_, &dockToWindowButton_})
        count += barShown(*button) ? 1 : 0;
    return count;
}

float KXHCWindowController::getShowingButtonLength() const
{
    float length = 0;
    for (const auto* button : {&muteAllButton_, &unmuteAllButton_, &handButton_, &renameButton_, &moreButton_,
                               &claimHostButton_, &muteMyselfButton_, &dockToWindowButton_}) {
        if (barShown(*button))
            length += std::ceil(float((*button)->frame().size.width));
    }
    return length;
}

void KXHCWindowController::resetButtonsSizeToFit()
{
    if (!topView_)
        return;
    const int count = getShowingButtonsCount();
    const double barWidth = topView_->frame().size.width;
    const double most = std::max(kBarMinButtonWidth, count > 0 ? barWidth / count - 4 : barWidth - 4);
    for (const auto* button : {&muteAllButton_, &unmuteAllButton_, &handButton_, &renameButton_, &claimHostButton_,
                               &muteMyselfButton_, &dockToWindowButton_, &moreButton_, &lowAllHandsButton_}) {
        if (barShown(*button))
            (*button)->widthToFitWithMinWidth(kBarMinButtonWidth, most);
    }
}

void KXHCWindowController::resetLowAllHandsButtonSizeToFit()
{
    if (!lowAllHandsButton_ || !topView_)
        return;
    const double barWidth = topView_->frame().size.width;
    const double natural = lowAllHandsButton_->getFitWidth() + 10;
    const double width = std::max(100.0, std::min(barWidth - 20, natural));
    lowAllHandsButton_->setFrame(ns::Rect((barWidth - natural) / 2, kBarButtonY, width, 26));
}

void KXHCWindowController::resetDockToWindowButtonSizeToFit()
{
    if (!dockToWindowButton_ || !topView_)
        return;
    const double barWidth = topView_->frame().size.width;
    const double limit = getShowingButtonsCount() < 4 ? barWidth : 165;
    const double width = std::min(limit, std::max(kBarMinButtonWidth, dockToWindowButton_->getFitWidth() + 16.0));
    dockToWindowButton_->setFrame(ns::Rect(5, kBarButtonY, width, 26));
}

void KXHCWindowController::relayoutTopView()
{
    if (!topView_)
        return;
    const float barWidth = float(topView_->frame().size.width);
    const float length = getShowingButtonLength();
    const int count = getShowingButtonsCount();
    const float gap = std::floor((barWidth - length) / float(count + 1));
    float x = gap;
    for (const auto* button : {&muteAllButton_, &unmuteAllButton_, &muteMyselfButton_, &handButton_, &renameButton_,
                               &claimHostButton_, &moreButton_}) {
        if (!barShown(*button))
            continue;
        const ns::Rect frame = (*button)->frame();
        const float width = std::ceil(float(frame.size.width));
        (*button)->setFrame(ns::Rect(x, kBarButtonY, width, frame.size.height));
        x += width + gap;
    }
    if (barShown(lowAllHandsButton_)) {
        const ns::Rect frame = lowAllHandsButton_->frame();
        const float width = std::ceil(float(frame.size.width));
        x = (barWidth - width) / 2;
        lowAllHandsButton_->setFrame(ns::Rect(x, kBarButtonY, width, frame.size.height));
    }
    if (barShown(dockToWindowButton_)) {
        const ns::Rect frame = dockToWindowButton_->frame();
        dockToWindowButton_->setFrame(ns::Rect(x, kBarButtonY, std::ceil(float(frame.size.width)), frame.size.height));
    }
}

// --- The bar's actions --------------------------------------------------------------------------------------

void KXHCWindowController::onMuteAll()
{
    if (auto audio = ns::protect(barAudio()))
        audio->onMuteAllAudio();
}

void KXHCWindowController::onUnmuteAll()
{
    auto audio = ns::protect(barAudio());
    if (audio && audio->onUnmuteAllAudio())
        showUnmuteAllStatusTip();
}

void KXHCWindowController::onClaimHost()
{
    KLBreakoutSessionMgr* breakout = barBreakout();
    const bool inRoom = breakout && breakout->isBOSession();
    const bool host = inRoom ? breakout->isBOHost() : KLUserHelper::amIHost();
    if (KLUserHelper::amIOriginalHost() && !host) {
        if (IRnxConfMgrAPI* api = KLConfHelper::getConfApi())
            api->UserCommand(31, uint32_t(KXConfHelper::sharedConfHelper()->getMyUserID()));
        return;
    }
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
        alerts->showClaimHostAlertWithResult(-1);
}

void KXHCWindowController::onMoreButtonClicked(KLAutoTipButton* sender)
{
    auto protect = ns::protect(this);
    ns::Ref<ns::Menu> menu = getMoreMenu();
    if (!menu || !sender)
        return;
    auto keepSender = ns::protect(sender);
    moreMenu_ = menu;
    isMoreShowing_ = true;
    menu->popUpMenuPositioningItem(nullptr, ns::Point(0, sender->frame().size.height + 5), sender);
    isMoreShowing_ = false;
    moreMenu_.reset();
    sender->resetHoverState();
    sender->setNeedsDisplay(true);
}

void KXHCWindowController::onHandButtonClicked()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me)
        return;
    if (me->IsHandRaised() != 0)
        onLowerHandForUser(0);
    else
        onRaiseHandForUser(0);
}

void KXHCWindowController::onRenameButtonClicked()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto alerts = ns::protect(registry ? registry->alertManager() : nullptr);
    if (!alerts)
        return;
    ns::View* root = containerView_.get();
    ns::Window* window = root ? root->window() : nullptr;
    alerts->showRenameAlertWithUserId(uint32_t(KLUserHelper::getMyUserId()), window ? window->screen().get() : nullptr);
}

void KXHCWindowController::onLowerAllHandsButtonClicked()
{
    // The attendees' hands come down through the Q&A events the core sends.
    if (IKeloRaiseHandInWebinar* hands = KLConfHelper::getWebinarHandApi())
        hands->LowerAllHands();
}

void KXHCWindowController::onMuteMySelfButtonClicked()
{
    if (auto audio = ns::protect(barAudio()))
        audio->onAudio();
}

void KXHCWindowController::onDockToMeetingWindow()
{
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto keepMain = ns::protect(main);
    if (!main)
        return;
    if (KLSidePanelMgr* side = main->sidePanelMgr())
        side->setPopupParticipantWindowEnalbe(false);
    main->closeParticipantPanel();
    main->openParticipantPanel();
}

// --- Status tips ------------------------------------------------------------------------------------------------

void KXHCWindowController::showMuteAllStatusTip()
{
    if (!tipView_)
        return;
    tipView_->setTipString(barText("Current and new participants will be muted"));
    tipView_->setHidden(false);
    hideTipViewWithTimer();
}

void KXHCWindowController::showUnmuteAllStatusTip()
{
    if (!tipView_)
        return;
    tipView_->setTipString(barText("All participants are unmuted"));
    tipView_->setHidden(false);
    hideTipViewWithTimer();
}

void KXHCWindowController::hideTipViewWithTimer()
{
    KLTimerMgr* timer = KLTimerMgr::shareTimer_1_0();
    if (!timer)
        return;
    timer->addTimer(this, kBarMuteTipTimer, 2.0, 1, [weak = ns::weakRef(this)](bool*) {
        auto self = weak.lock();
        if (self && self->tipView())
            self->tipView()->setHidden(true);
    });
}

void KXHCWindowController::muteAllStatusChangedWithResult(int)
{
    KLAudioMgr* audio = barAudio();
    if (!KLConfHelper::getAudioApi() || !audio || !muteAllButton_)
        return;
    muteAllButton_->setSelected(audio->isHostMuteAll());
}

// --- Flashes ---------------------------------------------------------------------------------------------------------

void KXHCWindowController::updateAudioFlashTimer(bool stop)
{
    KLTimerMgr* fast = KLTimerMgr::shareTimer_0_01();
    KLTimerMgr* slow = KLTimerMgr::shareTimer_0_1();
    if (stop) {
        if (fast)
            fast->removeTimer(this, kBarVoipFlashTimer);
        if (slow)
            slow->removeTimer(this, kBarTeleFlashTimer);
        return;
    }
    if (tableView_)
        ns::protect(tableView_.get())->updateNoActiveTalkingAudioFlashIcon();
    const bool visible = isPlistViewShowing();
    if (fast && visible && !voipTalkingArray_.empty()) {
        if (!fast->isExistTimer(this, kBarVoipFlashTimer)) {
            voipFlashFrame_ = 0;
            fast->addTimer(this, kBarVoipFlashTimer, 0.03, 0, [weak = ns::weakRef(this)](bool*) {
                auto self = weak.lock();
                if (!self || self->isAttendeeTabSelected() || !self->tableView())
                    return;
                ns::protect(self->tableView())->updateVoipAudioFlashIcon(int(++self->voipFlashFrame_ % 30));
            });
        }
    } else if (fast) {
        fast->removeTimer(this, kBarVoipFlashTimer);
    }
    if (slow && visible && !teleTalkingArray_.empty()) {
        if (!slow->isExistTimer(this, kBarTeleFlashTimer)) {
            teleFlashFrame_ = 0;
            slow->addTimer(this, kBarTeleFlashTimer, 0.2, 0, [weak = ns::weakRef(this)](bool*) {
                auto self = weak.lock();
                if (!self || self->isAttendeeTabSelected() || !self->tableView())
                    return;
                ns::protect(self->tableView())->updateTeleAudioFlashIcon(int(++self->teleFlashFrame_ % 4));
            });
        }
    } else if (slow) {
        slow->removeTimer(this, kBarTeleFlashTimer);
    }
}

void KXHCWindowController::updateRecordingFlashTimer(bool stop)
{
    if (tableView_)
        ns::protect(tableView_.get())->updateRecordFlashIcon(0, true);
    KLTimerMgr* slow = KLTimerMgr::shareTimer_0_1();
    if (!slow)
        return;
    if (stop || !isPlistViewShowing() || recordingArray_.empty()) {
        slow->removeTimer(this, kBarRecordFlashTimer);
        return;
    }
    if (slow->isExistTimer(this, kBarRecordFlashTimer))
        return;
    recordFlashFrame_ = 0;
    slow->addTimer(this, kBarRecordFlashTimer, 0.5, 0, [weak = ns::weakRef(this)](bool*) {
        auto self = weak.lock();
        if (!self || self->isAttendeeTabSelected() || !self->tableView())
            return;
        ns::protect(self->tableView())->updateRecordFlashIcon(int(++self->recordFlashFrame_ % 2), false);
    });
}
