// Meeting, direct-share, recording, capability and account queries: each a
// thin adapter over core operations, answering a neutral value when any
// object on the way is missing.
#include "utility/KXPTUtilHelper.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/CCVPTUI.h"

#include "KCommonUI/KLAudioCountryInfo.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/CVPTDirectShare.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTBreakoutInfo.h"
#include "core/ICVPTCallOutObject.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "core/IRnxRecordAPI.h"
#include "core/IRnxUser.h"
#include "core/IRnxUserList.h"
#include "core/IRnxVideoAPI.h"
#include "core/ISCVPTUserProfile.h"
#include "ns/CharacterSet.h"
#include "ns/Image.h"
#include "ns/Screen.h"
#include "ns/String.h"
#include "rnx/AppInfo.h"
#include "rnx/CFileName.h"

#include <charconv>

namespace {

// The help topic of sharing to a room.
constexpr int32_t kPTUtilPresentSharingHelpTopic = 16;

// Maps the core's empty string to nil. Queries that go through here therefore never hand out an
// empty string, and callers need to test only for nil.
std::optional<std::string> ptUtilNonEmpty(const Rnx::CStringT<char>& text)
{
    if (text.empty())
        return std::nullopt;
    return std::string(text);
}

// What the loader's meeting question answers: any call status but 0.
bool ptUtilIsInMeeting(ICVPTAppAPI* app)
{
    return app && app->GetCallStatus() != 0;
}

// The leading integer of a text, as the platform's integer value reads it:
// blanks, an optional sign, then digits; 0 without digits.
int64_t ptUtilLeadingInteger(const std::string& text)
{
    // Made for dial codes, where trailing text is tolerated: " +86 10" skips the blank and the
    // plus, reads 86 and stops at the next blank.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const char* begin = text.data() + i;
    // The plus sign is skipped by hand because std::from_chars accepts a leading minus but not a
    // leading plus.
    if (i < text.size() && text[i] == '+')
        ++begin;
    int64_t value = 0;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    (void)end;
    // Both "no digits" and a number too large for 64 bits set the error, and both answer 0.
    return error == std::errc() ? value : 0;
}

// The whole text as a decimal number; 0 when it is not one.
int64_t ptUtilWholeNumber(const std::string& text)
{
    // Surrounding white space is removed first because std::from_chars does not skip it.
    const std::string trimmed = ns::str::trimWhitespaceAndNewline(text);
    int64_t value = 0;
    const auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    // The end check makes this strict where the leading-integer reader is lenient: "123abc" stops
    // at "a", before the end, and answers 0 instead of 123. A number that overflows also answers
    // 0.
    if (error != std::errc() || end != trimmed.data() + trimmed.size())
        return 0;
    return value;
}

std::optional<std::string> ptUtilTrimPlus(const std::optional<std::string>& text)
{
    if (!text)
        return std::nullopt;
    // The set is built once, on the first call with a text. Only plus signs at the ends are
    // removed, so "+44" becomes "44".
    static const ns::CharacterSet plus = ns::CharacterSet::withCharactersInString("+");
    return ns::str::trim(*text, plus);
}

} // namespace

// --- Meeting and invitation -----------------------------------------------------------------

int64_t KXPTUtilHelper::getActiveMeetingId()
{
    ICVPTAppAPI* app = getDARavApi();
    return app ? app->GetActiveMeetingNo() : 0;
}

bool KXPTUtilHelper::getTeleConfInfoWithCallinNo(std::string& callInNumber, std::string& h323Gateway,
                                                 int32_t& phoneId, int64_t& accessCode, std::string& tollFreeNo)
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return false;
    // The core writes into locals first, so that a failed call leaves all five of the caller's
    // variables as they were.
    Rnx::CStringT<char> callIn;
    Rnx::CStringT<char> gateway;
    Rnx::CStringT<char> tollFree;
    int32_t phone = 0;
    int64_t access = 0;
    if (!app->GetTeleConfInfo(callIn, gateway, phone, access, tollFree))
        return false;
    // The two numbers are overwritten on every success, even with 0, while each string below is
    // replaced only by a non-empty one. A caller that reuses its strings can therefore still hold
    // an earlier value after a successful call.
    phoneId = phone;
    accessCode = access;
    if (!callIn.empty())
        callInNumber = callIn;
    if (!gateway.empty())
        h323Gateway = gateway;
    if (!tollFree.empty())
        tollFreeNo = tollFree;
    return true;
}

bool KXPTUtilHelper::isAble2JoinTelephoneInMeeting()
{
    // Outside a meeting the answer is false without asking for the dial-in details.
    if (!ptUtilIsInMeeting(getDARavApi()))
        return false;
    std::string callIn;
    std::string gateway;
    std::string tollFree;
    int32_t phoneId = 0;
    int64_t accessCode = 0;
    // Only the success of the lookup matters. The details themselves are thrown away, so even
    // empty numbers count as joinable when the core reports success.
    return getTeleConfInfoWithCallinNo(callIn, gateway, phoneId, accessCode, tollFree);
}

std::optional<std::string> KXPTUtilHelper::getH323Password()
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return std::nullopt;
    // A refused request and an empty password both end up as nil, so callers cannot tell the two
    // apart.
    Rnx::CStringT<char> password;
    if (!app->GetH323Password(password))
        return std::nullopt;
    return ptUtilNonEmpty(password);
}

int32_t KXPTUtilHelper::getConfLastNetworkErrorCode()
{
    IRnxConfMgrAPI* conf = getConfApi();
    // Without the meeting interface the answer is -1, not 0, unlike the other numeric queries
    // here.
    return conf ? conf->GetLastNetworkErrorCode() : -1;
}

bool KXPTUtilHelper::isInviteUserByDefaultEmailOnly()
{
    IRnxConfContext* context = getConfContext();
    return context && context->IsInviteUserByDefaultEmailOnly() != 0;
}

bool KXPTUtilHelper::getMySelfAudioIsMuted()
{
    // Walks from the meeting interface over the user list to the user's own entry and its audio
    // status. Any missing link answers "not muted", so false does not prove that the microphone is
    // live. A flag of 0x100 also reads as not muted, since its low byte is 0.
    IRnxConfMgrAPI* conf = getConfApi();
    IRnxUserList* users = conf ? conf->GetUserList() : nullptr;
    IRnxUser* myself = users ? users->GetMyself() : nullptr;
    const RnxUserAudioStatus* audio = myself ? myself->GetAudioStatus() : nullptr;
    // Only the flag's low byte counts.
    return audio && (audio->isMuted & 0xFF) != 0;
}

int32_t KXPTUtilHelper::getBOJoinReasonCode()
{
    ICVPTAppAPI* app = getDARavApi();
    ICVPTBreakoutInfo* breakout = app ? app->GetBreakoutInfo() : nullptr;
    // 0 is also the answer when there is no breakout information, so it cannot be read as proof of
    // a particular join reason.
    return breakout ? breakout->GetBOJoinReason() : 0;
}

std::optional<std::string> KXPTUtilHelper::getBOSessionName()
{
    ICVPTAppAPI* app = getDARavApi();
    ICVPTBreakoutInfo* breakout = app ? app->GetBreakoutInfo() : nullptr;
    return breakout ? ptUtilNonEmpty(breakout->GetBOSessionName()) : std::nullopt;
}

void KXPTUtilHelper::writeMonitorLog(const std::string& category, const std::string& content)
{
    // Entries without a category are dropped, while empty content is still written.
    if (category.empty())
        return;
    IRnxConfMgrAPI* conf = getConfApi();
    if (!conf)
        return;
    conf->WriteMonitorLog(category.c_str(), content.c_str());
}

std::optional<std::string> KXPTUtilHelper::flagResourceNameForCountryId(const std::string& countryId)
{
    if (countryId.empty())
        return std::nullopt;
    // The comparisons use plain ASCII ranges, so the result does not depend on the locale. "US" or
    // "zh_TW" passes unchanged; one dot, slash, blank or accented letter rejects the whole
    // identifier, and nothing is stripped out to make it fit.
    for (char c : countryId) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '-';
        if (!allowed)
            return std::nullopt;
    }
    return countryId;
}

std::optional<std::vector<ns::Ref<KLAudioCountryInfo>>> KXPTUtilHelper::getCallOutCountryArray()
{
    ICVPTAppAPI* app = getDARavApi();
    ICVPTCallOutObject* options = app ? app->GetCallOutObject() : nullptr;
    if (!options)
        return std::nullopt;
    const std::vector<CVPTCallOutCountry> countries = options->GetCallOutCountries();
    // An empty list becomes nil, so callers see "no countries" and "no options object" as the same
    // case.
    if (countries.empty())
        return std::nullopt;
    std::vector<ns::Ref<KLAudioCountryInfo>> result;
    for (const CVPTCallOutCountry& country : countries) {
        const std::optional<std::string> countryId = ptUtilNonEmpty(country.countryId);
        // The plus is taken off here, and the remaining text is turned into a number further down:
        // "+44" becomes "44" and then 44.
        const std::optional<std::string> dialCode = ptUtilTrimPlus(ptUtilNonEmpty(country.dialCode));
        const std::optional<std::string> number = ptUtilTrimPlus(ptUtilNonEmpty(country.displayNumber));
        // The flag stays null when the identifier is missing or not a plain name. The country is
        // still added, so whoever shows the list must cope with an entry without a picture.
        ns::Ref<ns::Image> flag;
        // The identifier names a resource, so only plain names are looked up.
        if (auto resource = flagResourceNameForCountryId(countryId.value_or("")))
            flag = KXBundleHelper::resBundleImageForResource(*resource, "png");
        ns::Ref<KLAudioCountryInfo> info = ns::make<KLAudioCountryInfo>();
        if (!info)
            continue;
        info->setCountryId(countryId);
        // A country without a dial code gets 0, as does one whose code does not begin with a
        // number.
        info->setCountryCode(dialCode ? ptUtilLeadingInteger(*dialCode) : 0);
        info->setCountryName(ptUtilNonEmpty(country.countryName));
        info->setCountryFlag(flag);
        info->setCountryNumber(number);
        // The reference is moved into the list, so the info object must not be used after this
        // line.
        result.push_back(std::move(info));
    }
    return result;
}

// --- Direct share to a room ------------------------------------------------------------------

namespace {

// Sends one request; the room's audio choice is what the core answers for it
// when asked without an out location (cancelling always passes 1).
int ptUtilSendDirectShare(ICVPTAppAPI* app, int32_t kind, const std::string& text, int64_t meetingNumber)
{
    // All direct-share calls build their request here, so the fields stay consistent between them.
    // The caller must already have checked that the core interface is not null. The request is a
    // local, valid only for the duration of the call.
    CVPTDirectShareRequest request;
    request.kind = kind;
    request.text = text.c_str();
    request.meetingNumber = meetingNumber;
    request.reserved = 0;
    // With a null argument the return value is taken as the audio choice itself. With a location,
    // as in isPresentToRoomAudioOn below, the return value is taken as success and the choice
    // arrives through the pointer.
    request.audio = kind == kCVPTDirectShareCancel ? 1 : app->IsPresentToRoomAudioOn(nullptr);
    return app->DirectShareRequest(&request);
}

} // namespace

bool KXPTUtilHelper::isInPresentSharing()
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return false;
    // Defined by exclusion: each status except idle and ended counts as sharing, including the
    // phases before a meeting is reached. A status added to the core later would count here too.
    const int32_t status = app->GetDirectShareStatus();
    return status != kCVPTDirectShareStatusIdle && status != kCVPTDirectShareStatusEnded;
}

bool KXPTUtilHelper::isInPresentSharing_connectedToConf()
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return false;
    // Defined by listing instead, so a status added later does not count as connected until it is
    // named here.
    const int32_t status = app->GetDirectShareStatus();
    return status == kCVPTDirectShareStatusInMeeting || status == kCVPTDirectShareStatusInMeetingSharing;
}

bool KXPTUtilHelper::tryDirectShareWithPresentCode(const std::string& code)
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return false;
    // Codes are normalised before sending, so "ab-12c" goes out as "AB12C". A code made only of
    // dashes becomes empty and no request is sent.
    const std::string key = ns::str::uppercase(ns::str::replaceAll(code, "-", ""));
    if (key.empty())
        return false;
    // Only the low byte of the core's answer decides, so 0x100 would read as failure. The
    // ultrasonic and cancel requests below test the whole integer.
    return (ptUtilSendDirectShare(app, kCVPTDirectShareByKey, key, 0) & 0xFF) != 0;
}

bool KXPTUtilHelper::tryDirectShareWithMeetingID(const std::string& meetingId)
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return false;
    // Dashes are only grouping: "123-456-789" becomes 123456789.
    const std::string digits = ns::str::replaceAll(meetingId, "-", "");
    if (digits.empty())
        return false;
    // This kind of request carries the meeting as a number, so its text stays empty; the
    // sharing-key request above does the reverse and sends 0 as the number.
    return (ptUtilSendDirectShare(app, kCVPTDirectShareByMeetingID, "", ptUtilWholeNumber(digits)) & 0xFF) != 0;
}

bool KXPTUtilHelper::tryDirectShareWithUltraSoundDetect(bool flag)
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return false;
    // The flag only selects which of the two ultrasonic kinds is requested. Neither kind carries a
    // key or a meeting number.
    const int32_t kind = flag ? kCVPTDirectShareUltrasonicFlagged : kCVPTDirectShareUltrasonic;
    return ptUtilSendDirectShare(app, kind, "", 0) != 0;
}

bool KXPTUtilHelper::cancelDirectShare()
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return false;
    // The request is sent whatever the current status is. Cancelling skips the room audio query
    // and needs no key or number.
    return ptUtilSendDirectShare(app, kCVPTDirectShareCancel, "", 0) != 0;
}

std::optional<std::string> KXPTUtilHelper::getDirectSharingRoomName()
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return std::nullopt;
    // An empty room name is returned as an empty string, not nil. Nil here means only that the
    // core interface is missing.
    return std::string(app->GetDirectSharingRoomName());
}

bool KXPTUtilHelper::isPresentToRoomAudioOn(bool& audioOn)
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return false;
    // Read into a local so that the caller's value survives a failed query.
    bool on = false;
    if (!app->IsPresentToRoomAudioOn(&on))
        return false;
    audioOn = on;
    return true;
}

bool KXPTUtilHelper::SetPresentToRoomAudioOn(bool on)
{
    ICVPTAppAPI* app = getDARavApi();
    return app && app->SetPresentToRoomAudioOn(on ? 1 : 0) != 0;
}

void KXPTUtilHelper::showPresentSharingHelp()
{
    if (ICVPTAppAPI* app = getDARavApi())
        app->NavWebWithDefaultBrowser(kPTUtilPresentSharingHelpTopic, "");
}

// --- Recordings -----------------------------------------------------------------------------

bool KXPTUtilHelper::isTranscodeOkWithPath(const std::string& path, bool& hasAudioFile)
{
    // These early exits leave hasAudioFile unwritten, so callers must initialise it, as the two
    // wrappers below do.
    if (path.empty() || !g_pPTUI)
        return false;
    IRnxConfMgrAPI* conf = getConfApi();
    IRnxRecordAPI* record = conf ? conf->GetRecordAPI() : nullptr;
    if (!record)
        return false;
    int32_t hasAudio = 0;
    const int result = record->IsTranscodeOK(path.c_str(), hasAudio);
    // Set even when the core answers that transcoding is not done, so the audio flag is meaningful
    // independently of the return value.
    hasAudioFile = hasAudio != 0;
    return result != 0;
}

bool KXPTUtilHelper::isRecordedFileTranscodedAtPath(const std::string& path)
{
    bool hasAudio = false;
    return isTranscodeOkWithPath(path, hasAudio);
}

bool KXPTUtilHelper::isAudioFileAvaliableAtRecordPath(const std::string& path)
{
    bool hasAudio = false;
    // The return value is ignored on purpose: a recording may have an audio file whatever its
    // transcoding state. If the check cannot run at all, the initial false is the answer.
    isTranscodeOkWithPath(path, hasAudio);
    return hasAudio;
}

// --- Capability checks ------------------------------------------------------------------------

bool KXPTUtilHelper::hasEnoughPerformanceForDualMonitor()
{
    IRnxConfMgrAPI* conf = getConfApi();
    IRnxVideoAPI* video = conf ? conf->GetVideoAPI() : nullptr;
    if (!video)
        return false;
    // The call reports several capabilities at once. The gallery result is received but not used,
    // and the null pointer leaves the virtual background out of the question. Both the overall
    // answer and the dual-monitor result must be positive.
    int32_t gallery = 0;
    int32_t dual = 0;
    return video->HasEnoughPerformance(gallery, dual, nullptr) != 0 && dual == 1;
}

bool KXPTUtilHelper::hasEnoughPerformanceForVirtualBackground()
{
    IRnxConfMgrAPI* conf = getConfApi();
    IRnxVideoAPI* video = conf ? conf->GetVideoAPI() : nullptr;
    if (!video)
        return false;
    int32_t gallery = 0;
    int32_t dual = 0;
    // Starts at 1, unlike the other two: if the core leaves it unwritten, the overall answer alone
    // decides. A written value other than 1 rules the feature out.
    int32_t virtualBackground = 1;
    return video->HasEnoughPerformance(gallery, dual, &virtualBackground) != 0 && virtualBackground == 1;
}

bool KXPTUtilHelper::hasEnoughPerformanceFor49WallView()
{
    const bool dualMonitorOn = getSettingsItemValueForKey(KXPTUtilKeys::kDualMonitor);
    const bool severalScreens = ns::Screen::screens().size() > 1;
    IRnxConfMgrAPI* conf = getConfApi();
    IRnxVideoAPI* video = conf ? conf->GetVideoAPI() : nullptr;
    if (!video)
        return false;
    // The core is asked about the dual-monitor case only when the setting is on and a second
    // screen is really attached. With the setting on but one screen the argument is 0, so the
    // capability is judged for a single display.
    return video->IsWallViewCapable(severalScreens && dualMonitorOn ? 1 : 0) != 0;
}

// --- Personal meeting ID and account ------------------------------------------------------------

bool KXPTUtilHelper::shouldAlwaysUsePMI4Meeting()
{
    ICVPTAppAPI* app = getDARavApi();
    ICVPTMeetingHelper* helper = app ? app->GetMeetingHelper() : nullptr;
    // This is the preference kept by the meeting helper, the one enableAlwaysUsePMI4Meeting
    // changes. The web-side switch below is read from the user profile and is a separate value.
    return helper && helper->ShouldAlwaysUsePMI() != 0;
}

void KXPTUtilHelper::enableAlwaysUsePMI4Meeting(bool enable)
{
    ICVPTAppAPI* app = getDARavApi();
    // Without the core or its meeting helper the change is dropped silently. A caller that needs
    // certainty has to read the preference back.
    if (ICVPTMeetingHelper* helper = app ? app->GetMeetingHelper() : nullptr)
        helper->EnableAlwaysUsePMI(enable ? 1 : 0);
}

bool KXPTUtilHelper::isAlwaysUsePMIEnabledOnWeb()
{
    ICVPTAppAPI* app = getDARavApi();
    ISCVPTUserProfile* profile = app ? app->GetUserProfile() : nullptr;
    return profile && profile->IsAlwaysUsePMIEnabledOnWeb() != 0;
}

void KXPTUtilHelper::retrieveAccountInfo()
{
    if (ICVPTAppAPI* app = getDARavApi())
        app->RetrieveAccountInfo();
}

std::optional<std::string> KXPTUtilHelper::GetUserDisplayName()
{
    ICVPTAppAPI* app = getDARavApi();
    if (!app)
        return std::nullopt;
    // Whatever the core leaves in the text is returned, so an empty display name arrives as an
    // empty string. getPTUserName below answers nil in that case.
    Rnx::CStringT<char> name;
    app->GetUserDisplayName(name);
    return std::string(name);
}

std::optional<std::string> KXPTUtilHelper::getPTUserName()
{
    // The profile's display name, as the user profile adapter reads it.
    ICVPTAppAPI* app = getDARavApi();
    ISCVPTUserProfile* profile = app ? app->GetUserProfile() : nullptr;
    return profile ? ptUtilNonEmpty(profile->GetUserName()) : std::nullopt;
}

std::optional<std::string> KXPTUtilHelper::getAvatarImagePath(const std::string& path)
{
    // The file name is derived from the current sign-in type as well as the path, so the same path
    // can give another result after signing in differently.
    const int32_t loginType = KXPTAppInterfaceAdapter::sharedDARavHelperInstance()->GetPTLoginType();
    Rnx::CStringT<char> fileName;
    Rnx::KLGetVCardFileName(loginType, path.c_str(), 0, fileName);
    return ptUtilNonEmpty(fileName);
}

std::optional<std::string> KXPTUtilHelper::getKeloLogDirectory()
{
    // The directory itself comes from a static call, but it is handed out only while both the UI
    // object and the core interface exist.
    if (!g_pPTUI || !getDARavApi())
        return std::nullopt;
    return ptUtilNonEmpty(Rnx::CFileName::GetLogParentPath());
}
