#include "home/KLLyceonInteractionMgr.h"

#include "adapters/KXMeetingHelperAdapter.h"
#include "home/KXMeetingItemAdapter.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "frame/KXPTSinkEventHandler.h"
#include "frame/PTAppSinkNotifications.h"
#include "frame/KXCVPTUIHelper.h"
#include "home/KLLyceonURL.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLStartMeetingHelper.h"
#include "home/KXMeetingListHelper.h"
#include "login/KLLoginMgr.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "settings/KLSettingGeneralViewController.h"
#include "settings/KLSettingMgr.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/StringObject.h"
#include "rnx/Logging.h"

#include <cstdlib>

namespace {

using lyceonurl::Pairs;

constexpr double kCachedSettingsDelay = 0.1;
constexpr int kLyceonQuestionAlertType = 0x4c59;
constexpr uint32_t kCallStatusInMeeting = 2;
constexpr int32_t kStartResultNewVersion = 8;

// Keys whose values read "+" as a space.
const std::vector<std::string_view> kLyceonPlusKeys = {"DisplayName", "username"};

// The command words in dispatch order; a row with a selector runs only when
// that parameter has that value. `action` names the command in errors;
// `guarded` commands ask the user first when the sender is not vouched for.
struct LyceonCommandRow {
    const char* word;
    const char* selectorKey;
    const char* selectorValue;
    void (KLLyceonInteractionMgr::*handler)(const KLLyceonCommand&);
    const char* action;
    bool guarded;
    const char* question;  // what the user is asked to allow
};

constexpr LyceonCommandRow kLyceonCommandRows[] = {
    {"start", nullptr, nullptr, &KLLyceonInteractionMgr::handleStartMeeting, "start", false, nullptr},
    {"join", nullptr, nullptr, &KLLyceonInteractionMgr::handleJoinMeeting, "join", false, nullptr},
    {"request", "Data", "meetingState", &KLLyceonInteractionMgr::handleRequestMeetingState, "request", false,
     nullptr},
    {"display", "Screen", "settings", &KLLyceonInteractionMgr::handleDisplaySettings, "DisplaySettings", false,
     nullptr},
    {"display", "Screen", "scheduler", &KLLyceonInteractionMgr::handleDisplayScheduler, "scheduler", false, nullptr},
    {"display", "Screen", "meeting", &KLLyceonInteractionMgr::handleDisplayMeetingWindow, "DisplayMeeting", false,
     nullptr},
    {"display", "Screen", "scheduled", &KLLyceonInteractionMgr::handleDisplayMeetingList, "DisplayMeetingList",
     false, nullptr},
    {"display", "Screen", "recorded", &KLLyceonInteractionMgr::handleDisplayRecordList, "DisplayRecordList", false,
     nullptr},
    {"exit", nullptr, nullptr, &KLLyceonInteractionMgr::handleExit, "exit", true, "LN_Lyceon_Ask_Exit"},
    {"authenticate", nullptr, nullptr, &KLLyceonInteractionMgr::handleAuthenticate, "authenticate", true,
     "LN_Lyceon_Ask_SignIn"},
    {"setConfigurationOptions", nullptr, nullptr, &KLLyceonInteractionMgr::handleSetSettings,
     "setConfigurationOptions", true, "LN_Lyceon_Ask_Settings"},
    {"set", nullptr, nullptr, &KLLyceonInteractionMgr::handleSet, "set", true, "LN_Lyceon_Ask_Hold"},
    {"pairing", nullptr, nullptr, &KLLyceonInteractionMgr::handlePairing, "pairing", false, nullptr},
    {"roomCallOut", nullptr, nullptr, &KLLyceonInteractionMgr::handleRoomCallOut, "roomCallOut", true,
     "LN_Lyceon_Ask_RoomCallOut"},
    {"dialOut", "action", "call", &KLLyceonInteractionMgr::handleCallOut, "dialOut", true,
     "LN_Lyceon_Ask_DialOut"},
    {"dialOut", "action", "cancel", &KLLyceonInteractionMgr::handleCallOutCancel, "dialOutCancel", true,
     "LN_Lyceon_Ask_DialOut"},
    {"meetingCmd", nullptr, nullptr, &KLLyceonInteractionMgr::handleActionsInMeeting, "meetingCmd", true,
     "LN_Lyceon_Ask_MeetingCmd"},
};

void lyceonLog(int severity, const std::string& text)
{
    logging::LogMessage("Lyceon", __LINE__, severity) << text;
}

KXPTAppHelperAdapter* lyceonApp()
{
    return KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
}

bool lyceonSignedIn()
{
    KXPTAppHelperAdapter* app = lyceonApp();
    return app && app->canAccessKeloWebservice();
}

bool lyceonSigningIn()
{
    KXPTAppHelperAdapter* app = lyceonApp();
    return app && app->isAuthenticating();
}

bool lyceonInMeeting()
{
    KXPTAppHelperAdapter* app = lyceonApp();
    return app && app->getCallStatus() == kCallStatusInMeeting;
}

int64_t lyceonActiveMeetingNumber()
{
    KXPTAppHelperAdapter* app = lyceonApp();
    return app ? app->GetActiveMeetingNo().toInt64() : 0;
}

KLPTUIMgr* lyceonUI()
{
    return KLPTUIMgr::UIMgr();
}

// The command's parameters; false for a query that is not well formed.
bool lyceonPairs(const std::string& url, Pairs& pairs)
{
    auto command = lyceonurl::splitCommand(url);
    if (!command)
        return false;
    return lyceonurl::parseQuery(command->query, kLyceonPlusKeys, pairs) == lyceonurl::QueryError::None;
}

// The parameters besides the command's selector: the command's content.
bool lyceonHasContent(const Pairs& pairs, const char* selectorKey)
{
    for (const auto& [key, unused] : pairs) {
        if (!selectorKey || key != selectorKey)
            return true;
    }
    return false;
}

std::string lyceonValue(const Pairs& pairs, std::string_view key)
{
    const std::string* value = lyceonurl::valueOf(pairs, key);
    return value ? *value : std::string();
}

const LyceonCommandRow* lyceonRowFor(const std::string& word, const Pairs& pairs, bool& knownWord)
{
    knownWord = false;
    for (const LyceonCommandRow& row : kLyceonCommandRows) {
        if (word != row.word)
            continue;
        knownWord = true;
        if (!row.selectorKey || lyceonValue(pairs, row.selectorKey) == row.selectorValue)
            return &row;
    }
    return nullptr;
}

const LyceonCommandRow* lyceonRowOfURL(const std::string& url)
{
    auto command = lyceonurl::splitCommand(url);
    Pairs pairs;
    if (!command || lyceonurl::parseQuery(command->query, kLyceonPlusKeys, pairs) != lyceonurl::QueryError::None)
        return nullptr;
    bool known = false;
    return lyceonRowFor(command->word, pairs, known);
}

std::string lyceonHomeFolder()
{
    const char* home = std::getenv("HOME");
    return home ? std::string(home) : std::string();
}

ns::Ref<KLLyceonInteractionMgr>& lyceonSharedInstance()
{
    static ns::Ref<KLLyceonInteractionMgr> shared;
    return shared;
}

} // namespace

// --- Lifecycle ---------------------------------------------------------------------------------

KLLyceonInteractionMgr* KLLyceonInteractionMgr::sharedKLLyceonMgr()
{
    auto& shared = lyceonSharedInstance();
    if (!shared) {
        shared = ns::make<KLLyceonInteractionMgr>();
        shared->init();
    }
    return shared.get();
}

KLLyceonInteractionMgr* KLLyceonInteractionMgr::existingLyceonMgr()
{
    return lyceonSharedInstance().get();
}

void KLLyceonInteractionMgr::setSharedKLLyceonMgr(ns::Ref<KLLyceonInteractionMgr> mgr)
{
    // The old manager stops listening now, not whenever its last owner lets go.
    ns::Ref<KLLyceonInteractionMgr> old = std::move(lyceonSharedInstance());
    lyceonSharedInstance() = std::move(mgr);
    if (old) {
        ns::NotificationCenter::defaultCenter().removeObserver(old.get());
        ns::cancelPerforms(old.get());
        if (old->confirmation_)
            old->confirmation_->cleanUp();
    }
}

KLLyceonInteractionMgr::KLLyceonInteractionMgr() = default;

KLLyceonInteractionMgr::~KLLyceonInteractionMgr()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    arrayCachedSettingAction_.clear();
    if (confirmation_)
        confirmation_->cleanUp();
}

void KLLyceonInteractionMgr::init()
{
    auto& center = ns::NotificationCenter::defaultCenter();
    using Handler = void (KLLyceonInteractionMgr::*)(const ns::Notification&);
    const std::pair<const char*, Handler> observed[] = {
        {kNoti_KeloAM_URL_Command, &KLLyceonInteractionMgr::onKeloAMCalled},
        {kNoti_KeloAM_Cancel_Leave_Meeting, &KLLyceonInteractionMgr::onKeloAMCancelLeaveMeeting},
        {kNoti_Conf_Fail, &KLLyceonInteractionMgr::confFailedNotification},
        {kNoti_ConferenceUIDidCreate, &KLLyceonInteractionMgr::onConfInstanceDidCreated},
        {kNoti_KeloAM_Will_Terminate, &KLLyceonInteractionMgr::onKeloWillTerminate},
        {kNoti_Pairing_Result, &KLLyceonInteractionMgr::pairCodeStatusChanged},
        {kNoti_H323CalloutStatusChanged, &KLLyceonInteractionMgr::h323CalloutStatusChanged},
        {kNoti_KeloAM_Waiting_For_Host, &KLLyceonInteractionMgr::onWaitingForHost},
        {kNoti_CalloutStatusChanged, &KLLyceonInteractionMgr::onCalloutStatusChanged},
        {kNoti_Conf_Change_Speaker, &KLLyceonInteractionMgr::reportChangeMeetingAudioPlaybackDevice},
        {kNoti_Conf_Change_Camera, &KLLyceonInteractionMgr::reportChangeMeetingVideoCaptureDevice},
        {kNoti_Conf_Change_Mic, &KLLyceonInteractionMgr::reportChangeMeetingAudioCaptureDevice},
    };
    for (const auto& entry : observed) {
        const Handler handler = entry.second;
        center.addObserver(this, entry.first, nullptr, [this, handler](const ns::Notification& notification) {
            auto protect = ns::protect(this);
            (this->*handler)(notification);
        });
    }
}

// --- Commands ----------------------------------------------------------------------------------

void KLLyceonInteractionMgr::onKeloAMCalled(const ns::Notification& notification)
{
    const auto* text = dynamic_cast<const ns::StringObject*>(notification.object());
    if (!text || text->string().empty())
        return;
    const ns::Value& sender = notification[kKeloAMURLSenderKey];
    const bool vouched = sender.isString() && sender.toString() == kLyceonPartnerBundleIdentifier;
    dispatchURLCommand(text->string(), vouched);
}

void KLLyceonInteractionMgr::dispatchURLCommand(const std::string& url, bool vouched)
{
    KLLyceonCommand command;
    command.url = url;
    command.vouched = vouched;
    dispatchCommand(command);
}

void KLLyceonInteractionMgr::dispatchCommand(const KLLyceonCommand& command)
{
    auto protect = ns::protect(this);
    auto split = lyceonurl::splitCommand(command.url);
    if (!split) {
        lyceonLog(logging::LOG_WARNING, "Partner command ignored: not a command URL.");
        return;
    }
    Pairs pairs;
    const lyceonurl::QueryError error = lyceonurl::parseQuery(split->query, kLyceonPlusKeys, pairs);
    bool knownWord = false;
    const LyceonCommandRow* row = lyceonRowFor(split->word, pairs, knownWord);
    if (!knownWord) {
        lyceonLog(logging::LOG_WARNING, "Partner command ignored: unknown word \"" + lyceonurl::loggable(split->word) + "\".");
        return;
    }
    if (error != lyceonurl::QueryError::None) {
        lyceonLog(logging::LOG_WARNING, "Partner command refused: bad parameters for \"" + split->word + "\".");
        // Which form of the word was meant cannot be read from a bad query.
        reportErrorToLyceon("badRequest", split->word, "Param_Not_Valid");
        return;
    }
    if (!row) {
        lyceonLog(logging::LOG_WARNING, "Partner command ignored: unknown form of \"" + split->word + "\".");
        return;
    }
    lyceonLog(logging::LOG_INFO, std::string("Partner command \"") + row->action + "\"" +
                                     (command.vouched ? " from the partner." : " from an unverified sender."));
    if (row->guarded && !command.vouched && !command.userAllowed) {
        ask(command, Question::Sender, KXBundleHelper::localizedString(row->question));
        return;
    }
    (this->*(row->handler))(command);
}

std::string KLLyceonInteractionMgr::getValueByKey(const std::string& key, const std::string& url)
{
    if (key.empty() || url.empty())
        return {};
    std::string name = key;
    if (name.back() == '=')
        name.pop_back();
    Pairs pairs;
    if (name.empty() || !lyceonPairs(url, pairs))
        return {};
    return lyceonValue(pairs, name);
}

void KLLyceonInteractionMgr::holdCommand(const KLLyceonCommand& command, const std::string& action)
{
    // A replaced command would otherwise wait forever without an answer.
    if (!cachedURLAction_.empty() && cachedURLAction_ != command.url)
        reportErrorToLyceon("clientError", cachedAction_, "Request_Replaced");
    cachedURLAction_ = command.url;
    cachedCommand_ = command;
    cachedAction_ = action;
}

bool KLLyceonInteractionMgr::startPartnerSignIn(const KLLyceonCommand& command)
{
    Pairs pairs;
    lyceonPairs(command.url, pairs);
    KXPTAppHelperAdapter* app = lyceonApp();
    KLPTUIMgr* ui = lyceonUI();
    KLLoginMgr* login = ui ? ui->loginMgr() : nullptr;
    if (!app || !login)
        return false;
    const std::string directoryNumber = lyceonValue(pairs, "DirectoryNumber");
    const std::string address =
        app->getLyceonLoginURL(directoryNumber, lyceonValue(pairs, "Encrypted"), lyceonValue(pairs, "VanityURL"));
    if (!login->lyceonLoginWithFullURL(address))
        return false;
    if (KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance())
        profile->setLyceonPhoneNumber(directoryNumber);
    return true;
}

void KLLyceonInteractionMgr::partnerSignIn(const KLLyceonCommand& command, const std::string& action)
{
    // The token signs the user in to an account: an unvouched sender needs
    // the user's word first.
    if (!command.vouched && !command.userAllowed) {
        ask(command, Question::SignIn, KXBundleHelper::localizedString("LN_Lyceon_Ask_SignIn"));
        return;
    }
    if (startPartnerSignIn(command))
        return;
    lyceonLog(logging::LOG_WARNING, "Partner sign-in could not start for \"" + action + "\".");
    if (cachedURLAction_ == command.url)
        cachedURLAction_.clear();
    reportErrorToLyceon("clientError", action, "Not_Signed_In");
}

void KLLyceonInteractionMgr::handleStartMeeting(const KLLyceonCommand& command)
{
    Pairs pairs;
    if (!lyceonPairs(command.url, pairs) || !lyceonHasContent(pairs, nullptr))
        return;
    constexpr std::pair<const char*, const char*> required[] = {{"DisplayName", "No_Display_Name"},
                                                                {"Encrypted", "No_Encrypted"},
                                                                {"DirectoryNumber", "No_Directory_Number"},
                                                                {"VanityURL", "No_Vanity_URL"}};
    for (const auto& [key, reason] : required) {
        if (!lyceonurl::valueOf(pairs, key)) {
            reportErrorToLyceon("badRequest", "start", reason);
            return;
        }
    }
    const std::string displayName = lyceonValue(pairs, "DisplayName");
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    const bool sameAccount =
        lyceonSignedIn() && profile && profile->getLyceonPhoneNumber() == lyceonValue(pairs, "DirectoryNumber");
    if (!sameAccount) {
        holdCommand(command, "start");
        if (!lyceonSigningIn())
            partnerSignIn(command, "start");
        return;
    }
    KXPTAppHelperAdapter* app = lyceonApp();
    if (const std::string* id = lyceonurl::valueOf(pairs, "id")) {
        const int64_t number = lyceonurl::meetingNumberOf(*id).value_or(0);
        if (lyceonInMeeting()) {
            ns::Ref<KXMeetingItemAdapter> item = app->createMeetingItem(number, displayName, "");
            if (!item)
                return;
            if (KLLoginMgr* login = lyceonUI() ? lyceonUI()->loginMgr() : nullptr)
                login->showSwitchMeetingConfirm(item);
            return;
        }
        if (!app->joinMeetingByNumber(number, displayName, ""))
            reportErrorToLyceon("clientError", "start", "Unknown");
        return;
    }
    if (lyceonInMeeting()) {
        reportErrorToLyceon("clientError", "start", "Already_In_A_Call");
        return;
    }
    const int32_t result =
        app->startGroupVideoCallByJIDs(ns::Array{}, ns::Array{}, KXBundleHelper::localizedString("INVITE_MESSAGE"));
    if (result == kStartResultNewVersion)
        reportErrorToLyceon("clientError", "start", "Client_Incompatible");
}

void KLLyceonInteractionMgr::handleJoinMeeting(const KLLyceonCommand& command)
{
    Pairs pairs;
    if (!lyceonPairs(command.url, pairs) || !lyceonHasContent(pairs, nullptr))
        return;
    if (!lyceonurl::valueOf(pairs, "id")) {
        reportErrorToLyceon("badRequest", "join", "No_Meeting_ID");
        return;
    }
    if (!lyceonurl::valueOf(pairs, "DisplayName")) {
        reportErrorToLyceon("badRequest", "join", "No_Display_Name");
        return;
    }
    if (KXPTAppHelperAdapter* app = lyceonApp())
        app->HandleExternalSchemaAction(command.url);
}

void KLLyceonInteractionMgr::handleRequestMeetingState(const KLLyceonCommand&)
{
    reportMeetingStatetoLyceon(std::to_string(lyceonActiveMeetingNumber()), lyceonInMeeting() ? "true" : "false");
}

void KLLyceonInteractionMgr::handleDisplaySettings(const KLLyceonCommand&)
{
    KLPTUIApi::showSettingWithType(0);
}

void KLLyceonInteractionMgr::handleDisplayScheduler(const KLLyceonCommand& command)
{
    Pairs pairs;
    if (!lyceonPairs(command.url, pairs) || !lyceonHasContent(pairs, "Screen"))
        return;
    constexpr std::pair<const char*, const char*> required[] = {
        {"Encrypted", "No_Encrypted"}, {"DirectoryNumber", "No_Directory_Number"}, {"VanityURL", "No_Vanity_URL"}};
    for (const auto& [key, reason] : required) {
        if (!lyceonurl::valueOf(pairs, key)) {
            reportErrorToLyceon("badRequest", "scheduler", reason);
            return;
        }
    }
    if (lyceonSignedIn()) {
        if (KLPTMainWindowMgr* main = lyceonUI() ? lyceonUI()->ptMainWindowMgr() : nullptr)
            main->scheduleNewMeeting();
        return;
    }
    holdCommand(command, "scheduler");
    if (!lyceonSigningIn())
        partnerSignIn(command, "scheduler");
}

void KLLyceonInteractionMgr::handleDisplayMeetingWindow(const KLLyceonCommand&)
{
    if (lyceonInMeeting()) {
        KLStartMeetingHelper::startVideoMeeting();
        return;
    }
    reportErrorToLyceon("badRequest", "DisplayMeeting", "Not_In_Meeting");
}

void KLLyceonInteractionMgr::displayMeetingList(const KLLyceonCommand& command, bool recorded)
{
    const std::string action = recorded ? "DisplayRecordList" : "DisplayMeetingList";
    if (!lyceonSignedIn()) {
        holdCommand(command, action);
        if (lyceonSigningIn())
            return;
        if (!requestTokenFromLyceon()) {
            // Nobody will sign in for it: answer now rather than hold forever.
            cachedURLAction_.clear();
            reportErrorToLyceon("clientError", action, "Not_Signed_In");
        }
        return;
    }
    KXLoader* loader = KXLoader::sharedInstance();
    KXMeetingListHelper* lists = loader ? loader->meetingListController() : nullptr;
    KLPTUIMgr* ui = lyceonUI();
    if (!lists || !lists->meetingListController() || !ui) {
        reportErrorToLyceon("badRequest", action, "MainWindow_NotAvailable");
        return;
    }
    if (KLPTMainWindowMgr* main = ui->ptMainWindowMgr())
        main->showWindow(nullptr);
    if (KLPTMeetingManager* meetings = ui->meetManager()) {
        if (recorded)
            meetings->showRecordList();
        else
            meetings->showUpComingList();
    }
    if (recorded)
        lists->refreshMeetingHistory();
    else
        lists->refreshMeetingList();
}

void KLLyceonInteractionMgr::handleDisplayMeetingList(const KLLyceonCommand& command)
{
    displayMeetingList(command, false);
}

void KLLyceonInteractionMgr::handleDisplayRecordList(const KLLyceonCommand& command)
{
    displayMeetingList(command, true);
}

void KLLyceonInteractionMgr::handleExit(const KLLyceonCommand&)
{
    isExitingByAPI_ = true;
    ns::Application::shared().terminate();
}

void KLLyceonInteractionMgr::handleAuthenticate(const KLLyceonCommand& command)
{
    Pairs pairs;
    if (!lyceonPairs(command.url, pairs) || !lyceonHasContent(pairs, nullptr))
        return;
    constexpr std::pair<const char*, const char*> required[] = {
        {"Encrypted", "No_Encrypted"}, {"DirectoryNumber", "No_Directory_Number"}, {"VanityURL", "No_Vanity_URL"}};
    for (const auto& [key, reason] : required) {
        if (!lyceonurl::valueOf(pairs, key)) {
            reportErrorToLyceon("badRequest", "authenticate", reason);
            return;
        }
    }
    partnerSignIn(command, "authenticate");
    if (cachedURLAction_.empty())
        displayLyceonWhenLaunch();
}

void KLLyceonInteractionMgr::handleSetSettings(const KLLyceonCommand& command)
{
    auto split = lyceonurl::splitCommand(command.url);
    std::vector<lyceonurl::SettingChange> changes;
    std::string badKey;
    const bool hasContent = split && !split->query.empty();
    if (!hasContent || !lyceonurl::decodeSettings(split->query, lyceonHomeFolder(), changes, badKey)) {
        lyceonLog(logging::LOG_WARNING, "Partner settings refused at \"" + lyceonurl::loggable(badKey) + "\".");
        reportErrorToLyceon("badRequest", "setConfigurationOptions", "Param_Not_Valid");
        return;
    }
    for (const lyceonurl::SettingChange& change : changes) {
        if (change.setting == lyceonurl::Setting::RecordingsPath && !command.folderConfirmed) {
            ask(command, Question::RecordingsFolder,
                KXBundleHelper::localizedString("LN_Lyceon_Ask_RecordingsFolder") + "\n" +
                    lyceonurl::loggable(change.value, 200));
            return;
        }
    }
    if (!isConfUICreated_) {
        arrayCachedSettingAction_.push_back(command.url);
        cachedSettingCommands_.push_back(command);
        return;
    }
    applySettings(command);
}

void KLLyceonInteractionMgr::applySettings(const KLLyceonCommand& command)
{
    if (!setSettings(command.url))
        reportErrorToLyceon("badRequest", "setConfigurationOptions", "Param_Not_Valid");
}

bool KLLyceonInteractionMgr::setSettings(const std::string& url)
{
    auto split = lyceonurl::splitCommand(url);
    if (!split || split->word != "setConfigurationOptions" || split->query.empty())
        return false;
    std::vector<lyceonurl::SettingChange> changes;
    std::string badKey;
    if (!lyceonurl::decodeSettings(split->query, lyceonHomeFolder(), changes, badKey))
        return false;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    KLPTUIMgr* ui = lyceonUI();
    KLSettingMgr* settings = ui ? ui->settingMgr() : nullptr;
    KLSettingGeneralViewController* general = settings ? settings->generalItem() : nullptr;
    using lyceonurl::Setting;
    for (const lyceonurl::SettingChange& change : changes) {
        const bool on = change.flag;
        switch (change.setting) {
        case Setting::FullScreenShare:
            if (!util)
                break;
            util->setSettingsItemBoolValueForKey("KeloEnterFullscreenWhenViewShare", on);
            if (on && util->getSettingsItemValueForKey("KeloEnterMaxWndWhenViewShare")) {
                util->setSettingsItemBoolValueForKey("KeloEnterMaxWndWhenViewShare", false);
                if (general)
                    general->updateAutoEnterMaxWindowWhenViewShareCheckBox();
            }
            break;
        case Setting::FullScreenVideo:
            if (util)
                util->setSettingsItemBoolValueForKey("KeloEnterFullscreenWhenStartMeeting", on);
            break;
        case Setting::FitToWindow:
            if (util)
                util->setSettingsItemBoolValueForKey("KeloFitToWindowViewShare", on);
            break;
        case Setting::DualMonitorStreaming:
            if (util)
                util->setSettingsItemBoolValueForKey("KeloDualMonitor", on);
            ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_DualMonitor, nullptr,
                                                                         ns::Dict{{kNoti_Conf_Param, ns::Value(on)}});
            if (general) {
                general->updateAutoEnterFullscreenWhenViewShareCheckBox();
                general->updateAutoEnterFullscreenWhenStartVideoCheckBox();
                general->updateAutoEnterMaxWindowWhenViewShareCheckBox();
                general->updateAutoEnterFullOrMaxWndWhenViewShareCheckBoxStatus();
            }
            break;
        case Setting::AutoCopyURL:
            if (util)
                util->setSettingsItemBoolValueForKey("KeloAutoCopyInvitationURL", on);
            break;
        case Setting::ConfirmOnLeave:
            if (util)
                util->setSettingsItemBoolValueForKey("KeloRemindMeWhenLeaveMeeting", on);
            break;
        case Setting::AudioPlaybackDevice:
            if (settings)
                settings->externalSetAudioSpeaker(change.value);
            break;
        case Setting::AudioPlaybackVolume:
            if (settings)
                settings->externalSetSpeakerVolume(change.value);
            break;
        case Setting::AudioCaptureDevice:
            if (settings)
                settings->externalSetAudioMic(change.value);
            break;
        case Setting::AudioCaptureVolume:
            if (settings)
                settings->externalSetMicVolume(change.value);
            break;
        case Setting::AutoAdjustVolume:
            if (settings)
                settings->externalSetEnableAGC(on);
            break;
        case Setting::ConnectAudioOnJoin:
            if (settings)
                settings->externalSetAlwaysUseVoIPWhenJoinMeeting(on);
            break;
        case Setting::MuteMicOnJoin:
            if (settings)
                settings->externalSetAlwaysMuteMicWhenJoinVoIP(on);
            break;
        case Setting::VideoCaptureDevice:
            if (settings)
                settings->externalSetVideoDevice(change.value);
            break;
        case Setting::EnableMirrorEffect:
            if (settings)
                settings->externalSetMirrorEffect(on);
            break;
        case Setting::ShowNameOnVideoThumbnail:
            if (settings)
                settings->externalSetShowUserNameOnVideo(on);
            break;
        case Setting::DisableVideoOnJoin:
            if (settings)
                settings->externalSetNeverStartVideoWhenJoinMeeting(on);
            break;
        case Setting::HideNonVideoParticipants:
            ns::NotificationCenter::defaultCenter().postNotificationName(
                kNoti_HideNoVideoUser, this, ns::Dict{{kHideNonVideoUserKey, ns::Value(change.value)}});
            break;
        case Setting::DefaultTo720p:
            if (settings)
                settings->externalSetDefaultTo720p(on);
            break;
        case Setting::RecordingsPath:
            if (settings)
                settings->externalSetRecordPath(change.value);
            break;
        case Setting::PromptForRecordingsPath:
            if (util)
                util->setEnableShareRecordFile(on);
            break;
        }
    }
    return true;
}

void KLLyceonInteractionMgr::setCachedSettings()
{
    auto protect = ns::protect(this);
    std::vector<KLLyceonCommand> held = std::move(cachedSettingCommands_);
    cachedSettingCommands_.clear();
    arrayCachedSettingAction_.clear();
    for (const KLLyceonCommand& command : held) {
        if (!command.url.empty())
            handleSetSettings(command);
    }
}

void KLLyceonInteractionMgr::onConfInstanceDidCreated(const ns::Notification&)
{
    isConfUICreated_ = true;
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::perform(this, "setCachedSettings", kCachedSettingsDelay, [weak] {
        if (auto self = std::static_pointer_cast<KLLyceonInteractionMgr>(weak.lock()))
            self->setCachedSettings();
    });
}

void KLLyceonInteractionMgr::handleSet(const KLLyceonCommand& command)
{
    Pairs pairs;
    if (!lyceonPairs(command.url, pairs) || !lyceonHasContent(pairs, nullptr))
        return;
    const std::string* hold = lyceonurl::valueOf(pairs, "hold");
    if (!hold) {
        reportErrorToLyceon("badRequest", "set", "No_Hold");
        return;
    }
    KXPTSinkEventHandler::notify(kNoti_KeloAM_Set_Hold, ns::Value(*hold));
}

void KLLyceonInteractionMgr::handlePairing(const KLLyceonCommand& command)
{
    Pairs pairs;
    if (!lyceonPairs(command.url, pairs) || !lyceonHasContent(pairs, nullptr))
        return;
    const bool canSignIn = lyceonurl::valueOf(pairs, "Encrypted") && lyceonurl::valueOf(pairs, "DirectoryNumber") &&
                           lyceonurl::valueOf(pairs, "VanityURL");
    const std::string* id = lyceonurl::valueOf(pairs, "id");
    if (!id) {
        reportErrorToLyceon("badRequest", "pairing", "No_Meeting_ID");
        return;
    }
    const std::string* code = lyceonurl::valueOf(pairs, "pairingCode");
    if (!code) {
        reportErrorToLyceon("badRequest", "pairing", "No_Pair_Code");
        return;
    }
    const int64_t number = lyceonurl::meetingNumberOf(*id).value_or(0);
    const bool activeMeeting = number == lyceonActiveMeetingNumber();
    if (!lyceonSignedIn() && !activeMeeting) {
        holdCommand(command, "pairing");
        if (lyceonSigningIn())
            return;
        if (canSignIn) {
            partnerSignIn(command, "pairing");
            return;
        }
        if (!requestTokenFromLyceon()) {
            cachedURLAction_.clear();
            reportErrorToLyceon("clientError", "pairing", "Not_Signed_In");
        }
        return;
    }
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    if (!meetings || !meetings->sendMeetingParingCode(number, *code, activeMeeting))
        reportErrorToLyceon("pairingError", "pairing", "Pairing_Error");
}

void KLLyceonInteractionMgr::handleRoomCallOut(const KLLyceonCommand& command)
{
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (!util || !util->isH323Enabled()) {
        reportErrorToLyceon("badRequest", "roomCallOut", "323_Not_Enabled");
        return;
    }
    Pairs pairs;
    if (!lyceonPairs(command.url, pairs) || !lyceonHasContent(pairs, nullptr))
        return;
    if (!lyceonInMeeting()) {
        reportErrorToLyceon("badRequest", "roomCallOut", "Not_In_Meeting");
        return;
    }
    KXMeetingHelperAdapter* meetings = KXPTAppInterfaceAdapter::sharedMeetingHelperInstance();
    const bool called = meetings && meetings->callOutRoomDevice(lyceonValue(pairs, "roomName"), lyceonValue(pairs, "roomIP"),
                                                                lyceonValue(pairs, "e164Num"), lyceonValue(pairs, "roomType"));
    if (!called)
        reportErrorToLyceon("pairingError", "roomCallOut", "RoomCallOut_Error");
}

void KLLyceonInteractionMgr::handleCallOut(const KLLyceonCommand& command)
{
    KXPTAppHelperAdapter* app = lyceonApp();
    if (!app) {
        reportErrorToLyceon("dialoutError", "dialOut", "DialOut_Error");
        return;
    }
    if (!lyceonInMeeting()) {
        reportErrorToLyceon("dialoutError", "dialOut", "DialOut_NotInMeeting");
        return;
    }
    int32_t state = 0;
    if (app->isCallOutInProgress(&state)) {
        reportErrorToLyceon("dialoutError", "dialOut", "DialOut_AnotherCallInProgress");
        return;
    }
    Pairs pairs;
    if (!lyceonPairs(command.url, pairs) || !lyceonHasContent(pairs, "action"))
        return;
    const std::string* number = lyceonurl::valueOf(pairs, "number");
    const std::string* name = lyceonurl::valueOf(pairs, "username");
    if (!number || !name || !app->inviteCallOutUserWithName(*name, *number))
        reportErrorToLyceon("dialoutError", "dialOut", "DialOut_Error");
}

void KLLyceonInteractionMgr::handleCallOutCancel(const KLLyceonCommand&)
{
    KXPTAppHelperAdapter* app = lyceonApp();
    if (!app) {
        reportErrorToLyceon("dialoutError", "dialOutCancel", "DialOut_Error");
        return;
    }
    int32_t state = 0;
    if (!app->isCallOutInProgress(&state)) {
        reportErrorToLyceon("dialoutError", "dialOutCancel", "DialOut_NoCallInProgress");
        return;
    }
    if (state == 0) {
        reportErrorToLyceon("dialoutError", "dialOutCancel", "DialOut_Error");
        return;
    }
    app->cancelCallOut();
}

void KLLyceonInteractionMgr::handleActionsInMeeting(const KLLyceonCommand& command)
{
    Pairs pairs;
    lyceonPairs(command.url, pairs);
    const std::string* action = lyceonurl::valueOf(pairs, "action");
    lyceonLog(logging::LOG_INFO, "actionsValue = " + lyceonurl::loggable(action ? *action : std::string()));
    if (!action) {
        reportErrorToLyceon("badRequest", "meetingCmd", "No_Value");
        return;
    }
    if (KXPTAppHelperAdapter* app = lyceonApp())
        app->HandleExternalSchemaAction(command.url);
}

void KLLyceonInteractionMgr::handleURLActionAfterLogin()
{
    auto protect = ns::protect(this);
    isExitingByAPI_ = false;
    if (cachedURLAction_.empty()) {
        displayLyceonWhenLoggedIn();
        return;
    }
    // Taken before the replay, which may hold the command again.
    const KLLyceonCommand held = cachedCommand_;
    const std::string action = cachedAction_;
    cachedURLAction_.clear();
    if (!lyceonSignedIn()) {
        reportErrorToLyceon("clientError", action, "Not_Signed_In");
        return;
    }
    dispatchCommand(held);
}

// --- Asking the user ------------------------------------------------------------------------

void KLLyceonInteractionMgr::ask(const KLLyceonCommand& command, Question question, std::string subject)
{
    questions_.push_back({command, question, std::move(subject)});
    if (questions_.size() == 1)
        showNextQuestion();
}

void KLLyceonInteractionMgr::showNextQuestion()
{
    if (questions_.empty())
        return;
    const PendingQuestion& next = questions_.front();
    if (confirmation_)
        confirmation_->cleanUp();
    confirmation_ = ns::make<KXAlert>();
    confirmation_->setType(kLyceonQuestionAlertType);
    confirmation_->setDelegate(this);
    confirmation_->setTitle(KXBundleHelper::localizedString(next.question == Question::RecordingsFolder
                                                                ? "LN_Lyceon_Ask_Folder_Title"
                                                                : "LN_Lyceon_Ask_Title"));
    confirmation_->setAlertContent(next.subject);
    // Refusing is the default: an answer nobody gave must not act.
    confirmation_->addButton(KXBundleHelper::localizedString("Don't Allow"), KXAlert::kFirstButtonTag, true);
    confirmation_->addButton(KXBundleHelper::localizedString("Allow"), KXAlert::kSecondButtonTag, false);
    ns::Ref<KXAlert> shown = confirmation_;
    shown->showAlert();
}

void KLLyceonInteractionMgr::answerQuestion(bool allowed)
{
    auto protect = ns::protect(this);
    if (questions_.empty())
        return;
    PendingQuestion answered = std::move(questions_.front());
    questions_.pop_front();
    if (allowed) {
        KLLyceonCommand command = answered.command;
        if (answered.question == Question::RecordingsFolder)
            command.folderConfirmed = true;
        else
            command.userAllowed = true;
        dispatchCommand(command);
    } else {
        const LyceonCommandRow* row = lyceonRowOfURL(answered.command.url);
        reportErrorToLyceon("clientError", row ? row->action : "unknown", "User_Denied");
    }
    if (!questions_.empty())
        ns::RunLoop::main().async([weak = ns::Weak<ns::Object>(weak_from_this())] {
            if (auto self = std::static_pointer_cast<KLLyceonInteractionMgr>(weak.lock()))
                self->showNextQuestion();
        });
}

void KLLyceonInteractionMgr::buttonDidClickedWithAlertType(int type, int tag)
{
    if (type == kLyceonQuestionAlertType)
        answerQuestion(tag == KXAlert::kSecondButtonTag);
}

void KLLyceonInteractionMgr::alertCancelWithAlertType(int type)
{
    if (type == kLyceonQuestionAlertType)
        answerQuestion(false);
}
