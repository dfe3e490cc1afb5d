// When the toolbar controller shows the tips over toolbar buttons, and how
// it flashes the chat and participants buttons. The tips themselves belong
// to the tips manager.

#include "toolbar/KXConfToolbarController.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "core/IKeloQAAttendee.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KXConfVideoMgr.h"
#include "frame/main_window/KLSidePanelMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Notification.h"
#include "ns/Timer.h"
#include "ns/Window.h"

namespace {

// Both the existence check and the addTimer call in userLeftById use this key, so a second
// departure finds the timer set by the first.
constexpr const char* kHandTipTimerName = "kKLTimerToolbarHandTipView";
constexpr const char* kBeingSpotlightedTip = "LN_Being_Spotlighted_Tip_98422";
constexpr const char* kUnassignedParticipant = "unassigned participant";
constexpr const char* kUnassignedParticipants = "unassigned participants";
constexpr const char* kLiveTranscriptAvailable = "LN_72640_Live transcript is available";
constexpr const char* kClosedCaptionAvailable = "Closed Caption is available";
// showShareScreenTip returns early on either of these two values of GetJoinReason, so moving
// between rooms doesn't bring up the share tip.
constexpr int kJoinReasonEnteredBreakout = 10;
constexpr int kJoinReasonReturnedFromBreakout = 11;

// Can return null. tipsFeature and userJoinById test for that before they use the registry.
KXConfUIMgr* tipsRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

// T can't be deduced and is named by the caller, while Getter is the pointer to the registry's
// member function. A missing registry and a getter that returns null look the same to the caller,
// so one null test covers both.
template <typename T, typename Getter>
T* tipsFeature(Getter getter)
{
    KXConfUIMgr* r = tipsRegistry();
    return r ? (r->*getter)() : nullptr;
}

// Goes through the share manager, so the result is null when there is no registry, no share
// manager or no fit manager yet.
KLFitMgr* tipsFitMgr()
{
    KLShareMgr* share = tipsFeature<KLShareMgr>(&KXConfUIMgr::shareMgr);
    return share ? share->getFitMgr() : nullptr;
}

// Sending a share that leaves the meeting's own windows out: the flashes
// and notices go to the share toolbar.
bool tipsSendingWithoutMeetingWindows()
{
    KLShareMgr* share = tipsFeature<KLShareMgr>(&KXConfUIMgr::shareMgr);
    // Without a share manager the bracket is false and its negation true, so sending a share is
    // then enough to give true.
    return KXConfHelper::sharedConfHelper()->isSendingSharing() && !(share && share->isEnableShareKeloWindows());
}

bool tipsMeetingWindowVisible()
{
    KXConfMainWindow* window = KXConfUIMgr::sharedMainWindow();
    return window && window->isVisible();
}

} // namespace

// Gives an empty rectangle when there is no toolbar view. The show methods call showToolbar first
// and read the frame after it, then hand the frame to the tips manager as the anchor.
ns::Rect KXConfToolbarController::tipButtonFrame(int tag) const
{
    KXConfToolbarView* toolbar = toolbarView();
    return toolbar ? toolbar->buttonFrameWithTag(tag) : ns::Rect();
}

// --- Invitation -------------------------------------------------------------------------------------

bool KXConfToolbarController::allowShowingInviteInformation() const
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLBreakoutSessionMgr* bo = tipsFeature<KLBreakoutSessionMgr>(&KXConfUIMgr::BOMgr);
    if (bo && bo->isBOSession())
        return false;
    if (!context->IsInviteAllowed() || helper->isShareOnlyMeeting() || helper->isViewOnly())
        return false;
    // The invitation is offered only while nobody else is in the video user list; userJoinById
    // hides the tip again for the same reason.
    if (helper->getVideoUserListCountWithoutMyself() != 0)
        return false;
    // The original host passes without the copy right; everyone else needs CanCopyInvitationURL.
    if (!context->IsOriginalHost() && !context->CanCopyInvitationURL())
        return false;
    // Only the lowest bit counts here: a restriction of 2 lets the tip through, while 1 or 3 stops
    // it.
    if (context->GetInviteRestriction() & 1)
        return false;
    // The invitation gives way to the indicator tip for choosing an audio device. Without a tips
    // manager this is true, and the show methods then bring up the toolbar but no tip.
    return !(tipsMgr_ && tipsMgr_->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipSelectAudioDevice));
}

// Chooses one of two tips for the same button. With automatic copying the link goes to the
// clipboard before the tip about it appears; otherwise the plain invite tip is shown. Both tips
// apply allowShowingInviteInformation themselves, so the copy happens even where the tip is then
// held back.
void KXConfToolbarController::readyToShowInvitationTip()
{
    auto protect = ns::protect(this);
    if (KXConfHelper::sharedConfHelper()->shouldAutoCopyInvitationURL()) {
        copyURLToClipboard();
        showCopyInviteURLTip();
        return;
    }
    showInviteTip();
}

void KXConfToolbarController::copyURLToClipboard()
{
    // The quick start panel switches to its own notice only after the copy has succeeded.
    if (!KXConfHelper::sharedConfHelper()->copyJoinMeetingURL())
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto quickStart = ns::protect(main ? main->quickStartMgr() : nullptr))
        quickStart->switch2ShowCopyURLTip();
}

void KXConfToolbarController::showInviteTip()
{
    // Tested before showToolbar, so a hidden meeting window or a disallowed invitation leaves the
    // toolbar as it was.
    if (!allowShowingInviteInformation() || !tipsMeetingWindowVisible())
        return;
    auto protect = ns::protect(this);
    showToolbar(8);
    // Works on a local copy of tipsMgr_, so the test and the call see the same manager even if the
    // member changes in between. The other methods here do the same.
    if (auto tips = tipsMgr_)
        tips->showInviteTip(tipButtonFrame(KXConfToolbarView::kTagInvite), getSuperWindow(), true);
}

void KXConfToolbarController::hideInviteTip()
{
    if (auto tips = tipsMgr_)
        tips->hideInviteTip();
}

void KXConfToolbarController::showCopyInviteURLTip()
{
    if (!allowShowingInviteInformation() || !tipsMeetingWindowVisible())
        return;
    auto protect = ns::protect(this);
    showToolbar(8);
    if (auto tips = tipsMgr_)
        tips->showCopyInvitationURLTip(tipButtonFrame(KXConfToolbarView::kTagInvite), getSuperWindow(), true);
}

void KXConfToolbarController::hideCopyInviteURLTip()
{
    if (auto tips = tipsMgr_)
        tips->hideCopyInvitationURL();
}

// --- Settings, audio and share ------------------------------------------------------------------------

void KXConfToolbarController::showSettingTip()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    // The original host and view-only users don't get the settings tip.
    if (!context || context->IsOriginalHost() || KXConfHelper::sharedConfHelper()->isViewOnly())
        return;
    auto protect = ns::protect(this);
    showToolbar(4);
    // The settings tip points at the audio button.
    if (auto tips = tipsMgr_)
        tips->showSettingTip(tipButtonFrame(KXConfToolbarView::kTagAudio), getSuperWindow(), true);
}

void KXConfToolbarController::hideSettingTip()
{
    if (auto tips = tipsMgr_)
        tips->hideSettingTip();
}

// An unforced call shows the tip only if it hasn't been shown before and the audio manager asks
// for it. A forced call skips both tests but still sets the flag, so it also uses up the later
// unforced showing.
void KXConfToolbarController::showJoinAudioTip(bool force)
{
    auto protect = ns::protect(this);
    if (!force) {
        KLAudioMgr* audio = tipsFeature<KLAudioMgr>(&KXConfUIMgr::audioMgr);
        if (isAudioTipShowedBefore_ || !audio || !audio->needShowJoinAudioTip())
            return;
    }
    isAudioTipShowedBefore_ = true;
    showToolbar(4);
    if (auto tips = tipsMgr_)
        tips->showAudioTip(tipButtonFrame(KXConfToolbarView::kTagAudio), getSuperWindow(), true);
}

void KXConfToolbarController::hideAudioTip()
{
    if (auto tips = tipsMgr_)
        tips->hideAudioTip();
}

// Meant for the host of a share-only meeting who didn't arrive through a breakout room, and shown
// once for as long as the flag stands.
void KXConfToolbarController::showShareScreenTip()
{
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return;
    const int reason = context->GetJoinReason();
    if (reason == kJoinReasonEnteredBreakout || reason == kJoinReasonReturnedFromBreakout)
        return;
    if (!KXConfHelper::sharedConfHelper()->isShareOnlyMeeting())
        return;
    if ((tipsMgr_ && tipsMgr_->isShareScreenTipShowing()) || isShareShareTipShowedBefore_)
        return;
    if (!KLUserHelper::amIHost())
        return;
    auto protect = ns::protect(this);
    showToolbar(4);
    if (auto tips = tipsMgr_)
        tips->showShareScreenTip(tipButtonFrame(KXConfToolbarView::kTagShare), getSuperWindow(), true);
    // Set only after every test above has passed. userJoinById calls this on each join once the
    // conference is ready, and a call turned away, say because the user isn't host yet, must leave
    // the one showing unused.
    isShareShareTipShowedBefore_ = true;
}

void KXConfToolbarController::hideShareScreenTip()
{
    if (auto tips = tipsMgr_)
        tips->hideShareScreenTip();
}

// --- Breakout rooms -----------------------------------------------------------------------------------------

void KXConfToolbarController::showBOTip(const std::string& text)
{
    if (KXConfHelper::sharedConfHelper()->isViewOnly() || isBOTipShowedBefore_)
        return;
    if (tipsMgr_ && tipsMgr_->isBOTipShowing())
        return;
    auto protect = ns::protect(this);
    showToolbar(4);
    if (auto tips = tipsMgr_)
        tips->showBOTip(tipButtonFrame(KXConfToolbarView::kTagBO), getSuperWindow(), true, text);
    // A call turned away by the tests above doesn't get here, so a view-only user doesn't use up
    // the single showing.
    isBOTipShowedBefore_ = true;
}

void KXConfToolbarController::hideBOTip()
{
    if (auto tips = tipsMgr_)
        tips->hideBOTip();
}

// Doubles as the way to clear the tip: a count below 1, or a user who is neither host, co-host nor
// breakout host, hides whatever is up.
void KXConfToolbarController::showBOUnassignUserTipWithCount(int count)
{
    auto protect = ns::protect(this);
    KLBreakoutSessionMgr* bo = tipsFeature<KLBreakoutSessionMgr>(&KXConfUIMgr::BOMgr);
    const bool boHost = bo && bo->isBOHost();
    if (count < 1 || !(KLUserHelper::amIHost() || KLUserHelper::amICoHost() || boHost)) {
        hideBOUnassignUserTip();
        return;
    }
    // While a share is being sent, the fit bar is brought up instead of a tip on the toolbar.
    if (KXConfHelper::sharedConfHelper()->isSendingSharing()) {
        if (auto share = ns::protect(tipsFeature<KLShareMgr>(&KXConfUIMgr::shareMgr)))
            share->showFitBarForNotify();
        return;
    }
    showToolbar(4);
    // The count is at least 1 here, so below 2 means exactly one: 1 takes the singular string, 2
    // and above the plural.
    const std::string text = ns::str::formatv(
        "%d %@", count, KXBundleHelper::localizedString(count < 2 ? kUnassignedParticipant : kUnassignedParticipants));
    if (auto tips = tipsMgr_)
        tips->showBOUnsignUserTip(tipButtonFrame(KXConfToolbarView::kTagBO), getSuperWindow(), true, text);
}

void KXConfToolbarController::hideBOUnassignUserTip()
{
    if (auto tips = tipsMgr_)
        tips->hideBOUnsignUserTip();
}

// --- Captions ------------------------------------------------------------------------------------------------

void KXConfToolbarController::showCCTip(const std::string& text)
{
    auto protect = ns::protect(this);
    showToolbar(4);
    KXConfToolbarView* toolbar = toolbarView();
    ns::View* arrow = toolbar ? toolbar->viewWithTag(KXConfToolbarView::kTagCCMenu) : nullptr;
    // The tip points at the menu arrow when that view exists and isn't hidden, and at the CC
    // button itself otherwise.
    const int tag = arrow && !arrow->isHidden() ? KXConfToolbarView::kTagCCMenu : KXConfToolbarView::kTagCC;
    if (auto tips = tipsMgr_)
        tips->showCCTip(tipButtonFrame(tag), getSuperWindow(), true, text);
}

void KXConfToolbarController::hideCCTip()
{
    if (auto tips = tipsMgr_)
        tips->hideCCTip();
}

// Announces captions when their first message comes in. View-only users get the button and tip at
// once; others must first pass tests for captions already on view, silent mode and their own role.
void KXConfToolbarController::onCCFirstMsgReceived()
{
    auto protect = ns::protect(this);
    KLClosedCaptionMgr* cc = tipsFeature<KLClosedCaptionMgr>(&KXConfUIMgr::closedCaptionMgr);
    // Without a caption manager the text falls back to the closed-caption wording.
    const std::string text = KXBundleHelper::localizedString(
        cc && cc->isLiveTranscriptionEnabled() ? kLiveTranscriptAvailable : kClosedCaptionAvailable);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isViewOnly()) {
        updateClosedCaptionButton(true);
        showCCTip(text);
        return;
    }
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KLSidePanelMgr* side = main ? main->sidePanelMgr() : nullptr;
    // No tip is needed when the captions are already in their window or the side panel, or when
    // the live transcript window is due to show.
    if ((cc && cc->getCCWindowVisible()) || (side && side->isCloseCaptionViewInSidePanel()) ||
        (cc && cc->isLTWindowShouldShow()))
        return;
    if (helper->isInSilentMode())
        return;
    // The typist and the host are left out, and for them the button isn't updated here either.
    if (me->IsClosedCaptionTypist() || KLUserHelper::amIHost())
        return;
    updateClosedCaptionButton(true);
    // The old tip has to go first: the manager builds its content only when there is no window, so
    // a tip still up would keep its earlier text, such as the caption wording after transcription
    // was turned on.
    hideCCTip();
    showCCTip(text);
}

// --- Chat ------------------------------------------------------------------------------------------------------

void KXConfToolbarController::showChatTip(const std::string& photoUrl, const std::string& title,
                                          const std::string& desc, int32_t from, int32_t to)
{
    auto protect = ns::protect(this);
    // Has to come before showChatTip on the manager, which returns at once if setChatMessage
    // hasn't created the view.
    if (auto tips = tipsMgr_)
        tips->setChatMessage(desc, title, photoUrl, from, to);
    cleanChatUnreadBadge();
    auto* video = tipsFeature<KXConfVideoMgr>(&KXConfUIMgr::videoMgr);
    const bool projector = video && video->isProjectMode();
    const bool withoutMeetingWindows = tipsSendingWithoutMeetingWindows();
    // In project mode with the meeting windows left out of the share, nothing pops up or flashes,
    // though the message has already been handed to the tips manager.
    if (projector && withoutMeetingWindows)
        return;
    if (withoutMeetingWindows) {
        if (auto share = ns::protect(tipsFeature<KLShareMgr>(&KXConfUIMgr::shareMgr)))
            share->showFitBarForNotify();
        // A receiver of 0 stands for everyone, which gives a shorter flash than a private message.
        startChatFlashTimer(to == 0);
        return;
    }
    showToolbar(4);
    if (auto tips = tipsMgr_)
        tips->showChatTip(tipButtonFrame(KXConfToolbarView::kTagChat), getSuperWindow(), true);
    // Title and message are read out together, as in "Ann: hello". The branch for a share without
    // the meeting windows returns earlier and stays silent.
    KLSpeecher::speakString(ns::str::formatv("%@: %@", title, desc));
    startChatFlashTimer(to == 0);
}

void KXConfToolbarController::hideChatTip()
{
    if (auto tips = tipsMgr_)
        tips->hideChatTip();
}

bool KXConfToolbarController::isChatFlashing() const
{
    return chatFlashTimer_ && chatFlashTimer_->isValid();
}

// A message that arrives during a flash doesn't restart it: the running timer keeps its ticket and
// the audience it was started with.
void KXConfToolbarController::startChatFlashTimer(bool toEveryone)
{
    if (isChatFlashing())
        return;
    chatFlashTimerTicket_ = 0;
    chatFlashTimer_ = ns::Timer::scheduledTimer(0.5, true, this, [this](ns::Timer& timer) { onChatFlashTimer(timer); });
    // Stored before fire, because the first tick already reads it to work out its limit.
    chatFlashTimer_->setUserInfo(ns::Value(toEveryone));
    // Gives the first flash without the half-second wait. The smallest limit is 2 and the ticket
    // is 0, so this first tick can't stop and release the timer.
    chatFlashTimer_->fire();
}

void KXConfToolbarController::onChatFlashTimer(ns::Timer& timer)
{
    auto protect = ns::protect(this);
    // A timer without stored information is treated as a message to everyone.
    const bool toEveryone = timer.userInfo().isNil() ? true : timer.userInfo().toBool();
    KXConfChatMgr* chat = tipsFeature<KXConfChatMgr>(&KXConfUIMgr::chatMgr);
    const int unread = chat ? chat->getUnreadChatCount() : 0;
    // Everyone gives 4 flashes and a private message 8; two or more unread messages take 2 off,
    // leaving 2 or 6. With a limit of 4, tickets 0 to 3 flash at 0, 0.5, 1 and 1.5 seconds, and
    // the tick at 2 seconds stops the timer.
    const int limit = (toEveryone ? 4 : 8) - (unread >= 2 ? 2 : 0);
    // The unread count is read again on each tick, so the limit can drop below the ticket in
    // mid-flash; an equality test could miss the end.
    if (chatFlashTimerTicket_ >= limit) {
        stopChatFlashTimer();
        return;
    }
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->flashChatButtonWithTimerTicket(chatFlashTimerTicket_);
    // The fit bar flashes in addition to the toolbar, with the same ticket. Sharing is checked on
    // each tick, so a share that starts in mid-flash is picked up.
    if (tipsSendingWithoutMeetingWindows()) {
        if (auto fit = ns::protect(tipsFitMgr()))
            fit->flashChatButtonWithTimerTicket(chatFlashTimerTicket_);
    }
    ++chatFlashTimerTicket_;
}

// The repeating timer is invalidated before the reference goes, since dropping the reference alone
// needn't stop a scheduled timer. A tick that calls this returns without touching the timer again.
void KXConfToolbarController::stopChatFlashTimer()
{
    if (chatFlashTimer_) {
        chatFlashTimer_->invalidate();
        chatFlashTimer_.reset();
    }
}

// Ends a flash early. Ticket 0 goes to both bars whatever the sharing state is now, because that
// state may have changed since the flash began.
void KXConfToolbarController::stopChatFlash()
{
    stopChatFlashTimer();
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->flashChatButtonWithTimerTicket(0);
    if (auto fit = ns::protect(tipsFitMgr()))
        fit->flashChatButtonWithTimerTicket(0);
}

// --- Participants --------------------------------------------------------------------------------------------------

bool KXConfToolbarController::isParticipantFlashing() const
{
    return participantFlashTimer_ && participantFlashTimer_->isValid();
}

// Calls during a running flash are ignored, so several waiting-room messages in a row make one
// flash.
void KXConfToolbarController::startParticipantFlashTimer()
{
    if (isParticipantFlashing())
        return;
    participantFlashTicket_ = 0;
    participantFlashTimer_ =
        ns::Timer::scheduledTimer(0.5, true, this, [this](ns::Timer&) { onParticipantFlashTimer(); });
    // The first tick raises the ticket to 1, below the limit of 3, so the timer is still set when
    // fire returns.
    participantFlashTimer_->fire();
}

void KXConfToolbarController::onParticipantFlashTimer()
{
    auto protect = ns::protect(this);
    // Counted before the flash, so the buttons receive tickets 1, 2 and 3, at 0, 0.5 and 1 second,
    // and the third tick stops the timer.
    ++participantFlashTicket_;
    // Unlike the chat flash, this one goes to a single bar: the fit bar during a share without the
    // meeting windows, the toolbar otherwise.
    if (tipsSendingWithoutMeetingWindows()) {
        if (auto fit = ns::protect(tipsFitMgr()))
            fit->flashParticipantButtonWithTimerTicket(participantFlashTicket_);
    } else if (auto toolbar = ns::protect(toolbarView())) {
        toolbar->flashParticipantButtonWithTimerTicket(participantFlashTicket_);
    }
    if (participantFlashTicket_ >= 3)
        stopParticipantFlashTimer();
}

void KXConfToolbarController::stopParticipantFlashTimer()
{
    if (participantFlashTimer_) {
        participantFlashTimer_->invalidate();
        participantFlashTimer_.reset();
    }
}

// Sends ticket 0 to both bars, as either may have been the one that flashed.
void KXConfToolbarController::stopParticipantFlash()
{
    stopParticipantFlashTimer();
    if (auto toolbar = ns::protect(toolbarView()))
        toolbar->flashParticipantButtonWithTimerTicket(0);
    if (auto fit = ns::protect(tipsFitMgr()))
        fit->flashParticipantButtonWithTimerTicket(0);
}

void KXConfToolbarController::waitListMsgReceived()
{
    if (!KLUserHelper::amIHost())
        return;
    auto protect = ns::protect(this);
    if (tipsSendingWithoutMeetingWindows()) {
        // The fit window is brought up only if its toolbar isn't showing already, so that there is
        // a button to flash.
        if (auto fit = ns::protect(tipsFitMgr()); fit && !fit->isToolbarShowing())
            fit->showFitWindow();
        startParticipantFlashTimer();
        return;
    }
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Minimal video mode gets neither the toolbar nor the flash.
    if (main && main->isMinimalVideoMode())
        return;
    showToolbar(4);
    startParticipantFlashTimer();
}

// The id isn't used: any join refreshes the participants button and ends the invite tip, which is
// meant for a user who is alone. The share tip waits until the conference is ready.
void KXConfToolbarController::userJoinById(uint32_t)
{
    auto protect = ns::protect(this);
    if (auto toolbar = ns::protect(toolbarView())) {
        toolbar->updateParticipantButton();
        toolbar->relayoutUI();
    }
    hideInviteTip();
    if (KXConfUIMgr* registry = tipsRegistry(); registry && registry->isConfReady())
        showShareScreenTip();
}

void KXConfToolbarController::userLeftById(uint32_t userId)
{
    auto protect = ns::protect(this);
    if (auto toolbar = ns::protect(toolbarView())) {
        toolbar->updateParticipantButton();
        toolbar->relayoutUI();
    }
    KLTimerMgr* shared = KLTimerMgr::shareTimer_0_1();
    // A pending timer stands for later departures too. It carries the id of the first one, which
    // is harmless because updateHandTipWhenSomeOneLeave ignores the id.
    if (!shared || shared->isExistTimer(this, kHandTipTimerName))
        return;
    // Several departures within half a second refresh the tip once.
    shared->addTimer(this, kHandTipTimerName, 0.5, 1, [weak = ns::weakRef(this), userId](bool*) {
        // The shared timer holds only a weak reference, so a controller that is gone when the half
        // second ends is left alone.
        if (auto self = weak.lock())
            self->updateHandTipWhenSomeOneLeave(userId);
    });
}

// --- Raised hands ----------------------------------------------------------------------------------------------------

void KXConfToolbarController::userHandStatusChangedWithId(uint32_t userId)
{
    IRnxUser* me = KLUserHelper::getMySelf();
    IRnxUser* user = KLUserHelper::getRnxUserById(static_cast<int>(userId));
    // The user's own hand and unknown ids are ignored: the tip tells hosts and co-hosts about
    // others.
    if (!me || !user || KLUserHelper::isMySelfForUserId(static_cast<int>(userId)))
        return;
    if (!KLUserHelper::amIHost() && !KLUserHelper::amICoHost())
        return;
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXHCWindowController* plist = main ? main->plistMgr() : nullptr;
    // With the participants list open the tip isn't needed, and the code below hides it, as it
    // also does when the last hand goes down.
    if (KLUserHelper::getRaiseHandUserCount() >= 1 && !(plist && plist->isPlistViewShowing())) {
        showToolbar(4);
        if (auto tips = tipsMgr_)
            tips->showRaiseHandTip(tipButtonFrame(KXConfToolbarView::kTagParticipants), getSuperWindow(), true,
                                   KLUserHelper::getUserNameById(static_cast<int>(userId)));
        return;
    }
    if (auto tips = tipsMgr_)
        tips->hideRaiseHandTip();
}

void KXConfToolbarController::webinarAttendeeHandStatusChangedWithId(uint32_t attendeeId)
{
    IKeloQAAttendee* attendee = KLUserHelper::getWebinarUserByUserId(static_cast<int>(attendeeId));
    if (!attendee)
        return;
    const std::string name = attendee->GetName().c_str();
    // An attendee without a name is passed over before the role is considered, and the current tip
    // stays as it is.
    if (name.empty() || !(KLUserHelper::amIHost() || KLUserHelper::amICoHost()))
        return;
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXHCWindowController* plist = main ? main->plistMgr() : nullptr;
    if (KLUserHelper::getRaiseHandUserCount() >= 1 && !(plist && plist->isPlistViewShowing())) {
        showToolbar(4);
        if (auto tips = tipsMgr_)
            tips->showRaiseHandTip(tipButtonFrame(KXConfToolbarView::kTagParticipants), getSuperWindow(), true, name);
    } else if (auto tips = tipsMgr_) {
        tips->hideRaiseHandTip();
    }
    // Also reached when the tip has just been hidden, so a lowered hand brings up the toolbar as
    // well.
    showToolbar(4);
}

// Only refreshes a tip that is already showing; a departure doesn't bring one up. If no hands are
// left or the participants list is open, the tip is hidden.
void KXConfToolbarController::updateHandTipWhenSomeOneLeave(uint32_t)
{
    if (!KLUserHelper::getMySelf() || !(KLUserHelper::amIHost() || KLUserHelper::amICoHost()))
        return;
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXHCWindowController* plist = main ? main->plistMgr() : nullptr;
    auto tips = tipsMgr_;
    if (!tips)
        return;
    if (KLUserHelper::getRaiseHandUserCount() >= 1 && !(plist && plist->isPlistViewShowing()) &&
        tips->isRaiseHandTipShowing()) {
        showToolbar(4);
        // The empty name does no harm, as the manager ignores it and makes the text from the
        // current number of raised hands.
        tips->showRaiseHandTip(tipButtonFrame(KXConfToolbarView::kTagParticipants), getSuperWindow(), true, "");
        return;
    }
    tips->hideRaiseHandTip();
}

// --- Spotlight ------------------------------------------------------------------------------------------------------------

void KXConfToolbarController::leadModeStatusChangedNotification(const ns::Notification& notification)
{
    auto protect = ns::protect(this);
    const bool on = KXConfEventHandler::parseNotify(notification).toBool();
    showLeadModeTip(on);
    if (auto container = buttonContainer_)
        container->updateLeaderShipStatus(true);
    if (on)
        hideUnlockButton();
}

void KXConfToolbarController::showLeadModeTip(bool on)
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    auto alerts = ns::protect(tipsFeature<KXAlertManager>(&KXConfUIMgr::alertManager));
    // When the mode is off, or someone else is in the spotlight, the unmute alert no longer
    // applies and is closed.
    if (!on || !helper->isSpotlightVideoByUserId(KLUserHelper::getMyUserId())) {
        if (alerts)
            alerts->closeSpotlightUnmutedAlert();
        return;
    }
    KLAudioMgr* audio = tipsFeature<KLAudioMgr>(&KXConfUIMgr::audioMgr);
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    if (!audio || !api)
        return;
    // Talking means joined over VoIP and not muted by oneself. A user who isn't talking but may
    // unmute gets the alert; one who is already talking, or may not unmute, gets the plain text
    // tip.
    const bool talking = audio->isJoinAudioByVoip() && !audio->isSelfMuted();
    if (!talking && api->CanUnmuteMyself()) {
        if (alerts)
            alerts->showSpotlightUnmutedAlert();
        return;
    }
    if (auto tips = tipsMgr_)
        tips->showWithTip(KXBundleHelper::localizedString(kBeingSpotlightedTip), nullptr, nullptr);
}

// --- The whole set and notices -------------------------------------------------------------------------------------

void KXConfToolbarController::hideAllTips()
{
    if (auto tips = tipsMgr_)
        tips->hideAllTips();
}

void KXConfToolbarController::showWithTip(const std::string& text, const std::string& fontName, double fontSize,
                                          ns::Screen* screen)
{
    auto tips = tipsMgr_;
    if (!tips)
        return;
    // A named font that isn't found falls back to the system font, provided a size is given: no
    // name with size 14 gives the system font at 14. With neither name nor size, null goes to the
    // manager.
    ns::Ref<ns::Font> font = fontName.empty() ? nullptr : ns::Font::withName(fontName, fontSize);
    if (!font && fontSize > 0)
        font = ns::Font::systemFont(fontSize);
    tips->showWithTip(text, font.get(), screen);
}

void KXConfToolbarController::closeTipWithString(const std::string& text)
{
    if (auto tips = tipsMgr_)
        tips->closeTipWithString(text);
}
