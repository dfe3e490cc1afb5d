/*
 * Runs the starts, joins and invitations offered by the main window, turning each into calls on
 * the core's adapters. Most entries follow one path: reject an empty argument, ask the phone
 * warning, look at whether a meeting is in progress, then start, join or invite. When the warning
 * takes over, the operation returns at once and a copy of it is kept to run again from the top.
 * Instant meetings also pass through a confirmation window, the one piece of state the helper
 * object holds; contact, channel and number operations are static and keep nothing between calls.
 * Start and invitation results that come back end in answerStartResult.
 */
#include "home/KLStartMeetingHelper.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXLogUICommandAdapter.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "channels/KLChannelModule.h"
#include "chats/KLChatAlertWindowController.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "home/KLMeetingListItem.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KLStartMeetingConfirmViews.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXStartMeetingConfirmWindowController.h"
#include "im_bridge/KLSessionGroupAdapter.h"
#include "main_window/KLPTAlertMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLHostActions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/NotificationCenter.h"
#include "ns/Format.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// These are the values tryShowStartMeetingConfirmWithType takes. Its callback compares only with
// the video value, so another number would start without video.
constexpr int32_t kStartConfirmTypeVideo = 1;
constexpr int32_t kStartConfirmTypeNoVideo = 0;
constexpr uint32_t kStartHelperCallStatusInMeeting = 2;

KXPTAppHelperAdapter* startApp()
{
    // The adapter is fetched anew for each use and may be null, so callers test it before calling
    // through it.
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
}

bool startHelperInMeeting()
{
    KXPTAppHelperAdapter* app = startApp();
    // Without the core adapter the answer is false, so callers go down their "no meeting" path.
    // Any call status other than 2 counts as not being in a meeting too.
    return app && app->getCallStatus() == kStartHelperCallStatusInMeeting;
}

std::string invitationTemplate()
{
    // The English constant is itself the lookup key, so rewording it also changes which
    // translation is found. The two %s in it are still unfilled in the returned text.
    return KXBundleHelper::localizedString(KLStartMeetingHelper::kInvitationTemplate);
}

void answerStartResult(int64_t result)
{
    // Only result 8 leads to something the user sees; any other value is dropped here, so a caller
    // that needs to react to one must look at the result itself.
    if (result != KLStartMeetingHelper::kResultNeedsNewVersion)
        return;
    if (KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance())
        updates->showNewVersionWindow();
}

void logMainWindowCommand(int32_t command, const std::string& text)
{
    if (KXLogUICommandAdapter* log = KXPTAppInterfaceAdapter::sharedUICommandInstance())
        log->MainWindow(command, text);
}

std::string meetingIdCommandText()
{
    KXPTAppHelperAdapter* app = startApp();
    // With no adapter the id part is left empty and the text is still produced.
    return ns::str::formatv("mettingId:%@", app ? app->getCurrentMeetingID() : std::string());
}

// The meeting module brings its window to the front.
void bringMeetingWindowFront()
{
    if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
        util->postMessage(kNoti_PTBringConfWindowFront, {});
}

// True when the cloud-phone warning took over: a phone call goes on and its
// Continue runs again, on the main run loop, with the call ended.
bool phoneWarningTookOver(std::function<void()> again, bool isJoinMeeting)
{
    // If a link in this chain is null the function returns false and the operation goes ahead as
    // if no phone call existed. On true the caller has to return immediately: `again` now stands
    // for the operation, and carrying on would run it a second time. Since `again` may run long
    // after the caller has returned, callers capture their arguments by value.
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr;
    KLSipWarningDlgMgr* warning = sip ? sip->sipWarningDlgMgr() : nullptr;
    return warning && warning->try2ShowDlgBeforeEnterMeeting(nullptr, std::move(again), nullptr, isJoinMeeting);
}

std::string buddyCommandText(const char* format, const KLBuddyAdapter& buddy)
{
    // The format must hold two %@ in this order: JID first, screen name second.
    return ns::str::formatv(format, buddy.m_jID, buddy.m_screenName);
}

// In a meeting: the contact comes to the meeting window, or is invited (a
// room device called in).
void inviteBuddyIntoMeeting(const KLBuddyAdapter& buddy)
{
    // Expects a meeting in progress, which both callers check just before. A true probeUserStatus
    // is taken to mean that the contact is already in it, so no second invitation is sent.
    KXPTAppHelperAdapter* app = startApp();
    if (app && app->probeUserStatus(buddy.m_jID)) {
        bringMeetingWindowFront();
        logMainWindowCommand(KLStartMeetingHelper::kUICommandStart,
                             buddyCommandText("Return to Kelo friendId:%@ friendName:%@", buddy));
        return;
    }
    // A room device is called through the meeting adapter with its device info, and no result is
    // examined. Other contacts are invited by JID as a one-element array, and that result can
    // bring up the new-version window.
    if (buddy.isRoomDevice) {
        if (KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance())
            meetings->callRoomDevice(buddy.roomDeviceInfo.get());
    } else if (app) {
        answerStartResult(app->inviteBuddiesToConfByJIDs(ns::Array{ns::Value(buddy.m_jID)}, ns::Array{}, std::string(),
                                                         0, invitationTemplate()));
    }
    // Written for both kinds of contact once the request was attempted; it does not depend on the
    // result.
    logMainWindowCommand(KLStartMeetingHelper::kUICommandStart,
                         buddyCommandText("Invite to Kelo friendId:%@ friendName:%@", buddy));
}

ns::Ref<KLBuddyAdapter> buddyOfJid(const std::string& jid)
{
    KLUserModule* users = KLUserModule::shareInstance();
    // An unknown JID or a missing user module may give null here, which the contact entries accept
    // and ignore.
    return users ? users->getBuddyByJId(jid) : nullptr;
}

enum class ChannelAction { StartVideo, StartNoVideo, Invite };

void channelMeeting(ChannelAction action, const std::string& channelId, ns::Window* window);

void confirmChannelMeeting(ChannelAction action, const std::string& channelId, ns::Window* window)
{
    // Shows the sheet for an action that channelMeeting has already matched to the meeting state.
    // With no alert manager nothing is shown and nothing starts, because the start happens only in
    // the sheet's callback.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTAlertMgr* alerts = ui ? ui->alertMgr() : nullptr;
    if (!alerts)
        return;
    if (!window) {
        KLPTMainWindowMgr* main = ui->ptMainWindowMgr();
        window = main ? main->window() : nullptr;
    }
    const uint64_t type = action == ChannelAction::StartVideo ? KLChatAlertWindowController::kTypeStartVideoMeeting
                     : action == ChannelAction::StartNoVideo ? KLChatAlertWindowController::kTypeStartNoVideoMeeting
                                                             : KLChatAlertWindowController::kTypeInviteChannelMembers;
    // These texts are also lookup keys for the translations. Both kinds of start share one text
    // and differ only in the sheet type.
    const char* text = action == ChannelAction::Invite
                           ? "You are about to invite all members of this group to join. Are you sure?"
                           : "You are about to start a meeting and invite all members of this group to join. Are "
                             "you sure?";
    // The action and the channel id are copied into the callback, so it does not rely on this
    // call's arguments still existing when the user answers.
    alerts->showSheetWithInfo(KXBundleHelper::localizedString(text), window, type, [action, channelId](long code) {
        // Code 0 is the one answer that goes on; with any other code neither a start nor an
        // invitation is sent.
        if (code != 0)
            return;
        if (action != ChannelAction::Invite) {
            KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
            if (messenger)
                answerStartResult(messenger->startGroupMeeting(channelId, action == ChannelAction::StartVideo));
            return;
        }
        // The channel id takes the place of a contact's JID as the only array entry, so the
        // members are not listed one by one here.
        if (KXPTAppHelperAdapter* app = startApp())
            answerStartResult(app->inviteBuddiesToConfByJIDs(ns::Array{ns::Value(channelId)}, ns::Array{},
                                                             std::string(), 0, invitationTemplate()));
        bringMeetingWindowFront();
    });
}

void channelMeeting(ChannelAction action, const std::string& channelId, ns::Window* window)
{
    if (channelId.empty())
        return;
    KLChannelModule* channels = KLChannelModule::shareInstance();
    ns::Ref<KLSessionGroupAdapter> channel = channels ? channels->getChannelById(channelId, true) : nullptr;
    // An unknown channel or one without members stops here, before the phone warning, so the user
    // is not asked to give up a call for a meeting that would not be started.
    if (!channel || channel->getBuddies().empty())
        return;
    // A run again after the phone warning has no window: the sheet hangs on
    // the main window then.
    if (phoneWarningTookOver([action, channelId] { channelMeeting(action, channelId, nullptr); }, false))
        return;
    // Read after the warning, because a run that follows it may find a different state. The lambda
    // above captured the action as first asked, so the choice below is made afresh on that run
    // too.
    const bool inMeeting = startHelperInMeeting();
    // The action is bent to fit the meeting state. StartVideo during a meeting becomes Invite;
    // Invite outside a meeting becomes StartVideo if the stored choice is video, or StartNoVideo
    // if it is not. A start outside a meeting and an invitation inside one pass unchanged.
    if (action != ChannelAction::Invite && inMeeting)
        action = ChannelAction::Invite;
    else if (action == ChannelAction::Invite && !inMeeting)
        action = KLStartMeetingHelper::defaultMeetStartWithVideo() ? ChannelAction::StartVideo
                                                                   : ChannelAction::StartNoVideo;
    confirmChannelMeeting(action, channelId, window);
}

// "channel-meeting video|audio|invite CHANNEL": the group's menu
// items as the session menu will send them, on the main window.
bool channelMeetingForHost(const std::vector<std::string>& arguments, std::string& error)
{
    using Entry = void (*)(const std::string&, ns::Window*);
    // A further word for the host needs a row here and a mention in the error text below, which is
    // written by hand.
    static const std::pair<const char*, Entry> kEntries[] = {
        {"video", &KLStartMeetingHelper::startVideoMeetingWithChannelId},
        {"audio", &KLStartMeetingHelper::startNoVideoMeetingWithChannelId},
        {"invite", &KLStartMeetingHelper::inviteMeetingWithChannelId},
    };
    if (arguments.size() == 2) {
        for (const auto& [name, entry] : kEntries) {
            if (arguments[0] == name) {
                // The null window makes the sheet use the main window. True tells the host that
                // the command was understood, not that a meeting began: an unknown channel id also
                // returns true.
                entry(arguments[1], nullptr);
                return true;
            }
        }
    }
    // Reached for a wrong number of arguments as well as for an unknown first word; `error` is
    // written only on this path.
    error = std::string(kHostActionChannelMeeting) + " takes video, audio or invite and a channel id";
    return false;
}

} // namespace

KLStartMeetingHelper::KLStartMeetingHelper()
{
    pttrace::record("new KLStartMeetingHelper");
    // The registered function is a free one that holds no pointer to this helper; it goes through
    // the static channel entries.
    KLHostActions::shared()->setAction(kHostActionChannelMeeting, channelMeetingForHost);
}

KLStartMeetingHelper::~KLStartMeetingHelper()
{
    // A newer helper of the next sign-in keeps the action it set.
    KLStartMeetingHelper* current = shareInstance();
    // The action is removed when the UI manager has no helper any more or still names this one. If
    // it already names another helper, removing the action would take away that helper's
    // registration.
    if (!current || current == this)
        KLHostActions::shared()->removeAction(kHostActionChannelMeeting);
    pttrace::record("delete KLStartMeetingHelper");
}

KLStartMeetingHelper* KLStartMeetingHelper::shareInstance()
{
    // Null both without a UI manager and while the manager has no helper, so callers must check.
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->startMeetingHelper() : nullptr;
}

// --- Instant meetings ---------------------------------------------------------------------

void KLStartMeetingHelper::startVideoMeeting()
{
    KLStartMeetingHelper* helper = shareInstance();
    // False from the confirmation means that nothing is showing and the start is made here. On
    // true this function is finished, and the confirmation's callback makes the start if the user
    // asks for it.
    if (helper && !helper->tryShowStartMeetingConfirmWithType(kStartConfirmTypeVideo))
        helper->onStartVideoMeeting();
}

void KLStartMeetingHelper::startNoVideoMeeting()
{
    KLStartMeetingHelper* helper = shareInstance();
    if (helper && !helper->tryShowStartMeetingConfirmWithType(kStartConfirmTypeNoVideo))
        helper->onStartNoVideoMeeting();
}

void KLStartMeetingHelper::startMeeting()
{
    if (defaultMeetStartWithVideo())
        startVideoMeeting();
    else
        startNoVideoMeeting();
}

bool KLStartMeetingHelper::defaultMeetStartWithVideo()
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    // The stored object is tested first to tell a saved false from no saved value: a saved false
    // returns false, while a missing key falls through to true.
    if (!defaults->objectForKey(kKLUserDefaultMeetingStartWithVideo).isNil())
        return defaults->boolForKey(kKLUserDefaultMeetingStartWithVideo);
    return true;
}

void KLStartMeetingHelper::setDefaultMeetStartWithVideo(bool withVideo)
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    // The value is stored before the notification goes out, so an observer that calls
    // defaultMeetStartWithVideo reads the new choice.
    defaults->setBool(withVideo, kKLUserDefaultMeetingStartWithVideo);
    defaults->synchronize();
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_StartMeetWithVideoUpdate);
}

void KLStartMeetingHelper::onStartVideoMeeting()
{
    pttrace::record("KLStartMeetingHelper.onStartVideoMeeting");
    startInstantMeeting(true);
}

void KLStartMeetingHelper::onStartNoVideoMeeting()
{
    pttrace::record("KLStartMeetingHelper.onStartNoVideoMeeting");
    startInstantMeeting(false);
}

void KLStartMeetingHelper::startInstantMeeting(bool withVideo)
{
    // The warning may be answered after the helper was released, so the retry holds only a weak
    // reference and does nothing once the helper is gone. It calls the virtual onStart methods
    // rather than this function, so a subclass's override takes part in the second run as well.
    ns::Weak<ns::Object> weak = weak_from_this();
    auto again = [weak, withVideo] {
        auto alive = std::static_pointer_cast<KLStartMeetingHelper>(weak.lock());
        if (alive && withVideo)
            alive->onStartVideoMeeting();
        else if (alive)
            alive->onStartNoVideoMeeting();
    };
    if (phoneWarningTookOver(again, false))
        return;
    // Comes after the phone warning, so even a return to the running meeting waits until the
    // warning lets it pass.
    if (startHelperInMeeting()) {
        bringMeetingWindowFront();
        logMainWindowCommand(kUICommandBackToMeeting, meetingIdCommandText());
        return;
    }
    // Only a start with video is logged here. The id is read before the core is asked to start, so
    // it is whatever the core reports at that moment.
    if (withVideo)
        logMainWindowCommand(kUICommandStart, meetingIdCommandText());
    KXPTAppHelperAdapter* app = startApp();
    if (!app)
        return;
    // Both arrays are empty because an instant meeting names no invitee. Without video the core is
    // asked for a share call, not for a video call with the camera off.
    answerStartResult(withVideo ? app->startGroupVideoCallByJIDs(ns::Array{}, ns::Array{}, invitationTemplate())
                                : app->startGroupShareCallByJIDs(ns::Array{}, ns::Array{}, invitationTemplate()));
}

bool KLStartMeetingHelper::tryShowStartMeetingConfirmWithType(int32_t type)
{
    // In a meeting there is nothing to confirm: false sends the caller on to the instant start,
    // which brings the meeting window forward.
    if (startHelperInMeeting())
        return false;
    // At most one confirmation is kept, so an earlier one is closed before the upcoming meetings
    // are looked up, even if that finds none.
    removeAndCleanStartMeetingConfirm();
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    std::vector<ns::Ref<KXMeetingItemAdapter>> closeMeetings;
    // The list is filled by the call, and both a true answer and a non-empty list are required
    // before a window is made.
    if (!meetings || !meetings->checkCloseUpcomingMeeting(&closeMeetings) || closeMeetings.empty())
        return false;
    auto confirm = ns::make<KXStartMeetingConfirmWindowController>();
    // The member keeps the controller alive after this function returns; `confirm` alone would
    // release it at the end of the scope.
    startMeetingConfirmWindowController_ = confirm;
    confirm->setCloseUpcomingMeetings(closeMeetings);
    ns::Weak<ns::Object> weak = weak_from_this();
    confirm->popupWithHandler([this, weak, type](bool startNew, bool, int64_t meetingNumber) {
        // The locked reference both proves that the helper still exists and keeps it alive until
        // the callback ends, which is what makes the captured `this` usable below.
        auto alive = weak.lock();
        if (!alive)
            return;
        // The new meeting and the chosen one are tested separately. With type 1, (true, 0) starts
        // an instant video meeting, (false, 123) starts scheduled meeting 123, and (false, 0) only
        // clears the confirmation away.
        if (startNew && type == kStartConfirmTypeVideo)
            onStartVideoMeeting();
        else if (startNew)
            onStartNoVideoMeeting();
        if (meetingNumber != 0)
            startWithMeetingId(meetingNumber);
        // Done for each answer and kept last, since it drops the helper's reference to the
        // controller whose answer is being handled.
        removeAndCleanStartMeetingConfirm();
    });
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* mainWindow = ui ? ui->ptMainWindowMgr() : nullptr;
    ns::Window* parent = mainWindow ? mainWindow->window() : nullptr;
    // Without a main window the confirmation stays up on its own, and the function still returns
    // true.
    if (parent && confirm->window()) {
        parent->addChildWindow(ns::protect(confirm->window()), ns::WindowOrderingMode::Above);
        // Has to follow addChildWindow, because the window can follow a parent's size only once it
        // has one.
        if (auto* window = dynamic_cast<KLStartMeetingConfirmWindow*>(confirm->window()))
            window->watchParent();
    }
    return true;
}

void KLStartMeetingHelper::removeAndCleanStartMeetingConfirm()
{
    // Moving the reference out empties the member before anything is closed, so a nested call
    // during close finds no confirmation and returns. The local reference keeps the controller
    // alive to the end of this function.
    ns::Ref<KXStartMeetingConfirmWindowController> confirm = std::move(startMeetingConfirmWindowController_);
    startMeetingConfirmWindowController_.reset();
    // A controller whose window was never loaded has nothing to detach or close and is simply
    // released.
    if (!confirm || !confirm->isWindowLoaded())
        return;
    ns::Window* window = confirm->window();
    if (ns::Window* parent = window->parentWindow())
        parent->removeChildWindow(window);
    // Nothing may call back into a controller that is gone.
    confirm->close();
}

// --- Contacts and channels ------------------------------------------------------------------

void KLStartMeetingHelper::startMeetingWithFriendJid(const std::string& jid)
{
    if (defaultMeetStartWithVideo())
        startVideoMeetingWithFriendJid(jid);
    else
        startNoVideoMeetingWithFriendJid(jid);
}

void KLStartMeetingHelper::startVideoMeetingWithFriendJid(const std::string& jid)
{
    startVideoMeetingWithBuddy(buddyOfJid(jid));
}

void KLStartMeetingHelper::startNoVideoMeetingWithFriendJid(const std::string& jid)
{
    startNoVideoMeetingWithBuddy(buddyOfJid(jid));
}

void KLStartMeetingHelper::inviteMeetingWithFriendJid(const std::string& jid)
{
    // This check only picks the route. Each route asks the phone warning itself and looks at the
    // meeting state again afterwards.
    if (startHelperInMeeting())
        inviteMeetingWithBuddy(buddyOfJid(jid));
    else
        startMeetingWithFriendJid(jid);
}

void KLStartMeetingHelper::startVideoMeetingWithBuddy(const ns::Ref<KLBuddyAdapter>& buddy)
{
    // The lambda copies the reference, so the contact stays alive while the warning waits for an
    // answer. Null is tested first, which keeps the warning from appearing for a contact that was
    // not found.
    if (!buddy || phoneWarningTookOver([buddy] { startVideoMeetingWithBuddy(buddy); }, false))
        return;
    startMeetingWithVideo(true, buddy);
}

void KLStartMeetingHelper::startNoVideoMeetingWithBuddy(const ns::Ref<KLBuddyAdapter>& buddy)
{
    if (!buddy || phoneWarningTookOver([buddy] { startNoVideoMeetingWithBuddy(buddy); }, false))
        return;
    startMeetingWithVideo(false, buddy);
}

void KLStartMeetingHelper::startMeetingWithVideo(bool withVideo, const ns::Ref<KLBuddyAdapter>& buddy)
{
    // This method does not ask the phone warning; the two entries above do so before calling it,
    // and a new caller would have to do the same.
    if (!buddy || buddy->m_jID.empty())
        return;
    // Returning here also skips the call history, so an invitation into a running meeting is not
    // posted as a started one.
    if (startHelperInMeeting()) {
        inviteBuddyIntoMeeting(*buddy);
        return;
    }
    // A room device is started through the app adapter, which is not told about withVideo; for a
    // device the flag shapes only the log text and the history entry.
    if (buddy->isRoomDevice) {
        if (KXPTAppHelperAdapter* app = startApp())
            app->StartVideoCallWithRoomSystem(buddy->roomDeviceInfo.get());
    } else if (KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter()) {
        answerStartResult(messenger->startGroupMeeting(buddy->m_jID, withVideo));
    }
    logMainWindowCommand(kUICommandStart,
                         buddyCommandText(withVideo ? "Start new Kelo friendId:%@ friendName:%@"
                                                    : "Start new screen share with friendId:%@ friendName:%@",
                                          *buddy));
    // The flag is turned round because the history stores "only audio": withVideo false is posted
    // as true.
    postNotificationToAddCallHistory(buddy, !withVideo);
}

void KLStartMeetingHelper::inviteMeetingWithBuddy(const ns::Ref<KLBuddyAdapter>& buddy)
{
    if (!buddy || buddy->m_jID.empty())
        return;
    if (phoneWarningTookOver([buddy] { inviteMeetingWithBuddy(buddy); }, false))
        return;
    // Checked after the warning, so a retry goes by the meeting state at that time. If no meeting
    // is running then, nothing happens.
    if (startHelperInMeeting())
        inviteBuddyIntoMeeting(*buddy);
}

void KLStartMeetingHelper::startMeetingWithChannelId(const std::string& channelId, ns::Window* window)
{
    if (defaultMeetStartWithVideo())
        startVideoMeetingWithChannelId(channelId, window);
    else
        startNoVideoMeetingWithChannelId(channelId, window);
}

void KLStartMeetingHelper::startVideoMeetingWithChannelId(const std::string& channelId, ns::Window* window)
{
    channelMeeting(ChannelAction::StartVideo, channelId, window);
}

void KLStartMeetingHelper::startNoVideoMeetingWithChannelId(const std::string& channelId, ns::Window* window)
{
    channelMeeting(ChannelAction::StartNoVideo, channelId, window);
}

void KLStartMeetingHelper::inviteMeetingWithChannelId(const std::string& channelId, ns::Window* window)
{
    channelMeeting(ChannelAction::Invite, channelId, window);
}

// --- Numbers, links and list items -------------------------------------------------------------

void KLStartMeetingHelper::startWithMeetingId(int64_t meetingNumber)
{
    // Zero and negative numbers are refused before the warning can appear. The confirmation's
    // callback and startMeeting for a list item both rely on this check.
    if (meetingNumber <= 0)
        return;
    if (phoneWarningTookOver([meetingNumber] { startWithMeetingId(meetingNumber); }, false))
        return;
    if (KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance())
        meetings->startMeeting(meetingNumber);
}

void KLStartMeetingHelper::joinMeetingByNumber(int64_t meetingNumber)
{
    if (meetingNumber <= 0)
        return;
    if (phoneWarningTookOver([meetingNumber] { joinMeetingByNumber(meetingNumber); }, true))
        return;
    // An empty password is passed on. The warning belongs to the one-argument form only; the
    // overload called here goes straight to the core.
    joinMeetingByNumber(meetingNumber, std::string());
}

void KLStartMeetingHelper::joinMeetingByNumber(int64_t meetingNumber, const std::string& password)
{
    // Does not ask the phone warning: the form above and startMeeting for a list item have asked
    // before they come here.
    if (meetingNumber <= 0)
        return;
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    // Without a profile adapter the join still goes ahead, with an empty user name.
    if (KXPTAppHelperAdapter* app = startApp())
        app->joinMeetingByNumber(meetingNumber, profile ? profile->getUserName() : std::string(), password);
}

void KLStartMeetingHelper::joinMeetingByVanityMeetingID(const std::string& vanityID)
{
    if (vanityID.empty())
        return;
    if (phoneWarningTookOver([vanityID] { joinMeetingByVanityMeetingID(vanityID); }, true))
        return;
    joinMeetingByVanityMeetingID(vanityID, std::string());
}

void KLStartMeetingHelper::joinMeetingByVanityMeetingID(const std::string& vanityID, const std::string& password)
{
    if (vanityID.empty())
        return;
    // As with joins by number, this overload leaves the phone warning to its callers. Unlike them,
    // it passes no user name.
    if (KXPTAppHelperAdapter* app = startApp())
        app->joinMeetingByVanityMeetingID(vanityID, password);
}

bool KLStartMeetingHelper::isJoinMeetingByCompanionModeEnabled()
{
    KXPTAppHelperAdapter* app = startApp();
    return app && app->isJoinMeetingByCompanionModeEnabled();
}

void KLStartMeetingHelper::joinMeetingByCompanionModeWithItem(const ns::Ref<KLMeetingListItem>& item)
{
    if (!item || phoneWarningTookOver([item] { joinMeetingByCompanionModeWithItem(item); }, true))
        return;
    KXPTAppHelperAdapter* app = startApp();
    if (!app)
        return;
    // One identifier is passed and the other left blank: a number goes with an empty link name,
    // while an item numbered 0 goes as 0 with its link name. The encoded password is sent in both
    // cases.
    if (item->numberOfMeeting != 0)
        app->joinMeetingByCompanionModeWithMeetingNumber(item->numberOfMeeting, std::string(), item->encodedPassword);
    else
        app->joinMeetingByCompanionModeWithMeetingNumber(0, item->vanityMeetingID, item->encodedPassword);
}

void KLStartMeetingHelper::startMeeting(const ns::Ref<KLMeetingListItem>& item)
{
    if (!item || phoneWarningTookOver([item] { startMeeting(item); }, true))
        return;
    // An item numbered 123 is started if it is the user's own entry and joined if it came from a
    // calendar. With number 0 the first does nothing, because startWithMeetingId refuses it, and
    // the second is joined by link name. startWithMeetingId asks the phone warning once more; the
    // two joins do not.
    if (!item->isFromCalendar)
        startWithMeetingId(item->numberOfMeeting);
    else if (item->numberOfMeeting >= 1)
        joinMeetingByNumber(item->numberOfMeeting, item->encodedPassword);
    else
        joinMeetingByVanityMeetingID(item->vanityMeetingID, item->encodedPassword);
}

void KLStartMeetingHelper::postNotificationToAddCallHistory(const ns::Ref<KLBuddyAdapter>& buddy, bool onlyAudio)
{
    if (!buddy)
        return;
    // The buddy travels in the dictionary as a reference to the contact object, not as a JID, so
    // observers must read it as one.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        kKLUserStartedMeetingNotification, nullptr,
        ns::Dict{{kKLUserStartedMeetingBuddyKey, ns::Value(buddy)},
                 {kKLUserStartedMeetingOnlyAudioKey, ns::Value(onlyAudio)}});
}
