// The toolbar buttons' refreshes: each reads the meeting, decides whether
// its button is wanted and sets its title, images, tooltip and badge.

#include "toolbar/KXConfToolbarView.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "controls/KLMenu.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxUser.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "interpretation/KLInterpretLanguage.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "qa_poll/KLQAUIMgr.h"
#include "qa_poll/PollingMgr.h"
#include "recording/KLLiveStreamMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "alerts/KXAlertManager.h"
#include "toolbar/KLToolbarRecordButton.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Image.h"
#include "ns/Perform.h"
#include "ns/String.h"

#include <algorithm>
#include <cstdio>

namespace {

std::string L(const std::string& key)
{
    return KXBundleHelper::localizedString(key);
}

// " (⌘⇧A)" with the shortcut's symbols when it is set and valid; else empty.
std::string shortcutSuffix(const char* identifier)
{
    // The leading space belongs to the result, so callers can append it to a text without a test.
    // The audio refresh also uses an empty result as the sign that there is no shortcut.
    const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(identifier, false);
    if (combo.isInvalid() || combo.isNullCombo())
        return {};
    return " (" + combo.characterSymbol() + ")";
}

// A localised format with one %@ filled in.
std::string fill(const std::string& format, const std::string& value)
{
    std::string out = format;
    // Only the first placeholder is replaced, and %d is looked for only when there is no %@.
    // "Close (%d)" with "7" gives "Close (7)"; a format with neither comes back unchanged.
    if (auto at = out.find("%@"); at != std::string::npos)
        out.replace(at, 2, value);
    else if (auto d = out.find("%d"); d != std::string::npos)
        out.replace(d, 2, value);
    return out;
}

KXConfUIMgr* registry()
{
    return KXConfUIMgr::sharedUIMgr();
}

// Callers name the manager type and pass the getter as a member pointer. A missing registry and a
// missing manager both come back as null, so one check covers the two.
template <typename T, typename Getter>
T* manager(Getter getter)
{
    KXConfUIMgr* r = registry();
    return r ? (r->*getter)() : nullptr;
}

KLBreakoutSessionMgr* boMgr()
{
    return manager<KLBreakoutSessionMgr>(&KXConfUIMgr::BOMgr);
}

bool inBreakoutRoom()
{
    KLBreakoutSessionMgr* bo = boMgr();
    return bo && bo->isBOSession();
}

// This doesn't imply being inside a room, so callers for whom that matters test inBreakoutRoom as
// well.
bool amIBreakoutHost()
{
    KLBreakoutSessionMgr* bo = boMgr();
    return bo && bo->isBOHost();
}

// Null stands for both a missing user and a user without audio status. p_updateAudioButton treats
// that null like audioType 2, the state in which audio can be joined.
const RnxUserAudioStatus* myAudioStatus(IRnxUser* me)
{
    return me ? me->GetAudioStatus() : nullptr;
}

// The width the button's title and image need as its image position lays
// them out (an image above the title shares its width; no image position
// leaves the image out).
double naturalWidth(KLButton* button)
{
    const double margins = button->leftTitleMargin() + button->rightTitleMargin();
    // An empty title is counted as its margins alone instead of asking the button for its
    // intrinsic size.
    const double title = button->title().empty() ? margins : button->intrinsicContentSize().width;
    auto image = button->image();
    const double imageWidth = image ? image->size().width + margins : margins;
    switch (button->imagePosition()) {
    case ns::CellImagePosition::NoImage:
        return title;
    case ns::CellImagePosition::ImageOnly:
        return imageWidth;
    case ns::CellImagePosition::ImageAbove:
    case ns::CellImagePosition::ImageBelow:
    case ns::CellImagePosition::ImageOverlaps:
        // Stacked parts need the wider of the two. With margins of 4 and 4, a title measuring 60
        // and an image 32 wide, the image needs 40 and the result is 60.
        return std::max(title, imageWidth);
    default:
        // Side by side the widths add up, with 10 points between image and title: a title of 60
        // and an image of 20 give 90.
        return title + (image ? image->size().width + 10 : 0);
    }
}

// The frame's width becomes the larger of minWidth and the natural width,
// its origin and height unchanged; nothing when it already is.
void fitWidth(KLButton* button, double minWidth)
{
    // With a minimum of 72, a natural width of 50 gives 72 and one of 90 gives 90. Title and image
    // must be set before this runs, since both are measured here.
    const double width = std::max(minWidth, naturalWidth(button));
    if (button->frame().size.width != width)
        button->setFrameSize(ns::Size(width, button->frame().size.height));
}


// The participants button's count, shown and spoken: a webinar's panelists
// and attendees; otherwise everyone but those only allowed to talk for now,
// and people in the waiting room only for a host or co-host, who admits them.
int participantsCount(KXConfHelper& helper)
{
    // Take a meeting of 10 counted users, of whom 1 may only talk for now and 2 are waiting. The
    // host or a co-host sees 9, everyone else 7. In a webinar the role makes no difference.
    if (helper.isWebinar())
        return helper.getPanelistUserCount() + helper.getViewOnlyUserCount();
    int host = 0, coHost = 0, waiting = 0, tempTalk = 0;
    const int count = KLUserHelper::getAllUserCount(host, coHost, waiting, tempTalk) - tempTalk;
    return KLUserHelper::amIHostCoHost() ? count : count - waiting;
}

} // namespace

// Decides which audio control an attendee gets: once such a user has joined audio, the audio
// settings button takes the place of the mute button. Without a known self the answer is false.
bool KXConfToolbarView::isAttendeeWhoMayNotTalk() const
{
    IRnxUser* me = KLUserHelper::getMySelf();
    return me && me->IsViewOnlyUser() && !me->IsAllowedToTalk();
}

void KXConfToolbarView::applyMinWidth(int tag, double minWidth)
{
    if (KLButton* button = buttonWithTag(tag))
        fitWidth(button, minWidth);
}

// Hides an unwanted button but never shows a wanted one. A wanted button that stays hidden is what
// isOverflowed looks for, so unhiding here would upset the More menu's test.
void KXConfToolbarView::applyWanted(int tag, bool wanted, double minWidth)
{
    setWanted(tag, wanted);
    if (!wanted) {
        if (KLButton* button = buttonWithTag(tag))
            button->setHidden(true);
        return;
    }
    applyMinWidth(tag, minWidth);
}

void KXConfToolbarView::setImages(int tag, const std::string& normal, const std::string& pressed)
{
    KLButton* button = buttonWithTag(tag);
    if (!button)
        return;
    button->setImage(KXConfImageHelper::getConfImage(normal));
    // An empty name removes the pressed image, so none is left over from an earlier state.
    button->setPressImage(pressed.empty() ? nullptr : KXConfImageHelper::getConfImage(pressed));
}

void KXConfToolbarView::setToolTipAgain(int tag, const std::string& tip)
{
    KLButton* button = buttonWithTag(tag);
    // An unchanged text is left alone. The audio refresh also runs on speaker changes, and
    // resetting the same tooltip each time would disturb one being read.
    if (!button || button->toolTip() == tip)
        return;
    // Cleared first so that a tooltip on screen picks up the new text.
    button->setToolTip({});
    button->setToolTip(tip);
}

// Does nothing while the toolbar is outside a KXConfMainWindow. The record button asks for a full
// reload, the other refreshes here for an update only.
void KXConfToolbarView::updateWindowTouchBar(bool reload)
{
    auto* window = dynamic_cast<KXConfMainWindow*>(this->window());
    if (!window)
        return;
    if (reload)
        window->reloadTouchBar();
    else
        window->updateTouchBar();
}

// --- Audio ------------------------------------------------------------------------------------

void KXConfToolbarView::updateAudioButton()
{
    // Keeps the toolbar alive to the end of the method, since the calls below reach into other
    // objects that might release it. The other protect lines in these refreshes do the same.
    auto protect = ns::protect(this);
    p_updateAudioSettingButton();
    p_updateAudioButton();
    p_updateAudioMenuButton();
    updateWindowTouchBar(false);
}

void KXConfToolbarView::p_updateAudioSettingButton()
{
    KLButton* button = buttonWithTag(kTagAudioSetting);
    if (!button)
        return;
    IRnxUser* me = KLUserHelper::getMySelf();
    const RnxUserAudioStatus* audio = myAudioStatus(me);
    // This is the same test by which p_updateAudioButton drops its button, so of these two buttons
    // exactly one is wanted once the user is known. Keep the two conditions in step, or both or
    // neither would appear.
    const bool wanted = me && isAttendeeWhoMayNotTalk() && audio && audio->audioType != 2;
    setWanted(kTagAudioSetting, wanted);
    if (!wanted) {
        button->setHidden(true);
        return;
    }
    button->setEnabled(!KXConfHelper::sharedConfHelper()->isAudioForceDisabled());
}

void KXConfToolbarView::p_updateAudioButton()
{
    KLButton* button = buttonWithTag(kTagAudio);
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!button || !me)
        return;
    const RnxUserAudioStatus* audio = myAudioStatus(me);
    // A missing status is read as 2, which leads to the "Join Audio" title below and keeps the
    // button wanted even for an attendee who may not talk.
    const int audioType = audio ? audio->audioType : 2;
    if (isAttendeeWhoMayNotTalk() && audioType != 2) {
        button->setHidden(true);
        setWanted(kTagAudio, false);
        return;
    }
    setWanted(kTagAudio, true);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    button->setEnabled(!helper->isAudioForceDisabled());
    // The badge is cleared up front because the checks below only ever add one. Without this, a
    // warning would outlive its cause.
    button->hideBadge();
    const std::string S = shortcutSuffix(kKLHotkeyOnOffAudio);
    const bool muted = audio && audio->isMuted;
    // The push-to-talk text has a slot for the shortcut, so it is used only when there is one to
    // name. Otherwise the plain unmute text is shown.
    const bool pushToTalk = helper->isEnablePushToTalk() && !S.empty();
    std::string tip;
    if (audioType == 0 || audioType == 1) {
        const bool voip = audioType == 0;
        // This word becomes part of the image names: a muted computer-audio user gets
        // "toolbar_unmute_voip_normal", a muted phone user "toolbar_unmute_tele_normal".
        const std::string kind = voip ? "voip" : "tele";
        if (muted) {
            setImages(kTagAudio, "toolbar_unmute_" + kind + "_normal", "toolbar_unmute_" + kind + "_press");
            button->setTitle(L("Unmute"));
            tip = pushToTalk ? fill(L(voip ? "LN_Unmute_Audio_Button_Tip_542" : "LN_Unmute_Phone_Button_Tip_542"), S)
                             : L(voip ? "Unmute My Audio" : "Unmute My Phone") + S;
        } else {
            setImages(kTagAudio, "toolbar_mute_" + kind + "_normal", "toolbar_mute_" + kind + "_press");
            button->setTitle(L("Mute"));
            tip = L(voip ? "Mute My Audio" : "Mute My Phone") + S;
        }
    } else {
        setImages(kTagAudio, "toolbar_noaudio_normal", "toolbar_noaudio_highlight");
        // No tip is set on this path, so the call at the end clears the tooltip left from a joined
        // state.
        button->setTitle(L("Join Audio"));
    }
    // The device checks apply only to audio through the computer; for a phone user the local
    // microphone and speaker don't matter.
    if (audioType == 0) {
        KLAudioMgr* audioMgr = manager<KLAudioMgr>(&KXConfUIMgr::audioMgr);
        if (audioMgr) {
            const int mic = audioMgr->getCurrentMicStatus(nullptr);
            const int speaker = audioMgr->getCurrentSpeakerStatus(nullptr);
            if (mic == 1 || mic == 2 || speaker == 1 || speaker == 2)
                button->showBadgeWithAttributeString("!", ns::Color::red(), ns::Color::red(), 1, 8, -5, 0);
            if (audioMgr->checkAudioDeviceError(nullptr))
                button->showBadgeWithImage(KXConfImageHelper::getConfImage("NewUI_Error"), 8, -8, 5);
            // This check comes last because a missing permission matters more than the mute state:
            // its text replaces the mute or unmute tip chosen above.
            if (!audioMgr->isMicrophoneAuthorized()) {
                button->showBadgeWithImage(KXConfImageHelper::getConfImage("toolbar_warning_badge"), 9, 0, 5);
                tip = L("LN_Toolbar_Audio_Warning_Tooltip_57569");
            }
        }
    }
    // The width is fitted after the title and image are final, because "Join Audio" needs more
    // room than "Mute".
    fitWidth(button, 64);
    setToolTipAgain(kTagAudio, tip);
}

void KXConfToolbarView::p_updateAudioMenuButton()
{
    KLButton* arrow = buttonWithTag(kTagAudioMenu);
    if (!arrow || !KLUserHelper::getMySelf())
        return;
    // The arrow is wanted for every known user, even where the audio button beside it is dropped.
    setWanted(kTagAudioMenu, true);
    arrow->setVerticalAdjust(isAttendeeWhoMayNotTalk() ? 0 : -4);
    arrow->setEnabled(!KXConfHelper::sharedConfHelper()->isAudioForceDisabled());
}

// Reads the state when it runs, not when it was scheduled. updateAudio calls it a second late, so
// a mute change in between is still spoken correctly.
void KXConfToolbarView::updateAudioButtonAccessibility()
{
    KLButton* button = buttonWithTag(kTagAudio);
    const RnxUserAudioStatus* audio = myAudioStatus(KLUserHelper::getMySelf());
    if (!button || !audio)
        return;
    if (audio->audioType == 0 || audio->audioType == 1)
        button->setAccessibilityLabel(L(audio->isMuted ? "Unmute My Audio" : "Mute My Audio"));
    else
        button->setAccessibilityLabel(L("Join Audio"));
}

void KXConfToolbarView::activeSpeakerChanged()
{
    auto protect = ns::protect(this);
    const RnxUserAudioStatus* audio = myAudioStatus(KLUserHelper::getMySelf());
    // The audio timer runs only for a user on computer audio who isn't muted, and any other status
    // stops it. Without a button or a status the timer is left as it is, but the button refresh
    // below still runs.
    if (buttonWithTag(kTagAudio) && audio) {
        if (audio->audioType == 0 && !audio->isMuted)
            startAudioTimer();
        else
            stopAudioTimer();
    }
    updateAudioButton();
}

void KXConfToolbarView::updateAudio()
{
    auto protect = ns::protect(this);
    activeSpeakerChanged();
    // The audio refresh may have changed widths and wanted flags, so the toolbar is laid out again
    // after it.
    relayoutUI();
    ns::perform(this, "updateAudioButtonAccessibility", 1.0, [this] { updateAudioButtonAccessibility(); });
}

// --- Video ------------------------------------------------------------------------------------

void KXConfToolbarView::updateVideoButton()
{
    auto protect = ns::protect(this);
    p_updateVideoButton();
    p_updateVideoMenuButton();
    updateWindowTouchBar(false);
}

void KXConfToolbarView::p_updateVideoButton()
{
    KLButton* button = buttonWithTag(kTagVideo);
    if (!button)
        return;
    if (KXConfHelper::sharedConfHelper()->isViewOnly()) {
        button->setHidden(true);
        setWanted(kTagVideo, false);
        return;
    }
    setWanted(kTagVideo, true);
    // Cleared here because only the authorisation check below adds a badge. Once permission is
    // given, the next refresh removes the warning.
    button->hideBadge();
    KXConfVideoMgr* video = manager<KXConfVideoMgr>(&KXConfUIMgr::videoMgr);
    const bool camera = video && video->isCameraConnected();
    const bool on = video && video->isMyVideoTurnOn();
    const std::string S = shortcutSuffix(kKLHotkeyOnOffVideo);
    // Without a connected camera the button offers to start video, whatever the video state says.
    const bool startTitle = !camera || !on;
    if (startTitle) {
        button->setTitle(L("Start Video"));
        setImages(kTagVideo, "toolbar_start_video_normal", "toolbar_start_video_press");
    } else {
        button->setTitle(L("Stop Video"));
        setImages(kTagVideo, "toolbar_stop_video_normal", "toolbar_stop_video_press");
    }
    button->setToolTip({});
    button->setToolTip(button->title() + S);
    applyMinWidth(kTagVideo, 72);
    // Runs after the normal tooltip is set, so that the permission warning replaces it.
    if (video && !video->isCameraAuthorized()) {
        button->showBadgeWithImage(KXConfImageHelper::getConfImage("toolbar_warning_badge"), 9, 5, 5);
        button->setToolTip(L("LN_Toolbar_Video_Warning_Tooltip_57569"));
    }
    if (!button->isHidden()) {
        // The label's text is fixed when the call is scheduled. A pending older call is dropped
        // first, so turning video on and off within a second can't end with the wrong label.
        ns::cancelPerforms(this, "updateVideoButtonAccessibility");
        const bool videoOff = !on;
        ns::perform(this, "updateVideoButtonAccessibility", 1.0,
                    [this, videoOff] { updateVideoButtonAccessibility(videoOff); });
    }
}

void KXConfToolbarView::p_updateVideoMenuButton()
{
    KLButton* arrow = buttonWithTag(kTagVideoMenu);
    if (!arrow)
        return;
    KXConfVideoMgr* video = manager<KXConfVideoMgr>(&KXConfUIMgr::videoMgr);
    // The device menu needs a connected camera, so the arrow goes while none is connected, though
    // the video button itself stays.
    const bool wanted = video && video->isCameraConnected() && !KXConfHelper::sharedConfHelper()->isViewOnly();
    setWanted(kTagVideoMenu, wanted);
    if (!wanted)
        arrow->setHidden(true);
}

// Takes the state as an argument instead of reading it, which is why the caller has to cancel an
// earlier pending call.
void KXConfToolbarView::updateVideoButtonAccessibility(bool videoOff)
{
    if (KLButton* button = buttonWithTag(kTagVideo))
        button->setAccessibilityLabel(L(videoOff ? "Start Video" : "Stop Video"));
}

// --- The centre group ----------------------------------------------------------------------------

void KXConfToolbarView::updateInviteButton()
{
    KLButton* button = buttonWithTag(kTagInvite);
    if (!button)
        return;
    // Inviting is offered neither inside a breakout room nor to view-only attendees.
    const bool wanted = !inBreakoutRoom() && !KXConfHelper::sharedConfHelper()->isViewOnly();
    applyWanted(kTagInvite, wanted, 72);
}

void KXConfToolbarView::updateParticipantButton()
{
    KLButton* button = buttonWithTag(kTagParticipants);
    if (!button)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (helper->isViewOnly()) {
        button->setHidden(true);
        setWanted(kTagParticipants, false);
        return;
    }
    setWanted(kTagParticipants, true);
    const bool webinar = helper->isWebinar();
    const int count = participantsCount(*helper);
    // Webinars keep the plain "Participants" title even for the host. The longer title of the
    // other case also gets the larger minimum width, 128 instead of 104.
    const bool manage = KLUserHelper::amIHostCoHost() && !webinar;
    button->setTitle(L(manage ? "Manage Participants" : "Participants"));
    // With no title text to measure, the button takes a fixed width of 84.
    if (button->title().empty())
        button->setFrameSize(ns::Size(84, button->frame().size.height));
    else
        fitWidth(button, manage ? 128 : 104);
    if (count >= 1)
        button->showBadgeWithNumber(count, false);
    else
        button->hideBadge();
}

// Builds the spoken text from the same count and the same manage test as updateParticipantButton,
// so speech and button agree. The text also says whether a click opens or closes the panel, which
// gives four variants. Without a participants window the panel counts as closed.
std::string KXConfToolbarView::participantsAccessibility() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool webinar = helper->isWebinar();
    const int count = participantsCount(*helper);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXHCWindowController* plist = main ? main->plistMgr() : nullptr;
    const bool showing = plist && plist->isPlistViewShowing();
    const bool manage = KLUserHelper::amIHostCoHost() && !webinar;
    const char* key = showing ? (manage ? "LN_Toolbar_Close_Manage_Participants_Panel_39047"
                                        : "LN_Toolbar_Close_Participants_Panel_39047")
                              : (manage ? "LN_Toolbar_Open_Manage_Participants_Panel_39047"
                                        : "LN_Toolbar_Open_Participants_Panel_39047");
    return fill(L(key), std::to_string(count));
}

void KXConfToolbarView::updateQAButton()
{
    KLButton* button = buttonWithTag(kTagQA);
    if (!button)
        return;
    KLQAUIMgr* qa = manager<KLQAUIMgr>(&KXConfUIMgr::qaMgr);
    // All the tests must pass, among them that the manager exists. The count further down
    // therefore uses qa without a check.
    const bool wanted = KXConfHelper::sharedConfHelper()->isWebinar() && qa && !qa->isOldWebinar() &&
                        !qa->isStreamConflict() && !qa->isQAOff();
    setWanted(kTagQA, wanted);
    if (!wanted) {
        button->setHidden(true);
        return;
    }
    // View-only attendees are told of their unread items, while those who run the webinar see how
    // many questions are open.
    const int count = KXConfHelper::sharedConfHelper()->isViewOnly() ? qa->getUnreadCount() : qa->getOpenQuestionCount();
    if (count >= 1)
        button->showBadgeWithNumber(count, true);
    else
        button->hideBadge();
    applyMinWidth(kTagQA, 84);
}

std::string KXConfToolbarView::qaAccessibility() const
{
    KLQAUIMgr* qa = manager<KLQAUIMgr>(&KXConfUIMgr::qaMgr);
    // Makes the same choice of count as updateQAButton, but copes with a missing manager, since
    // nothing has checked it before. A count of 0 gives the plain name without a number.
    const int count =
        !qa ? 0 : (KXConfHelper::sharedConfHelper()->isViewOnly() ? qa->getUnreadCount() : qa->getOpenQuestionCount());
    if (count >= 1)
        return fill(L("LN_Meeting_QA_Unread_Questions_63009"), std::to_string(count));
    return L("LN_Question_And_Answer_63009");
}

void KXConfToolbarView::updatePollingButton()
{
    KLButton* button = buttonWithTag(kTagPolling);
    if (!button)
        return;
    PollingMgr* polls = PollingMgr::sharedInstance();
    const bool wanted = polls && polls->hasPollCapability();
    applyWanted(kTagPolling, wanted, 84);
}

void KXConfToolbarView::updateShareButton()
{
    KLButton* button = buttonWithTag(kTagShare);
    if (!button)
        return;
    KLShareMgr* share = manager<KLShareMgr>(&KXConfUIMgr::shareMgr);
    // Sharing is taken as allowed while there is no share manager; only a manager that says
    // otherwise removes the button.
    const bool wanted = !KXConfHelper::sharedConfHelper()->isViewOnly() && !(share && share->isScreenShareDisabled());
    setWanted(kTagShare, wanted);
    if (!wanted) {
        button->setHidden(true);
        return;
    }
    const std::string title = L("LN_Share_21795");
    const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(kKLHotkeyOnOffShare, false);
    const bool withShortcut = !combo.isInvalid() && !combo.isNullCombo();
    button->setToolTip(withShortcut ? title + " (" + combo.characterSymbol() + ")" : title);
    applyMinWidth(kTagShare, 84);
}

void KXConfToolbarView::updateShareMenuButton()
{
    KLButton* arrow = buttonWithTag(kTagShareMenu);
    if (!arrow)
        return;
    KLShareMgr* share = manager<KLShareMgr>(&KXConfUIMgr::shareMgr);
    const bool disabled = share && share->isScreenShareDisabled();
    // The options belong to the host and co-hosts, and inside a breakout room also to the breakout
    // host. That last role counts only while in the room.
    const bool wanted =
        !disabled && (KLUserHelper::amIHost() || KLUserHelper::amICoHost() || (inBreakoutRoom() && amIBreakoutHost()));
    setWanted(kTagShareMenu, wanted);
    if (wanted)
        return;
    // Losing the arrow also withdraws what it may have opened: the settings window, the alert
    // about going from several sharers to one, and the menu. Otherwise a user who has just lost
    // the role could go on using them.
    arrow->setHidden(true);
    if (share)
        share->closeShareSettingWindow();
    if (auto* alerts = manager<KXAlertManager>(&KXConfUIMgr::alertManager))
        alerts->closeMulti2SingleShareAlert();
    closeShareMenu();
}

void KXConfToolbarView::updateChatButton()
{
    KLButton* button = buttonWithTag(kTagChat);
    if (!button)
        return;
    const bool wanted = !KXConfHelper::sharedConfHelper()->isChatOff();
    setWanted(kTagChat, wanted);
    if (!wanted) {
        button->setHidden(true);
    } else {
        // The minimum is 72 in a webinar and 84 in other meetings; a longer title still widens the
        // button.
        applyMinWidth(kTagChat, KXConfHelper::sharedConfHelper()->isWebinar() ? 72 : 84);
        if (!button->isHidden())
            ns::perform(this, "updateChatButtonAccessibility", 1.0, [this] { updateChatButtonAccessibility(); });
    }
    updateWindowTouchBar(false);
}

void KXConfToolbarView::updateChatButtonAccessibility()
{
    KLButton* button = buttonWithTag(kTagChat);
    // The button may have been hidden in the second since this was scheduled, so that is checked
    // again.
    if (!button || button->isHidden())
        return;
    KXConfChatMgr* chat = manager<KXConfChatMgr>(&KXConfUIMgr::chatMgr);
    button->setAccessibilityLabel(L(chat && chat->isChatShowing() ? "Close Chat Panel" : "Open Chat Panel"));
}

// Sets the badge from the current unread count. updateChatButton doesn't touch the badge, so a
// change in the count has to come through here or through the two methods below.
void KXConfToolbarView::updateChatBadge()
{
    KXConfChatMgr* chat = manager<KXConfChatMgr>(&KXConfUIMgr::chatMgr);
    const int unread = chat ? chat->getUnreadChatCount() : 0;
    if (unread < 1)
        hideChatBadge();
    else
        showChatBadgeWithNumber(unread);
}

void KXConfToolbarView::showChatBadgeWithNumber(int number)
{
    KLButton* button = buttonWithTag(kTagChat);
    if (!button)
        return;
    // A count below 1 hides the badge, so callers can pass a number on without testing it.
    if (number < 1)
        button->hideBadge();
    else
        button->showBadgeWithNumber(number, false);
}

void KXConfToolbarView::hideChatBadge()
{
    if (KLButton* button = buttonWithTag(kTagChat))
        button->hideBadge();
}

// --- Recording -----------------------------------------------------------------------------------

void KXConfToolbarView::updateRecordButton()
{
    // The recording state needs the split button with its own pause and stop halves. A plain
    // button under this tag is left untouched.
    auto* button = dynamic_cast<KLToolbarRecordButton*>(buttonWithTag(kTagRecord));
    KLRecordMgr* record = manager<KLRecordMgr>(&KXConfUIMgr::recordMgr);
    if (!button || !KLUserHelper::getMySelf() || !record)
        return;
    // The button needs at least one usable kind of recording. If local recording is disabled,
    // being able to start a cloud recording is enough.
    bool wanted = !record->isRecordDisabled() && (!record->isLocalRecordDisabled() || record->canStartCMR()) &&
                  !KXConfHelper::sharedConfHelper()->isViewOnly();
    const bool recording = record->amIRecording();
    // While recording, the button must offer something to do. If the user can neither pause,
    // resume nor stop, it isn't wanted; being able to stop is enough to keep it.
    if (recording && !record->canResumeRecording() && !record->canPauseRecording())
        wanted = wanted && record->canStopRecording();
    setWanted(kTagRecord, wanted);
    if (!wanted) {
        button->setHidden(true);
        return;
    }
    // Shows the button even if it had no room before. The callers here run relayoutUI afterwards,
    // which settles the layout.
    button->setHidden(false);
    button->hideBadge();
    if (recording) {
        setImages(kTagRecord, "toolbar_stop_record_normal", "toolbar_stop_record_press");
        button->setIsRecording(true);
        // In the recording state the two halves have their own tooltips, so the one for the whole
        // button is cleared.
        button->setToolTip({});
        button->setDropDown(false);
        // The stop shortcut differs by kind, so the tooltip names the one for the recording that
        // is running.
        button->setRightBtnCustomTooltip(L("Stop Recording") + shortcutSuffix(record->amILocalRecording()
                                                                                  ? kKLHotkeyLocalRecord
                                                                                  : kKLHotkeyCloudRecord));
        const std::string S = shortcutSuffix(kKLHotkeyPauseResumeRecord);
        const bool paused = record->isRecordingPaused();
        button->setPauseResumeNormalImage(
            KXConfImageHelper::getConfImage(paused ? "toolbar_record_resume_normal" : "toolbar_record_pause_normal"));
        button->setPauseResumePressImage(
            KXConfImageHelper::getConfImage(paused ? "toolbar_record_resume_press" : "toolbar_record_pause_press"));
        button->setStopNormalImage(KXConfImageHelper::getConfImage("toolbar_record_stop_normal"));
        button->setStopPressImage(KXConfImageHelper::getConfImage("toolbar_record_stop_press"));
        button->setTitle(L(paused ? "Resume/Stop Recording" : "Pause/Stop Recording"));
        button->setLeftBtnCustomTooltip(L(paused ? "Resume Recording" : "Pause Recording") + S);
    } else {
        // Undoes what the recording state set, so that no pause or stop tip remains on the single
        // button.
        button->setLeftBtnCustomTooltip({});
        button->setRightBtnCustomTooltip({});
        button->setIsRecording(false);
        button->setTitle(L("Record"));
        const bool localDisabled = record->isLocalRecordDisabled();
        const bool cloudPossible = record->canStartCMR();
        // With one kind possible there is nothing to choose, so no menu arrow is shown. If local
        // recording is disabled, wanted has already made sure that cloud recording can start, so
        // the cloud shortcut is named; otherwise the local one is.
        if (localDisabled || !cloudPossible) {
            button->setDropDown(false);
            setImages(kTagRecord, "toolbar_start_recordlocal_normal", "toolbar_start_recordlocal_press");
            button->setToolTip(L("Record") + shortcutSuffix(localDisabled ? kKLHotkeyCloudRecord : kKLHotkeyLocalRecord));
        } else {
            // Both kinds possible: the click opens the record menu.
            button->setDropDown(true);
            setImages(kTagRecord, "toolbar_start_recordcloud_normal", "toolbar_start_recordcloud_press");
            button->setToolTip({});
        }
        // The mark appears only while not recording, and only if a cloud recording can start and
        // the context asks for a check beforehand.
        if (IRnxConfContext* context = KLConfHelper::getConfContext();
            cloudPossible && context && context->IsCMRPreCheckNeeded() != 0)
            button->showBadgeWithAttributeString("!", ns::Color::srgb(0.980, 0.231, 0.231),
                                                 ns::Color::srgb(0.816, 0.004, 0.106), 1, 8, -8, 8);
    }
    applyMinWidth(kTagRecord, 84);
    button->setNeedsDisplay(true);
    updateWindowTouchBar(true);
}

void KXConfToolbarView::recordStarted()
{
    // Held over both calls. The refresh comes before the layout, because the split recording
    // button and its longer title can need more width than "Record".
    auto protect = ns::protect(this);
    updateRecordButton();
    relayoutUI();
}

void KXConfToolbarView::recordStopped()
{
    auto protect = ns::protect(this);
    updateRecordButton();
    relayoutUI();
}

// --- Hand, captions, breakout, support, interpretation, More, Leave -----------------------------------

void KXConfToolbarView::updateHandButton()
{
    KLButton* button = buttonWithTag(kTagHand);
    if (!button)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool wanted = helper->isViewOnly() && helper->isAllowAttendeeRaiseHand();
    setWanted(kTagHand, wanted);
    if (!wanted) {
        button->setHidden(true);
        return;
    }
    // Without the webinar hand interface the button stays wanted, but its title and images remain
    // as they last were.
    if (!KLConfHelper::getWebinarHandApi())
        return;
    IRnxUser* me = KLUserHelper::getMySelf();
    const bool raised = me && me->IsHandRaised();
    button->setTitle(L(raised ? "Lower Hand" : "Raise Hand"));
    setImages(kTagHand, raised ? "toolbar_hand_active_normal" : "toolbar_hand_normal",
              raised ? "toolbar_hand_active_press" : "toolbar_hand_press");
}

void KXConfToolbarView::updateClosedCaptionButton()
{
    KLButton* button = buttonWithTag(kTagCC);
    if (!button)
        return;
    KLButton* arrow = buttonWithTag(kTagCCMenu);
    KLClosedCaptionMgr* cc = manager<KLClosedCaptionMgr>(&KXConfUIMgr::closedCaptionMgr);
    const bool hasCaptions = cc && cc->hasClosedCaption();
    const bool needButton = cc && cc->isNeedShowCCButton();
    const bool transcription = cc && cc->hasLiveTranscription();
    const bool editor = cc && cc->isCCEditor();
    const bool transcriptionEnabled = cc && cc->isLiveTranscriptionEnabled();
    const bool host = KLUserHelper::amIHost();
    // Host and caption editor are treated alike in most of the tests below.
    const bool H = host || editor;
    bool buttonWanted = false;
    bool arrowWanted = false;
    bool dropDownImages = false;
    if (transcription) {
        button->setTitle(L("LN_72640_Live Transcript"));
        // With transcription in the meeting, a host or editor who also has captions gets button
        // and arrow, provided transcription is enabled or the manager asks for the button.
        if (H && hasCaptions && (transcriptionEnabled || needButton)) {
            buttonWanted = arrowWanted = true;
        } else if ((H && hasCaptions) || needButton || host || transcriptionEnabled) {
            buttonWanted = true;
            // A button without a separate arrow carries the chevron in its own image. That is so
            // for a host with no captions and for everyone who is neither host nor editor. A host
            // with captions but transcription not enabled, and no request for the button, gets the
            // plain image.
            dropDownImages = (host && !hasCaptions) || !H;
        }
    } else {
        button->setTitle(L("Closed Caption"));
        // Without transcription, a requested button comes with an arrow for a host or editor and
        // with the built-in chevron for others. If it isn't requested, only a host or editor with
        // captions still gets it, in its plain form.
        if (needButton && H) {
            buttonWanted = arrowWanted = true;
        } else if (needButton) {
            buttonWanted = true;
            dropDownImages = true;
        } else if (hasCaptions && H) {
            buttonWanted = true;
        }
    }
    // Both flags are written on every pass, false ones too, so an arrow wanted earlier doesn't
    // turn up in the More menu later.
    setWanted(kTagCC, buttonWanted);
    setWanted(kTagCCMenu, arrowWanted);
    if (!buttonWanted) {
        button->setHidden(true);
        if (arrow)
            arrow->setHidden(true);
        return;
    }
    auto normal = KXConfImageHelper::getConfImage("toolbar_cc_normal");
    auto pressed = KXConfImageHelper::getConfImage("toolbar_cc_press");
    if (dropDownImages) {
        normal = getArrawIconwithImage(normal);
        pressed = getArrawIconwithImage(pressed);
    }
    button->setImage(normal);
    button->setPressImage(pressed);
    applyMinWidth(kTagCC, 72);
    button->setNeedsDisplay(true);
    if (!button->isHidden()) {
        // Successive refreshes would otherwise queue up one label update each; only the latest is
        // kept.
        ns::cancelPerforms(this, "updateClosedCaptionButtonAccessibility");
        ns::perform(this, "updateClosedCaptionButtonAccessibility", 1.0,
                    [this] { updateClosedCaptionButtonAccessibility(); });
    }
}

ns::Ref<ns::Image> KXConfToolbarView::getArrawIconwithImage(const ns::Ref<ns::Image>& image)
{
    if (!image)
        return nullptr;
    const ns::Size size = image->size();
    // The picture is widened by 16 points, 8 on either side. A 32 by 32 image becomes 48 by 32,
    // with the original at x 8 to 40 and the chevron from 40 to 45.5. The drawing block holds its
    // own reference to the image, because it may run after this method has returned.
    return ns::Image::withSize(ns::Size(size.width + 16, size.height), false, [image, size](const ns::Rect&) {
        image->drawInRect(ns::Rect(8, 0, size.width, size.height));
        // A downward chevron right of the picture.
        const ns::Rect r(size.width + 8, 7, 5.5, 2.5);
        auto arrow = ns::BezierPath::create();
        // The y axis runs upward, so the middle point at y 7 lies below the two ends at 9.5 and
        // the tip points down.
        arrow->moveTo(ns::Point(r.origin.x, r.origin.y + r.size.height));
        arrow->lineTo(ns::Point(r.origin.x + r.size.width / 2, r.origin.y));
        arrow->lineTo(ns::Point(r.origin.x + r.size.width, r.origin.y + r.size.height));
        arrow->setLineWidth(1.3);
        ns::Color::fromHex(0xC4C4C4)->setStroke();
        arrow->stroke();
        return true;
    });
}

void KXConfToolbarView::updateClosedCaptionButtonAccessibility()
{
    KLButton* arrow = buttonWithTag(kTagCCMenu);
    // Checked when the delayed call runs, as the arrow's menu is worth naming only while the
    // caption button is visible.
    if (!arrow || !isCloseCaptionBtnVisible())
        return;
    KLClosedCaptionMgr* cc = manager<KLClosedCaptionMgr>(&KXConfUIMgr::closedCaptionMgr);
    arrow->setAccessibilityLabel(L(cc && cc->hasLiveTranscription()
                                                          ? "LN_72640_Live transcript sub menu"
                                                          : "LN_72640_Closed caption sub menu"));
}

void KXConfToolbarView::redisplayClosedCaptionButton()
{
    KLButton* button = buttonWithTag(kTagCC);
    if (!button)
        return;
    button->setBackgroundColor(nullptr);
    button->setNeedsDisplay(true);
}

// The result says that the button exists, not that it is visible. The title, images and width are
// set even for a hidden button, so they are right once it is shown.
bool KXConfToolbarView::updateBOButton()
{
    KLButton* button = buttonWithTag(kTagBO);
    if (!button)
        return false;
    KLBreakoutSessionMgr* bo = boMgr();
    const bool visible = bo && bo->isBOButtonVisible();
    button->setHidden(!visible);
    setWanted(kTagBO, visible);
    // The title stays with breakout rooms except for an ordinary participant inside a room, who
    // gets "Ask for Help". Even there it is kept while the user is displayed as co-host or the
    // rooms are being stopped. bo can't be null in that test, since inBreakoutRoom is false
    // without it.
    bool breakoutTitle = true;
    if (!KLUserHelper::amIHostCoHost() && !(bo && bo->isBOHost()) && inBreakoutRoom())
        breakoutTitle = bo->IsDisplayAsCoHost(0) || bo->isBOInStopping();
    // An ordinary participant outside a room can only join one, hence the separate title. Hosts,
    // co-hosts and breakout hosts fall through to "Breakout Rooms".
    if (breakoutTitle && !KLUserHelper::amIHostCoHost() && !(bo && bo->isBOHost()) && !inBreakoutRoom()) {
        button->setTitle(L("Join Breakout Room"));
        setImages(kTagBO, "toolbar_bo_normal", "toolbar_bo_press");
    } else if (breakoutTitle) {
        button->setTitle(L("Breakout Rooms"));
        setImages(kTagBO, "toolbar_bo_normal", "toolbar_bo_press");
    } else {
        button->setTitle(L("Ask for Help"));
        setImages(kTagBO, "toolbar_askhelp_normal", "toolbar_askhelp_press");
    }
    applyMinWidth(kTagBO, 72);
    return true;
}

void KXConfToolbarView::updateBOBadge()
{
    KLButton* button = buttonWithTag(kTagBO);
    // A hidden button keeps whatever badge it has, so this needs to run again after the button is
    // shown.
    if (!button || button->isHidden())
        return;
    KLBreakoutSessionMgr* bo = boMgr();
    const int count = bo ? bo->unsignedAttendeeCount() : 0;
    if (count < 1)
        button->hideBadge();
    else
        button->showBadgeWithNumber(count, true);
}

// Switches title and images at once, without touching visibility or width. The next updateBOButton
// works out all of them again from the meeting's state.
void KXConfToolbarView::becomeBOHost()
{
    if (KLButton* button = buttonWithTag(kTagBO)) {
        button->setTitle(L("Breakout Rooms"));
        setImages(kTagBO, "toolbar_bo_normal", "toolbar_bo_press");
    }
}

// Assumes that the user is now an ordinary participant in a room; unlike updateBOButton it checks
// neither the role nor the room.
void KXConfToolbarView::loseBOHost()
{
    if (KLButton* button = buttonWithTag(kTagBO)) {
        button->setTitle(L("Ask for Help"));
        setImages(kTagBO, "toolbar_askhelp_normal", "toolbar_askhelp_press");
    }
}

void KXConfToolbarView::updateSupportButton()
{
    KLButton* button = buttonWithTag(kTagSupport);
    if (!button)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfSharingMainViewController* sharing = main ? main->sharingViewController() : nullptr;
    // The support setting is reached through the sharing view. If any link of that chain is
    // missing, remote is null and the button isn't wanted.
    KLRemoteControlMgr* remote = sharing ? sharing->remoteControlMgr() : nullptr;
    const bool wanted = !inBreakoutRoom() && KLUserHelper::amIHost() && remote && remote->isSupportCenterEnabled() &&
                        !KXConfHelper::sharedConfHelper()->isViewOnly();
    applyWanted(kTagSupport, wanted, 72);
}

void KXConfToolbarView::updateInterpretationButton()
{
    KLButton* button = buttonWithTag(kTagInterpretation);
    if (!button)
        return;
    const bool enabled = KLInterpretationMgr::isInterpretationEnabled();
    const bool started = KLInterpretationMgr::isInterpretationStarted();
    KLAudioMgr* audio = manager<KLAudioMgr>(&KXConfUIMgr::audioMgr);
    // Choosing a language is for those who hear the meeting through the computer while
    // interpretation runs. Interpreters and phone users are left out.
    const bool listening = started && !KLUserHelper::amIInterpreter() && audio && audio->isJoinAudioByVoip();
    // The host has the button as soon as interpretation is enabled, before it is started. Others
    // get it only while they can listen.
    const bool wanted = (enabled && KLUserHelper::amIHost()) || listening;
    if (!wanted) {
        // The open menu is closed before its button disappears, as it would otherwise hang on
        // without one.
        if (interpretationMenu_ && interpretationMenu_->isShowing())
            closeInterpretationMenu();
        button->setHidden(true);
        setWanted(kTagInterpretation, false);
        return;
    }
    button->setHidden(false);
    setWanted(kTagInterpretation, true);
    ns::Ref<KLInterpretLanguage> language = KLInterpretationMgr::getParticipantActiveLan();
    // A language object with this id counts as no choice, just like a missing object.
    const bool chosen = language && language->languageId() != 0xFFFFFFFFu;
    auto chevron = [] {
        auto path = ns::BezierPath::create();
        path->moveTo(ns::Point(22.5, 2.5));
        path->lineTo(ns::Point(25.5, 5.0));
        path->lineTo(ns::Point(28.5, 2.5));
        path->setLineWidth(1.75);
        ns::Color::fromHex(0xDCDCDC)->setStroke();
        path->stroke();
    };
    if (listening && chosen) {
        ns::Ref<ns::Image> icon = language->icon() ? std::static_pointer_cast<ns::Image>(language->icon()->self())
                                                   : nullptr;
        // The language's icon fills a 24 by 24 area of a 30 by 30 picture, and the chevron is
        // drawn over it. Without an icon the chevron stands alone. The icon is captured by
        // reference count, so it lasts as long as the picture may need drawing.
        button->setImage(ns::Image::withSize(ns::Size(30, 30), false, [icon, chevron](const ns::Rect&) {
            if (icon)
                icon->drawInRect(ns::Rect(1, 3, 24, 24), ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, false,
                                 ns::ImageInterpolation::High);
            chevron();
            return true;
        }));
        // The pressed image is cleared because the one set for the default icon would no longer
        // match the language shown.
        button->setPressImage(nullptr);
        button->setTitle(language->name().value_or(std::string()));
        return;
    }
    ns::Ref<ns::Image> image;
    auto base = KXConfImageHelper::getConfImage("toolbar_interpretation");
    if (listening) {
        image = ns::Image::withSize(ns::Size(30, 30), false, [base, chevron](const ns::Rect&) {
            if (base)
                base->drawInRect(ns::Rect(-2, 0, 30, 30));
            chevron();
            return true;
        });
    } else {
        // Reached by a host who isn't listening, for example when interpretation is enabled but
        // not started. The chevron is left out, and a menu still open from listening is closed.
        if (interpretationMenu_ && interpretationMenu_->isShowing())
            closeInterpretationMenu();
        image = base;
    }
    button->setImage(image);
    button->setPressImage(image ? image->tinted(ns::Color::fromHex(0x999999)) : nullptr);
    button->setTitle(L("LN_Interpretation_InterpretationTitle_73504"));
}

void KXConfToolbarView::updateMoreButton()
{
    KLButton* button = buttonWithTag(kTagMore);
    if (!button)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    KLLiveStreamMgr* live = manager<KLLiveStreamMgr>(&KXConfUIMgr::liveStreamMgr);
    // This covers the reasons that hold whatever the toolbar's width: a webinar role above
    // view-only, or a host outside a breakout room who can stream live. Overflowed buttons play no
    // part in the test.
    const bool wanted = (helper->isWebinar() && !helper->isViewOnly()) ||
                        (KLUserHelper::amIHost() && !inBreakoutRoom() && live && live->isLiveStreamAvailable());
    applyWanted(kTagMore, wanted, 72);
}

void KXConfToolbarView::updateLeaveButton()
{
    KLButton* button = buttonWithTag(kTagLeave);
    if (!button)
        return;
    setWanted(kTagLeave, true);
    // The room is tested first, so a host inside a breakout room is offered to leave the room and
    // not to end the meeting.
    const char* key = inBreakoutRoom()                                 ? "Leave Breakout Room"
                      : KXConfHelper::sharedConfHelper()->amIHost() ? "End Meeting"
                                                                        : "Leave Meeting";
    const std::string title = L(key);
    button->setTitle(title);
    button->setToolTip({});
    button->setToolTip(title + " (\u2318W)");
    // Adds 15 points to the natural width before comparing: 60 gives 75 and so the minimum of 84,
    // while 80 gives 95. fitWidth can't do this, as it compares the natural width as it is.
    const double width = std::max(84.0, naturalWidth(button) + 15);
    if (button->frame().size.width != width)
        button->setFrameSize(ns::Size(width, button->frame().size.height));
}

// --- Whole refreshes ---------------------------------------------------------------------------

void KXConfToolbarView::updateAllButtons()
{
    auto protect = ns::protect(this);
    // Cleared before the refreshes, so that nothing in it carries over from the last full pass.
    buttonState_ = 0;
    updateAudioButton();
    updateVideoButton();
    updateInviteButton();
    updateParticipantButton();
    updateQAButton();
    updatePollingButton();
    updateShareButton();
    updateShareMenuButton();
    updateChatButton();
    updateRecordButton();
    updateHandButton();
    updateClosedCaptionButton();
    updateBOButton();
    updateSupportButton();
    updateMoreButton();
    updateLeaveButton();
    updateInterpretationButton();
    // Comes last because the layout depends on the widths and wanted flags that every refresh
    // above may change.
    relayoutUI();
}

// Refreshes the buttons whose wanted state or title depends on the host role. Each reads the role
// afresh, so the same pass serves for losing the role, and the role must already have changed when
// this is called.
void KXConfToolbarView::becomeHost()
{
    auto protect = ns::protect(this);
    updateLeaveButton();
    updateParticipantButton();
    updatePollingButton();
    updateRecordButton();
    updateBOButton();
    updateClosedCaptionButton();
    updateSupportButton();
    updateShareMenuButton();
    updateMoreButton();
    updateInterpretationButton();
    closeAllSupportDialog();
    relayoutUI();
}

void KXConfToolbarView::loseHost()
{
    auto protect = ns::protect(this);
    flashParticipantButtonWithTimerTicket(0);
    // The caption options window is closed here because the refreshes only deal with the buttons
    // and would leave it open for a user who is no longer host.
    if (auto* cc = manager<KLClosedCaptionMgr>(&KXConfUIMgr::closedCaptionMgr))
        cc->closeCCOptionWindow();
    // Despite the name this grants nothing: it repeats the refreshes, which now find that the user
    // isn't host, and then lays the toolbar out.
    becomeHost();
}
