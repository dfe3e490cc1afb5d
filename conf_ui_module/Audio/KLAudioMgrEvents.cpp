// KLAudioMgr: the main-window module's device events, the diagnosis of my
// speaker and microphone, the tips and indicators it leads to, and the
// spoken announcements.
#include "Audio/KLAudioMgr.h"

#include "alerts/KXAlertManager.h"
#include "controls/KLImageTipView.h"
#include "frame/entry/KXConfEventHandler.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/loader/KXConfMainWindow.h"
#include "participants/KLUserHelper.h"
#include "share/KLFitMgr.h"
#include "share/KLFitToolbarView.h"
#include "share/KLFitToolbarWindow.h"
#include "share/KLShareMgr.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarTipsMgr.h"
#include "toolbar/KXConfToolbarView.h"
#include "video/KLConfMinimalVideoMgr.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLTipWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxUser.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/Notification.h"
#include "ns/Screen.h"

#include <cstdint>

namespace {

// The bridge's audio subtypes.
constexpr int kEventsSubTypeTip = 2;
// Subtypes 3 and 6 lead to the same button update in eventChangedWithSubType.
constexpr int kEventsSubTypeOriginalSound = 3;
constexpr int kEventsSubTypeOriginalSoundSetting = 6;
constexpr int kEventsSubTypeTestFileEnded = 26;
constexpr int kEventsSubTypeMicState = 27;
constexpr int kEventsSubTypeSpeakerState = 28;
constexpr int kEventsSubTypeMicLevel = 29;
constexpr int kEventsSubTypeSpeakerLevel = 30;
constexpr int kEventsSubTypeMicVoice = 31;
constexpr int kEventsSubTypeCloseWizard = 32;
// In the dispatcher 34 to 37 share one path. Only the spoken announcement tells a first failure or
// recovery from a repeated one.
constexpr int kEventsSubTypeDeviceFailed = 34;
constexpr int kEventsSubTypeDeviceWorks = 35;
constexpr int kEventsSubTypeDeviceFailedAgain = 36;
constexpr int kEventsSubTypeDeviceWorksAgain = 37;

constexpr const char* kEventsTipMessageKey = "Param_ConfPoppingUpTipMessage";
constexpr const char* kEventsTipTypeKey = "Param_ConfPoppingUpTipType";
// Type 3 brings up no toolbar tip in showAudioStatusChanged. Types 0 and 2 go to an alert, and
// type 9 is held back from users of push-to-talk.
constexpr int kEventsTipTypeDeviceList = 3;
constexpr int kEventsTipTypeNoDevice = 0;
constexpr int kEventsTipTypeNotWorking = 2;
constexpr int kEventsTipTypeUnmuteReminder = 9;
constexpr int kEventsMicHowling = 102;

constexpr const char* kEventsTipFont = "Lucida Grande";
constexpr double kEventsTipFontSize = 22;
constexpr double kEventsDiagnosisFontSize = 15;
constexpr double kEventsHowlingFontSize = 18;

// Statuses shared by speaker and microphone in the diagnosis. Codes 1 and 2 have no constant here,
// as eventsIsMissing treats both as a missing device.
constexpr int kEventsStatusWorking = 0;
constexpr int kEventsStatusSwitched = 3;
constexpr int kEventsStatusNotWorking = 4;
constexpr int kEventsStatusNoSound = 5;

constexpr const char* kEventsMicMissing =
    "Failed to detect your microphone. Please make sure your microphone is properly connected.";
constexpr const char* kEventsSpeakerMissing =
    "Failed to detect your speaker. Please make sure your speaker is properly connected.";
constexpr const char* kEventsBothMissing =
    "Failed to detect your microphone and speaker. Please make sure your devices are properly connected.";
// The English sentences double as lookup keys for localizedString. The "%@" marks are filled after
// the lookup, so the key must be passed with its marks in place.
constexpr const char* kEventsMicSwitched = "Your microphone has changed to %@ and will now be used.";
constexpr const char* kEventsSpeakerSwitched = "Your speaker has changed to %@ and will now be used.";
constexpr const char* kEventsSpeakerMissingMicSwitched =
    "Failed to detect your speaker. Please make sure your speaker is properly connected.\nYour microphone has "
    "changed to %@ and will now be used.";
constexpr const char* kEventsMicMissingSpeakerSwitched =
    "Failed to detect your microphone. Please make sure your microphone is properly connected.\nYour speaker has "
    "changed to %@ and will now be used.";
// The microphone is named first and the speaker second. The names passed to eventsWithNames have
// to follow that order.
constexpr const char* kEventsBothSwitched =
    "Your microphone has changed to %@ and will now be used.\nYour speaker has changed to %@ and will now be used.";
constexpr const char* kEventsMicNotWorkKey = "LN_Tip_Mic_Not_Work_82046";
constexpr const char* kEventsMicNoSoundKey = "LN_Tip_Mic_No_Sound_82046";
constexpr const char* kEventsSpeakerNotWorkKey = "LN_Tip_Spk_Not_Work_82046";
constexpr const char* kEventsBothNotWorkKey = "LN_Tip_Mic_Spk_Not_Work_82046";
constexpr const char* kEventsSelectDeviceText = "Click if you want to switch to a different microphone or speaker";
constexpr const char* kEventsLowVolumeText = "Unmute your speaker or increase volume to hear other participants";
constexpr const char* kEventsEchoText = "Your computer audio is disconnected as we detected an echo.";
constexpr const char* kEventsAudioErrorImage = "toolbar_audio_error";

KXConfUIMgr* eventsRegistry()
{
    return KXConfUIMgr::sharedUIMgr();
}

KLMainUIMgr* eventsMain()
{
    return KXConfUIMgr::sharedMainUIMgr();
}

// This helper and the ones around it return null when any link of the chain is absent, so callers
// must test the result before use.
KXConfToolbarController* eventsToolbar()
{
    KLMainUIMgr* main = eventsMain();
    return main ? main->toolbarController() : nullptr;
}

KXConfToolbarTipsMgr* eventsTips()
{
    KXConfToolbarController* toolbar = eventsToolbar();
    return toolbar ? toolbar->tipsMgr() : nullptr;
}

KXAlertManager* eventsAlerts()
{
    KXConfUIMgr* registry = eventsRegistry();
    return registry ? registry->alertManager() : nullptr;
}

ns::Window* eventsMainWindow()
{
    KLMainUIMgr* main = eventsMain();
    return main ? main->confWindow() : nullptr;
}

// Shows a text through the toolbar's tips manager and drops it silently when there is none.
void eventsToolbarTip(const std::string& text, const ns::Ref<ns::Font>& font)
{
    if (auto tips = ns::protect(eventsTips()))
        tips->showWithTip(text, font.get(), nullptr);
}

// Puts the names in for the "%@" marks, in order.
std::string eventsWithNames(std::string text, std::initializer_list<std::string> names)
{
    // The search resumes after the inserted name, so a device whose own name contains "%@" does
    // not swallow the next name. With "%@ and %@" and the names "A%@" and "B" the result is "A%@
    // and B".
    size_t from = 0;
    for (const std::string& name : names) {
        // Names beyond the number of marks are ignored, and marks beyond the number of names stay
        // in the text.
        const size_t mark = text.find("%@", from);
        if (mark == std::string::npos)
            break;
        text.replace(mark, 2, name);
        from = mark + name.size();
    }
    return text;
}

// A number only; anything else the bridge carried counts as missing.
std::optional<int64_t> eventsNumber(const ns::Value& param)
{
    // Booleans are tested apart from numbers so that a true cannot pass for device or state 1.
    if (param.type() == ns::Value::Type::Bool || !param.isNumber())
        return std::nullopt;
    return param.toInt64();
}

bool eventsIsMissing(int status)
{
    return status == 1 || status == 2;
}

// The microphone's own text of a failure that the speaker's text precedes
// (codes 4 and 5).
std::string eventsMicFailure(int mic)
{
    return KXBundleHelper::localizedString(mic == kEventsStatusNoSound ? kEventsMicNoSoundKey : kEventsMicNotWorkKey);
}

} // namespace

// --- The diagnosis ---------------------------------------------------------------------------

bool KLAudioMgr::diagnoseAudioDevices(int speaker, const std::string& speakerName, int mic,
                                      const std::string& micName, std::string* message, std::string* tip,
                                      int* type)
{
    std::string text;
    // Holds the localized sentence with its "%@" marks still in place. It stays empty on branches
    // that do not go through the lambda below, and the tip output depends on that.
    std::string before;
    // Zero makes checkAudioDeviceState raise an alert for attendees who are not view-only, and 1
    // makes it show a toolbar tip. Branches that set the text directly keep the zero.
    int kind = 0;
    const bool micFails = mic == kEventsStatusNotWorking || mic == kEventsStatusNoSound;
    // Sets the unfilled sentence, the filled text and the type together, so the three always
    // describe the same case.
    auto english = [&](const char* source, std::initializer_list<std::string> names, int resultType) {
        before = KXBundleHelper::localizedString(source);
        text = eventsWithNames(before, names);
        kind = resultType;
    };
    // The speaker's status picks the outer branch and the microphone's the inner one. Both working
    // means there is nothing to report, so false is returned.
    if (speaker == kEventsStatusWorking) {
        if (mic == kEventsStatusWorking)
            return false;
        if (eventsIsMissing(mic))
            english(kEventsMicMissing, {}, 0);
        else if (mic == kEventsStatusSwitched)
            english(kEventsMicSwitched, {micName}, 1);
        else if (micFails)
            text = eventsMicFailure(mic);
        else
            return false;
    } else if (eventsIsMissing(speaker)) {
        // A missing speaker gives type 0 whatever the microphone reports, even if that one was
        // merely switched.
        if (mic == kEventsStatusWorking)
            english(kEventsSpeakerMissing, {}, 0);
        else if (eventsIsMissing(mic))
            english(kEventsBothMissing, {}, 0);
        else if (mic == kEventsStatusSwitched)
            english(kEventsSpeakerMissingMicSwitched, {micName}, 0);
        else if (micFails)
            // Both problems are told: a missing speaker hides no failing microphone.
            text = KXBundleHelper::localizedString(kEventsSpeakerMissing) + "\n" + eventsMicFailure(mic);
        else
            return false;
    } else if (speaker == kEventsStatusSwitched) {
        // Type 1 is given only when the microphone works or was switched too. With speaker "Desk"
        // and microphone "Headset" both at 3, the text names Headset in the first sentence and
        // Desk in the second.
        if (mic == kEventsStatusWorking)
            english(kEventsSpeakerSwitched, {speakerName}, 1);
        else if (eventsIsMissing(mic))
            english(kEventsMicMissingSpeakerSwitched, {speakerName}, 0);
        else if (mic == kEventsStatusSwitched)
            english(kEventsBothSwitched, {micName, speakerName}, 1);
        else if (micFails)
            text = eventsWithNames(KXBundleHelper::localizedString(kEventsSpeakerSwitched), {speakerName}) + "\n" +
                   eventsMicFailure(mic);
        else
            return false;
    } else if (speaker == kEventsStatusNotWorking) {
        // One combined text covers a failing speaker with microphone code 4 or 5, so the silent
        // case is not told apart here.
        if (mic == kEventsStatusWorking)
            text = KXBundleHelper::localizedString(kEventsSpeakerNotWorkKey);
        else if (micFails)
            text = KXBundleHelper::localizedString(kEventsBothNotWorkKey);
        else
            return false;
    } else {
        // Speaker codes outside 0 to 4 have no text, and the microphone's status is then not
        // considered.
        return false;
    }
    // The outputs are written only after a text was chosen. Every return of false above leaves the
    // caller's values as they were.
    if (message)
        *message = text;
    // A text joined from several parts has no single unfilled sentence, so the caller's tip is
    // left unchanged in that case.
    if (tip && !before.empty())
        *tip = before;
    if (type)
        *type = kind;
    return true;
}

// Feeds the live statuses and names of both devices into diagnoseAudioDevices. It does not check
// itself whether computer audio is joined, unlike checkAudioDeviceError.
bool KLAudioMgr::checkAudioVoipDeviceError(std::string* message, std::string* tip, int* type) const
{
    std::string speakerName;
    std::string micName;
    const int speaker = getCurrentSpeakerStatus(&speakerName);
    const int mic = getCurrentMicStatus(&micName);
    return diagnoseAudioDevices(speaker, speakerName, mic, micName, message, tip, type);
}

void KLAudioMgr::checkAudioDeviceState()
{
    auto protect = ns::protect(this);
    std::string message;
    // Initialised so that it has a defined value even though it is read only after a successful
    // check.
    int type = 0;
    if (!checkAudioVoipDeviceError(&message, nullptr, &type))
        return;
    // Problems with type 0 interrupt with an alert. View-only attendees, and anyone whose device
    // merely switched, get the toolbar tip instead.
    if (type == 0 && !KXConfHelper::sharedConfHelper()->isViewOnly()) {
        if (auto alerts = ns::protect(eventsAlerts()))
            alerts->showAudioDeviceErrorAlert(message);
        return;
    }
    ns::Ref<ns::Font> font = ns::Font::named(kEventsTipFont, kEventsDiagnosisFontSize);
    // Looking up a font by name can fail, so the system font of the same size takes over.
    if (!font)
        font = ns::Font::systemFont(kEventsDiagnosisFontSize);
    eventsToolbarTip(message, font);
}

// --- The dispatcher ----------------------------------------------------------------------------

void KLAudioMgr::eventChangedWithSubType(int subType, const ns::Value& param)
{
    // Held until return because the branches call out to alerts, tips and toolbar views while this
    // object is still in use.
    auto protect = ns::protect(this);
    switch (subType) {
    case kEventsSubTypeTip:
        if (param.isDict())
            showAudioStatusChanged(param);
        return;
    case kEventsSubTypeOriginalSound:
    case kEventsSubTypeOriginalSoundSetting:
        if (KXConfToolbarController* toolbar = eventsToolbar()) {
            if (auto buttons = ns::protect(toolbar->buttonContainer()))
                buttons->updateOriginalSoundButton(true);
        }
        return;
    case kEventsSubTypeMicState:
        onMicStateChanged(param);
        return;
    case kEventsSubTypeSpeakerState: {
        const std::optional<int64_t> state = eventsNumber(param);
        // Only states 1 and 3 count as a change worth handling, the same pair that
        // onMicStateChanged accepts for the microphone.
        if (state && (*state == 1 || *state == 3))
            speakerStatusChanged();
        return;
    }
    case kEventsSubTypeTestFileEnded:
    case kEventsSubTypeMicLevel:
    case kEventsSubTypeSpeakerLevel:
    case kEventsSubTypeMicVoice:
        // The wizard gets an unsigned 32-bit value, so a missing number arrives as 0 and a
        // negative one wraps: -1 becomes 4294967295.
        wizardDeviceEvent(subType, uint32_t(eventsNumber(param).value_or(0)));
        return;
    case kEventsSubTypeCloseWizard:
        closeAudioWizard();
        return;
    case kEventsSubTypeDeviceFailed:
    case kEventsSubTypeDeviceWorks:
    case kEventsSubTypeDeviceFailedAgain:
    case kEventsSubTypeDeviceWorksAgain: {
        KXConfUIMgr* registry = eventsRegistry();
        if (!registry || !registry->isConfReady())
            return;
        // The announcement must come before the indicator is updated. A recovery is spoken only
        // while audioErrorTipDidShown_ is set, and updateAudioErrorTipState clears that flag once
        // the error is gone.
        accessibilityForAudioDeviceErrorCmd(subType, param);
        updateAudioErrorTipState();
        updateAudioUI();
        return;
    }
    default:
        return;
    }
}

void KLAudioMgr::showAudioStatusChanged(const ns::Value& info)
{
    // Without a message text nothing is done at all, not even the toolbar refresh. A missing type,
    // by contrast, only skips the alert and the tip.
    if (!info.isDict() || !info[kEventsTipMessageKey].isString())
        return;
    auto protect = ns::protect(this);
    const std::string message = info[kEventsTipMessageKey].toString();
    const std::optional<int64_t> type = eventsNumber(info[kEventsTipTypeKey]);
    // Remembered before anything is updated, since it also decides below whether an alert is
    // needed.
    const bool windowWasVisible = isAudioInfoWindowVisible();
    if (windowWasVisible)
        update();
    // Both questions are asked every time: the second forgets an expired
    // restart of the audio service.
    const bool voip = isJoinAudioByVoip();
    const bool due = isNeedShowAudioErrAlertAndTip();
    if (voip && due && type) {
        // An open audio window takes the place of the alert: it has just been updated, so the
        // message is not raised a second time.
        if (*type == kEventsTipTypeNoDevice || *type == kEventsTipTypeNotWorking) {
            if (!windowWasVisible) {
                if (auto alerts = ns::protect(eventsAlerts()))
                    alerts->showAudioDeviceErrorAlert(message);
            }
        } else if (*type == kEventsTipTypeUnmuteReminder && hasUsedTempTalkFeature()) {
            // Push-to-talk users know how to unmute.
        } else if (*type != kEventsTipTypeDeviceList) {
            // Reached by type 9 for users without push-to-talk and by other types that have no
            // branch of their own.
            eventsToolbarTip(message, ns::Font::named(kEventsTipFont, kEventsTipFontSize));
        }
    }
    if (auto toolbar = ns::protect(eventsToolbar()))
        toolbar->updateUI();
    // Runs for every valid message, whatever its type, and removes the tip as well when it is no
    // longer due.
    showSelectDeviceIndicatorTip();
}

void KLAudioMgr::onMicStateChanged(const ns::Value& state)
{
    const std::optional<int64_t> value = eventsNumber(state);
    if (!value)
        return;
    // States 1 and 3 go to the general status handling. State 102 shows the howling tip, and other
    // numbers are ignored.
    if (*value == 1 || *value == 3) {
        micStatusChanged();
        return;
    }
    if (*value == kEventsMicHowling)
        eventsToolbarTip(KXBundleHelper::localizedString("LN_Audio_Howling_82046"),
                         ns::Font::systemFont(kEventsHowlingFontSize));
}

// --- The audio-error indicator (tag 8) ---------------------------------------------------------

void KLAudioMgr::updateAudioErrorTipState()
{
    // Decides anew on each call whether the indicator belongs on screen, so it can be called after
    // any change. Silent mode or audio joined other than by computer takes it down.
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    bool show = !helper->isInSilentMode() && isJoinAudioByVoip();
    // View-only attendees see the error only while they are allowed to talk. If their user object
    // cannot be found, the indicator is hidden.
    if (show && helper->isViewOnly()) {
        IRnxUser* me = KLUserHelper::getMySelf();
        show = me && me->IsAllowedToTalk() != 0;
    }
    if (show && checkAudioDeviceError(nullptr))
        showAudioErrorTip();
    else
        hideAudioErrorTip();
}

// Shows or refreshes the indicator. When a precondition fails it returns without changing the flag
// or removing a tip already up, since taking it down is left to hideAudioErrorTip.
void KLAudioMgr::showAudioErrorTip()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = eventsRegistry();
    ns::Window* window = eventsMainWindow();
    if (!registry || !registry->isConfReady() || !isJoinAudio() || !window || !window->isVisible())
        return;
    KLShareMgr* share = registry->shareMgr();
    // While this user is sharing, the tip appears only if the app's own windows may be part of the
    // share. A missing share manager counts as not allowed.
    if (KXConfHelper::sharedConfHelper()->isSendingSharing() && !(share && share->isEnableShareKeloWindows()))
        return;
    auto tips = ns::protect(eventsTips());
    if (!tips)
        return;
    std::string text;
    checkAudioDeviceError(&text);
    // An existing tip is reused and only its text replaced, so repeated errors do not build a
    // window each time.
    ns::Ref<KLTipWindow> tip = ns::protect(tips->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipAudioError));
    if (!tip)
        tip = getAudioErrorTip();
    // getAudioErrorTip creates the view with an empty string, so the text has to be set here for
    // new and reused tips alike.
    if (auto view = ns::protect(dynamic_cast<KLImageTipView*>(tip->tipContentView()))) {
        view->setTipString(text);
        view->updateUI();
    }
    tip->reDisplay();
    tips->showIndicatorTip(tip, window, 0);
    // Set only once the tip has been handed over for display. Hiding, updating and the spoken
    // recovery all depend on this flag.
    audioErrorTipDidShown_ = true;
}

void KLAudioMgr::hideAudioErrorTip()
{
    if (!audioErrorTipDidShown_)
        return;
    // Cleared before the tips manager is asked, so the state is reset even when the manager no
    // longer exists.
    audioErrorTipDidShown_ = false;
    if (auto tips = ns::protect(eventsTips()))
        tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipAudioError);
}

// Refreshes an indicator already on screen and never creates one. The diagnosis is not repeated,
// so the text stays as it was.
void KLAudioMgr::updateAudioErrorTip()
{
    if (!audioErrorTipDidShown_)
        return;
    auto tips = ns::protect(eventsTips());
    KLTipWindow* tip = tips ? tips->getIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipAudioError) : nullptr;
    if (!tip || !tip->isVisible())
        return;
    KXConfToolbarController* toolbar = eventsToolbar();
    if (auto view = ns::protect(dynamic_cast<KLImageTipView*>(tip->tipContentView()))) {
        // The warning picture is shown only while the toolbar is hidden.
        view->setImageShown(toolbar && toolbar->isToolbarHidden());
        view->updateUI();
    }
    tips->updateIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipAudioError);
}

ns::Ref<KLTipWindow> KLAudioMgr::getAudioErrorTip()
{
    auto view = ns::make<KLImageTipView>();
    view->initWithString("", ns::Image::named(kEventsAudioErrorImage));
    KXConfToolbarController* toolbar = eventsToolbar();
    view->setImageShown(toolbar && toolbar->isToolbarHidden());
    KXConfToolbarTipsMgr* tips = eventsTips();
    // Without a tips manager the anchor is an empty rectangle, and the window is still built.
    const ns::Rect anchor =
        tips ? tips->getTipArrowBaseRectWithTag(KXConfToolbarTipsMgr::kIndicatorTipAudioError) : ns::Rect();
    auto window = ns::make<KLTipWindow>();
    // The window points at the middle of the anchor's width and at its origin plus height. An
    // anchor at (100, 40) of size 60 by 20 gives the point (130, 60).
    window->initWithView(view, ns::Point(anchor.origin.x + anchor.size.width / 2, anchor.origin.y + anchor.size.height),
                         eventsMainWindow(), 9, 5);
    // The tag lets later calls find this window again through the tips manager, for reuse, update
    // and removal.
    window->setTag(KXConfToolbarTipsMgr::kIndicatorTipAudioError);
    window->setBorderColor(ns::Color::srgb(1, 1, 1));
    window->setBorderWidth(1);
    window->setViewBackgroundColor(NSColorFromHexWithAlpha(0x232333, 0.7));
    window->setViewMargin(0);
    window->setCornerRadius(8);
    window->setHasArrow(false);
    window->setDrawsRoundCornerBesideArrow(true);
    return window;
}

// --- Announcements -----------------------------------------------------------------------------

void KLAudioMgr::accessibilityForAudioDeviceErrorCmd(int subType, const ns::Value& deviceType)
{
    const std::optional<int64_t> device = eventsNumber(deviceType);
    // Device 0 is the speaker and 1 the microphone. Anything else stays silent.
    if (!device || (*device != 0 && *device != 1))
        return;
    // The microphone's repeated failure and recovery speak as the first ones;
    // the speaker's repeats say nothing.
    int step = subType;
    // Repeats are mapped to the first events for the microphone only: 36 is handled as 34 and 37
    // as 35.
    if (subType == kEventsSubTypeDeviceFailedAgain || subType == kEventsSubTypeDeviceWorksAgain) {
        if (*device == 0)
            return;
        step = subType == kEventsSubTypeDeviceFailedAgain ? kEventsSubTypeDeviceFailed : kEventsSubTypeDeviceWorks;
    }
    if (step == kEventsSubTypeDeviceFailed) {
        std::string text;
        // The spoken text describes the present state of both devices, not only the one in the
        // event. If the error is already gone the text stays empty and nothing is said.
        checkAudioDeviceError(&text);
        if (!KLUtil::isEmptyString(text))
            KLSpeecher::speakString(text);
        return;
    }
    // A recovery is announced only if the error indicator was shown, so nobody hears about a
    // repair of a problem they were not told of.
    if (step == kEventsSubTypeDeviceWorks && audioErrorTipDidShown_)
        KLSpeecher::speakString(
            KXBundleHelper::localizedString(*device == 0 ? "LN_Tip_Spk_work_82046" : "LN_Tip_Mic_work_82046"));
}

// --- The select-device tip (tag 4) -------------------------------------------------------------

bool KLAudioMgr::shouldShowSelectDeviceIndicatorTip() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // The tip is meant for computer audio and ends for good once the user has chosen a device.
    if (helper->isViewOnly() || !isJoinAudioByVoip() || helper->isSelectAuduioDeviceDone())
        return false;
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!audio)
        return false;
    // A choice among speakers is enough, and the microphones are counted only when there is at
    // most one speaker.
    if (audio->GetSpeakerCount() > 1)
        return true;
    const RnxAudioDeviceList* mics = audio->GetMicList();
    return mics && mics->count > 1;
}

void KLAudioMgr::showSelectDeviceIndicatorTip()
{
    auto protect = ns::protect(this);
    // The same call also takes the tip down, so callers can use it after any change without
    // checking the condition first.
    if (!shouldShowSelectDeviceIndicatorTip()) {
        removeSelectDeviceIndicatorTip();
        return;
    }
    auto tips = ns::protect(eventsTips());
    if (!tips)
        return;
    constexpr int tag = KXConfToolbarTipsMgr::kIndicatorTipSelectAudioDevice;
    // An existing tip is only updated. Building another would hide all other tips and bring out
    // the toolbar again.
    if (tips->getIndicatorTipWithTag(tag)) {
        tips->updateIndicatorTipWithTag(tag);
        return;
    }
    const ns::Rect anchor = tips->getTipArrowBaseRectWithTag(tag);
    ns::Window* window = eventsMainWindow();
    ns::Ref<KLTipWindow> tip = tips->buildStandardIndicatorTip(
        KXBundleHelper::localizedString(kEventsSelectDeviceText),
        ns::Point(anchor.origin.x + anchor.size.width / 2, anchor.origin.y + anchor.size.height), window, 9, 50, tag);
    if (auto toolbar = ns::protect(eventsToolbar()))
        toolbar->showToolbar(4);
    // The other tips are hidden before this one is shown. In the reverse order the call would
    // reach the new tip as well.
    tips->hideAllTips();
    tips->showIndicatorTip(tip, window, 0);
}

void KLAudioMgr::removeSelectDeviceIndicatorTip()
{
    if (auto tips = ns::protect(eventsTips()))
        tips->removeIndicatorTipWithTag(KXConfToolbarTipsMgr::kIndicatorTipSelectAudioDevice);
}

// --- Single tips and alerts --------------------------------------------------------------------

void KLAudioMgr::lowSpeakerVolumeDetected()
{
    eventsToolbarTip(KXBundleHelper::localizedString(kEventsLowVolumeText),
                     ns::Font::named(kEventsTipFont, kEventsTipFontSize));
}

void KLAudioMgr::suggestUsingTeleNotification(const ns::Notification& notification)
{
    const ns::Value param = KXConfEventHandler::parseNotify(notification);
    const std::optional<int64_t> value = eventsNumber(param);
    // Without a number it is unknown which direction has trouble, so no alert is shown.
    if (!value)
        return;
    // Zero means this user may not hear the others, and any other number that the others may not
    // hear this user.
    const std::string text = KXBundleHelper::localizedString(
        *value == 0 ? "You may have problem hearing the audio from other participants.\nConsider switching to phone."
                    : "LN_Participants_Not_Hear_You_37969");
    if (auto alerts = ns::protect(eventsAlerts()))
        alerts->showSuggestTeleAlertWithString(text);
}

void KLAudioMgr::deviceStatusChangedWithCmd(int command, int param, int)
{
    // Only command 1 with parameter 10 is handled here, and it leads to the echo message. The
    // third argument is not used.
    if (command != 1 || param != 10)
        return;
    auto protect = ns::protect(this);
    // The message is set before the window is opened, so that it is already in place when the
    // window appears.
    showFeedbackErrorInfo(KXBundleHelper::localizedString(kEventsEchoText));
    showAudioInfoWindow();
}

// Refreshes each place that shows the audio state: the audio window if open, the toolbar button,
// the share toolbar and the minimal video window. Each is looked up separately, so a missing one
// does not hold up the rest.
void KLAudioMgr::updateAudioUI()
{
    auto protect = ns::protect(this);
    if (isAudioInfoWindowVisible())
        update();
    if (auto toolbar = ns::protect(eventsToolbar()))
        toolbar->updateAudioButton(false);
    KXConfUIMgr* registry = eventsRegistry();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    if (auto fit = ns::protect(share ? share->getFitMgr() : nullptr))
        fit->updateAudio();
    KLMainUIMgr* main = eventsMain();
    if (auto minimal = ns::protect(main ? main->minimalVideoMgr() : nullptr))
        minimal->updateAudio();
}

void KLAudioMgr::onPTSIPStatusChanged()
{
    KXConfUIMgr* registry = eventsRegistry();
    // Nothing is refreshed until the meeting is ready, unlike updateAudioUI, which leaves that
    // check to its callers.
    if (!registry || !registry->isConfReady())
        return;
    auto protect = ns::protect(this);
    if (isAudioInfoWindowVisible())
        update();
    KXConfToolbarController* toolbar = eventsToolbar();
    if (auto view = ns::protect(toolbar ? toolbar->toolbarView() : nullptr))
        view->onPTSIPCallStatusChanged();
    // The floating share toolbar's tip over its audio button.
    KLShareMgr* share = registry->shareMgr();
    KLFitMgr* fit = share ? share->getFitMgr() : nullptr;
    // Asks for the toolbar window that already exists, so a change of phone status does not bring
    // one up when nothing is being shared.
    KLFitToolbarWindow* strip = fit ? fit->existingToolbarWindow() : nullptr;
    if (auto fitView = ns::protect(strip ? strip->toolbarView() : nullptr))
        fitView->onPTSIPCallStatusChanged();
}
