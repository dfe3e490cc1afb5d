#include "home/KLStartMeetingHelper.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/PTModuleTrace.h"
#include "adapters/KXMeetingHelperAdapter.h"
#include "home/KLMeetingListItem.h"
#include "home/KLStartMeetingConfirmViews.h"
#include "home/KXMeetingItemAdapter.h"
#include "home/KXStartMeetingConfirmWindowController.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipWarningDlgMgr.h"

#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <functional>

namespace {

constexpr int32_t kStartConfirmTypeVideo = 1;
constexpr int32_t kStartConfirmTypeNoVideo = 0;
constexpr uint32_t kStartHelperCallStatusInMeeting = 2;

} // namespace

KLStartMeetingHelper::KLStartMeetingHelper()
{
    pttrace::record("new KLStartMeetingHelper");
}

KLStartMeetingHelper::~KLStartMeetingHelper()
{
    pttrace::record("delete KLStartMeetingHelper");
}

void KLStartMeetingHelper::startVideoMeeting()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLStartMeetingHelper* helper = ui ? ui->startMeetingHelper() : nullptr;
    if (helper && !helper->tryShowStartMeetingConfirmWithType(kStartConfirmTypeVideo))
        helper->onStartVideoMeeting();
}

void KLStartMeetingHelper::startNoVideoMeeting()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLStartMeetingHelper* helper = ui ? ui->startMeetingHelper() : nullptr;
    if (helper && !helper->tryShowStartMeetingConfirmWithType(kStartConfirmTypeNoVideo))
        helper->onStartNoVideoMeeting();
}

void KLStartMeetingHelper::onStartVideoMeeting()
{
    pttrace::record("KLStartMeetingHelper.onStartVideoMeeting");
}

void KLStartMeetingHelper::onStartNoVideoMeeting()
{
    pttrace::record("KLStartMeetingHelper.onStartNoVideoMeeting");
}

bool KLStartMeetingHelper::tryShowStartMeetingConfirmWithType(int32_t type)
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (app && app->getCallStatus() == kStartHelperCallStatusInMeeting)
        return false;
    removeAndCleanStartMeetingConfirm();
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    std::vector<ns::Ref<KXMeetingItemAdapter>> closeMeetings;
    if (!meetings || !meetings->checkCloseUpcomingMeeting(&closeMeetings) || closeMeetings.empty())
        return false;
    auto confirm = ns::make<KXStartMeetingConfirmWindowController>();
    startMeetingConfirmWindowController_ = confirm;
    confirm->setCloseUpcomingMeetings(closeMeetings);
    ns::Weak<ns::Object> weak = weak_from_this();
    confirm->popupWithHandler([this, weak, type](bool startNew, bool, int64_t meetingNumber) {
        auto alive = weak.lock();
        if (!alive)
            return;
        if (startNew && type == kStartConfirmTypeVideo)
            onStartVideoMeeting();
        else if (startNew)
            onStartNoVideoMeeting();
        if (meetingNumber != 0)
            startWithMeetingId(meetingNumber);
        removeAndCleanStartMeetingConfirm();
    });
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLPTMainWindowMgr* mainWindow = ui ? ui->ptMainWindowMgr() : nullptr;
    ns::Window* parent = mainWindow ? mainWindow->window() : nullptr;
    if (parent && confirm->window()) {
        parent->addChildWindow(ns::protect(confirm->window()), ns::WindowOrderingMode::Above);
        if (auto* window = dynamic_cast<KLStartMeetingConfirmWindow*>(confirm->window()))
            window->watchParent();
    }
    return true;
}

void KLStartMeetingHelper::removeAndCleanStartMeetingConfirm()
{
    ns::Ref<KXStartMeetingConfirmWindowController> confirm = std::move(startMeetingConfirmWindowController_);
    startMeetingConfirmWindowController_.reset();
    if (!confirm || !confirm->isWindowLoaded())
        return;
    ns::Window* window = confirm->window();
    if (ns::Window* parent = window->parentWindow())
        parent->removeChildWindow(window);
    // Nothing may call back into a controller that is gone.
    confirm->close();
}

void KLStartMeetingHelper::startVideoMeetingWithBuddy(KLBuddyAdapter* buddy)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLStartMeetingHelper* helper = ui ? ui->startMeetingHelper() : nullptr; helper && buddy)
        helper->onStartVideoMeetingWithBuddy(buddy);
}

void KLStartMeetingHelper::onStartVideoMeetingWithBuddy(KLBuddyAdapter* buddy)
{
    lastBuddyMeetingJid_ = buddy->m_jID;
}

bool KLStartMeetingHelper::defaultMeetStartWithVideo()
{
    auto defaults = ns::UserDefaults::standardUserDefaults();
    if (!defaults->objectForKey(kKLUserDefaultMeetingStartWithVideo).isNil())
        return defaults->boolForKey(kKLUserDefaultMeetingStartWithVideo);
    return true;
}

namespace {

// Runs start at once, or after the user confirmed the phone-call warning.
void startAfterPhoneWarning(std::function<void()> start, bool isJoinMeeting)
{
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* sip = loader ? loader->sipCallHelper() : nullptr;
    KLSipWarningDlgMgr* warning = sip ? sip->sipWarningDlgMgr() : nullptr;
    if (warning && warning->try2ShowDlgBeforeEnterMeeting(nullptr, start, nullptr, isJoinMeeting))
        return;
    start();
}

} // namespace

void KLStartMeetingHelper::inviteMeetingWithFriendJid(const std::string& jid)
{
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    if (!app || jid.empty())
        return;
    if (app->getCallStatus() == kStartHelperCallStatusInMeeting) {
        app->inviteToVideoCallByJID(jid, {});
        return;
    }
    app->startGroupVideoCallByJIDs(ns::Array{ns::Value(jid)}, ns::Array{}, {});
}

void KLStartMeetingHelper::startWithMeetingId(int64_t meetingNumber)
{
    if (meetingNumber <= 0)
        return;
    startAfterPhoneWarning(
        [meetingNumber] {
            if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
                app->joinMeetingByNumber(meetingNumber, {}, {});
        },
        false);
}

void KLStartMeetingHelper::startMeeting(const ns::Ref<KLMeetingListItem>& item)
{
    if (!item)
        return;
    startAfterPhoneWarning(
        [item] {
            KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
            if (!app)
                return;
            if (!item->isFromCalendar)
                app->joinMeetingByNumber(item->numberOfMeeting, {}, {});
            else if (item->numberOfMeeting > 0)
                app->joinMeetingByNumber(item->numberOfMeeting, {}, item->encodedPassword);
            else
                app->joinMeetingByVanityMeetingID(item->vanityMeetingID, item->encodedPassword);
        },
        true);
}
