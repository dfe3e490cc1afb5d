/*
 * Binds a static table of shortcuts to plain command functions and answers the hot-key centre's
 * questions about push-to-talk. A key press runs the bound lambda, which calls the command; the
 * command tests its own guards and looks up the manager it needs at that moment, so no manager is
 * cached here. onConfReady sets the state of the system-wide scope first and then binds the table.
 * Push-to-talk is built apart, since its handlers need the key event, and the delegate methods
 * filter it further. Esc and the interpreter's key are outside the table and come and go by their
 * own register and unregister calls.
 */
#include "toolbar/KLShortcuts.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLRemoteControlMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "interpretation/KLInterpretationMgr.h"
#include "participants/KLUserHelper.h"
#include "participants/KXHCWindowController.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"
#include "toolbar/KLMeetingMenuMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarViewSupport.h"
#include "video/KLCameraControlHelper.h"
#include "video/KLConfWallViewController.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KLHotkey.h"
#include "KCommonUI/KLHotkeyCombo.h"

#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxVideoAPI.h"
#include "ns/Event.h"
#include "ns/View.h"
#include "ns/Window.h"

namespace {

using tbsupport::feature;

// The chat's "everyone" receiver.
constexpr uint32_t kShortcutsEveryoneChatId = 4294967294u;

// Dereferences the shared helper without a null test, so the helper must exist before a command or
// resetShortcutRegistration runs.
KXConfHelper& shortcutsHelper()
{
    return *KXConfHelper::sharedConfHelper();
}

bool shortcutsSilent()
{
    return shortcutsHelper().isInSilentMode();
}

bool shortcutsViewOnly()
{
    return shortcutsHelper().isViewOnly();
}

// The usual guard of the commands: either state alone is enough to refuse. Invite and chat test
// the two states separately because their conditions differ.
bool shortcutsSilentOrViewOnly()
{
    return shortcutsSilent() || shortcutsViewOnly();
}

// Host, co-host, or moderator of the breakout room I am in.
bool shortcutsAmIModerator()
{
    if (KLUserHelper::amIHostCoHost())
        return true;
    KLBreakoutSessionMgr* breakout = feature(&KXConfUIMgr::BOMgr);
    return breakout && breakout->isBOSession() && breakout->isBOModerator();
}

// Hands out a counted reference, so the toolbar stays alive through the caller's whole sequence of
// calls. The result is null when there is no main window manager, so callers test it first.
ns::Ref<KXConfToolbarController> shortcutsToolbar()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return ns::protect(main ? main->toolbarController() : nullptr);
}

void shortcutsHideAllTips()
{
    if (auto toolbar = shortcutsToolbar())
        toolbar->hideAllTips();
}

// A missing user or missing video status counts as video off.
bool shortcutsMyVideoOn()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    const RnxUserVideoStatus* video = me ? me->GetVideoStatus() : nullptr;
    return video && video->isSending != 0;
}

KLFitMgr* shortcutsFitMgr()
{
    KLShareMgr* share = feature(&KXConfUIMgr::shareMgr);
    return share ? share->getFitMgr() : nullptr;
}

// --- The commands ----------------------------------------------------------------------------

void shortcutMuteAll()
{
    // The role is tested at each press, not when the key is bound, so a change of host during the
    // meeting needs no new binding.
    if (!shortcutsAmIModerator())
        return;
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->onMuteAllAudio();
}

void shortcutUnmuteAll()
{
    if (!shortcutsAmIModerator())
        return;
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->onUnmuteAllAudio();
}

void shortcutAudio()
{
    if (shortcutsSilentOrViewOnly())
        return;
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->onAudio();
}

void shortcutVideo()
{
    if (shortcutsSilentOrViewOnly())
        return;
    if (auto video = ns::protect(feature(&KXConfUIMgr::videoMgr)))
        video->onMyVideo();
}

void shortcutSwitchCamera()
{
    IRnxVideoAPI* video = KLConfHelper::getVideoApi();
    // Switching needs video that is being sent and somewhere to switch to: with one camera the
    // count is 1, which is below 2, and the key does nothing.
    if (shortcutsSilentOrViewOnly() || !shortcutsMyVideoOn() || !video || video->GetCameraCount() < 2)
        return;
    if (auto toolbar = shortcutsToolbar())
        toolbar->closeVideoOptionMenu();
    if (auto camera = ns::protect(feature(&KXConfUIMgr::cameraRemoteController)))
        camera->onRespondSwitchCamera();
}

void shortcutShare()
{
    auto share = ns::protect(feature(&KXConfUIMgr::shareMgr));
    if (!share || share->isScreenShareDisabled() || shortcutsSilentOrViewOnly())
        return;
    if (shortcutsHelper().isSendingSharing())
        share->stopShare();
    else if (!share->isSelectShareWindowShowing())
        share->showSelectShareWindow();
}

void shortcutInvite()
{
    KLBreakoutSessionMgr* breakout = feature(&KXConfUIMgr::BOMgr);
    // Invitations are refused in webinars and in breakout rooms as well. A null breakout manager
    // counts as not being in a room.
    if (shortcutsSilent() || shortcutsHelper().isWebinar() || (breakout && breakout->isBOSession()) ||
        shortcutsViewOnly())
        return;
    auto toolbar = shortcutsToolbar();
    if (!toolbar)
        return;
    toolbar->hideAllTips();
    toolbar->onShowInvite();
}

void shortcutParticipants()
{
    if (shortcutsSilentOrViewOnly())
        return;
    shortcutsHideAllTips();
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    KXHCWindowController* list = main->plistMgr();
    // A missing participant list counts as closed, so the key then asks for the panel to open.
    if (list && list->isPlistViewShowing())
        main->closeParticipantPanel();
    else
        main->openParticipantPanel();
}

void shortcutChat()
{
    // Only silent mode is tested here, not view-only, so view-only users keep the chat key as long
    // as chat is not off.
    if (shortcutsHelper().isChatOff() || shortcutsSilent())
        return;
    shortcutsHideAllTips();
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    KXConfChatMgr* chat = feature(&KXConfUIMgr::chatMgr);
    // Without a chat manager chat counts as closed. Opening goes to the everyone receiver, not to
    // the last private conversation.
    if (chat && chat->isChatShowing())
        main->closeChat();
    else
        main->openChatWithChatId(kShortcutsEveryoneChatId);
}

void shortcutLocalRecord()
{
    auto record = ns::protect(feature(&KXConfUIMgr::recordMgr));
    // Local and cloud recording exclude each other: this command gives way to a cloud recording in
    // progress, and shortcutCloudRecord gives way to a local one.
    if (!record || shortcutsSilentOrViewOnly() || record->isCMRInProgress() || record->isLocalRecordDisabled())
        return;
    record->onRecord();
}

void shortcutCloudRecord()
{
    auto record = ns::protect(feature(&KXConfUIMgr::recordMgr));
    if (!record || !record->canStartCMR() || shortcutsSilentOrViewOnly() || record->amILocalRecording())
        return;
    // A cloud recording that is still connecting counts as running, so a second press during the
    // connection leads to the stop alert and not to a second start.
    if (record->isCMRConnecting() || record->isCMRInProgress())
        record->showStopRecordingAlert();
    else
        record->onCMRRecord();
}

void shortcutFullScreen()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (main && main->isAble2EnterFullscreen())
        KLMeetingMenuMgr::switchFullscreen();
}

void shortcutMinimal()
{
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    // The ability test comes before both directions, so leaving the minimal view by this key also
    // depends on it.
    if (!main || !main->isAble2EnterMinimalVideo())
        return;
    if (main->isMinimalVideoMode())
        main->exitMinimalViewMode();
    else
        main->enterMinimalViewMode();
}

void shortcutGallery()
{
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (shortcutsSilentOrViewOnly() || !main || !main->isAble2EnterWallViewMode())
        return;
    main->toggleWallViewMode();
}

// The gallery shown with more than one page, or null.
ns::Ref<KLConfWallViewController> shortcutsPagedGallery()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The gallery is asked for only in wall view mode. With a single page the result is null, so
    // the next and previous keys neither turn a page nor touch the recording content.
    KLConfWallViewController* gallery = main && main->isWallViewMode() ? main->wallViewController() : nullptr;
    if (!gallery || gallery->getTotalPageCount() < 2)
        return nullptr;
    return ns::protect(gallery);
}

// Called after the page turn, so the recorder is told once the gallery has already been asked to
// move. Without a record manager nothing happens.
void shortcutsRecordNewLayout()
{
    if (auto record = ns::protect(feature(&KXConfUIMgr::recordMgr)))
        record->setRecordContent(0);
}

void shortcutNextGallery()
{
    if (auto gallery = shortcutsPagedGallery()) {
        gallery->nextPage();
        shortcutsRecordNewLayout();
    }
}

void shortcutPreviousGallery()
{
    if (auto gallery = shortcutsPagedGallery()) {
        gallery->previousPage();
        shortcutsRecordNewLayout();
    }
}

void shortcutPauseResumeShare()
{
    KLMeetingMenuMgr::pauseResumeShare();
}

void shortcutToggleHand()
{
    // Hosts, co-hosts and breakout moderators are turned away, so the key raises or lowers a hand
    // only for the others.
    if (shortcutsAmIModerator())
        return;
    IRnxUser* me = KLUserHelper::getMySelf();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    auto plist = ns::protect(main ? main->plistMgr() : nullptr);
    // The conference interface is only tested for presence here; the request itself goes through
    // the participant list.
    if (!me || !KLConfHelper::getConfApi() || !plist)
        return;
    // 0 is myself.
    if (me->IsHandRaised() != 0)
        plist->onLowerHandForUser(0);
    else
        plist->onRaiseHandForUser(0);
}

// Takes control through one window's share view: my own share back from
// whoever controls it, or the share I watch where I hold the privilege.
void shortcutsTakeControlIn(KXConfSharingMainViewController* sharing)
{
    // The view controller and its remote control manager are both held until the end, because the
    // grab is followed by more calls on the controller.
    auto protect = ns::protect(sharing);
    auto remote = ns::protect(sharing ? sharing->remoteControlMgr() : nullptr);
    if (!remote)
        return;
    KXConfHelper& helper = shortcutsHelper();
    if (helper.isSendingSharing()) {
        const auto me = uint32_t(helper.getMyUserID());
        if (!remote->isSomeoneControllingShareSource(me))
            return;
        remote->onGrabRemoteControlWithShareSourceId(me);
    } else {
        const uint32_t source = sharing->getShareViewUserId();
        if (source == 0 || !remote->amIHasPrivilegeWithShareSourceId(source))
            return;
        remote->onGrabRemoteControlWithShareSourceId(source);
    }
    // After the grab the keyboard focus moves to the share's view, so typing reaches the
    // controlled screen. A null view gives a null window and leaves here too, so the focus calls
    // never get a null view.
    ns::View* document = sharing->sharingVideo();
    auto window = ns::protect(document ? document->window() : nullptr);
    if (!window || !window->isVisible())
        return;
    window->makeKeyWindow();
    window->makeFirstResponder(document);
}

void shortcutGainRemoteControl()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The main window is tried first and the second window only in dual mode. If both pass the
    // checks, the second runs last and so ends up with the keyboard focus.
    shortcutsTakeControlIn(main ? main->sharingViewController() : nullptr);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (registry && registry->isDualMode() && aux)
        shortcutsTakeControlIn(aux->viewSharingController());
}

void shortcutStopRemoteControl()
{
    KLMeetingMenuMgr::stopRemoteControl();
}

void shortcutShowHideFitbar()
{
    if (!shortcutsHelper().isSendingSharing())
        return;
    auto fit = ns::protect(shortcutsFitMgr());
    if (!fit)
        return;
    if (fit->isToolbarShowing())
        fit->hideFitWindow();
    else
        fit->showFitWindow();
}

// --- The table ------------------------------------------------------------------------------

enum ShortcutScope : unsigned {
    // The scopes are bits, so they can be combined: kShortcutBoth is 1 | 2 = 3, and registerHotkey
    // tests each bit on its own.
    kShortcutGlobal = 1,
    kShortcutApplication = 2,
    kShortcutBoth = kShortcutGlobal | kShortcutApplication,
};

// One row per shortcut. A command that needs no event is a plain function without arguments, which
// lets the table be a compile-time constant.
struct ShortcutRow {
    const char* identifier;
    unsigned scopes;
    void (*keyDown)();  // null: push-to-talk, whose handlers need the event
};

// In binding order.
constexpr ShortcutRow kShortcutRows[] = {
    {kKLHotkeyOffAllAudio, kShortcutGlobal, shortcutMuteAll},
    {kKLHotkeyOnAllAudio, kShortcutGlobal, shortcutUnmuteAll},
    {kKLHotkeyOnOffAudio, kShortcutGlobal, shortcutAudio},
    {kKLHotkeyOnOffVideo, kShortcutGlobal, shortcutVideo},
    {kKLHotkeySwitchCamera, kShortcutGlobal, shortcutSwitchCamera},
    {kKLHotkeyOnOffShare, kShortcutGlobal, shortcutShare},
    {kKLHotkeyOnInvite, kShortcutGlobal, shortcutInvite},
    {kKLHotkeyParticipants, kShortcutGlobal, shortcutParticipants},
    {kKLHotkeyOnOffChat, kShortcutGlobal, shortcutChat},
    {kKLHotkeyLocalRecord, kShortcutGlobal, shortcutLocalRecord},
    {kKLHotkeyCloudRecord, kShortcutGlobal, shortcutCloudRecord},
    {kKLHotkeyFullScreen, kShortcutGlobal, shortcutFullScreen},
    {kKLHotkeySwitchMinimal, kShortcutGlobal, shortcutMinimal},
    {kKLHotkeySwitchGallery, kShortcutGlobal, shortcutGallery},
    {kKLHotkeyNextGallery, kShortcutBoth, shortcutNextGallery},
    {kKLHotkeyPreGallery, kShortcutBoth, shortcutPreviousGallery},
    {kKLHotkeyPauseResumeShare, kShortcutGlobal, shortcutPauseResumeShare},
    {kKLHotkeyPushToTalk, kShortcutApplication, nullptr},
    {kKLHotkeyToggleHand, kShortcutBoth, shortcutToggleHand},
    {kKLHotkeyGainRemoteControl, kShortcutBoth, shortcutGainRemoteControl},
    {kKLHotkeyStopRemoteControl, kShortcutBoth, shortcutStopRemoteControl},
    {kKLHotkeyShowHideFitbar, kShortcutBoth, shortcutShowHideFitbar},
};

// A null event counts as a first press, not as a repeat.
bool shortcutsIsRepeat(const ns::Event* event)
{
    return event && event->isARepeat();
}

// Builds the one hot key that acts on both press and release: the press starts talking and the
// release cancels it. Key repeats are dropped in both handlers, so holding the key starts talking
// once.
ns::Ref<KLHotkey> makePushToTalkHotkey()
{
    auto hotkey = KLHotkey::hotkeyWithIdentifier(kKLHotkeyPushToTalk);
    hotkey->setKeyDownAction([](KLHotkey&, const ns::Event* event) {
        if (shortcutsIsRepeat(event))
            return;
        if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
            audio->onStartPushToTalk();
    });
    hotkey->setKeyUpAction([](KLHotkey&, const ns::Event* event) {
        if (shortcutsIsRepeat(event))
            return;
        if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
            audio->onCancelPushToTalk();
    });
    // With the delay of 0.25 a quick tap of the key stays below the long press that push-to-talk
    // needs.
    hotkey->setKeyDownLongPressDelay(KLShortcuts::kPushToTalkLongPressDelay);
    return hotkey;
}

// True only for push-to-talk on one plain key, such as space, in the application's scope (false).
// With "ctrl+t" it is false, because such a combination does not clash with typing text.
bool isSingleKeyPushToTalk(const KLHotkey* hotkey)
{
    return hotkey && hotkey->identifier() == kKLHotkeyPushToTalk &&
           hotkey->currentCombo(false).isSingleKeyCombo();
}

} // namespace

namespace {

// A way in for the host while the hot-key settings page is not built: the
// push-to-talk key ("space" or a combo such as "ctrl+t"), or "off".
constexpr const char* kHostActionPushToTalk = "push-to-talk";

// Handles the host's push-to-talk action. It takes exactly one argument and fills the error text
// only when it returns false.
bool shortcutsSetPushToTalk(const std::vector<std::string>& arguments, std::string& error)
{
    if (arguments.size() != 1) {
        error = "expected \"push-to-talk KEYS|off\"";
        return false;
    }
    // Only the on/off state changes here; the stored combination is left as it is.
    if (arguments[0] == "off") {
        KLHotkeyCombo::setHotkeyState(kKLHotkeyPushToTalk, false, false);
        return true;
    }
    // The word "space" becomes a one-space string before parsing, while "ctrl+t" is passed on
    // unchanged. A result with an empty key is refused like one that does not parse.
    const std::optional<KLHotkeyCombo> combo =
        KLHotkeyCombo::fromString(arguments[0] == "space" ? std::string(" ") : arguments[0]);
    if (!combo || combo->key.empty()) {
        error = "not a key combination: " + arguments[0];
        return false;
    }
    // The combination is stored before the shortcut is switched on, so it does not become active
    // with the previous keys.
    KLHotkeyCombo::setHotkeyCombo(kKLHotkeyPushToTalk, *combo);
    KLHotkeyCombo::setHotkeyState(kKLHotkeyPushToTalk, false, true);
    return true;
}

} // namespace

// The centre is set up before this object becomes its delegate. The host action comes last and is
// the first thing cleanUp removes.
void KLShortcuts::init()
{
    KLHotkeyCenter::init();
    setDelegate(this);
    KLHostActions::shared()->setAction(kHostActionPushToTalk, shortcutsSetPushToTalk);
}

void KLShortcuts::onConfReady()
{
    // Holds this object through the whole sequence. The global scope is put in the state the
    // setting asks for before the table is bound into it.
    auto protect = ns::protect(this);
    resetShortcutRegistration();
    registerHotkey();
    resumeAll();
}

void KLShortcuts::cleanUp()
{
    KLHostActions::shared()->removeAction(kHostActionPushToTalk);
    KLHotkeyCenter::cleanUp();
}

void KLShortcuts::resetShortcutRegistration()
{
    KXConfHelper& helper = shortcutsHelper();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // A setting that was never stored counts as off, and so does a registry that is missing or not
    // yet ready. The null test stands before isConfReady, which needs the registry.
    const bool on = helper.isSettingValueExistForKey(kGlobalShortcutsSettingKey) &&
                    helper.getBoolSettingValueForKey(kGlobalShortcutsSettingKey) && registry &&
                    registry->isConfReady();
    if (on)
        resume(true);
    else
        pause(true);
}

void KLShortcuts::registerHotkey()
{
    for (const ShortcutRow& row : kShortcutRows) {
        // A row with both scopes binds the same hot-key object twice, so its two bindings share
        // one set of handlers.
        ns::Ref<KLHotkey> hotkey;
        if (row.keyDown) {
            hotkey = KLHotkey::hotkeyWithIdentifier(row.identifier);
            // The lambda copies the function pointer out of the row and ignores the event, so
            // these commands also run on repeats if the centre delivers them.
            hotkey->setKeyDownAction([run = row.keyDown](KLHotkey&, const ns::Event*) { run(); });
        } else {
            hotkey = makePushToTalkHotkey();
        }
        if (row.scopes & kShortcutGlobal)
            bindHotKey(hotkey, true);
        if (row.scopes & kShortcutApplication)
            bindHotKey(hotkey, false);
    }
}

void KLShortcuts::registerEscHKForFitWindows()
{
    // The key is fixed here in code, unlike the table's rows, which pass only an identifier. Esc
    // runs the same toggle as the ordinary show/hide shortcut.
    auto hotkey = KLHotkey::hotkeyWithIdentifier(
        kKLHotkeyShowHideFitbarEscGlobal, KLHotkeyCombo::keyComboWithKeyCode(ns::KeyCode::Escape, 0));
    hotkey->setKeyDownAction([](KLHotkey&, const ns::Event*) { shortcutShowHideFitbar(); });
    // The application's keys only: Esc is never taken from other programs.
    registerHotKey(hotkey, false);
}

void KLShortcuts::unregisterEscHKForFitWindows()
{
    // The scope must match the registration: false, although the identifier's name ends in
    // "Global".
    unregisterHotKeyByIdentifier(kKLHotkeyShowHideFitbarEscGlobal, false);
}

// Asks the centre each time, so there is no separate flag to keep in step with it.
bool KLShortcuts::isEscHKForFitWindowsRegistered() const
{
    return hotkeyWithIdentifier(kKLHotkeyShowHideFitbarEscGlobal) != nullptr;
}

void KLShortcuts::registerHKForInterpreterSwitchLanguage()
{
    auto hotkey = KLHotkey::hotkeyWithIdentifier(kKLHotkeyInterpreterSwitchLanguage);
    hotkey->setKeyDownAction([](KLHotkey&, const ns::Event* event) {
        // Without this test a held key would run through one language after another.
        if (shortcutsIsRepeat(event))
            return;
        if (auto interpretation = ns::protect(feature(&KXConfUIMgr::interpretationMgr)))
            interpretation->interpreterDidSwitchNextLanguage();
    });
    bindHotKey(hotkey, false);
}

void KLShortcuts::unregisterHKForInterpreterSwitchLanguage()
{
    unbindHotkeyByIdentifier(kKLHotkeyInterpreterSwitchLanguage, false);
}

std::vector<std::string> KLShortcuts::globalShortcutSymbols() const
{
    std::vector<std::string> symbols;
    for (const ClaimedKey& key : globallyClaimedKeys())
        symbols.push_back(key.combo.characterSymbol());
    return symbols;
}

// Decides whether a key event passes by push-to-talk; true means skip. Shortcuts other than
// single-key push-to-talk keep the centre's suggestion. The order of the tests matters: release
// first, then typing, then repeats, then the audio state.
bool KLShortcuts::hotkeyCenterShouldSkipHotkey(KLHotkeyCenter&, KLHotkey& hotkey, const ns::Event& event, bool suggest)
{
    if (!isSingleKeyPushToTalk(&hotkey))
        return suggest;
    const bool keyDownHotkey = static_cast<bool>(hotkey.keyDownAction());
    // The release is let through before the typing test, so talk that has started also ends when
    // the user has meanwhile moved into a text field.
    if (keyDownHotkey && event.type() == ns::EventType::KeyUp)
        return false;
    if (kl_app::inTyping())
        return true;
    if (keyDownHotkey && event.isARepeat())
        return false;
    KLAudioMgr* audio = feature(&KXConfUIMgr::audioMgr);
    if (!audio || !audio->isJoinAudio())
        return true;
    // An open microphone normally makes the key pointless, but during push-to-talk the user is
    // unmuted because of it. Muted users pass, unmuted users pass only while push-to-talk is in
    // use.
    if (!audio->isSelfMuted() && !audio->isUsingPushToTalk())
        return true;
    if (shortcutsSilent())
        return true;
    return suggest;
}

bool KLShortcuts::hotkeyCenterLongPressFail(KLHotkeyCenter&, KLHotkey* hotkey, const ns::Event&)
{
    // A null hot key gives false, since isSingleKeyPushToTalk tests for it.
    return isSingleKeyPushToTalk(hotkey);
}

void KLShortcuts::hotkeyCenterHotkeyWillUpdate(KLHotkeyCenter&, KLHotkey& hotkey)
{
    if (hotkey.identifier() != kKLHotkeyPushToTalk)
        return;
    // Talk in progress is ended before the key changes, because the release that would end it
    // belongs to the old combination.
    auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr));
    if (audio && audio->isUsingPushToTalk())
        audio->onCancelPushToTalk();
}
