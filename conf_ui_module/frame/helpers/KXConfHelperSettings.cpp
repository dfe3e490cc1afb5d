// KXConfHelper: settings of the shared section, preferences, policies, the
// logs written for the core and the pop-up tip requests.
#include "frame/helpers/KXConfHelper.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "share/KXConfSharingMainViewController.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/NotificationCenter.h"
#include "ns/UserDefaults.h"
#include "rnx/AppContext.h"
#include "rnx/Policy.h"
#include "rnx/StringFunctions.h"

#include <algorithm>
#include <strings.h>
#include <vector>

namespace {

// The section name is built on the first call and then shared, so the getters and setters below
// all address the same section.
const Rnx::CStringT<char>& confSettingSection()
{
    static const Rnx::CStringT<char> section(kKXConfSettingSection);
    return section;
}

// Longest first, so a password that contains another is replaced whole.
std::vector<std::string> currentMeetingSecrets()
{
    std::vector<std::string> secrets;
    // With no conference context the list stays empty, and redactConfSecrets then hands text back
    // unchanged.
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return secrets;
    for (const Rnx::CStringT<char>& secret :
         {context->GetMeetingPassword(), context->GetRawMeetingPassword(), context->GetH323Password()}) {
        // An empty secret must stay out of the list. find() matches an empty string at any
        // position, so the loop in redactConfSecrets would insert its marker again and again
        // without ending.
        if (!secret.empty())
            secrets.push_back(secret);
    }
    // With 1234 and 123456 both present, replacing 1234 first would turn 123456 into the marker
    // followed by 56, leaving two digits readable.
    std::sort(secrets.begin(), secrets.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });
    return secrets;
}

// Works on its own copy of the text and makes one full pass for each secret, in the order given,
// so the caller's sorting decides which of two overlapping secrets is replaced first.
std::string redactConfSecrets(std::string text, const std::vector<std::string>& secrets)
{
    for (const std::string& secret : secrets) {
        for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            text.replace(at, secret.size(), kKXConfRedactedSecret);
            // Continues behind the marker just written. Searching from its start would loop
            // forever if a secret happened to be part of the marker text.
            at += std::char_traits<char>::length(kKXConfRedactedSecret);
        }
    }
    return text;
}

} // namespace

// --- Settings of the shared section --------------------------------------------------

bool KXConfHelper::isSettingValueExistForKey(const std::string& key) const
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context || key.empty())
        return false;
    // Only an answer of exactly 1 counts as present. The getters rely on this test to tell a
    // missing key from a stored zero or false.
    return context->HasKey(Rnx::CStringT<char>(key), confSettingSection()) == 1;
}

// Reads without asking first whether the key exists. A missing context, a failed read and a stored
// false all come back as false, so a caller that must tell them apart needs
// isSettingValueExistForKey.
bool KXConfHelper::readBoolSetting(const std::string& key) const
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return false;
    int32_t value = 0;
    // The stored number has to be exactly 1, which is what setSettingBoolValueForKey writes for
    // true; a stored 2 reads as false.
    return context->GetBool(Rnx::CStringT<char>(key), value, confSettingSection()) != 0 && value == 1;
}

// A key that was never stored reads as false. A setting whose default is something else has to
// test for presence itself, as isAccessibilityNotAllowAutoHidden does.
bool KXConfHelper::getBoolSettingValueForKey(const std::string& key) const
{
    if (key.empty() || !isSettingValueExistForKey(key))
        return false;
    return readBoolSetting(key);
}

void KXConfHelper::setSettingBoolValueForKey(const std::string& key, bool value) const
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context || key.empty())
        return;
    context->SetBool(Rnx::CStringT<char>(key), value ? 1 : 0, confSettingSection());
}

// The return value says whether a number was read, so a stored 0 can be told from a missing key.
// On false the caller's variable is left untouched. A null pointer is accepted and turns the call
// into a pure check.
bool KXConfHelper::getIntSettingValueForKey(const std::string& key, int* value) const
{
    if (key.empty() || !isSettingValueExistForKey(key))
        return false;
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return false;
    int32_t read = 0;
    if (context->GetInt(Rnx::CStringT<char>(key), read, confSettingSection()) == 0)
        return false;
    if (value)
        *value = read;
    return true;
}

void KXConfHelper::setSettingIntValueForKey(const std::string& key, int value) const
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context || key.empty())
        return;
    context->SetInt(Rnx::CStringT<char>(key), value, confSettingSection());
}

// A stored empty string is reported like a missing one: the result is false and the output is not
// written. As with the integer getter, value may be null.
bool KXConfHelper::getStringSettingValueForKey(const std::string& key, std::string* value) const
{
    if (key.empty() || !isSettingValueExistForKey(key))
        return false;
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return false;
    Rnx::CStringT<char> read;
    if (context->GetString(Rnx::CStringT<char>(key), read, confSettingSection()) == 0 || read.empty())
        return false;
    if (value)
        *value = read;
    return true;
}

// An empty value is ignored rather than stored, so this setter cannot clear a string; the earlier
// one stays in place.
void KXConfHelper::setSettingStringValueForKey(const std::string& key, const std::string& value) const
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context || key.empty() || value.empty())
        return;
    context->SetString(Rnx::CStringT<char>(key), Rnx::CStringT<char>(value), confSettingSection());
}

// Reads from the user defaults, not from the shared section. It is the counterpart of savedValue
// and does not go through the section that the setSetting methods write to.
ns::Value KXConfHelper::getSavedValueForKey(const std::string& key) const
{
    return ns::UserDefaults::standardUserDefaults()->objectForKey(key);
}

// Stores the value, despite its name. A nil value returns early, so passing nil does not remove an
// entry that is already there.
void KXConfHelper::savedValue(const ns::Value& value, const std::string& key) const
{
    if (value.isNil() || key.empty())
        return;
    auto defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setObject(value, key);
    defaults->synchronize();
}

// --- Preferences and policies ----------------------------------------------------------

bool KXConfHelper::queryBooleanPolicy(int32_t policyId)
{
    // Starts at 0 so that a query that leaves the variable alone gives false.
    int32_t value = 0;
    bool locked = false;
    Rnx::QueryBooleanPolicyValueFromMemory(policyId, value, &locked, nullptr);
    // The value alone decides; whether the policy is locked plays no part in the answer.
    return value == 1;
}

bool KXConfHelper::isAutoMaxWindowWhenViewShare() const
{
    return getBoolSettingValueForKey(kKeloEnterMaxWndWhenViewShare);
}

// Three sources are asked in falling priority: a running VoiceOver, then the stored setting, then
// the conference context. With VoiceOver off, a stored false wins even if the context answers
// nonzero.
bool KXConfHelper::isAccessibilityNotAllowAutoHidden() const
{
    if (KLAXHelper::isVoiceOverOn())
        return true;
    // The presence test is needed because the getter also returns false for a missing key, which
    // would hide the context's answer below.
    if (isSettingValueExistForKey(kKeloAccessibilityNotAllowAutoHidden))
        return getBoolSettingValueForKey(kKeloAccessibilityNotAllowAutoHidden);
    IRnxConfContext* context = getConfContext();
    return context && context->IsAccessibilityNotAllowAutoHidden() != 0;
}

bool KXConfHelper::shouldShowSharingWithSplitView() const
{
    return getBoolSettingValueForKey(kKeloShouldShowSharingWithSplitView);
}

// Stores the setting before raising the event, so a receiver that reads it back in response finds
// the new value. The event itself carries only an empty value. Without bridge data the setting is
// still stored.
void KXConfHelper::setShouldSharingWithSplitView(bool value) const
{
    setSettingBoolValueForKey(kKeloShouldShowSharingWithSplitView, value);
    if (const auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(kKXConfSplitViewBridgeType, kKXConfSplitViewBridgeSubType, ns::Value());
}

// The accessibility answer overrides the stored setting, so storing false here has no visible
// effect while auto-hiding is disallowed.
bool KXConfHelper::isKeloRemoteControlAlwaysShowToolbar() const
{
    if (isAccessibilityNotAllowAutoHidden())
        return true;
    return getBoolSettingValueForKey(kKeloRemoteControlAlwaysShowToolbar);
}

void KXConfHelper::setKeloRemoteControlAlwaysShowToolbar(bool value) const
{
    setSettingBoolValueForKey(kKeloRemoteControlAlwaysShowToolbar, value);
}

// Accessibility decides first. After that the stored toolbar preference counts only while this
// client is remotely controlling someone else; in other situations, or with no main window or
// sharing controller, the answer is false.
bool KXConfHelper::shouldToolbarAlwaysBeShowing() const
{
    if (isAccessibilityNotAllowAutoHidden())
        return true;
    KLMainUIMgr* mainUI = KXConfUIMgr::sharedMainUIMgr();
    KXConfSharingMainViewController* sharing = mainUI ? mainUI->sharingViewController() : nullptr;
    if (sharing && sharing->isInRemoteControllingOther())
        return isKeloRemoteControlAlwaysShowToolbar();
    return false;
}

// The performance check comes first, so a stored true has no effect on a machine that fails it,
// and the stored value is not changed.
bool KXConfHelper::isEnable49WallView() const
{
    if (!hasEnoughPerformanceFor49WallView())
        return false;
    return getBoolSettingValueForKey(kKeloEnableShow49WallViewKey);
}

bool KXConfHelper::shouldAutoCopyInvitationURL() const
{
    IRnxConfContext* context = getConfContext();
    if (!context)
        return false;
    // Either condition is enough: the original host passes without the copy permission, and others
    // pass with it. Only when both are zero is the stored preference ignored.
    if (context->IsOriginalHost() == 0 && context->CanCopyInvitationURL() == 0)
        return false;
    return getBoolSettingValueForKey(kKeloAutoCopyInvitationURL);
}

// The meeting's permission outranks the user's preference; both must agree, and without a context
// the answer is false.
bool KXConfHelper::isEnabledShareKeloWindows() const
{
    IRnxConfContext* context = getConfContext();
    if (!context || context->IsShareKeloWindowsAllowed() == 0)
        return false;
    return getBoolSettingValueForKey(kKeloEnableShareKeloWindows);
}

bool KXConfHelper::isAlwaysShowUserName() const
{
    return readBoolSetting(kKLEnableShowUserName);
}

bool KXConfHelper::retrievePTLoginStatus() const
{
    return readBoolSetting(kPTLoginStatusKey);
}

// Combines the hardware check with the policy; the policy is not even queried when the machine
// falls short.
bool KXConfHelper::isEnabledDualMonitorMode() const
{
    if (!hasEnoughPerformanceForDualMonitor())
        return false;
    return queryBooleanPolicy(kPolicyDualMonitorMode);
}

bool KXConfHelper::isAutoFullscreenWhenStartingConferenceVideo() const
{
    return queryBooleanPolicy(kPolicyFullScreenWhenVideoStarts);
}

bool KXConfHelper::isAutoFullscreenWhenViewShare() const
{
    return queryBooleanPolicy(kPolicyFullScreenWhenViewShare);
}

bool KXConfHelper::isAutoFit2Window4ViewingSharing() const
{
    return queryBooleanPolicy(kPolicyFitSharedContentToWindow);
}

bool KXConfHelper::isConfirmWhenLeave() const
{
    return queryBooleanPolicy(kPolicyConfirmWhenLeave);
}

// Compares the text without regard to case, so TRUE and true both count, while 1 or yes do not. A
// missing context, a failed read or empty text gives false.
bool KXConfHelper::isOnPremVersion() const
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return false;
    Rnx::CStringT<char> text;
    if (context->GetGlobalString(Rnx::CStringT<char>(kOnPremVersionKey), text) == 0 || text.empty())
        return false;
    return ::strcasecmp(text.c_str(), "true") == 0;
}

// Scheduling counts as supported unless the feature value says otherwise, so a missing context or
// value answers true.
bool KXConfHelper::isSupportScheduleMeeting4OnPrem() const
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return true;
    Rnx::CStringT<char> text;
    if (context->GetGlobalString(Rnx::CStringT<char>(kOnPremFeatureValueKey), text) == 0)
        return true;
    // The lowest bit switches scheduling off: 5 has it set, since 5 & 1 is 1, and gives false,
    // while 4 gives true. The starting value 0 has it clear.
    int64_t features = 0;
    Rnx::StringToInt64(text, features);
    return (features & 1) == 0;
}

// --- Logs written for the core -----------------------------------------------------------

std::string KXConfHelper::redactMeetingSecrets(std::string text) const
{
    if (text.empty())
        return text;
    return redactConfSecrets(std::move(text), currentMeetingSecrets());
}

// The secrets are fetched once and removed from all three texts, since any of them may carry user
// input. An empty argument is still passed on, as empty text.
void KXConfHelper::logClientAction(const std::string& category, const std::string& action,
                                   const std::string& param) const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    if (!api)
        return;
    // A meeting password never reaches the core's logs.
    const std::vector<std::string> secrets = currentMeetingSecrets();
    Rnx::CStringT<char> categoryText;
    Rnx::CStringT<char> actionText;
    Rnx::CStringT<char> paramText;
    if (!category.empty())
        categoryText = redactConfSecrets(category, secrets).c_str();
    if (!action.empty())
        actionText = redactConfSecrets(action, secrets).c_str();
    if (!param.empty())
        paramText = redactConfSecrets(param, secrets).c_str();
    api->LogClientAction(categoryText, actionText, paramText);
}

// Unlike logClientAction, this one needs a category and writes nothing without it; empty content
// is allowed. The category is redacted as well as the content.
void KXConfHelper::writeMonitorLog(const std::string& category, const std::string& content) const
{
    IRnxConfMgrAPI* api = getConfAppAPI();
    if (category.empty() || !api)
        return;
    const std::vector<std::string> secrets = currentMeetingSecrets();
    Rnx::CStringT<char> categoryText;
    Rnx::CStringT<char> contentText;
    categoryText = redactConfSecrets(category, secrets).c_str();
    if (!content.empty())
        contentText = redactConfSecrets(content, secrets).c_str();
    api->WriteMonitorLog(categoryText, contentText);
}

// --- Pop-up tips ----------------------------------------------------------------------------

void KXConfHelper::postMessage(const std::string& name, const ns::Dict& dict) const
{
    if (name.empty())
        return;
    // Posted without a sender, so observers have only the name and the dictionary to go by.
    ns::NotificationCenter::defaultCenter().postNotification(ns::Notification(name, nullptr, dict));
}

// A missing optional leaves its key out of the request, so the receiver can tell no message from
// an empty one. The type is set in each request. This method posts even while sharing;
// requestPoppingUpConfTipName adds that check.
void KXConfHelper::poppingUpConfTipName(const std::optional<std::string>& name,
                                        const std::optional<std::string>& message, int type,
                                        const std::optional<std::string>& FBID) const
{
    ns::Dict request;
    if (name)
        request[kParamConfPoppingUpTipName] = *name;
    if (message)
        request[kParamConfPoppingUpTipMessage] = *message;
    if (FBID)
        request[kParamConfPoppingUpTipFBID] = *FBID;
    request[kParamConfPoppingUpTipType] = type;
    postMessage(kNotiConfPoppingUpTipRequest, request);
}

// The guarded form of poppingUpConfTipName: while this client is sending a share the request is
// dropped, not queued for later.
void KXConfHelper::requestPoppingUpConfTipName(const std::optional<std::string>& name,
                                               const std::optional<std::string>& message, int type,
                                               const std::optional<std::string>& FBID) const
{
    if (isSendingSharing())
        return;
    poppingUpConfTipName(name, message, type, FBID);
}
