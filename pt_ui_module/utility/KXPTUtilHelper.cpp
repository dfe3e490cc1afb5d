// Settings stores, notifications, core access, windows, language and text
// helpers.
#include "utility/KXPTUtilHelper.h"

#include "frame/CCVPTUI.h"

#include "KCommonUI/KLProductBuildMgr.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KLUtil.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/AttributedString.h"
#include "ns/Bundle.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Json.h"
#include "ns/Locale.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/ProcessInfo.h"
#include "ns/String.h"
#include "ns/UserDefaults.h"
#include "rnx/AppContext.h"

#include <fstream>
#include <optional>
#include <regex>

namespace {

using Str = Rnx::CStringT<char>;

// No legal domain is longer than this, so longer text is refused before the
// pattern runs.
constexpr size_t kPTUtilMaxDomainLength = 253;
// An info property list larger than this is not read.
constexpr std::streamsize kPTUtilMaxInfoListBytes = 1024 * 1024;

// A domain needs at least one dot and has at most four labels. The first label has up to 63
// characters; after the dot comes either one to six letters, or a label of up to 30 characters
// with up to two endings of two or three letters. In example.co.uk, "co" takes the second form and
// ".uk" is its ending; "localhost" has no dot and fails.
constexpr const char kPTUtilDomainPattern[] =
    "^[a-zA-Z0-9][a-zA-Z0-9-_]{0,61}[a-zA-Z0-9]{0,1}\\.([a-zA-Z]{1,6}|[a-zA-Z0-9-]{1,30}(\\.[a-zA-Z]{2,3}){0,2})$";

// Flags are stored as 1 or 0 in the settings section. Without an application context the write is
// dropped, and the caller is not told.
void ptUtilWriteFlag(const char* key, bool enable)
{
    if (Rnx::IAppContext* context = Rnx::GetAppContext())
        context->SetBool(key, enable ? 1 : 0, KXPTUtilKeys::kSettingsSection);
}

// Answers true only when the read succeeds and the stored value is exactly 1. A missing context, a
// failed read and any other number all come out as false.
bool ptUtilReadFlag(const char* key)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return false;
    int32_t value = 0;
    return context->GetBool(key, value, KXPTUtilKeys::kSettingsSection) && value == 1;
}

} // namespace

KXPTUtilHelper* KXPTUtilHelper::sharedHelper()
{
    // Built on the first call and held by this static reference for the rest of the run. Callers
    // get a plain pointer and do not own the helper.
    static const ns::Ref<KXPTUtilHelper> helper = ns::make<KXPTUtilHelper>();
    return helper.get();
}

KXPTUtilHelper::KXPTUtilHelper() = default;

KXPTUtilHelper::~KXPTUtilHelper() = default;

// --- Core access -------------------------------------------------------------------------

ICVPTAppAPI* KXPTUtilHelper::getDARavApi()
{
    // The core is reached through the global UI sink, which can be null; callers must expect a
    // null interface from this getter and from the two below.
    CCVPTUI* sink = g_pPTUI;
    return sink ? sink->GetPTAppAPI() : nullptr;
}

IRnxConfMgrAPI* KXPTUtilHelper::getConfApi()
{
    CCVPTUI* sink = g_pPTUI;
    return sink ? sink->GetConfMgrAPI() : nullptr;
}

IRnxConfContext* KXPTUtilHelper::getConfContext()
{
    IRnxConfMgrAPI* conf = getConfApi();
    return conf ? conf->GetConfContext() : nullptr;
}

// --- Generic settings -----------------------------------------------------------------------

bool KXPTUtilHelper::getSettingsItemValueForKey(const std::string& key)
{
    // False stands for a stored 0 as well as for a failed read; existsSettingsItemValueForKey
    // tells whether the key is there at all.
    return ptUtilReadFlag(key.c_str());
}

bool KXPTUtilHelper::existsSettingsItemValueForKey(const std::string& key)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    return context && !key.empty() && context->HasKey(key.c_str(), KXPTUtilKeys::kSettingsSection) == 1;
}

void KXPTUtilHelper::setSettingsItemBoolValueForKey(const std::string& key, bool value)
{
    if (key.empty())
        return;
    ptUtilWriteFlag(key.c_str(), value);
}

int32_t KXPTUtilHelper::getSettingsItemIntValueForKey(const std::string& key)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context)
        return -1;
    int32_t value = 0;
    // -1 reports a missing context or a failed read, so a stored -1 cannot be told from either.
    if (!context->GetInt(key.c_str(), value, KXPTUtilKeys::kSettingsSection))
        return -1;
    return value;
}

void KXPTUtilHelper::setSettingsItemIntValueForKey(const std::string& key, int32_t value)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    if (!context || key.empty())
        return;
    context->SetInt(key.c_str(), value, KXPTUtilKeys::kSettingsSection);
}

// --- Named settings ---------------------------------------------------------------------------

void KXPTUtilHelper::setEnableDualMonitorMode(bool enable)
{
    ptUtilWriteFlag(KXPTUtilKeys::kEnableDualMonitor, enable);
}

void KXPTUtilHelper::setFitWindow4ViewingSharing(bool enable)
{
    ptUtilWriteFlag(KXPTUtilKeys::kFitWindow4ViewingSharing, enable);
}

void KXPTUtilHelper::setAutoFullscreenWhenStartingConferenceVideo(bool enable)
{
    ptUtilWriteFlag(KXPTUtilKeys::kAutoFullscreenWhenStartingVideo, enable);
}

void KXPTUtilHelper::setEnableShareRecordFile(bool enable)
{
    ptUtilWriteFlag(KXPTUtilKeys::kEnableShareRecordFile, enable);
}

void KXPTUtilHelper::setEnableShowUserName(bool enable)
{
    ptUtilWriteFlag(KXPTUtilKeys::kEnableShowUserName, enable);
}

void KXPTUtilHelper::savePTLoginStatus(bool signedIn)
{
    ptUtilWriteFlag(KXPTUtilKeys::kPTLoginStatus, signedIn);
}

bool KXPTUtilHelper::isEnableShareRecordFile()
{
    return ptUtilReadFlag(KXPTUtilKeys::kEnableShareRecordFile);
}

bool KXPTUtilHelper::isEnableShowUserName()
{
    return ptUtilReadFlag(KXPTUtilKeys::kEnableShowUserName);
}

bool KXPTUtilHelper::isUseSystemNotification()
{
    // A key that was never stored counts as off, so system notifications are used only after
    // somebody has turned them on.
    if (!existsSettingsItemValueForKey(KXPTUtilKeys::kUseSystemNotification))
        return false;
    return getSettingsItemValueForKey(KXPTUtilKeys::kUseSystemNotification);
}

void KXPTUtilHelper::setEnableMuteOnEntry4MicAndSpeaker(bool enable)
{
    Rnx::IAppContext* context = Rnx::GetAppContext();
    Rnx::IKeloAppPropData* props = Rnx::GetKeloAppPropData();
    // The choice is written to two stores. Both are required before the first write, so a missing
    // store cannot leave just one of them changed.
    if (!context || !props)
        return;
    context->SetBool(KXPTUtilKeys::kMicSpeakerMuteOnEntry, enable ? 1 : 0, KXPTUtilKeys::kSettingsSection);
    int32_t mask = 0;
    // The general settings are one number shared by several switches, so it is read, changed in
    // one bit and written back. If the bit were 4, enabling would turn 3 into 7 and disabling
    // would turn 7 back into 3.
    const bool read = props->GetInt(KXPTUtilKeys::kGeneralSettings, mask, KXPTUtilKeys::kPropSection, 0) != 0;
    // A failed read starts again from zero, whatever the call may have left in mask.
    if (!read)
        mask = 0;
    if (enable)
        mask |= KXPTUtilKeys::kGeneralSettingsMuteOnEntryBit;
    else
        mask &= ~KXPTUtilKeys::kGeneralSettingsMuteOnEntryBit;
    props->SetInt(KXPTUtilKeys::kGeneralSettings, mask, KXPTUtilKeys::kPropSection, 0);
}

bool KXPTUtilHelper::queryHasDefaultKeyValue()
{
    Rnx::IKeloAppPropData* props = Rnx::GetKeloAppPropData();
    if (!props)
        return false;
    int32_t value = 0;
    // Only the success of the read is answered. A reminder stored as off still counts as having a
    // value, which is how a deliberate "off" differs from "never set".
    return props->GetBool(KXPTUtilKeys::kEnableRemindMeetingTime, value, KXPTUtilKeys::kPropSection, 0) != 0;
}

bool KXPTUtilHelper::queryUpcomingMeetingAlertEnable()
{
    Rnx::IKeloAppPropData* props = Rnx::GetKeloAppPropData();
    if (!props)
        return false;
    int32_t value = 0;
    // Unlike queryHasDefaultKeyValue, this looks at the value too: the flag must be readable and
    // equal to 1.
    return props->GetBool(KXPTUtilKeys::kEnableRemindMeetingTime, value, KXPTUtilKeys::kPropSection, 0) &&
           value == 1;
}

int32_t KXPTUtilHelper::queryUpcomingMeetingReminderTime()
{
    Rnx::IKeloAppPropData* props = Rnx::GetKeloAppPropData();
    if (!props)
        return 0;
    int32_t enabled = 0;
    // The flag is read only to learn whether a reminder setting exists; its value is not looked
    // at, so minutes are returned for a stored "off" too. queryUpcomingMeetingAlertEnable answers
    // whether the reminder is on.
    if (!props->GetBool(KXPTUtilKeys::kEnableRemindMeetingTime, enabled, KXPTUtilKeys::kPropSection, 0))
        return 0;
    int32_t minutes = KXPTUtilKeys::kDefaultReminderMinutes;
    // The constant is returned instead of the variable, since a failed read gives no promise about
    // what minutes then holds.
    if (!props->GetInt(KXPTUtilKeys::kThresholdToRemindMeetingTime, minutes, KXPTUtilKeys::kPropSection, 0))
        return KXPTUtilKeys::kDefaultReminderMinutes;
    return minutes;
}

void KXPTUtilHelper::saveReminderMeetingTime(int32_t minutes, int32_t enableState)
{
    Rnx::IKeloAppPropData* props = Rnx::GetKeloAppPropData();
    if (!props)
        return;
    // Any non-zero state is stored as 1, because queryUpcomingMeetingAlertEnable accepts no other
    // value: a state of 5 written as it is would read back as off. The minutes are stored even
    // when the reminder is switched off.
    props->SetBool(KXPTUtilKeys::kEnableRemindMeetingTime, enableState != 0 ? 1 : 0, KXPTUtilKeys::kPropSection, 0);
    props->SetInt(KXPTUtilKeys::kThresholdToRemindMeetingTime, minutes, KXPTUtilKeys::kPropSection, 0);
}

void KXPTUtilHelper::setSettingsAccountAutoAppeared()
{
    if (!KLProductBuildMgr::isBuildForNRV())
        return;
    if (Rnx::IKeloAppPropData* props = Rnx::GetKeloAppPropData())
        props->SetBool(KXPTUtilKeys::kSettingsAccountAppeared, 1, KXPTUtilKeys::kPropSection, 0);
}

bool KXPTUtilHelper::needsSettingsAccountAutoAppeare()
{
    if (!KLProductBuildMgr::isBuildForNRV())
        return false;
    Rnx::IKeloAppPropData* props = Rnx::GetKeloAppPropData();
    int32_t appeared = 0;
    // With no store or no readable flag the account page counts as not yet shown. Once
    // setSettingsAccountAutoAppeared has stored 1, the answer turns to false. Other builds never
    // reach this point.
    if (!props || !props->GetBool(KXPTUtilKeys::kSettingsAccountAppeared, appeared, KXPTUtilKeys::kPropSection, 0))
        return true;
    return appeared != 1;
}

// --- Notifications ------------------------------------------------------------------------

void KXPTUtilHelper::postMessage(const std::string& name, ns::Dict dict)
{
    ns::Notification notification(name, nullptr, std::move(dict));
    // The notification waits in the queue until the run loop gets to it, so observers have not run
    // when this returns. Posts are merged by name and sender, and the sender is always null here,
    // so several posts of one name in quick succession may arrive as a single one; do not use this
    // where each post counts. The modal and event-tracking modes let it through while a dialog or
    // a menu is open.
    ns::NotificationQueue::defaultQueue().enqueueNotification(
        notification, ns::NSPostASAP, ns::NSNotificationCoalescingOnName | ns::NSNotificationCoalescingOnSender,
        ns::RunLoopMode::Default | ns::RunLoopMode::ModalPanel | ns::RunLoopMode::EventTracking);
}

void KXPTUtilHelper::notifyConferenceAboutPTProcessID()
{
    postMessage(KXPTUtilKeys::kNotiPTNotifyConferenceProcessID,
                ns::Dict{{KXPTUtilKeys::kParamPTNotifyConferenceProcessID,
                          ns::Value(ns::ProcessInfo::processInfo().processIdentifier())}});
}

void KXPTUtilHelper::forceLeavingCurrentConference()
{
    // A direct share is cancelled before the notice to leave goes out, so observers of that notice
    // do not find the share still running on this side.
    if (isInPresentSharing())
        cancelDirectShare();
    ns::NotificationCenter::defaultCenter().postNotificationName(KXPTUtilKeys::kNotiPTForceToLeaveCurConf);
}

void KXPTUtilHelper::forceConferenceQuiteBeforePTQuitting()
{
    // Posted through the centre rather than with postMessage: observers are called during this
    // call, without waiting for another pass of the run loop that a quitting process might not
    // make. The false value asks for leaving without a confirmation.
    ns::NotificationCenter::defaultCenter().postNotificationName(
        KXPTUtilKeys::kNotiPTAskConfToLeaveBeforeTerm, nullptr,
        ns::Dict{{KXPTUtilKeys::kParamPTAskConfForLeaveNeedConfirm, ns::Value(false)}});
}

void KXPTUtilHelper::requestPoppingUpTipName(const std::optional<std::string>& name,
                                             const std::optional<std::string>& message, int32_t type)
{
    // An absent name or message leaves its key out instead of storing an empty text, so observers
    // must test for the key. The type is present in every request.
    ns::Dict info;
    if (name)
        info[KXPTUtilKeys::kParamConfPoppingUpTipName] = ns::Value(*name);
    if (message)
        info[KXPTUtilKeys::kParamConfPoppingUpTipMessage] = ns::Value(*message);
    info[KXPTUtilKeys::kParamConfPoppingUpTipType] = ns::Value(type);
    postMessage(KXPTUtilKeys::kNotiConfPoppingUpTipRequest, std::move(info));
}

void KXPTUtilHelper::requestPoppingUpTipForAudio(const std::string& message, uint32_t type)
{
    if (message.empty())
        return;
    ns::Ref<KLUIInterfaceBridgeDataProtocol> meeting = KLUIInterfaceBridge::sharedBridge()->klpMTData();
    // Without the meeting module's data object there is nobody to show the tip, and it is dropped
    // rather than queued.
    if (!meeting)
        return;
    // Type 2, subtype 2: the meeting module's audio manager shows the tip.
    meeting->eventChangedWithType(2, 2,
                                  ns::Value(ns::Dict{{KXPTUtilKeys::kParamConfPoppingUpTipMessage, ns::Value(message)},
                                                     {KXPTUtilKeys::kParamConfPoppingUpTipType, ns::Value(type)}}));
}

// --- Language ---------------------------------------------------------------------------------

std::optional<std::string> KXPTUtilHelper::getCurrentLanguage()
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    // The user's own choice comes first, unless it is the marker for following the system; in that
    // case the lookup goes on as if nothing had been chosen.
    if (auto chosen = defaults->stringForKey(KXPTUtilKeys::kUserSelectLanguage);
        chosen && *chosen != KXPTUtilKeys::kFollowSystemLanguage)
        return chosen;
    if (auto languages = defaults->arrayForKey(KXPTUtilKeys::kAppleLanguages)) {
        // A stored list ends the lookup even when it is of no use: an empty list or a first entry
        // that is not text gives no language, and the system's list below is not tried.
        if (languages->empty() || !languages->front().isString())
            return std::nullopt;
        return languages->front().stringValue();
    }
    // The system's language list stands in for the global domain's.
    const std::vector<std::string> system = ns::Locale::preferredLanguages();
    if (system.empty())
        return std::nullopt;
    return system.front();
}

int KXPTUtilHelper::getCurrentLanguageIdentifer()
{
    struct LanguagePrefix {
        const char* prefix;
        int identifier;
    };
    // Compared in this order; "ZH" is refined below.
    static constexpr LanguagePrefix kPrefixes[] = {
        {"ZH", 2}, {"DE", 6}, {"JA", 8}, {"FR", 5}, {"IT", 4}, {"ES", 7}, {"PT", 9}, {"RU", 10},
    };
    const std::optional<std::string> language = getCurrentLanguage();
    // No language, or a text too short for a two-letter code, gives 1, the same answer as a
    // language missing from the table. The length is checked first because the cut below takes two
    // units.
    if (!language || ns::str::utf16Length(*language) < 2)
        return 1;
    // Only the first two letters are compared, without regard to case, so the region plays no
    // part: "de-AT" matches DE and gives 6.
    const std::string head = ns::str::substringTo(*language, 2);
    for (const LanguagePrefix& entry : kPrefixes) {
        if (ns::str::caseInsensitiveCompare(head, entry.prefix) != ns::OrderedSame)
            continue;
        if (entry.identifier != 2)
            return entry.identifier;
        // Chinese is told apart by its script, which needs the first seven units: "zh-Hans-CN" is
        // cut to "zh-Hans" and gives 2, "zh-Hant-TW" gives 3. A tag shorter than that cannot hold
        // the script and gives 3.
        if (ns::str::utf16Length(*language) < 7)
            return 3;
        const std::string script = ns::str::substringTo(*language, 7);
        return ns::str::caseInsensitiveCompare(script, "ZH-HANS") == ns::OrderedSame ? 2 : 3;
    }
    return 1;
}

std::string KXPTUtilHelper::getCurrentLanguageCodeForWebService()
{
    // The numbers are those of getCurrentLanguageIdentifer, and the two must be changed together:
    // a language added there without a case here would be sent to the web service as "en".
    // Identifier 1 takes the default as well.
    switch (getCurrentLanguageIdentifer()) {
    case 2: return "zh-CN";
    case 3: return "zh-TW";
    case 4: return "it";
    case 5: return "fr";
    case 6: return "de";
    case 7: return "es";
    case 8: return "ja";
    case 9: return "pt-pt";
    case 10: return "ru";
    default: return "en";
    }
}

// --- Text, lists and validation -------------------------------------------------------------

ns::Ref<ns::AttributedString> KXPTUtilHelper::hyperlinkFromString(const std::optional<std::string>& string,
                                                                  const std::string& url)
{
    // An absent string gives null, while an empty one gives an empty attributed string, so callers
    // have to check the result only for the first case.
    if (!string)
        return nullptr;
    ns::Ref<ns::AttributedString> link = ns::AttributedString::create(*string);
    const ns::Range whole{0, link->length()};
    link->addAttribute(ns::LinkAttributeName, ns::Value(url), whole);
    link->addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::deviceRGB(0.28, 0.6, 1.0, 1.0)), whole);
    link->addAttribute(ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleSingle), whole);
    link->addAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(13)), whole);
    return link;
}

ns::Ref<ns::AttributedString> KXPTUtilHelper::getSupscriptString(const std::string& text, ns::TextAlignment alignment,
                                                                 const ns::Ref<ns::Font>& labelFont,
                                                                 const ns::Ref<ns::Font>& scriptFont,
                                                                 const ns::Ref<ns::Color>& color)
{
    // The first "#" marks the place and is itself left out. In "Meet#TM now" it stands at 4:
    // "Meet" keeps the label font, the two characters from 5 are raised, and " now" follows from
    // 7. A text without the mark gives null, so the caller has to show the plain text itself.
    const ns::Range mark = ns::str::rangeOf(text, "#", ns::str::Literal);
    if (mark.location == ns::NotFound)
        return nullptr;
    auto paragraph = ns::make<ns::ParagraphStyle>();
    paragraph->alignment = alignment;
    const ns::Dict base{{ns::ForegroundColorAttributeName, ns::Value(color)},
                        {ns::ParagraphStyleAttributeName, ns::Value(paragraph)},
                        {ns::FontAttributeName, ns::Value(labelFont)}};
    const ns::Dict script{{ns::ForegroundColorAttributeName, ns::Value(color)},
                          {ns::FontAttributeName, ns::Value(scriptFont)},
                          {ns::SuperscriptAttributeName, ns::Value(1)}};
    // The two characters after the "#" are raised; fewer are all raised.
    ns::Ref<ns::AttributedString> result =
        ns::AttributedString::create(ns::str::substringTo(text, mark.location), base);
    result->append(*ns::AttributedString::create(ns::str::substring(text, {mark.location + 1, 2}), script));
    result->append(*ns::AttributedString::create(ns::str::substringFrom(text, mark.location + 3), base));
    return result;
}

std::optional<std::string> KXPTUtilHelper::getCountryNameByCode(const std::optional<std::string>& code)
{
    if (!code)
        return std::nullopt;
    // A code the current locale has no name for is returned unchanged, so a given code never ends
    // as an empty answer.
    if (auto name = ns::Locale::current().displayNameForCountry(*code))
        return name;
    return code;
}

bool KXPTUtilHelper::isExistedInAnotherList(const std::string& string, const std::vector<std::string>& anotherList)
{
    for (const std::string& entry : anotherList) {
        if (entry == string)
            return true;
    }
    return false;
}

bool KXPTUtilHelper::isValidDomainName(const std::string& string)
{
    if (string.size() > kPTUtilMaxDomainLength)
        return false;
    // Compiled once: a settings page checks every domain of a list on each
    // keystroke.
    static const std::optional<std::regex> pattern = []() -> std::optional<std::regex> {
        // The failure is caught inside the initialiser so that the empty result is kept. If the
        // exception left it, the static would stay uninitialised and each later call would compile
        // the pattern again.
        try {
            return std::regex(kPTUtilDomainPattern, std::regex::ECMAScript | std::regex::icase);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }();
    try {
        // A pattern that does not compile matches nothing.
        return pattern && std::regex_search(string, *pattern);
    } catch (const std::exception&) {
        // Matching gave up (too complex for the engine): not a valid domain.
        return false;
    }
}

bool KXPTUtilHelper::checkDomainsError(const std::string& domains)
{
    // True means an error was found, so an empty list is fine.
    if (domains.empty())
        return false;
    // People type "a.com; b.com": the spaces around an entry are not part
    // of the domain.
    for (const std::string& part : ns::str::split(domains, ";")) {
        const std::string domain = ns::str::trimWhitespaceAndNewline(part);
        // Empty pieces are passed over, which allows a trailing or doubled semicolon:
        // "a.com;;b.com" has no error. "a.com; b" has one, because "b" lacks a dot.
        if (!domain.empty() && !isValidDomainName(domain))
            return true;
    }
    return false;
}

bool KXPTUtilHelper::checkAlternateHostError(const std::vector<std::string>& emails)
{
    for (const std::string& email : emails) {
        // Empty entries are passed over, and the first invalid address settles the answer; an
        // empty list has no error.
        if (!email.empty() && !KLUtil::isValidEmail(email))
            return true;
    }
    return false;
}

std::optional<std::string> KXPTUtilHelper::getBundleVersion(const std::optional<std::string>& bundlePath)
{
    if (!bundlePath)
        return std::nullopt;
    std::ifstream file(*bundlePath + "/Contents/Info.plist", std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text;
    // One byte more than the limit is asked for, so a file of exactly 1048576 bytes is still
    // accepted, while a count of 1048577 shows that the file is larger, without reading the rest
    // of it.
    text.resize(size_t(kPTUtilMaxInfoListBytes) + 1);
    file.read(text.data(), kPTUtilMaxInfoListBytes + 1);
    if (file.gcount() > kPTUtilMaxInfoListBytes)
        return std::nullopt;
    // A shorter file puts the stream in a failed state, which is expected here; the byte count is
    // what matters. The buffer is cut to it so that the unused zero bytes do not reach the parser.
    text.resize(size_t(file.gcount()));
    ns::Value list;
    if (!ns::json::read(text, list, nullptr, ns::json::ReadOptions{false}) || !list.isDict())
        return std::nullopt;
    const ns::Value& version = ns::valueFor(list.dictValue(), ns::kBundleVersionKey);
    // A version stored as anything but text, such as a number, is not converted and counts as
    // missing.
    if (!version.isString())
        return std::nullopt;
    return version.stringValue();
}
