/*
 * Puts an icon in the system's menu bar and builds a new menu at each click, so titles and choices
 * reflect the state at that moment. onStatusItemAction asks getStatusMenu for the meeting menu or
 * the one for use outside a ready meeting; the item builders return null when an item does not
 * apply. A chosen item carries a tag, which onMenuAction looks up in a table to run a free
 * function. The menu's weak reference and the showing flag are set only while it is open. A new
 * item needs a tag, a builder, a place in a menu and a table row.
 */
#include "toolbar/KLStatusBarMenuMgr.h"

#include "Audio/KLAudioMgr.h"
#include "annotation/KLAnnotationMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "core/IKeloRaiseHandInWebinar.h"
#include "core/IRnxUser.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"
#include "qa_poll/KLQAUIMgr.h"
#include "recording/KLRecordMgr.h"
#include "share/KLFitMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSendingSharingController.h"
#include "toolbar/KLStatusBarPTBridge.h"
#include "toolbar/KXConfToolbarController.h"
#include "toolbar/KXConfToolbarViewSupport.h"
#include "video/KXConfVideoMgr.h"

#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Image.h"
#include "ns/ImageNames.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/StatusBar.h"
#include "ns/StatusItem.h"

#include <string>

namespace {

using tbsupport::feature;
using tbsupport::loc;

// Below this minor system version the icon's image and action sit on the
// status item itself, from it on on the item's button.
constexpr long long kStatusBarButtonSystemVersion = 10;
// The system has the video-call template image from this version on.
constexpr const char* kStatusBarFallbackImageVersion = "10.12.2";
// The settings pages of the main-window module these items open.
constexpr int kStatusBarAudioSettingsPage = 1;
constexpr int kStatusBarVideoSettingsPage = 2;

// Minor version 9 gives true, so the status item itself takes image and action; 10 and above give
// false and the button takes them.
bool statusBarItemTakesAction()
{
    return KXConfHelper::sharedConfHelper()->getSystemVersion() < kStatusBarButtonSystemVersion;
}

bool statusBarIsViewOnly()
{
    return KXConfHelper::sharedConfHelper()->isViewOnly();
}

bool statusBarIsSilent()
{
    return KXConfHelper::sharedConfHelper()->isInSilentMode();
}

bool statusBarIsSending()
{
    return KXConfHelper::sharedConfHelper()->isSendingSharing();
}

// Asks over the bridge at every call. The answer is a set of bits, so a caller that needs several
// of them should read the word once and test that copy.
int64_t statusBarDirectShareWord()
{
    return klptbridge::queryNumber(klptbridge::kDirectShareStatus);
}

// The paused state is kept by the share's fit manager. If either manager is missing, the share
// counts as not paused.
bool statusBarIsSharePaused()
{
    KLShareMgr* share = feature(&KXConfUIMgr::shareMgr);
    KLFitMgr* fit = share ? share->getFitMgr() : nullptr;
    return fit && fit->isSendingSharePaused();
}

// A missing share manager counts as disabled, which makes the share items disappear from the menu.
bool statusBarIsScreenShareDisabled()
{
    KLShareMgr* share = feature(&KXConfUIMgr::shareMgr);
    return !share || share->isScreenShareDisabled();
}

bool statusBarInBreakoutRoom()
{
    KLBreakoutSessionMgr* bo = feature(&KXConfUIMgr::BOMgr);
    return bo && bo->isBOSession();
}

// May return null and does not hold the toolbar; callers protect the result before using it.
KXConfToolbarController* statusBarToolbar()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->toolbarController() : nullptr;
}

// Nobody types the captions and I am the host: the caption item opens the
// choice of typist.
bool statusBarCaptionNeedsTypist()
{
    return !KLUserHelper::getClosedCaptionEditorUser() && KLUserHelper::amIHost();
}

bool statusBarIsMyVideoOn()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    const RnxUserVideoStatus* video = me ? me->GetVideoStatus() : nullptr;
    return video && video->isSending != 0;
}

// A count of 3 turns "Chat" into "Chat (3)"; zero or a negative count leaves the title alone.
std::string statusBarCounted(const std::string& title, int count)
{
    return count > 0 ? title + " (" + std::to_string(count) + ")" : title;
}

// Appends the item when there is one; says whether it did.
bool statusBarAdd(ns::Menu& menu, ns::Ref<ns::MenuItem> item)
{
    // The result tells the menu builder whether the group has gained an item and so needs a
    // separator after it.
    if (!item)
        return false;
    menu.addItem(std::move(item));
    return true;
}

void statusBarSeparator(ns::Menu& menu)
{
    menu.addItem(ns::MenuItem::separatorItem());
}

// --- Actions, one per tag ------------------------------------------------------------------------

void statusBarStopShare()
{
    KXConfHelper::sharedConfHelper()->logClientAction("Status Bar", "Stop Share", "");
    // A direct share is handled first and ends the function. It is stopped with the same bridge
    // message that the direct share item sends to start it, so the message works as a toggle.
    if (klptbridge::isPresentingDirectShare(statusBarDirectShareWord())) {
        klptbridge::send(klptbridge::kDirectShare);
        return;
    }
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->onStopSharing(false, true);
}

void statusBarAudio()
{
    auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr));
    if (!audio)
        return;
    // Once audio is joined the item mutes or unmutes, and the user can stay in the current
    // application. Before that it has to open a window, so Kelo is brought forward as well.
    if (audio->isJoinAudio()) {
        audio->onAudio();
        return;
    }
    audio->showAudioInfoWindow();
    KLStatusBarMenuMgr::makeKeloActive();
}

void statusBarVideo()
{
    if (auto video = ns::protect(feature(&KXConfUIMgr::videoMgr)))
        video->onMyVideo();
}

// This item only opens the panel; unlike the keyboard shortcut it does not close one that is
// showing.
void statusBarParticipants()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->openParticipantPanel();
    KLStatusBarMenuMgr::makeKeloActive();
}

void statusBarShare()
{
    // No sharing state is tested here, because during a share the same item is titled "New Share"
    // and must open the chooser again.
    if (auto share = ns::protect(feature(&KXConfUIMgr::shareMgr)))
        share->showSelectShareWindow();
    KLStatusBarMenuMgr::makeKeloActive();
}

void statusBarPauseResumeShare()
{
    // The state is read from the fit manager, the same source the item's title uses, so the action
    // matches what the menu offered.
    const bool paused = statusBarIsSharePaused();
    auto sending = ns::protect(feature(&KXConfUIMgr::sharingSendingController));
    if (!sending)
        return;
    if (paused)
        sending->resumeShare();
    else
        sending->pauseShare();
}

void statusBarChat()
{
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->openChatWithChatId(KLStatusBarMenuMgr::kEveryoneChatId);
    KLStatusBarMenuMgr::makeKeloActive();
}

void statusBarQA()
{
    // Opens the window without bringing Kelo forward, unlike the chat item.
    if (auto qa = ns::protect(feature(&KXConfUIMgr::qaMgr)))
        qa->showQAWindow();
}

void statusBarHand()
{
    IKeloRaiseHandInWebinar* hands = KLConfHelper::getWebinarHandApi();
    if (!hands)
        return;
    // An empty user id names my own hand.
    if (hands->IsMyHandRaised())
        hands->LowerHand("");
    else
        hands->RaiseHand();
}

void statusBarBreakoutRooms()
{
    // The click is passed on whatever the title said; the breakout manager decides between
    // managing rooms, joining one and asking for help.
    if (auto bo = ns::protect(feature(&KXConfUIMgr::BOMgr)))
        bo->onBOButtonClicked();
    KLStatusBarMenuMgr::makeKeloActive();
}

void statusBarClosedCaption()
{
    KLStatusBarMenuMgr::makeKeloActive();
    auto cc = ns::protect(feature(&KXConfUIMgr::closedCaptionMgr));
    if (!cc)
        return;
    // The condition is tested again at the click, since the host role or the typist may have
    // changed after the menu was built.
    if (statusBarCaptionNeedsTypist()) {
        if (cc->getCCOptionWindowVisible())
            cc->closeCCOptionWindow();
        else
            cc->showCCOptionWindow(ns::Rect());
    } else if (cc->isCCEditor()) {
        if (cc->getCCWindowVisible())
            cc->closeCCWindow();
        else
            cc->openCCWindow();
    } else if (cc->getCCLiveTranscriptWindowVisible()) {
        cc->closeCCLiveTranscriptWindow();
    } else {
        cc->openCCLiveTranscriptWindow();
    }
}

// Closes the choice window and opens the participants panel, where the typist can be picked. Kelo
// is not activated here.
void statusBarCCAssignTypist()
{
    if (auto cc = ns::protect(feature(&KXConfUIMgr::closedCaptionMgr)))
        cc->closeCCOptionWindow();
    if (auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr()))
        main->openParticipantPanel();
}

void statusBarCCTypeMyself()
{
    auto cc = ns::protect(feature(&KXConfUIMgr::closedCaptionMgr));
    if (!cc)
        return;
    // The choice window is closed and the editor role taken before the typing window opens, so the
    // window is not opened for someone without a claim to the role.
    cc->closeCCOptionWindow();
    cc->grabCCEditorRole();
    cc->openCCWindow();
}

void statusBarInvite()
{
    if (auto toolbar = ns::protect(statusBarToolbar()))
        toolbar->onShowInvite();
    KLStatusBarMenuMgr::makeKeloActive();
}

void statusBarActivateUnlessRecording()
{
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    if (!record || !record->amIRecording())
        KLStatusBarMenuMgr::makeKeloActive();
}

void statusBarLocalRecord()
{
    if (auto record = ns::protect(feature(&KXConfUIMgr::recordMgr)))
        record->onRecord();
    statusBarActivateUnlessRecording();
}

void statusBarCloudRecord()
{
    if (auto record = ns::protect(feature(&KXConfUIMgr::recordMgr))) {
        // Connecting counts as running, as in the keyboard shortcut: the user gets the stop alert
        // and no second recording is requested.
        if (record->isCMRConnecting() || record->isCMRInProgress())
            record->showStopRecordingAlert();
        else
            record->onCMRRecord();
    }
    statusBarActivateUnlessRecording();
}

// Passes null as the share view to ask for the meeting's annotation manager. The result may be
// null, which the actions treat as nothing to do and the builders as unlocked and names hidden.
KLAnnotationMgr* statusBarMeetingAnnotation()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->getAnnotationMgrWithShareView(nullptr) : nullptr;
}

void statusBarAnnotationLock()
{
    if (auto annotation = ns::protect(statusBarMeetingAnnotation()))
        annotation->onAttendeeAnnotateLock();
}

void statusBarAnnotatorNames()
{
    if (auto annotation = ns::protect(statusBarMeetingAnnotation()))
        annotation->onAnnotatorNameDisplayChanged();
}

// Opens the audio window in every case, whereas the audio item does so only before audio is
// joined.
void statusBarAudioOptions()
{
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->showAudioInfoWindow();
    KLStatusBarMenuMgr::makeKeloActive();
}

void statusBarVideoSettings()
{
    KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(kStatusBarVideoSettingsPage);
    KLStatusBarMenuMgr::makeKeloActive();
}

// Everybody's microphone goes off only after the same confirmation the
// Meeting menu and the shortcut ask for: one stray click in the menu bar
// must not silence the whole meeting.
void statusBarMuteAll()
{
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->onMuteAllAudio();
}

void statusBarUnmuteAll()
{
    if (auto audio = ns::protect(feature(&KXConfUIMgr::audioMgr)))
        audio->onUnmuteAllAudio();
}

// Serves both "End Meeting" and "Leave Meeting", since the builder changes only the title. Tips
// and the caption choice window are closed before leaving is requested, so they do not stay on
// screen during it.
void statusBarLeave()
{
    if (auto toolbar = ns::protect(statusBarToolbar()))
        toolbar->hideAllTips();
    if (auto cc = ns::protect(feature(&KXConfUIMgr::closedCaptionMgr)))
        cc->closeCCOptionWindow();
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->onLeaveConference(true);
    KLStatusBarMenuMgr::makeKeloActive();
}

// The message is a template argument, so each message gets a function without parameters whose
// address fits the table's run field.
template <const KLPTBridgePair& Pair>
void statusBarToPT()
{
    klptbridge::send(Pair);
}

// Kelo is activated before the message goes out, for items whose result is a window or a choice
// the user must see in front.
template <const KLPTBridgePair& Pair>
void statusBarActivateThenToPT()
{
    KLStatusBarMenuMgr::makeKeloActive();
    klptbridge::send(Pair);
}

void statusBarSettings()
{
    KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(kStatusBarAudioSettingsPage);
    KLStatusBarMenuMgr::makeKeloActive();
}

// Connects a menu tag to its action. The functions take no arguments and find their managers
// themselves, so a row does not depend on a manager existing.
struct StatusBarAction {
    int64_t tag;
    void (*run)();
};

// Searched from the top, and the first match wins, so each tag may appear only once. An item whose
// tag has no row here does nothing when chosen.
constexpr StatusBarAction kStatusBarActions[] = {
    {KLStatusBarMenuMgr::kTagStopShare, &statusBarStopShare},
    {KLStatusBarMenuMgr::kTagAudio, &statusBarAudio},
    {KLStatusBarMenuMgr::kTagVideo, &statusBarVideo},
    {KLStatusBarMenuMgr::kTagParticipants, &statusBarParticipants},
    {KLStatusBarMenuMgr::kTagShare, &statusBarShare},
    {KLStatusBarMenuMgr::kTagPauseResumeShare, &statusBarPauseResumeShare},
    {KLStatusBarMenuMgr::kTagChat, &statusBarChat},
    {KLStatusBarMenuMgr::kTagQA, &statusBarQA},
    {KLStatusBarMenuMgr::kTagHand, &statusBarHand},
    {KLStatusBarMenuMgr::kTagBreakoutRooms, &statusBarBreakoutRooms},
    {KLStatusBarMenuMgr::kTagClosedCaption, &statusBarClosedCaption},
    {KLStatusBarMenuMgr::kTagCCAssignTypist, &statusBarCCAssignTypist},
    {KLStatusBarMenuMgr::kTagCCTypeMyself, &statusBarCCTypeMyself},
    {KLStatusBarMenuMgr::kTagInvite, &statusBarInvite},
    {KLStatusBarMenuMgr::kTagLocalRecord, &statusBarLocalRecord},
    {KLStatusBarMenuMgr::kTagCloudRecord, &statusBarCloudRecord},
    {KLStatusBarMenuMgr::kTagAnnotationLock, &statusBarAnnotationLock},
    {KLStatusBarMenuMgr::kTagAnnotatorNames, &statusBarAnnotatorNames},
    {KLStatusBarMenuMgr::kTagAudioOptions, &statusBarAudioOptions},
    {KLStatusBarMenuMgr::kTagVideoSettings, &statusBarVideoSettings},
    {KLStatusBarMenuMgr::kTagMuteAll, &statusBarMuteAll},
    {KLStatusBarMenuMgr::kTagUnmuteAll, &statusBarUnmuteAll},
    {KLStatusBarMenuMgr::kTagLeave, &statusBarLeave},
    {KLStatusBarMenuMgr::kTagStartVideoMeeting, &statusBarToPT<klptbridge::kStartVideoMeeting>},
    {KLStatusBarMenuMgr::kTagStartNoVideoMeeting, &statusBarToPT<klptbridge::kStartNoVideoMeeting>},
    {KLStatusBarMenuMgr::kTagJoinMeeting, &statusBarActivateThenToPT<klptbridge::kJoinMeeting>},
    {KLStatusBarMenuMgr::kTagSchedule, &statusBarActivateThenToPT<klptbridge::kScheduleMeeting>},
    {KLStatusBarMenuMgr::kTagDirectShare, &statusBarActivateThenToPT<klptbridge::kDirectShare>},
    {KLStatusBarMenuMgr::kTagSignIn, &statusBarToPT<klptbridge::kShowLoginWindow>},
    {KLStatusBarMenuMgr::kTagSignOut, &statusBarToPT<klptbridge::kLogout>},
    {KLStatusBarMenuMgr::kTagSettings, &statusBarSettings},
    {KLStatusBarMenuMgr::kTagQuit, &statusBarToPT<klptbridge::kTerminate>},
};

} // namespace

// --- Lifecycle -----------------------------------------------------------------------------------

KLStatusBarMenuMgr::KLStatusBarMenuMgr()
{
    // The icon and the menu items call back by action name with this object as target, so both
    // names are registered before an icon can exist. The sender is unwrapped from the value here.
    registerAction(kStatusItemAction, [this](const ns::Value& sender) { onStatusItemAction(sender.objectValue().get()); });
    registerAction(kMenuAction, [this](const ns::Value& sender) { onMenuAction(sender.objectValue().get()); });
}

// Does nothing after cleanUp has run, because the icon is then already gone. Otherwise it clears
// the targets that still point at this object.
KLStatusBarMenuMgr::~KLStatusBarMenuMgr()
{
    removeStatusMenu();
}

void KLStatusBarMenuMgr::cleanUp()
{
    // The open menu is closed first, since it hangs from the icon that is removed next.
    closeMenu();
    removeStatusMenu();
}

// --- The icon ------------------------------------------------------------------------------------

void KLStatusBarMenuMgr::addStatusMenu()
{
    // Repeated calls keep the one icon that already exists.
    if (statusItem_)
        return;
    ns::Ref<ns::Image> image = KXConfImageHelper::getConfImage(kTrayImageName);
    // The system's own video-call image stands in when the module's image cannot be loaded, but
    // only where the system version is new enough to have it.
    if (!image && !KXConfHelper::sharedConfHelper()->isSystemVersionOlderThan(kStatusBarFallbackImageVersion))
        image = ns::Image::named(ns::ImageNameTouchBarCommunicationVideoTemplate);
    // Without an image no icon is made. statusItem_ then stays empty, so a later call can try
    // again.
    if (!image)
        return;
    // A template image is drawn by the system in the menu bar's own colour, so one picture works
    // on light and dark bars.
    image->setTemplate(true);
    statusItem_ = ns::StatusBar::systemStatusBar().statusItemWithLength(ns::StatusItemLength::Variable);
    statusItem_->setHighlightMode(true);
    if (statusBarItemTakesAction()) {
        statusItem_->setImage(image);
        statusItem_->setTarget(this);
        statusItem_->setAction(kStatusItemAction);
        return;
    }
    ns::Button* button = statusItem_->button();
    button->setImage(image);
    button->setTarget(this);
    button->setAction(kStatusItemAction);
}

void KLStatusBarMenuMgr::removeStatusMenu()
{
    // Makes a second call harmless, which cleanUp followed by the destructor relies on.
    if (!statusItem_)
        return;
    // Both places are cleared: the system version is not asked again while
    // the module may be going away.
    statusItem_->setTarget(nullptr);
    statusItem_->setAction({});
    statusItem_->button()->setTarget(nullptr);
    statusItem_->button()->setAction({});
    // The item is taken out of the system's bar while the reference is still held, and only then
    // released.
    ns::StatusBar::systemStatusBar().removeStatusItem(statusItem_.get());
    statusItem_.reset();
}

// --- The menu ------------------------------------------------------------------------------------

ns::Menu* KLStatusBarMenuMgr::statusMenu() const
{
    // The reference is weak, so this gives null whenever no menu is open.
    return statusMenu_.lock().get();
}

void KLStatusBarMenuMgr::closeMenu()
{
    // Cancelling ends the tracking that onStatusItemAction is waiting in. Flag and reference are
    // cleared here at once; that method clears them again when the pop-up call returns, with the
    // same result.
    if (!isMenuShowing_)
        return;
    if (auto menu = statusMenu_.lock())
        menu->cancelTracking();
    isMenuShowing_ = false;
    statusMenu_.reset();
}

void KLStatusBarMenuMgr::onStatusItemAction(ns::Object*)
{
    // An item may end the meeting, and with it this manager's owner.
    auto protect = ns::protect(this);
    // The local reference keeps the icon alive through the pop-up call, even if removeStatusMenu
    // clears the member while the menu is open.
    auto item = statusItem_;
    if (!item || isMenuShowing_)
        return;
    ns::Ref<ns::Menu> menu = getStatusMenu();
    if (!menu)
        return;
    // The member is weak and the local variable owns the menu, so the menu lasts exactly as long
    // as this call needs it. The flag stops a second click from opening another menu on top.
    statusMenu_ = menu;
    isMenuShowing_ = true;
    item->popUpStatusItemMenu(menu);
    // Reached when the user has chosen an item or dismissed the menu, because the pop-up call does
    // not return while the menu is being tracked.
    isMenuShowing_ = false;
    statusMenu_.reset();
}

// A missing registry or a meeting that is not ready yet gives the menu for use outside a meeting,
// so nobody sees meeting items before the managers can serve them.
ns::Ref<ns::Menu> KLStatusBarMenuMgr::getStatusMenu()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isConfReady() ? getMenuForMeeting() : getMenuForPT();
}

ns::Ref<ns::Menu> KLStatusBarMenuMgr::getMenuForMeeting()
{
    // Without my own user there is no role or status to build from. The null menu makes the click
    // do nothing.
    if (!KLUserHelper::getMySelf())
        return nullptr;
    auto menu = ns::make<ns::Menu>();
    ns::Menu& m = *menu;
    const bool viewOnly = statusBarIsViewOnly();
    // Silent and view-only users get a short menu. A silent user who is not view-only sees
    // settings, a separator and the leave item; a view-only user also gets Q&A, chat and raise
    // hand as far as they apply.
    if (statusBarIsSilent() || viewOnly) {
        statusBarAdd(m, getSettingMenuItem());
        statusBarSeparator(m);
        if (viewOnly) {
            statusBarAdd(m, getQAMenuItem());
            statusBarAdd(m, getChatMenuItem());
            statusBarAdd(m, getHandMenuItem());
            statusBarSeparator(m);
        }
        statusBarAdd(m, getLeaveMeetingMenuItem());
        return menu;
    }

    bool added = statusBarAdd(m, getAudioMenuItem());
    // The |= operator is needed here: with || the second item would not be added at all once the
    // first had been.
    added |= statusBarAdd(m, getVideoMenuItem());
    // A separator follows only a group that gained an item, so an empty group does not leave two
    // lines in a row.
    if (added)
        statusBarSeparator(m);

    added = statusBarAdd(m, getMuteAllMenuItem());
    added |= statusBarAdd(m, getUnmuteAllMenuItem());
    if (added)
        statusBarSeparator(m);

    added = statusBarAdd(m, getParticipantMenuItem());
    added |= statusBarAdd(m, getNewShareMenuItem());
    added |= statusBarAdd(m, getPauseResumeShareMenuItem());
    if (added)
        statusBarSeparator(m);

    // Chat alone closes no group.
    statusBarAdd(m, getChatMenuItem());
    added = statusBarAdd(m, getBOMenuItem());
    added |= statusBarAdd(m, getClosedCaptionMenuItem());
    added |= statusBarAdd(m, getInviteMenuItem());
    if (added)
        statusBarSeparator(m);

    added = statusBarAdd(m, getLocalRecordMenuItem());
    added |= statusBarAdd(m, getCloudRecordMenuItem());
    if (added)
        statusBarSeparator(m);

    // Read once and used for both the annotation group and the stop item, so the two agree within
    // one menu.
    const bool sending = statusBarIsSending();
    if (sending) {
        added = statusBarAdd(m, getLockAnnotationPrivilegeMenuItem());
        added |= statusBarAdd(m, getAnnotatorNameMenuItem());
        if (added)
            statusBarSeparator(m);
    }

    added = statusBarAdd(m, getAudioOptionMenuItem());
    added |= statusBarAdd(m, getVideoOptionMenuItem());
    if (added)
        statusBarSeparator(m);
    // A direct share also needs the stop item although the meeting itself is not sending;
    // statusBarStopShare tells the two cases apart.
    if (sending || klptbridge::isPresentingDirectShare(statusBarDirectShareWord())) {
        if (statusBarAdd(m, getStopShareMenuItem()))
            statusBarSeparator(m);
    }

    statusBarAdd(m, getLeaveMeetingMenuItem());
    return menu;
}

ns::Ref<ns::Menu> KLStatusBarMenuMgr::getMenuForPT()
{
    auto menu = ns::make<ns::Menu>();
    ns::Menu& m = *menu;
    // Every item stays enabled but Direct share, which says so itself.
    m.setAutoenablesItems(false);
    // The answer must be a number before it is read as yes or no, so no answer or one of another
    // kind counts as signed out.
    const ns::Value access = klptbridge::query(klptbridge::kWebServiceAccessible);
    const bool signedIn = access.isNumber() && access.toBool();
    const bool inCall = klptbridge::queryNumber(klptbridge::kCallStatus) != 0;

    if (signedIn && !inCall) {
        statusBarAdd(m, getStartVideoMeetingMenuItem());
        statusBarAdd(m, getStartNoVideoMeetingMenuItem());
        statusBarSeparator(m);
    }
    // The short circuit is wanted here, unlike in the groups above: during a call the join item is
    // not added.
    bool added = !inCall && statusBarAdd(m, getJoinMeetingMenuItem());
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Outside on-premises installations scheduling is offered to every signed-in user; on-premises
    // it also needs the support flag.
    const bool canSchedule = !helper->isOnPremVersion() || helper->isSupportScheduleMeeting4OnPrem();
    if (signedIn && canSchedule)
        added |= statusBarAdd(m, getScheduleMenuItem());
    // Direct share depends on neither sign-in nor call state; its builder returns null when the
    // bridge says it is not available.
    added |= statusBarAdd(m, getDirectShareMenuItem());
    if (added)
        statusBarSeparator(m);

    statusBarAdd(m, getSettingMenuItem());
    statusBarAdd(m, signedIn ? getLogoutMenuItem() : getLoginMenuItem());
    statusBarSeparator(m);
    statusBarAdd(m, getQuitKeloMenuItem());
    return menu;
}

void KLStatusBarMenuMgr::onMenuAction(ns::Object* sender)
{
    // A null sender or one that is not a menu item is ignored.
    auto* item = dynamic_cast<ns::MenuItem*>(sender);
    if (!item)
        return;
    auto protect = ns::protect(this);
    for (const StatusBarAction& action : kStatusBarActions) {
        // Returns right after the action, which may have closed the meeting, so nothing of the
        // item or this object is read afterwards.
        if (action.tag == item->tag()) {
            action.run();
            return;
        }
    }
}

// The menu bar can be used while another application is in front, so windows opened from the menu
// would otherwise appear behind it.
void KLStatusBarMenuMgr::makeKeloActive()
{
    ns::Application::shared().activateIgnoringOtherApps(true);
}

// --- Item builders -------------------------------------------------------------------------------

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::menuItem(const std::string& title, Tag tag)
{
    // Common to all items with an action: the title is expected in the user's language already,
    // and the tag alone decides what a click does.
    auto item = ns::make<ns::MenuItem>(title, kMenuAction);
    item->setTarget(this);
    item->setTag(tag);
    return item;
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getAudioMenuItem()
{
    KLAudioMgr* audio = feature(&KXConfUIMgr::audioMgr);
    if (!audio || statusBarIsViewOnly())
        return nullptr;
    // The title follows how audio was joined. Joined by phone and muted gives "Unmute Telephone",
    // joined by VoIP and unmuted gives "Mute Audio". Not joined keeps "Join Audio", which matches
    // statusBarAudio opening the audio window.
    const char* title = "Join Audio";
    if (audio->isJoinAudio() && audio->isJoinAudioByVoip())
        title = audio->isSelfMuted() ? "Unmute Audio" : "Mute Audio";
    else if (audio->isJoinAudio())
        title = audio->isSelfMuted() ? "Unmute Telephone" : "Mute Telephone";
    return menuItem(loc(title), kTagAudio);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getVideoMenuItem()
{
    // The video manager is only tested for presence; whether video is on comes from my user's
    // sending state.
    if (!feature(&KXConfUIMgr::videoMgr) || statusBarIsViewOnly())
        return nullptr;
    return menuItem(loc(statusBarIsMyVideoOn() ? "Stop Video" : "Start Video"), kTagVideo);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getParticipantMenuItem()
{
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me)
        return nullptr;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    std::string title;
    int count = 0;
    // In a webinar the count adds panelists and view-only users: 3 and 20 give "Participants
    // (23)". The title there ignores the role, while in a meeting hosts and co-hosts read "Manage
    // Participants".
    if (helper->isWebinar()) {
        title = loc("Participants");
        count = helper->getPanelistUserCount() + helper->getViewOnlyUserCount();
    } else {
        title = loc(me->IsHost() || me->IsCoHost() ? "Manage Participants" : "Participants");
        count = helper->getUserCount();
    }
    return menuItem(statusBarCounted(title, count), kTagParticipants);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getNewShareMenuItem()
{
    if (statusBarIsScreenShareDisabled())
        return nullptr;
    const bool sending = statusBarIsSending();
    // A direct share shown from the main window is stopped from its own item.
    if (!sending && klptbridge::isPresentingDirectShare(statusBarDirectShareWord()))
        return nullptr;
    return menuItem(loc(sending ? "New Share" : "LN_Share_21795"), kTagShare);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getPauseResumeShareMenuItem()
{
    // Pausing needs a share of the meeting's own; a direct share does not bring up this item.
    if (statusBarIsScreenShareDisabled() || !statusBarIsSending())
        return nullptr;
    return menuItem(loc(statusBarIsSharePaused() ? "Resume Share" : "Pause Share"), kTagPauseResumeShare);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getChatMenuItem()
{
    // Only the chat setting hides the item. A missing chat manager just means an unread count of 0
    // and so a plain title.
    if (KXConfHelper::sharedConfHelper()->isChatOff())
        return nullptr;
    KXConfChatMgr* chat = feature(&KXConfUIMgr::chatMgr);
    return menuItem(statusBarCounted(loc("Chat"), chat ? chat->getUnreadChatCount() : 0), kTagChat);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getQAMenuItem()
{
    KLQAUIMgr* qa = feature(&KXConfUIMgr::qaMgr);
    // Q&A exists for webinars only, and each of the manager's three exclusions is enough to hide
    // it.
    if (!KXConfHelper::sharedConfHelper()->isWebinar() || !qa || qa->isQAOff() || qa->isStreamConflict() ||
        qa->isOldWebinar())
        return nullptr;
    return menuItem(loc("Q&A"), kTagQA);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getHandMenuItem()
{
    IKeloRaiseHandInWebinar* hands = KLConfHelper::getWebinarHandApi();
    // The setting and the webinar hand interface are both required, since the title itself asks
    // the interface whether my hand is up.
    if (!KXConfHelper::sharedConfHelper()->isAllowAttendeeRaiseHand() || !hands)
        return nullptr;
    return menuItem(loc(hands->IsMyHandRaised() ? "Lower Hand" : "Raise Hand"), kTagHand);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getBOMenuItem()
{
    KLBreakoutSessionMgr* bo = feature(&KXConfUIMgr::BOMgr);
    if (!bo || !bo->isBOButtonVisible())
        return nullptr;
    std::string title;
    // Those who manage rooms see how many people still have no room: 2 gives "Breakout Rooms -
    // Unassigned (2)", and 0 leaves the plain title. Others get an item that depends on whether
    // they are already inside a room.
    if (KLUserHelper::amIHostCoHost() || bo->isBOHost()) {
        const int unassigned = bo->unsignedAttendeeCount();
        title = loc("Breakout Rooms");
        if (unassigned > 0)
            title += " - " + loc("Unassigned") + " (" + std::to_string(unassigned) + ")";
    } else {
        title = loc(bo->isBOSession() ? "Ask for Help" : "Join Breakout Room");
    }
    return menuItem(title, kTagBreakoutRooms);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getClosedCaptionMenuItem()
{
    KLClosedCaptionMgr* cc = feature(&KXConfUIMgr::closedCaptionMgr);
    if (!cc || !(cc->hasClosedCaption() || cc->isNeedShowCCButton()))
        return nullptr;
    if (statusBarCaptionNeedsTypist()) {
        // Built without menuItem, so it has no action: choosing it only opens the submenu, whose
        // two entries carry the actions.
        auto item = ns::make<ns::MenuItem>(loc("Closed Caption"));
        item->setTag(kTagClosedCaption);
        item->setSubmenu(getCloseCaptionSubMenu());
        return item;
    }
    auto item = menuItem(loc("Closed Caption"), kTagClosedCaption);
    // The tick shows that a caption or transcript window is up, so a click will in general close
    // something.
    if (cc->getCCWindowVisible() || cc->isLTWindowShouldShow())
        item->setState(ns::MenuItemState::On);
    return item;
}

// Offered to a host while nobody types the captions. Its entries use menuItem and so reach
// onMenuAction like those of the main menu.
ns::Ref<ns::Menu> KLStatusBarMenuMgr::getCloseCaptionSubMenu()
{
    auto menu = ns::make<ns::Menu>(loc("Closed Caption"));
    menu->addItem(menuItem(loc("Open Manage Participants"), kTagCCAssignTypist));
    menu->addItem(menuItem(loc("I will type"), kTagCCTypeMyself));
    return menu;
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getInviteMenuItem()
{
    // The same rule as in the invite shortcut: no invitations from inside a breakout room.
    if (statusBarInBreakoutRoom())
        return nullptr;
    return menuItem(loc("Invite"), kTagInvite);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getLocalRecordMenuItem()
{
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    if (!record || record->isRecordDisabled() || record->isLocalRecordDisabled())
        return nullptr;
    // A local recording can be stopped here only while no cloud recording is in progress. If there
    // is nothing to stop, the item needs permission to start one.
    const bool stopping = record->amILocalRecording() && !record->isCMRInProgress();
    if (!stopping && !record->canStartRecording())
        return nullptr;
    // The longer title is used when cloud recording is possible too, so the user can tell the two
    // record items apart. Otherwise plain "Record" is enough.
    const char* title = stopping ? "Stop Recording" : record->canStartCMR() ? "Record on this Computer" : "Record";
    return menuItem(loc(title), kTagLocalRecord);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getCloudRecordMenuItem()
{
    KLRecordMgr* record = feature(&KXConfUIMgr::recordMgr);
    if (!record || record->isRecordDisabled() || !record->canStartCMR())
        return nullptr;
    // A running cloud recording offers stop only to those who may stop it. Anyone else falls
    // through to the start check, and without that permission there is no item.
    const bool stopping = record->isCMRInProgress() && record->canStopRecording();
    if (!stopping && !record->canStartRecording())
        return nullptr;
    return menuItem(loc(stopping ? "Stop Recording" : "Record to the Cloud"), kTagCloudRecord);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getLockAnnotationPrivilegeMenuItem()
{
    KLAnnotationMgr* annotation = statusBarMeetingAnnotation();
    // The title names what a click will do: locked offers to enable, unlocked or no manager offers
    // to disable.
    const bool locked = annotation && annotation->isAttendeeAnnotateLocked();
    return menuItem(loc(locked ? "Enable Attendee Annotation" : "Disable Attendee Annotation"), kTagAnnotationLock);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getAnnotatorNameMenuItem()
{
    KLAnnotationMgr* annotation = statusBarMeetingAnnotation();
    const bool shown = annotation && annotation->isShowAnnotatorName();
    return menuItem(loc(shown ? "LN_Hide_Names_of_Annotators_43616" : "LN_Show_Names_of_Annotators_43616"),
                    kTagAnnotatorNames);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getAudioOptionMenuItem()
{
    return menuItem(loc("Audio Options..."), kTagAudioOptions);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getVideoOptionMenuItem()
{
    return menuItem(loc("Video Settings..."), kTagVideoSettings);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getMuteAllMenuItem()
{
    KLAudioMgr* audio = feature(&KXConfUIMgr::audioMgr);
    // The audio manager decides who may mute everyone, so no role is tested here, and a user
    // without the right does not see the item.
    return audio && audio->canMuteAll() ? menuItem(loc("Mute All"), kTagMuteAll) : nullptr;
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getUnmuteAllMenuItem()
{
    KLAudioMgr* audio = feature(&KXConfUIMgr::audioMgr);
    return audio && audio->canUnmuteAll() ? menuItem(loc("Unmute All"), kTagUnmuteAll) : nullptr;
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getStopShareMenuItem()
{
    return menuItem(loc("Stop Share"), kTagStopShare);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getLeaveMeetingMenuItem()
{
    // Only the host reads "End Meeting"; a co-host gets "Leave Meeting". Both carry the same tag
    // and run the same action.
    return menuItem(loc(KLUserHelper::amIHost() ? "End Meeting" : "Leave Meeting"), kTagLeave);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getStartVideoMeetingMenuItem()
{
    return menuItem(loc("Start a meeting with video"), kTagStartVideoMeeting);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getStartNoVideoMeetingMenuItem()
{
    return menuItem(loc("Start a meeting without video"), kTagStartNoVideoMeeting);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getJoinMeetingMenuItem()
{
    return menuItem(loc("Join a Meeting"), kTagJoinMeeting);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getScheduleMenuItem()
{
    return menuItem(loc("Schedule"), kTagSchedule);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getDirectShareMenuItem()
{
    // One reading serves all three tests, so available, presenting and switchable come from the
    // same moment.
    const int64_t word = statusBarDirectShareWord();
    if (!(word & klptbridge::kDirectShareAvailable))
        return nullptr;
    auto item = menuItem(loc(klptbridge::isPresentingDirectShare(word) ? "Stop share" : "Share screen"),
                         kTagDirectShare);
    // A direct share that cannot be switched now is shown greyed out. This holds because
    // getMenuForPT turns automatic enabling off; otherwise the menu would set the state itself.
    item->setEnabled((word & klptbridge::kDirectShareSwitchable) != 0);
    return item;
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getLoginMenuItem()
{
    return menuItem(loc("Sign In"), kTagSignIn);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getLogoutMenuItem()
{
    return menuItem(loc("LN_SignOut_NewIM"), kTagSignOut);
}

ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getSettingMenuItem()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    const char* title = "Preferences...";
    // Silent mode is tested before view-only and so wins when both apply. The action behind the
    // titles is the same in each case: it opens the audio settings page.
    if (registry && registry->isConfReady() && statusBarIsSilent())
        title = "LN_Tets_Speaker_And_Mic_38961";
    else if (registry && registry->isConfReady() && statusBarIsViewOnly())
        title = "Audio Settings";
    return menuItem(loc(title), kTagSettings);
}

// Quitting goes out as a bridge message through the table; this module does not end the
// application itself.
ns::Ref<ns::MenuItem> KLStatusBarMenuMgr::getQuitKeloMenuItem()
{
    return menuItem(loc("Quit Kelo"), kTagQuit);
}
