// The app sink's answers to the meeting process's requests for a default
// meeting topic and for the signed-in user's profile. The profile goes to
// the meeting process as a JSON message through the core; it carries the
// presence token and password, which the meeting process needs, so neither
// the message nor those values are ever logged.
#include "frame/CCVPTUI.h"

#include "adapters/KXAppAdapterBase.h"

#include "core/AppAdapterRecords.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTMeetingHelper.h"
#include "core/ISCVPTUserProfile.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Format.h"
#include "rnx/AppContext.h"
#include "rnx/A2Rnx.h"
#include "rnx/StringFunctions.h"

#include <json/json.h>

#include <exception>
#include <sstream>
#include <string>

namespace {

// Where the scheduling parameters are kept.
constexpr char kScheduleParaKey[] = "com.kelo.client.schdulePara";
constexpr char kScheduleParaSection[] = "KeloChat";
// The message type of the user profile for the meeting process.
constexpr int32_t kProfileMessageType = 6;
// The account kind whose name and picture the meeting process shows.
constexpr int32_t kProfileAccountKind = 102;

// Converts from the local code page (0) to UTF-8 (65001), the encoding JSON text uses;
// ScheduleForAddressFromParameters uses the swapped pair for the way back. The std::string takes
// its copy while the temporary converter still exists.
std::string profileText(const Rnx::CStringT<char>& text)
{
    return std::string(Rnx::A2Rnx<0, 65001>(text.c_str()).GetString());
}

// The text is taken by value, so trimming leaves the caller's record as it was.
Rnx::CStringT<char> trimmed(Rnx::CStringT<char> text)
{
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// "First Last" from the trimmed names, else the trimmed e-mail.
std::string scheduleForName(const CVScheduleForHostRecord& host)
{
    Rnx::CStringT<char> name;
    const Rnx::CStringT<char> first = trimmed(host.firstName);
    const Rnx::CStringT<char> last = trimmed(host.lastName);
    if (!first.empty())
        name = first;
    if (!last.empty())
        name += Rnx::CStringT<char>(" ") + last;
    // With an empty first name and the last name "Lee", name is " Lee" at this point; this trim
    // drops the leading space. With both names blank it stays empty and the e-mail is used.
    name = trimmed(name);
    if (name.empty())
        name = trimmed(host.email);
    return profileText(name);
}

// Builds one object per host the core lists. The app pointer must not be null, which
// BuildUserProfileForConf checks before it calls. With no hosts the result is an empty array, and
// the caller then leaves out the "bosses" key.
Json::Value scheduleForHosts(ICVPTAppAPI* app)
{
    Json::Value bosses(Json::arrayValue);
    const uint32_t count = app->GetScheduleForHostsCount();
    for (uint32_t i = 0; i < count; ++i) {
        CVScheduleForHostRecord host;
        app->GetScheduleForHostAt(i, host);
        Json::Value boss(Json::objectValue);
        boss["displayName"] = scheduleForName(host);
        boss["email"] = profileText(trimmed(host.email));
        // The 64-bit id goes as decimal text, not as a JSON number, and so does "roomMeetingId" in
        // the profile; a reader must expect a string for both.
        boss["pmi"] = std::string(Rnx::Int64ToString(host.personalMeetingId).c_str());
        boss["hostId"] = profileText(host.hostId);
        bosses.append(boss);
    }
    return bosses;
}

Json::Value trackingFields(ICVPTAppAPI* app)
{
    Json::Value fields(Json::arrayValue);
    const uint32_t count = app->GetMeetingTrackingFieldsCount();
    for (uint32_t i = 0; i < count; ++i) {
        CVTrackingFieldRecord record;
        // A field the core fails to deliver is skipped, so the array can be shorter than count,
        // and its positions need not match the core's indexes.
        if (!app->GetMeetingTrackingFieldAt(i, record))
            continue;
        Json::Value field(Json::objectValue);
        field["id"] = profileText(record.id);
        field["trackingField"] = profileText(record.fieldName);
        field["trackingValue"] = profileText(record.allowedValues);
        field["mtValue"] = profileText(record.value);
        field["required"] = record.required;
        fields.append(field);
    }
    return fields;
}

// The profile must not be null; the caller has checked it. Both country lists start as JSON
// arrays, so an empty list is written as [] and not as null.
Json::Value dialinCountries(ISCVPTUserProfile* profile)
{
    const CVDialinCountryRecord& record = profile->GetAvailableDialinCountry();
    Json::Value countries(Json::objectValue);
    // The hash goes as the core wrote it.
    countries["hash"] = std::string(record.hash.c_str());
    countries["includedTollfree"] = record.includeTollfree;
    countries["enableShowIncludeTollfree"] = record.showIncludeTollfree;
    Json::Value all(Json::arrayValue);
    for (const auto& country : record.allCountries)
        all.append(profileText(country));
    countries["allCountries"] = all;
    Json::Value selected(Json::arrayValue);
    for (const auto& country : record.selectedCountries)
        selected.append(profileText(country));
    countries["selectedCountries"] = selected;
    return countries;
}

} // namespace

// Collects the profile into one JSON object and returns it as text, or returns an empty string
// when the app interface or the profile is missing. Optional parts are left out when they have no
// content, so a reader must cope with absent keys.
Rnx::CStringT<char> CCVPTUI::BuildUserProfileForConf()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    ISCVPTUserProfile* profile = app ? app->GetUserProfile() : nullptr;
    if (!profile)
        return {};
    Json::Value root(Json::objectValue);
    const bool pstnEnabled = !profile->IsPSTNDisabled();
    const bool selfTelephony = profile->Has3rdPartyTele();
    // Third-party audio needs both conditions. With telephony set up but PSTN disabled,
    // "enableThirdPartyAudio" is false and "thirdPartyAudio" is absent, while "hasSelfTelephony"
    // is still true and "myTelephonInfo" is still written below.
    const bool thirdPartyAudio = pstnEnabled && selfTelephony;
    root["enableThirdPartyAudio"] = thirdPartyAudio;
    if (thirdPartyAudio)
        root["thirdPartyAudio"] = profileText(profile->Get3rdPartyTeleInfo());
    root["userId"] = profileText(profile->GetUserID());
    root["email"] = profileText(profile->GetEmail());
    root["bigPictureUrl"] = profileText(profile->GetBigPictureUrl());
    root["smallPictureUrl"] = profileText(profile->GetSmallPictureUrl());
    root["pictureLocationPath"] = profileText(profile->GetPictureLocalPath());
    root["snsId"] = profileText(profile->GetSnsID());
    root["snsType"] = profile->GetLoginType();
    root["firstName"] = profileText(profile->GetFirstName());
    root["lastName"] = profileText(profile->GetLastName());
    root["roomName"] = profileText(profile->GetRoomName());
    root["roomMeetingId"] = std::string(Rnx::Int64ToString(profile->GetRoomMeetingID()).c_str());
    root["accountName"] = profileText(profile->GetAccountName(kProfileAccountKind));
    root["accountLocalPicPath"] = profileText(profile->GetAccountLocalPicPath(kProfileAccountKind));
    root["keloPresenceAddress"] = profileText(profile->GetKeloPresenceAddress());
    root["keloPresenceToken"] = profileText(profile->GetKeloPresenceToken());
    root["keloPresencePassword"] = profileText(profile->GetKeloPresencePassword());
    root["enablePSTN"] = pstnEnabled;
    root["canSendFeedback"] = profile->CanSendFeedback();
    root["hasSelfTelephony"] = selfTelephony;
    // The cast picks the 64-bit integer form of Json::Value, so the option bits are written as one
    // signed number.
    root["userOption"] = Json::Int64(profile->GetUserOptions());
    root["myTelephonInfo"] = profileText(profile->Get3rdPartyTeleInfo());
    root["use3rdPartyAsDefaultAudio"] = profile->AlwaysUse3rdPartyAsDefaultAudio();
    root["useRandomPasswordByDefault"] = profile->AlwaysPreFillRandomPassword();
    root["isSignedInUserMeetingOn"] = app->IsSignedInUserMeetingOn();
    root["isSpecifiedDomainsMeetingOn"] = app->IsSpecifiedDomainsMeetingOn();
    root["restrictJoinDomains"] = profileText(profile->GetRestrictJoinUserDomains());
    Json::Value bosses = scheduleForHosts(app);
    if (!bosses.empty())
        root["bosses"] = bosses;
    Json::Value fields = trackingFields(app);
    if (!fields.empty())
        root["trackingFields"] = fields;
    Rnx::CStringT<char> proto;
    profile->GetProto(proto);
    if (!proto.empty())
        root["proto"] = profileText(proto);
    root["availableDialinCountry"] = dialinCountries(profile);
    root["supportFeatureOptions"] = Json::Int64(profile->GetSupportFeatureOptions());
    // The URL is passed through the profile's rewrite as a local string before it is converted;
    // converting first would send the text as it was before the rewrite.
    Rnx::CStringT<char> eventListUrl = profile->GetPublicEventListUrl();
    profile->RewritePublicEventListUrl(eventListUrl);
    root["publiceventlisturl"] = profileText(eventListUrl);

    // FastWriter puts the whole object on one line and ends it with a newline. The result is
    // already UTF-8 although it is held in a CStringT, so it must not go through profileText
    // again.
    Json::FastWriter writer;
    return Rnx::CStringT<char>(writer.write(root).c_str());
}

std::string CCVPTUI::ScheduleForAddressFromParameters(const std::string& value)
{
    // The JSON starts right after the separator itself: an earlier ';'
    // elsewhere in the value must not move the start.
    const auto separator = value.find(kScheduleParaSeparator);
    if (separator == std::string::npos)
        return {};
    const std::string json = value.substr(separator + std::char_traits<char>::length(kScheduleParaSeparator));
    Json::CharReaderBuilder builder;
    builder["collectComments"] = true;
    Json::Value root;
    std::string errors;
    std::istringstream stream(json);
    // The reader throws on text nested past its depth limit, rather than
    // failing: stored text must not end the process.
    try {
        // The object check matters as much as the parse result: valid JSON such as [1] would
        // parse, and looking up "setting" by name in an array throws, outside this try block.
        if (!Json::parseFromStream(builder, stream, &root, &errors) || !root.isObject())
            return {};
    } catch (const std::exception&) {
        return {};
    }
    // Since root is not const, looking up a missing "setting" yields a null value rather than
    // failing, and the isObject test below rejects it.
    const Json::Value& setting = root["setting"];
    // The order counts: isMember may be asked of an object but not of a string or number, and
    // isString makes sure that asCString below has text to return.
    if (!setting.isObject() || !setting.isMember("scheduleFor") || !setting["scheduleFor"].isString())
        return {};
    // Converted back to the local code page, so that the address can be compared with the e-mails
    // in the core's host records.
    return std::string(Rnx::A2Rnx<65001, 0>(setting["scheduleFor"].asCString()).GetString());
}

// Picks the topic in order of preference: the account's own default topic, else one built from a
// name. The name is that of the host the user schedules for, or the user's display name when no
// such address is stored.
void CCVPTUI::SendDefaultMeetingTopicToConf()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    if (!app || !app->CanAccessKeloWebservice())
        return;
    ICVPTMeetingHelper* meetings = app->GetMeetingHelper();
    Rnx::IKeloAppPropData* store = Rnx::GetKeloAppPropData();
    if (!meetings || !store)
        return;
    Rnx::CStringT<char> parameters;
    // Without stored scheduling parameters nothing is sent, not even an account topic.
    if (!store->GetString(kScheduleParaKey, parameters, kScheduleParaSection, 0) || parameters.empty())
        return;
    const std::string address = ScheduleForAddressFromParameters(parameters);
    ISCVPTUserProfile* profile = app->GetUserProfile();
    // A missing profile counts as having no account topic, so the topic is then built from a name.
    const Rnx::CStringT<char> accountTopic = profile ? profile->GetDefaultMeetingTopic() : Rnx::CStringT<char>();
    Rnx::CStringT<char> topic = accountTopic;
    if (topic.empty()) {
        std::string name;
        if (!address.empty()) {
            const uint32_t count = app->GetScheduleForHostsCount();
            for (uint32_t i = 0; i < count; ++i) {
                CVScheduleForHostRecord host;
                if (!app->GetScheduleForHostAt(i, host))
                    continue;
                if (host.email.CompareNoCase(address.c_str()) != 0)
                    continue;
                name = scheduleForName(host);
                break;
            }
        } else {
            Rnx::CStringT<char> displayName;
            app->GetUserDisplayName(displayName);
            name = displayName;
        }
        // The empty test must come first, because back() on an empty string is undefined. "James"
        // ends in s and takes the key without "_S"; "Anna" takes the key with it.
        const bool endsWithS = !name.empty() && (name.back() == 's' || name.back() == 'S');
        const std::string format =
            KXBundleHelper::localizedString(endsWithS ? "LN_Meeting_Topic_66362" : "LN_Meeting_Topic_S_66362");
        topic = ns::str::formatv(format, name).c_str();
    }
    // The topic is set first and then committed, as the commit call carries no topic itself.
    meetings->SetDefaultMeetingTopic(topic);
    meetings->CommitDefaultMeetingTopic();
}

void CCVPTUI::SendUserProfileToConf()
{
    ICVPTAppAPI* app = KXAppAdapterBase::getptAppAPI();
    // Checked before the profile is built, so no message with the token and password is put
    // together when the web service can't be used.
    if (!app || !app->CanAccessKeloWebservice())
        return;
    const Rnx::CStringT<char> profile = BuildUserProfileForConf();
    app->SendMessageToConfProcess(kProfileMessageType, profile, Rnx::CStringT<char>());
}
