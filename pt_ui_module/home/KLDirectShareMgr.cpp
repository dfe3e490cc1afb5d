/*
 * Runs a direct share from the user's request to its end. onDirectShare either stops the present
 * share or schedules startDirectShare, which checks its preconditions, tells the other processes
 * and opens the dialog. From then on the core's status numbers drive everything:
 * shareStautsChanged looks each one up in a table and moves the dialog, the control panel and the
 * meeting module along. init has to be called before starts in other processes are noticed, and
 * cleanUp ends that again.
 */
#include "home/KLDirectShareMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLShareScreenMgr.h"
#include "home/KXDirectShareControlPanel.h"
#include "main_window/KLPTAlertMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/LocalConnection.h"
#include "ns/Perform.h"
#include "ns/ProcessInfo.h"

namespace {

constexpr char kStartDirectSharePerform[] = "startDirectShare";
constexpr int kBridgeTypeDirectShare = 4;
constexpr int kBridgeShareStarting = 13;
constexpr int kBridgeShareRunning = 14;
constexpr int kBridgeShareEnded = 15;

constexpr char kNetworkError[] = "Network error, please try later.";
constexpr char kInvalidKeyError[] = "Please enter a valid sharing key or meeting ID.";
constexpr char kRoomsError[] =
    "Cannot connect to Kelo Rooms. Please enter the meeting ID or select Presentation on iPad controller.";

enum class ShareReaction { EndShare, Loading, KeyPage, Running, Dismiss, Error, NewKey };

struct ShareStatusRow {
    int32_t status;
    ShareReaction reaction;
    // Message key, localized when shown. Every Error row needs one, because the Error reaction
    // passes it on without a null check.
    const char* error;
};

// What each direct-share status of the core does; others change nothing.
constexpr ShareStatusRow kShareStatusTable[] = {
    {0, ShareReaction::EndShare, nullptr},      {50, ShareReaction::EndShare, nullptr},
    {1, ShareReaction::Loading, nullptr},       {15, ShareReaction::Loading, nullptr},
    {17, ShareReaction::Loading, nullptr},      {2, ShareReaction::KeyPage, nullptr},
    {16, ShareReaction::Running, nullptr},      {20, ShareReaction::Dismiss, nullptr},
    {23, ShareReaction::Error, kNetworkError},  {24, ShareReaction::Error, kNetworkError},
    {25, ShareReaction::Error, kInvalidKeyError}, {26, ShareReaction::Error, kInvalidKeyError},
    {27, ShareReaction::Error, kRoomsError},    {28, ShareReaction::Error, kRoomsError},
    {40, ShareReaction::Error, kRoomsError},    {35, ShareReaction::NewKey, nullptr},
};

// Sends the event with an empty value, and does nothing when there is no bridge or no meeting
// module behind it.
void tellMeetingModule(int subType)
{
    KLUIInterfaceBridge* bridge = KLUIInterfaceBridge::sharedBridge();
    if (auto meeting = bridge ? bridge->klpMTData() : nullptr)
        meeting->eventChangedWithType(kBridgeTypeDirectShare, subType, ns::Value());
}

int64_t ownProcessIdentifier()
{
    return int64_t{ns::ProcessInfo::processInfo().processIdentifier()};
}

// Only another running copy of this application, run by this user, may stop
// our share: the kernel's word on the sender, not the process identifier it
// claims, decides, and the claim must name that sender.
bool isStartFromOurOtherProcess(const ns::DistributedNotification& notification)
{
    const ns::Value claimed = ns::valueFor(notification.userInfo, kKeloStartNewSendSharingProcessIDKey);
    // startDirectShare posts this same notification with our own identifier, so the comparison
    // keeps a new share from being stopped by its own announcement.
    if (!claimed.isNumber() || claimed.toInt64() == ownProcessIdentifier())
        return false;
    const std::optional<ns::PeerCredentials>& sender = notification.sender;
    if (!sender || int64_t{sender->pid} != claimed.toInt64())
        return false;
    return ns::LocalConnectionServer::acceptsPeer(*sender, {});
}

} // namespace

KLDirectShareMgr::KLDirectShareMgr()
{
    pttrace::record("new KLDirectShareMgr");
}

KLDirectShareMgr::~KLDirectShareMgr()
{
    ns::DistributedNotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
}

void KLDirectShareMgr::init()
{
    // The observer holds only a weak reference: the registration does not keep the manager alive,
    // and a notification that comes after its end is dropped.
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::DistributedNotificationCenter::defaultCenter().addObserver(
        this, kKeloStartNewSendSharingAndStopOldOne, std::nullopt,
        [weak](const ns::DistributedNotification& notification) {
            if (auto self = std::static_pointer_cast<KLDirectShareMgr>(weak.lock()))
                self->otherProcessStartsSharing(notification);
        },
        true);
}

void KLDirectShareMgr::otherProcessStartsSharing(const ns::DistributedNotification& notification)
{
    auto protect = ns::protect(this);
    if (!isStartFromOurOtherProcess(notification))
        return;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (util && util->isInPresentSharing())
        stopDirectShare();
}

KLShareScreenMgr* KLDirectShareMgr::shareScreenMgr()
{
    // Created on first use and then kept between shares. Code that only dismisses the dialog tests
    // shareScreenMgr_ itself, so that it does not build one just to close it.
    if (!shareScreenMgr_)
        shareScreenMgr_ = ns::make<KLShareScreenMgr>();
    return shareScreenMgr_.get();
}

KXDirectShareControlPanel* KLDirectShareMgr::getShareControlPanel()
{
    // The panel needs its init() once, right after creation. cleanUp drops the panel, so a later
    // call builds and initializes a new one.
    if (!directShareControlPanel_) {
        directShareControlPanel_ = ns::make<KXDirectShareControlPanel>();
        directShareControlPanel_->init();
    }
    return directShareControlPanel_.get();
}

void KLDirectShareMgr::onDirectShare()
{
    // Cancelling first means that quick repeated requests end in a single start, counted from the
    // last of them, and that no pending start survives a request to stop.
    ns::cancelPerforms(this, kStartDirectSharePerform);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (util && util->isInPresentSharing()) {
        stopDirectShare();
        return;
    }
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, kStartDirectSharePerform, kStartDelay, [weak] {
        if (auto self = std::static_pointer_cast<KLDirectShareMgr>(weak.lock()))
            self->startDirectShare();
    });
}

void KLDirectShareMgr::showUnableScreenRecordingAlert()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLPTAlertMgr* alerts = ui ? ui->alertMgr() : nullptr)
        alerts->showUnableScreenRecordingAlert();
}

void KLDirectShareMgr::startDirectShare()
{
    auto protect = ns::protect(this);
    // Without screen recording the start ends here, before the meeting module or another process
    // has heard of it.
    if (!kl_app::isScreenRecordingOn()) {
        showUnableScreenRecordingAlert();
        return;
    }
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr;
    if (KLSipWarningDlgMgr* warning = sip ? sip->sipWarningDlgMgr() : nullptr) {
        ns::Weak<ns::Object> weak = weak_from_this();
        // Runs the whole start again from the screen recording check, since conditions may have
        // changed by the time it is called. When the dialog manager returns true, this attempt
        // ends without announcing anything.
        auto again = [weak] {
            if (auto self = std::static_pointer_cast<KLDirectShareMgr>(weak.lock()))
                self->startDirectShare();
        };
        if (warning->try2ShowDlgBeforeEnterMeeting(this, again, nullptr, true))
            return;
    }
    tellMeetingModule(kBridgeShareStarting);
    // Posted only after the checks above have passed, so a start that is held back does not end a
    // share in another copy of the application.
    ns::DistributedNotificationCenter::defaultCenter().postNotificationName(
        kKeloStartNewSendSharingAndStopOldOne, std::nullopt,
        ns::Dict{{kKeloStartNewSendSharingProcessIDKey,
                  ns::Value(ownProcessIdentifier())}},
        true);
    KLShareScreenMgr* dialog = shareScreenMgr();
    // The dialog object outlives a single share, so the number from the previous one has to be
    // cleared before it is shown again.
    dialog->clearMeetingNumber();
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (!util)
        return;
    // With ultrasound disabled the result of the attempt is not used and the key page always
    // follows. Otherwise the result decides: true shows the loading page, false the key page.
    if (util->IsUltraSonicDisabled()) {
        util->tryDirectShareWithUltraSoundDetect(true);
        dialog->showLogin(true);
        return;
    }
    if (util->tryDirectShareWithUltraSoundDetect(false))
        dialog->showLoading(true);
    else
        dialog->showLogin(true);
}

void KLDirectShareMgr::stopDirectShare()
{
    auto protect = ns::protect(this);
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (!util || !util->isInPresentSharing())
        return;
    // A share already connected to a conference is ended by leaving that conference; one still on
    // its way there is only cancelled.
    if (util->isInPresentSharing_connectedToConf())
        util->forceLeavingCurrentConference();
    else
        util->cancelDirectShare();
    dismissDialog();
}

void KLDirectShareMgr::dismissDialog()
{
    if (shareScreenMgr_)
        shareScreenMgr_->dismiss();
}

void KLDirectShareMgr::shareStautsChanged(int32_t status)
{
    auto protect = ns::protect(this);
    // Stored before the lookup, so this is the last status reported, even one that has no row and
    // changes nothing.
    shareStatus_ = status;
    const ShareStatusRow* row = nullptr;
    for (const ShareStatusRow& candidate : kShareStatusTable) {
        // The search does not stop at a match, so if a status had two rows the later would win;
        // each has one now. Status 25, for example, finds the Error row with the invalid key text.
        if (candidate.status == status)
            row = &candidate;
    }
    if (!row)
        return;
    switch (row->reaction) {
    case ShareReaction::EndShare: {
        // The member is tested directly, so a share that ends before it ever ran does not create a
        // panel only to hide it.
        if (directShareControlPanel_)
            directShareControlPanel_->showWindow(false);
        // Read before the dialog goes: dismissing keeps the flag, but the
        // decision belongs to the share that just ended.
        const bool joinMeeting = shareScreenMgr_ && shareScreenMgr_->isJoinMeeting();
        dismissDialog();
        tellMeetingModule(kBridgeShareEnded);
        KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
        KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
        // A missing app adapter counts as having no access to the web service. Both end statuses
        // close the share alike, but only 50 can go on to quit the application, and then only for
        // a launch from the web for direct sharing where the dialog was not joining a meeting.
        const bool webOnlyShareLaunch = util && util->isPTJoinByWeb() && util->isLuanchByDirectShare() &&
                                        !(app && app->canAccessKeloWebservice());
        if (status == 50 && webOnlyShareLaunch && !joinMeeting) {
            if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
                meetings->startQuittingPT();
        }
        break;
    }
    case ShareReaction::Loading:
        shareScreenMgr()->showLoading(true);
        break;
    case ShareReaction::KeyPage:
        shareScreenMgr()->showLogin(true);
        break;
    // The share is up: the control panel takes over from the dialog, and is shown before the
    // dialog goes.
    case ShareReaction::Running:
        getShareControlPanel()->showWindow(true);
        dismissDialog();
        tellMeetingModule(kBridgeShareRunning);
        break;
    // Closes the dialog alone; unlike EndShare it leaves the control panel as it is and tells the
    // meeting module nothing.
    case ShareReaction::Dismiss:
        dismissDialog();
        break;
    case ShareReaction::Error:
        shareScreenMgr()->showError(KXBundleHelper::localizedString(row->error));
        break;
    case ShareReaction::NewKey:
        shareScreenMgr()->showInputNewKey();
        break;
    }
}

void KLDirectShareMgr::updateControlPanelStatus()
{
    if (directShareControlPanel_)
        directShareControlPanel_->updateControlPanelStatus();
}

void KLDirectShareMgr::cleanUp()
{
    pttrace::record("KLDirectShareMgr.cleanUp");
    // The observer and the pending performs go first, so that neither can start or stop a share
    // while the windows are being taken down.
    ns::DistributedNotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    // A visible control panel stands for a running share here, so the core is told to cancel
    // before the panel is hidden. The panel is hidden even when there is no helper to ask.
    if (directShareControlPanel_ && directShareControlPanel_->isVisible()) {
        if (KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper())
            util->cancelDirectShare();
        directShareControlPanel_->showWindow(false);
    }
    if (directShareControlPanel_)
        directShareControlPanel_->cleanUp();
    directShareControlPanel_.reset();
    if (shareScreenMgr_) {
        shareScreenMgr_->dismiss();
        shareScreenMgr_->cleanUp();
    }
    // With both windows and the status dropped, the manager is back to its initial state, but it
    // hears other processes again only after another init().
    shareScreenMgr_.reset();
    shareStatus_.reset();
}
