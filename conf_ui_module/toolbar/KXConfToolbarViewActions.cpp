// The toolbar buttons' actions, the closing of menus on outside clicks, the
// shortcut changes, the microphone-level animation and the flashing of Chat
// and Participants. Actions route the click to the feature that owns it.

#include "toolbar/KXConfToolbarView.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "annotation/KLRemoteControlMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "controls/KLMenu.h"
#include "core/IKeloRaiseHandInWebinar.h"
#include "core/IRnxAudioAPI.h"
#include "frame/entry/KLConfEventLog.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "qa_poll/KLQAUIMgr.h"
#include "qa_poll/PollsWindowMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarViewSupport.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KLProductBuildMgr.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Image.h"
#include "ns/Timer.h"
#include "ns/Window.h"

#include <array>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using tbsupport::feature;
using tbsupport::loc;

// The selector each button sends, by tag.
struct ButtonAction {
    // The key that `connectButtonAction` compares with a button's own tag. A button whose tag has
    // no row gets no target or selector from this table.
    int tag;
    // The text does double duty: `registerButtonActions` registers the method under it and
    // `connectButtonAction` makes the button send it. Both read the same row, so the two sides
    // cannot drift apart.
    const char* selector;
    void (KXConfToolbarView::*method)(ns::Object*);
};

// Rows are found by tag, so their order is free, but a tag may stand in one row only: the search
// stops at the first match. A new button needs its row here to be both registered and connected.
constexpr std::array kButtonActions = {
    ButtonAction{KXConfToolbarView::kTagAudioSetting, "onAudioSettingButtonClicked:",
                 &KXConfToolbarView::onAudioSettingButtonClicked},
    ButtonAction{KXConfToolbarView::kTagAudio, "onAudioButtonClicked:", &KXConfToolbarView::onAudioButtonClicked},
    ButtonAction{KXConfToolbarView::kTagAudioMenu, "onAudioWizardButtonClicked:",
                 &KXConfToolbarView::onAudioWizardButtonClicked},
    ButtonAction{KXConfToolbarView::kTagVideo, "onVideoButtonClicked:", &KXConfToolbarView::onVideoButtonClicked},
    ButtonAction{KXConfToolbarView::kTagVideoMenu, "onVideoWizardButtonClicked:",
                 &KXConfToolbarView::onVideoWizardButtonClicked},
    ButtonAction{KXConfToolbarView::kTagInvite, "onInviteButtonClicked:", &KXConfToolbarView::onInviteButtonClicked},
    ButtonAction{KXConfToolbarView::kTagParticipants, "onParticipantButtonClicked:",
                 &KXConfToolbarView::onParticipantButtonClicked},
    ButtonAction{KXConfToolbarView::kTagShare, "onShareButtonClicked:", &KXConfToolbarView::onShareButtonClicked},
    ButtonAction{KXConfToolbarView::kTagShareMenu, "onShareMenuButtonClicked:",
                 &KXConfToolbarView::onShareMenuButtonClicked},
    ButtonAction{KXConfToolbarView::kTagChat, "onChatButtonClicked:", &KXConfToolbarView::onChatButtonClicked},
    ButtonAction{KXConfToolbarView::kTagRecord, "onRecordButtonClicked:", &KXConfToolbarView::onRecordButtonClicked},
    ButtonAction{KXConfToolbarView::kTagBO, "onBOButtonClicked:", &KXConfToolbarView::onBOButtonClicked},
    ButtonAction{KXConfToolbarView::kTagQA, "onQAButtonClicked:", &KXConfToolbarView::onQAButtonClicked},
    ButtonAction{KXConfToolbarView::kTagPolling, "onPollingButtonClicked:",
                 &KXConfToolbarView::onPollingButtonClicked},
    ButtonAction{KXConfToolbarView::kTagSupport, "onSupportButtonClicked:",
                 &KXConfToolbarView::onSupportButtonClicked},
    ButtonAction{KXConfToolbarView::kTagInterpretation, "onInterpretationButtonClicked:",
                 &KXConfToolbarView::onInterpretationButtonClicked},
    ButtonAction{KXConfToolbarView::kTagMore, "onMoreButtonClicked:", &KXConfToolbarView::onMoreButtonClicked},
    ButtonAction{KXConfToolbarView::kTagCCMenu, "onLiveTranscriptMenuButtonClicked:",
                 &KXConfToolbarView::onLiveTranscriptMenuButtonClicked},
    ButtonAction{KXConfToolbarView::kTagCC, "onClosedCaptionButtonClicked:",
                 &KXConfToolbarView::onClosedCaptionButtonClicked},
    ButtonAction{KXConfToolbarView::kTagHand, "onHandButtonClicked:", &KXConfToolbarView::onHandButtonClicked},
    ButtonAction{KXConfToolbarView::kTagLeave, "onLeaveButtonClicked:", &KXConfToolbarView::onLeaveButtonClicked},
};

// The chat id every chat opener passes: the meeting's chat with everyone.
constexpr uint32_t kEveryoneChatId = 4294967294u;

// Null while there is no main UI manager, and possibly null with one, so callers must test the
// result. It comes back as a plain pointer; callers that act on it wrap it in `ns::protect` first.
KXConfToolbarController* mainToolbarController()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

KXConfToolbarTipsMgr* toolbarTips()
{
    KXConfToolbarController* controller = mainToolbarController();
    return controller ? controller->tipsMgr() : nullptr;
}

void closeCaptionOptions()
{
    if (auto cc = ns::protect(feature(&KXConfUIMgr::closedCaptionMgr)))
        cc->closeCCOptionWindow();
}

// White at 15 percent opacity. It marks a button whose menu is open and also serves as the hover
// and pressed background in the normal look of `applyFlashRow`.
ns::Ref<ns::Color> highlightColor()
{
    return ns::Color::calibratedWhite(1.0, 0.15);
}

void writeRecordLog(const char* line)
{
    KXConfHelper::sharedConfHelper()->writeMonitorLog("RecordUI", line);
}

} // namespace

// --- Wiring ------------------------------------------------------------------------------------

void KXConfToolbarView::registerButtonActions()
{
    for (const ButtonAction& row : kButtonActions) {
        // The method pointer is copied into the closure, so the closure does not depend on the
        // loop's `row`. The sender may carry no object, in which case the method receives null.
        registerAction(row.selector, [this, method = row.method](const ns::Value& sender) {
            (this->*method)(sender.objectValue().get());
        });
    }
    // From here on the selectors belong to no button tag, so they have no row in the table and are
    // registered by hand. Menu items name them as text, so a changed spelling must be changed
    // where the items are built too.
    registerAction("onSettingButtonClicked:",
                   [this](const ns::Value& sender) { onSettingButtonClicked(sender.objectValue().get()); });
    registerAction("onMenuAction:", [this](const ns::Value& sender) { onMenuAction(sender.objectValue().get()); });
    registerAction("onCamListMenuAction:",
                   [this](const ns::Value& sender) { onCamListMenuAction(sender.objectValue().get()); });
    registerAction("onMicListMenuAction:",
                   [this](const ns::Value& sender) { onMicListMenuAction(sender.objectValue().get()); });
    registerAction("onSpeakerListMenuAction:",
                   [this](const ns::Value& sender) { onSpeakerListMenuAction(sender.objectValue().get()); });
    registerAction("onLiveStreamMenuAction:",
                   [this](const ns::Value& sender) { onLiveStreamMenuAction(sender.objectValue().get()); });
}

// Sets target and selector from the first row with the button's tag and stops. A button without a
// row is left exactly as it was.
void KXConfToolbarView::connectButtonAction(KLButton* button)
{
    for (const ButtonAction& row : kButtonActions) {
        if (row.tag != button->tag())
            continue;
        button->setTarget(this);
        button->setAction(row.selector);
        return;
    }
}

// --- Shared steps ------------------------------------------------------------------------------

void KXConfToolbarView::hideTips()
{
    if (auto controller = ns::protect(mainToolbarController()))
        controller->hideAllTips();
}

// Actions that change what is on screen run this before their own work, so that a tip or the
// caption options window does not stay up beside the window or menu they open.
void KXConfToolbarView::actionPreamble()
{
    hideTips();
    closeCaptionOptions();
}

// `slot` is the member that owns the menu, so assigning to it changes the view. With an empty slot
// the first click builds and shows a menu and answers Opened; a second click finds it showing,
// runs `close` and answers Closed. If the builder returns null the slot stays empty, the button is
// not highlighted and the caller decides on a substitute.
KXConfToolbarView::Toggle KXConfToolbarView::toggleMenu(ns::Ref<KLMenu>& slot, int tag,
                                                        ns::Ref<KLMenu> (KXConfToolbarView::*build)(),
                                                        void (KXConfToolbarView::*close)())
{
    auto protect = ns::protect(this);
    if (slot && slot->isShowing()) {
        (this->*close)();
        return Toggle::Closed;
    }
    // A menu that is kept but no longer shows is replaced.
    if (auto stale = std::exchange(slot, nullptr)) {
        // The slot is already empty and the delegate is detached before closing, so the old menu
        // cannot call back into this view while its replacement is being built.
        stale->setMenuDelegate(nullptr);
        stale->closeAllMenu();
    }
    ns::Ref<KLMenu> menu = (this->*build)();
    if (!menu)
        return Toggle::NotBuilt;
    // Stored before it pops up, so that `isMenuShowing` and `receiveEvent` can find it as soon as
    // it is on screen. The local reference keeps the menu alive even if the slot is cleared
    // meanwhile.
    slot = menu;
    popUpAboveButton(menu.get(), tag);
    if (KLButton* button = buttonWithTag(tag)) {
        button->setBackgroundColor(highlightColor());
        button->setNeedsDisplay(true);
    }
    return Toggle::Opened;
}

// Screen coordinates grow upwards. For a button at y 10 that is 52 high and a menu 200 high, y
// becomes 10 + 52 + 5 + 200 = 267. The menu hangs down from there to 67, which is 5 above the
// button's top edge at 62.
void KXConfToolbarView::popUpAboveButton(KLMenu* menu, int tag)
{
    if (!menu)
        return;
    // For a button hidden under More this is More's rectangle, so the menu still opens at a
    // visible place. With neither visible it is the zero rectangle.
    ns::Rect frame = buttonFrameWithTag(tag);
    // The rectangle is raised so that the menu, placed below it, opens
    // 5 points above the button.
    frame.origin.y += frame.size.height + 5 + menu->getWindowHeight();
    // Without a window there is no screen to name, and null is passed instead.
    menu->popUpMenuWithFrame(frame, window() ? window()->screen() : nullptr);
}

// --- Button actions ------------------------------------------------------------------------------

void KXConfToolbarView::onAudioSettingButtonClicked(ns::Object*)
{
    openAudioSettings();
}

void KXConfToolbarView::onAudioButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr));
    const bool viewOnly = KXConfHelper::sharedConfHelper()->isViewOnly();
    // View-only attendees have two shortcuts ahead of the normal path. One whose audio comes
    // through a third-party telephone service gets the information window, and neither shortcut
    // hides the tips or closes the caption options.
    if (audio && audio->isJoin3rdPartyTele() && viewOnly) {
        audio->showAudioInfoWindow();
        return;
    }
    // A view-only attendee who has not joined audio joins by computer audio directly. One who has
    // joined falls through to `onAudio`, like everybody else.
    if (audio && viewOnly && !audio->isJoinAudio()) {
        audio->onJoinVoip();
        return;
    }
    actionPreamble();
    if (audio)
        audio->onAudio();
}

void KXConfToolbarView::onAudioWizardButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr));
    // With telephone audio the information window takes the place of the device menu. This return
    // also skips the end of the method, so the device choice is not marked as done and its tip
    // stays.
    if (audio && audio->isJoinAudioByTelephone()) {
        audio->showAudioInfoWindow();
        return;
    }
    const Toggle toggled = toggleMenu(audioOptionMenu_, kTagAudioMenu, &KXConfToolbarView::getAudioOptionMenu,
                                      &KXConfToolbarView::closeAudioOptionMenu);
    // No menu could be built, so the information window opens instead. Closed must not lead here,
    // or a click meant to close the menu would open a window.
    if (toggled == Toggle::NotBuilt && audio)
        audio->showAudioInfoWindow();
    // Reached whether the menu was opened, closed or not built: the click itself counts as having
    // dealt with the device choice, so the reminder tip goes as well.
    KXConfHelper::sharedConfHelper()->setSelectAuduioDeviceDone();
    if (auto tips = ns::protect(toolbarTips()))
        tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipSelectAudioDevice);
}

void KXConfToolbarView::onVideoButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    if (auto video = ns::protect(feature(&KXConfUIMgr::videoMgr)))
        video->onMyVideo();
}

void KXConfToolbarView::onVideoWizardButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    // When there is nothing to list, the click still leads somewhere: to the video page of the
    // settings. Opened and Closed need no further step.
    if (toggleMenu(videoOptionMenu_, kTagVideoMenu, &KXConfToolbarView::getVideoOptionMenu,
                   &KXConfToolbarView::closeVideoOptionMenu) == Toggle::NotBuilt)
        openMediaSettingOEX();
}

void KXConfToolbarView::onInviteButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    if (auto controller = ns::protect(mainToolbarController()))
        controller->onShowInvite();
}

void KXConfToolbarView::onParticipantButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr())) {
        // A missing list manager counts as a closed list, so the click then asks for the panel to
        // open.
        KXHCWindowController* list = main->plistMgr();
        if (list && list->isPlistViewShowing())
            main->closeParticipantPanel();
        else
            main->openParticipantPanel();
    }
    // Runs after the panel has been toggled, so the button is refreshed from the new state rather
    // than the one before the click.
    updateParticipantButton();
}

void KXConfToolbarView::onShareButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    if (auto share = ns::protect(feature(&KXConfUIMgr::shareMgr)))
        share->showSelectShareWindow();
}

void KXConfToolbarView::onShareMenuButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    auto share = ns::protect(feature(&KXConfUIMgr::shareMgr));
    // With sharing by several people disabled, the settings window replaces the menu. This is
    // tested before the toggle, so in that state a click never reaches the share menu.
    if (share && share->isMultiShareDisabled()) {
        share->showShareSettingWindow();
        return;
    }
    toggleMenu(shareMenu_, kTagShareMenu, &KXConfToolbarView::getShareMenu, &KXConfToolbarView::closeShareMenu);
}

void KXConfToolbarView::onChatButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    auto chat = ns::protect(feature(&KXConfUIMgr::chatMgr));
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr())) {
        // A missing chat manager counts as chat not showing, so the click then opens the chat
        // rather than closing it.
        if (chat && chat->isChatShowing())
            main->closeChat();
        else
            main->openChatWithChatId(kEveryoneChatId);
    }
    updateChatButton();
}

void KXConfToolbarView::onRecordButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    hideTips();
    closeCaptionOptions();
    auto record = ns::protect(feature(&KXConfUIMgr::recordMgr));
    if (!record) {
        writeRecordLog("onRecordButtonClicked, recordMgr is nil");
        return;
    }
    if (record->amIRecording()) {
        // The split button: the left half pauses or resumes, the right stops.
        const ns::Rect frame = buttonFrameWithTag(kTagRecord);
        // The halves are told apart by where the mouse is, in screen coordinates like the button's
        // frame. A button at x 100 that is 60 wide has its left half from 100 to 130: a click at
        // 120 pauses or resumes, one at 140 stops.
        const ns::Rect left(frame.origin.x, frame.origin.y, frame.size.width / 2, frame.size.height);
        if (ns::pointInRect(ns::Event::mouseLocation(), left)) {
            // One call serves both directions, so either permission is enough. With neither, a
            // click on the left half does nothing and does not fall through to stopping.
            if (record->canResumeRecording() || record->canPauseRecording())
                record->onPauseResumeRecord();
        } else if (record->canStopRecording()) {
            // A cloud recording in progress asks for confirmation first; any other recording stops
            // at once.
            if (record->isCMRInProgress())
                record->showStopRecordingAlert();
            else
                record->stopRecording(true);
        }
        // Clicks during a recording end here, so the event log at the bottom covers only clicks
        // made while not recording.
        return;
    }
    // Two answers give four cases: cloud and local both possible opens the menu to choose, cloud
    // alone starts a cloud recording, local alone starts a local one, and neither starts nothing.
    const bool cloud = record->canStartCMR();
    const bool localDisabled = record->isLocalRecordDisabled();
    if (cloud && !localDisabled) {
        const Toggle toggled = toggleMenu(recordMenu_, kTagRecord, &KXConfToolbarView::getRecordMenu,
                                          &KXConfToolbarView::closeRecordMenu);
        writeRecordLog(toggled == Toggle::Closed ? "onRecordButtonClicked, close record menu"
                                                 : "onRecordButtonClicked, open record menu");
    } else if (cloud) {
        writeRecordLog("onRecordButtonClicked, onCMRRecord");
        record->onCMRRecord();
    } else if (!localDisabled) {
        writeRecordLog("onRecordButtonClicked, onRecord");
        record->onRecord();
    }
    KLConfEventLog::eventLogWithType(0, 3, 12, 40, ns::Value(ns::Dict{{"23", ns::Value("toolbar-button")}}));
}

void KXConfToolbarView::onBOButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    if (auto bo = ns::protect(feature(&KXConfUIMgr::BOMgr)))
        bo->onBOButtonClicked();
}

void KXConfToolbarView::onQAButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    if (auto qa = ns::protect(feature(&KXConfUIMgr::qaMgr)))
        qa->showQAWindow();
}

void KXConfToolbarView::onPollingButtonClicked(ns::Object*)
{
    if (auto polls = ns::protect(PollsWindowMgr::sharedInstance()))
        polls->showPollWindow();
}

void KXConfToolbarView::onSupportButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    // Tested before the user list, so an open menu can still be closed after the last user it was
    // built for has left.
    if (supportMenu_ && supportMenu_->isShowing()) {
        closeSupportMenu();
        return;
    }
    if (!KLUserHelper::getSupportAutoShareUsersIdArray().empty()) {
        toggleMenu(supportMenu_, kTagSupport, &KXConfToolbarView::getSupportMenu,
                   &KXConfToolbarView::closeSupportMenu);
        return;
    }
    const char* text = KLUserHelper::getAllUserCount() == 1
                           ? "No one is available to support, you are the only participant in the meeting."
                           : "Support session is not available to the current participant.";
    if (auto alerts = ns::protect(feature(&KXConfUIMgr::alertManager)))
        alerts->showNormalAlertWithString(loc(text));
}

void KXConfToolbarView::onInterpretationButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    actionPreamble();
    // While interpretation runs, a participant who is not an interpreter gets the menu.
    // Interpreters, and everyone before it has started, get the manager window.
    if (KLInterpretationMgr::isInterpretationStarted() && !KLUserHelper::amIInterpreter()) {
        toggleMenu(interpretationMenu_, kTagInterpretation, &KXConfToolbarView::getInterpretationMenu,
                   &KXConfToolbarView::closeInterpretationMenu);
        return;
    }
    if (auto interpretation = ns::protect(feature(&KXConfUIMgr::interpretationMgr)))
        interpretation->showInterpretationMgrWindow();
}

void KXConfToolbarView::onMoreButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    if (moreMenu_ && moreMenu_->isShowing()) {
        closeMoreMenu();
        return;
    }
    // Closes the other menus too, so More does not open beside one of them. It must come before
    // the new menu is stored, or it would close that one.
    closeMenu();
    closeCaptionOptions();
    moreMenu_ = getMoreMenu();
    popUpAboveButton(moreMenu_.get(), kTagMore);
    // More does not take the plain highlight of `toggleMenu`, because its background also signals
    // unread chat; one method decides between the two.
    updateMoreButtonBackground();
}

void KXConfToolbarView::onLiveTranscriptMenuButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    closeCaptionOptions();
    if (liveTranscriptMenu_ && liveTranscriptMenu_->isShowing()) {
        closeLiveTranscriptMenu();
        return;
    }
    // Clears all the menu slots, a kept but hidden transcript menu included, before the new menu
    // is stored in its slot.
    closeMenu();
    openLiveTranscriptMenuAbove(kTagCCMenu);
}

void KXConfToolbarView::onClosedCaptionButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    hideTips();
    auto cc = ns::protect(feature(&KXConfUIMgr::closedCaptionMgr));
    // The caption manager is asked first, and even while the transcript menu is open. It receives
    // the button's screen rectangle, and true means it has dealt with the click.
    const bool handled = cc && cc->onCCButtonClicked(buttonFrameWithTag(kTagCC));
    // An open menu is closed whatever the manager answered, so a second click on the button only
    // closes it and does not build it again.
    if (liveTranscriptMenu_ && liveTranscriptMenu_->isShowing()) {
        closeLiveTranscriptMenu();
        return;
    }
    if (handled)
        return;
    closeMenu();
    // The same menu as for the separate menu button, but placed above and highlighting the caption
    // button that was clicked.
    openLiveTranscriptMenuAbove(kTagCC);
}

void KXConfToolbarView::openLiveTranscriptMenuAbove(int tag)
{
    liveTranscriptMenu_ = getLiveTranscriptMenu();
    // With no transcript items to offer, the slot stays empty and no button is highlighted.
    if (!liveTranscriptMenu_)
        return;
    popUpAboveButton(liveTranscriptMenu_.get(), tag);
    if (KLButton* button = buttonWithTag(tag)) {
        button->setBackgroundColor(highlightColor());
        button->setNeedsDisplay(true);
    }
}

void KXConfToolbarView::onHandButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    IKeloRaiseHandInWebinar* hands = KLConfHelper::getWebinarHandApi();
    // Without the webinar interface there is no hand to raise, and the click has no effect.
    if (!hands)
        return;
    // An empty user id names my own hand.
    const int result = hands->IsMyHandRaised() ? hands->LowerHand("") : hands->RaiseHand();
    // The button is refreshed only after the core has accepted the request. On failure it keeps
    // its look, which still matches the hand's unchanged state.
    if (result == IKeloRaiseHandInWebinar::kSuccess)
        updateHandButton();
}

void KXConfToolbarView::onLeaveButtonClicked(ns::Object*)
{
    // Leaving may take down the meeting window and this view with it, so the view is held until
    // the action returns.
    auto protect = ns::protect(this);
    actionPreamble();
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->onLeaveConference(true);
}

void KXConfToolbarView::onSettingButtonClicked(ns::Object*)
{
    actionPreamble();
    // The argument selects the settings page: 0 is the general page here, 1 is Audio in
    // `openAudioSettings` and 2 is Video in `openMediaSettingOEX`.
    KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(0);
}

void KXConfToolbarView::openAudioSettings()
{
    KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(1);
}

void KXConfToolbarView::openMediaSettingOEX()
{
    KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(2);
}

bool KXConfToolbarView::isSupportTelephonyOEX()
{
    return !KLProductBuildMgr::isBuildForBrontel();
}

void KXConfToolbarView::onPTSIPCallStatusChanged()
{
    auto tips = ns::protect(toolbarTips());
    if (!tips)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLAudioMgr* audio = feature(&KXConfUIMgr::audioMgr);
    const bool byPhone = audio && audio->isJoinAudioByTelephone();
    // The tip needs all three: audio disabled for the phone call, computer audio turned off during
    // it, and no telephone audio joined. Otherwise it is hidden, so each status change also clears
    // a tip that no longer applies.
    if (helper->isDisableAudioForInSipCall() && helper->isTurnoffComputerAudioInSipCall() && !byPhone)
        tips->showCannotJoinAudioTipInToolBar();
    else
        tips->hideCannotJoinAudioTipInToolBar();
}

void KXConfToolbarView::closeAllSupportDialog()
{
    auto protect = ns::protect(this);
    // The three closings are independent: a missing share manager or alert manager skips its own
    // step and not the others.
    if (supportMenu_ && supportMenu_->isShowing())
        closeSupportMenu();
    auto share = ns::protect(feature(&KXConfUIMgr::shareMgr));
    if (auto remote = ns::protect(share ? share->getRemoteControlMgr() : nullptr))
        remote->hideUserListWindow();
    if (auto alerts = ns::protect(feature(&KXConfUIMgr::alertManager)))
        alerts->closeRequestControlAlert();
}

// --- Events ------------------------------------------------------------------------------------

void KXConfToolbarView::receiveEvent(ns::Event& event)
{
    auto protect = ns::protect(this);
    // The current mouse position on the screen, not the event's position in a window, because the
    // button frames it is compared with are screen rectangles.
    const ns::Point mouse = ns::Event::mouseLocation();
    struct OpenMenu {
        KLMenu* menu;
        void (KXConfToolbarView::*close)();
        bool outside;
    };
    // Pairs each menu slot with the button whose own click opens or closes it, and with the method
    // that closes the menu and clears that button's highlight.
    const std::array<std::tuple<ns::Ref<KLMenu>*, int, void (KXConfToolbarView::*)()>, 8> menus = {{
        {&moreMenu_, kTagMore, &KXConfToolbarView::closeMoreMenu},
        {&videoOptionMenu_, kTagVideoMenu, &KXConfToolbarView::closeVideoOptionMenu},
        {&audioOptionMenu_, kTagAudioMenu, &KXConfToolbarView::closeAudioOptionMenu},
        {&recordMenu_, kTagRecord, &KXConfToolbarView::closeRecordMenu},
        {&supportMenu_, kTagSupport, &KXConfToolbarView::closeSupportMenu},
        {&shareMenu_, kTagShareMenu, &KXConfToolbarView::closeShareMenu},
        {&interpretationMenu_, kTagInterpretation, &KXConfToolbarView::closeInterpretationMenu},
        {&liveTranscriptMenu_, kTagCC, &KXConfToolbarView::closeLiveTranscriptMenu},
    }};
    // Open menus are judged first and closed afterwards, so closing one cannot change the test
    // made for the next.
    std::vector<OpenMenu> open;
    for (const auto& [slot, tag, close] : menus) {
        KLMenu* menu = slot->get();
        if (!menu || !menu->isShowing())
            continue;
        const bool onMenu = menu->isMouseOnMenu();
        // A press on the menu's own button is left to that button's action. If the menu closed
        // here on mouse-down, the action that follows would find it closed and open it again. For
        // a button hidden under More, the frame tested is More's.
        const bool onButton = ns::pointInRect(mouse, buttonFrameWithTag(tag));
        open.push_back({menu, close, !onMenu && !onButton});
    }
    using T = ns::EventType;
    // Only a press of a mouse button closes menus; moves, releases and keys end here.
    const T type = event.type();
    if (type != T::LeftMouseDown && type != T::RightMouseDown && type != T::OtherMouseDown)
        return;
    for (const OpenMenu& entry : open) {
        if (entry.outside)
            (this->*entry.close)();
    }
}

void KXConfToolbarView::hotkeyValueDidChanged(const ns::Dict& userInfo)
{
    auto protect = ns::protect(this);
    const auto found = userInfo.find(kKLHotkeyName);
    // A missing name and one that is not text both become the empty string, which takes the path
    // that refreshes everything.
    const std::string identifier =
        found != userInfo.end() && found->second.isString() ? found->second.toString() : std::string();
    // A change that does not say which shortcut refreshes every button.
    if (identifier.empty()) {
        updateAllButtons();
        return;
    }
    // A known shortcut refreshes just its button. The three recording shortcuts share one button,
    // and an identifier not listed here changes nothing.
    if (identifier == kKLHotkeyOnOffAudio)
        updateAudioButton();
    else if (identifier == kKLHotkeyOnOffVideo)
        updateVideoButton();
    else if (identifier == kKLHotkeyOnOffShare)
        updateShareButton();
    else if (identifier == kKLHotkeyLocalRecord || identifier == kKLHotkeyCloudRecord ||
             identifier == kKLHotkeyPauseResumeRecord)
        updateRecordButton();
}

// --- Microphone level ----------------------------------------------------------------------------

void KXConfToolbarView::startAudioTimer()
{
    // Calling this again while the timer runs is harmless: the running timer is kept and no second
    // one is started. A timer that is no longer valid is replaced.
    if (audioTimer_ && audioTimer_->isValid())
        return;
    audioTimer_ = ns::Timer::scheduledTimer(0.1, true, this, [this](ns::Timer&) { onTimer(); });
    // The first tick is made by hand, so the level shows at once instead of after 0.1 seconds.
    onTimer();
}

void KXConfToolbarView::stopAudioTimer()
{
    // Without a timer there is no level image to undo, so the refresh and the layout below are
    // skipped.
    if (!audioTimer_)
        return;
    auto protect = ns::protect(this);
    if (audioTimer_->isValid())
        audioTimer_->invalidate();
    // Cleared before the refresh, so `isAudioTimerRunning` already answers false while the button
    // is being updated.
    audioTimer_.reset();
    // Replaces the last level image with the button's regular look. The refresh does not place
    // buttons, so the layout has to follow it.
    updateAudioButton();
    relayoutUI();
}

int KXConfToolbarView::getMicLevel()
{
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    // Without the audio interface the level is 0, for which `micLevelImage` gives the mute image.
    return audio ? int(audio->GetMicLevel()) : 0;
}

// The vector index is the level, and the flag in each entry says whether the lookup was made,
// which a null image alone could not tell. A negative level gives null, and `onTimer` then leaves
// the button alone.
ns::Ref<ns::Image> KXConfToolbarView::micLevelImage(int level)
{
    if (level < 0)
        return nullptr;
    // Levels come from the core many times a second: each image is looked
    // up once.
    if (size_t(level) >= micLevelImages_.size()) {
        // Keeps the vector at 65 entries at most, for levels 0 to 64. A higher level is always
        // beyond its end, so it reaches this test and is looked up without being stored.
        if (level > kMaxCachedMicLevel)
            return KXConfImageHelper::getConfImage("toolbar_mic_active" + std::to_string(level));
        // Grows just far enough: level 5 on an empty vector makes six entries, 0 to 5, all marked
        // as not loaded. Levels 0 to 4 are then looked up when they first occur.
        micLevelImages_.resize(size_t(level) + 1);
    }
    auto& [loaded, image] = micLevelImages_[size_t(level)];
    if (!loaded) {
        // Level 3 asks for "toolbar_mic_active3", while level 0 asks for the mute image and has no
        // numbered one.
        image = KXConfImageHelper::getConfImage(level != 0 ? "toolbar_mic_active" + std::to_string(level)
                                                           : std::string("toolbar_mute_voip_normal"));
        // Set even when no image was found, so a missing image is not searched for again ten times
        // a second.
        loaded = true;
    }
    return image;
}

void KXConfToolbarView::onTimer()
{
    ns::Ref<ns::Image> image = micLevelImage(getMicLevel());
    KLButton* audio = buttonWithTag(kTagAudio);
    // A cached level gives the same image object each time, so comparing the objects is enough to
    // skip setting an unchanged image on most quiet ticks.
    if (!image || !audio || audio->image() == image)
        return;
    audio->setImage(image);
}

// --- Flashing ----------------------------------------------------------------------------------

void KXConfToolbarView::applyFlashRow(KLButton* button, bool odd, bool images)
{
    if (!button)
        return;
    // Both branches set the same five colours, so either look fully replaces the other and nothing
    // of the orange remains after an even tick.
    if (odd) {
        button->setNormalBackgroundColor(ns::Color::deviceRGB(1.0, 0.431, 0.0));
        button->setHoverBackgroundColor(ns::Color::deviceRGB(1.0, 0.514, 0.149));
        button->setPressBackgoundColor(ns::Color::deviceRGB(1.0, 0.514, 0.149));
        button->setTitleColor(ns::Color::white());
        button->setPressTitleColor(ns::Color::deviceRGB(0.4, 0.188, 0.0));
    } else {
        // No colour of its own: in the normal look the toolbar's background shows through.
        button->setNormalBackgroundColor(nullptr);
        button->setHoverBackgroundColor(highlightColor());
        button->setPressBackgoundColor(highlightColor());
        button->setTitleColor(ns::Color::calibratedWhite(220.0 / 255));
        button->setPressTitleColor(ns::Color::calibratedWhite(145.0 / 255));
    }
    // Only Chat has separate flash images. More and Participants pass false and keep their icons,
    // changing colours alone.
    if (images) {
        button->setImage(KXConfImageHelper::getConfImage(odd ? "toolbar_chat_flash_normal" : "toolbar_chat_normal"));
        button->setPressImage(
            KXConfImageHelper::getConfImage(odd ? "toolbar_chat_flash_press" : "toolbar_chat_press"));
    }
    button->setNeedsDisplay(true);
}

void KXConfToolbarView::flashChatButtonWithTimerTicket(int ticket)
{
    // Ticket 3 is odd and gives the attention colours; 4 gives the normal look. A flash sequence
    // must therefore end on an even ticket or 0 to leave the button normal.
    const bool odd = ticket % 2 != 0;
    KLButton* chat = buttonWithTag(kTagChat);
    // Chat is coloured even when it is hidden, so it already has the right look if the layout
    // brings it back.
    applyFlashRow(chat, odd, true);
    KLButton* more = buttonWithTag(kTagMore);
    // When Chat is not wanted it is not under More either, so More is left alone.
    if (!more || !isWanted(kTagChat))
        return;
    // Chat hidden under More: More flashes in its place.
    if (odd && chat && !chat->isHidden())
        return;
    // On odd tickets this is reached only while Chat is hidden or was not created. On even ones
    // More is reset even if Chat is visible, so orange left from a moment when Chat was still
    // under it does not stay.
    applyFlashRow(more, odd, false);
}

void KXConfToolbarView::flashParticipantButtonWithTimerTicket(int ticket)
{
    applyFlashRow(buttonWithTag(kTagParticipants), ticket % 2 != 0, false);
}
