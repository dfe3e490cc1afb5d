/*
 * Forwards each getter and setter to one core meeting item, converting texts, flags, dates and
 * lists on the way. Nothing is cached, so a getter shows what the core holds at that moment and a
 * setter writes straight through. The macros produce the plain accessors; those written out by
 * hand add an inversion, a fallback, a range check or a record conversion. The init methods set
 * the item pointer together with the flag that says who releases it, and the destructor relies on
 * that pair, so the two must change together.
 */
#include "home/KXMeetingItemAdapter.h"

#include "adapters/KXAppAdapterBase.h"
#include "frame/CCVPTUI.h"
#include "home/KLMeetingListItem.h"
#include "schedule/KLAvailableDialinCountryContent.h"
#include "schedule/KLScheduleInterpreterItem.h"
#include "schedule/klTrackingFieldContent.h"
#include "utility/KXPTUtilHelper.h"

#include "core/ICVMeetingItem.h"
#include "core/ICVPTAppAPI.h"
#include "core/ICVPTMeetingHelper.h"

#include <algorithm>
#include <cmath>

namespace {

// Texts bound for the core pass through here, apart from the token, so the conversion rule sits in
// one place.
Rnx::CStringT<char> coreText(const std::string& text)
{
    return KXAppAdapterBase::toCoreString(text);
}

// The reverse of coreText. The result is a separate std::string, so it stays valid after the
// core's text changes or goes.
std::string uiText(const Rnx::CStringT<char>& text)
{
    return KXAppAdapterBase::fromCoreString(text);
}

} // namespace

// The accessor families: each passes through one core slot, and does
// nothing (or answers the empty value) without an item.
#define KX_ITEM_TEXT_SETTER(method, core)                                 \
    void KXMeetingItemAdapter::method(const std::string& value)           \
    {                                                                     \
        if (item_)                                                        \
            item_->core(coreText(value));                                 \
    }
// The item is tested before the core is asked, and the converted text is returned by value, so
// callers never hold a reference into the core.
#define KX_ITEM_TEXT_GETTER(method, core)                                 \
    std::string KXMeetingItemAdapter::method() const                      \
    {                                                                     \
        return item_ ? uiText(item_->core()) : std::string();             \
    }
// The core's flags are numbers, so true is written as 1 and false as 0. Use this only for slots
// with the same sense as the method; an inverted one needs its own body, as turnOffSelfTelephony
// has.
#define KX_ITEM_FLAG_SETTER(method, core)                                 \
    void KXMeetingItemAdapter::method(bool value)                         \
    {                                                                     \
        if (item_)                                                        \
            item_->core(value ? 1 : 0);                                   \
    }
// Any value other than 0 counts as set, so a core answer of 2 reads as true just as 1 does. A
// caller cannot tell a cleared flag from a missing item.
#define KX_ITEM_FLAG_GETTER(method, core)                                 \
    bool KXMeetingItemAdapter::method() const                             \
    {                                                                     \
        return item_ && item_->core() != 0;                               \
    }
// The value goes on without a range check. The type argument must match the header's declaration,
// or the generated definition will not belong to the class.
#define KX_ITEM_NUMBER_SETTER(method, core, type)                         \
    void KXMeetingItemAdapter::method(type value)                         \
    {                                                                     \
        if (item_)                                                        \
            item_->core(value);                                           \
    }
// The cast brings the core's own number type to the one the header promises, and type{} gives 0 of
// that type. Choose a type wide enough for the slot, since the cast would cut a larger value
// without a warning.
#define KX_ITEM_NUMBER_GETTER(method, core, type)                         \
    type KXMeetingItemAdapter::method() const                             \
    {                                                                     \
        return item_ ? static_cast<type>(item_->core()) : type{};         \
    }

// Runs for borrowed items too, and for those it must leave the item alone, because the core still
// uses it.
KXMeetingItemAdapter::~KXMeetingItemAdapter()
{
    if (!needDestroy_ || !item_)
        return;
    // The item came from the helper and can only go back through it, never through delete. The
    // helper is looked up at this moment, since the adapter keeps no pointer to it.
    if (ICVPTMeetingHelper* helper = getMeetingHelper())
        helper->DestroyMeetingItem(item_);
    item_ = nullptr;
}

// Borrows the item: the caller must make sure that it outlives each use of this adapter.
void KXMeetingItemAdapter::initWithMeetingItem(ICVMeetingItem* item)
{
    item_ = item;
    // Cleared so that the destructor does not hand back an item that belongs to someone else. An
    // item held before is not released here, which is why an init belongs on a fresh adapter.
    needDestroy_ = false;
}

// The clone is separate from the item passed in, so later setters change the clone and not the
// original.
void KXMeetingItemAdapter::initWithClonedMeetingItem(ICVMeetingItem* item)
{
    ICVPTMeetingHelper* helper = getMeetingHelper();
    item_ = helper ? helper->CloneMeetingItem(item) : nullptr;
    // The flag follows the result and not the request: after a failed clone the adapter is in the
    // same state as one without an item, and the destructor has nothing to hand back.
    needDestroy_ = item_ != nullptr;
}

// After this call the caller must not destroy the item itself, or it would be released twice. A
// null item is accepted and leaves nothing to release.
void KXMeetingItemAdapter::initWithOwnedMeetingItem(ICVMeetingItem* item)
{
    item_ = item;
    needDestroy_ = item_ != nullptr;
}

ns::Ref<KLMeetingListItem> KXMeetingItemAdapter::item()
{
    return KLMeetingListItem::itemWithAdapter(this);
}

// Walks from the UI sink to the app interface to the helper, and a null at any step ends in null.
// Callers must test the answer on every call, because an earlier success says nothing about a
// later one.
ICVPTMeetingHelper* KXMeetingItemAdapter::getMeetingHelper()
{
    CCVPTUI* sink = GetCVPTUI();
    ICVPTAppAPI* app = sink ? sink->GetPTAppAPI() : nullptr;
    return app ? app->GetMeetingHelper() : nullptr;
}

// --- Texts -----------------------------------------------------------------------------

KX_ITEM_TEXT_SETTER(setMeetingTopic, SetTopic)
KX_ITEM_TEXT_GETTER(getMeetingTopic, GetTopic)
KX_ITEM_TEXT_SETTER(setMeetingID, SetMeetingID)
KX_ITEM_TEXT_GETTER(getMeetingID, GetMeetingID)
KX_ITEM_TEXT_SETTER(setMeetingHostID, SetMeetingHostID)
KX_ITEM_TEXT_GETTER(getMeetingHostID, GetMeetingHostID)
KX_ITEM_TEXT_SETTER(setMeetingHostName, SetHostName)
KX_ITEM_TEXT_GETTER(getMeetingHostName, GetHostName)
KX_ITEM_TEXT_SETTER(setMeetingPassword, SetPassword)
KX_ITEM_TEXT_GETTER(getMeetingPassword, GetPassword)
KX_ITEM_TEXT_GETTER(getJoinMeetingUrl, GetJoinMeetingURL)
KX_ITEM_TEXT_GETTER(getToken, GetToken)
KX_ITEM_TEXT_GETTER(getPingServer, GetPingServer)
KX_ITEM_TEXT_SETTER(setKCAddress, SetAddress)
KX_ITEM_TEXT_GETTER(getKCAddress, GetAddress)
KX_ITEM_TEXT_SETTER(setCallInNumber, SetCallInNumber)
KX_ITEM_TEXT_GETTER(getCallInNumber, GetCallInNumber)
KX_ITEM_TEXT_SETTER(setGoogleCalendarUrl, SetGoogleCalendarUrl)
KX_ITEM_TEXT_GETTER(getGoogleCalendarUrl, GetGoogleCalendarUrl)
KX_ITEM_TEXT_SETTER(setInviteEmailContent, SetInviteEmailContent)
KX_ITEM_TEXT_GETTER(getInviteEmailContent, GetInviteEmailContent)
KX_ITEM_TEXT_SETTER(setGmailInviteUrl, SetGmailInviteUrl)
KX_ITEM_TEXT_GETTER(getGmailInviteUrl, GetGmailInviteUrl)
KX_ITEM_TEXT_SETTER(setYahooInviteUrl, SetYahooInviteUrl)
KX_ITEM_TEXT_GETTER(getYahooInviteUrl, GetYahooInviteUrl)
KX_ITEM_TEXT_SETTER(setInviteEmailContentWithTime, SetInviteEmailContentWithTime)
KX_ITEM_TEXT_GETTER(getTimeZone, GetTimeZoneID)
KX_ITEM_TEXT_SETTER(setInviteEmailSubject, SetInviteEmailSubject)
KX_ITEM_TEXT_GETTER(getInviteEmailSubject, GetInviteEmailSubject)
KX_ITEM_TEXT_SETTER(setOtherTeleConfInfo, SetOtherTeleConfInfo)
KX_ITEM_TEXT_GETTER(getOtherTeleConfInfo, GetOtherTeleConfInfo)
KX_ITEM_TEXT_SETTER(setRestrictJoinUserDomains, SetRestrictJoinUserDomains)
KX_ITEM_TEXT_GETTER(GetRestrictJoinUserDomains, GetRestrictJoinUserDomains)
KX_ITEM_TEXT_SETTER(setSelectedTspAccount, SetSelectedTspAccount)
KX_ITEM_TEXT_GETTER(getSelectedTspAccount, GetSelectedTspAccount)

void KXMeetingItemAdapter::setToken(const std::string& value)
{
    // This slot is given a plain C string instead of the core's string class, so the text macro
    // does not fit. The token ends at its first null character, and the pointer is good only while
    // the adapter's caller keeps the string.
    if (item_)
        item_->SetToken(value.c_str());
}

std::string KXMeetingItemAdapter::getInviteEmailContentWithTime() const
{
    if (!item_)
        return std::string();
    std::string text = uiText(item_->GetInviteEmailContentWithTime());
    // Emptiness is judged after conversion. Setting an empty text and reading it back therefore
    // gives the join address, not the empty text, so this getter cannot show whether an invitation
    // was stored.
    return text.empty() ? uiText(item_->GetJoinMeetingURL()) : text;
}

void KXMeetingItemAdapter::addAttendeeInfo(const std::string& name, const std::string& email,
                                           const std::string& userID, const std::string& url)
{
    // All four arguments have the same type, so the compiler would not notice two of them swapped:
    // the order is name, e-mail, user ID, address.
    if (item_)
        item_->AddAttendeeInfo(coreText(name), coreText(email), coreText(userID), coreText(url));
}

// --- Numbers and times ----------------------------------------------------------------------

KX_ITEM_NUMBER_SETTER(setMeetingNumber, SetMeetingNumber, int64_t)
KX_ITEM_NUMBER_GETTER(getMeetingNumber, GetMeetingNumber, int64_t)
KX_ITEM_NUMBER_GETTER(getOriginalMeetingNumber, GetOriginalMeetingNumber, int64_t)
KX_ITEM_NUMBER_SETTER(setDurationInMinutes, SetDurationInMinutes, uint32_t)
KX_ITEM_NUMBER_GETTER(getDurationInMinutes, GetDurationInMinutes, uint32_t)
KX_ITEM_NUMBER_SETTER(setMeetingOption, SetMeetingOption, uint64_t)
KX_ITEM_NUMBER_GETTER(getMeetingOption, GetMeetingOption, uint64_t)
KX_ITEM_NUMBER_GETTER(getCount, GetCount, uint32_t)
KX_ITEM_NUMBER_SETTER(setPhoneID, SetPhoneID, int32_t)
KX_ITEM_NUMBER_GETTER(getPhoneID, GetPhoneID, int32_t)
KX_ITEM_NUMBER_GETTER(getMeetingStatus, GetMeetingStatus, int32_t)
KX_ITEM_NUMBER_SETTER(setScheduleType, SetScheduleType, int32_t)
KX_ITEM_NUMBER_GETTER(getScheduleType, GetScheduleType, int32_t)

void KXMeetingItemAdapter::setStartTime(ns::Date value)
{
    if (!item_)
        return;
    // Truncation goes towards zero: 1700000000.9 becomes 1700000000 and -1.5 becomes -1. The range
    // test that follows is written as a negation so that NaN, which fails every comparison, is
    // refused as well.
    const double seconds = std::trunc(value.timeIntervalSince1970());
    // A date beyond what the core's seconds hold is not a start time.
    if (!(seconds > -9.2e18 && seconds < 9.2e18))
        return;
    // The limits lie just inside the int64_t range of about 9.22e18. Converting a double outside
    // that range is undefined, so this cast must stay behind the test.
    const auto whole = static_cast<int64_t>(seconds);
    item_->SetStartTime(whole);
}

std::optional<ns::Date> KXMeetingItemAdapter::getStartTime() const
{
    if (!item_)
        return std::nullopt;
    // A core time of 0 comes back as the epoch itself, not as nullopt, so nullopt tells the caller
    // only that there is no item.
    return ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(item_->GetStartTime()));
}

// --- Flags ------------------------------------------------------------------------------------

KX_ITEM_FLAG_SETTER(setHasPassword, SetHasPassword)
KX_ITEM_FLAG_GETTER(hasPassword, HasPassword)
KX_ITEM_FLAG_SETTER(setCanJoinBeforeHost, SetCanJoinBeforeHost)
KX_ITEM_FLAG_GETTER(canJoinBeforeHost, CanJoinBeforeHost)
KX_ITEM_FLAG_GETTER(isTodayMeeting, IsTodayMeeting)
KX_ITEM_FLAG_GETTER(isPersonalMeetingID, IsPersonalMeetingID)
KX_ITEM_FLAG_SETTER(setSharingOnlyMeeting, SetSharingOnlyMeeting)
KX_ITEM_FLAG_GETTER(isSharingOnlyMeeting, IsSharingOnlyMeeting)
KX_ITEM_FLAG_SETTER(turnOffVideoForHost, TurnOffVideoForHost)
KX_ITEM_FLAG_GETTER(isHostVideoOff, IsHostVideoOff)
KX_ITEM_FLAG_SETTER(turnOffVideoForAttendee, TurnOffVideoForAttendee)
KX_ITEM_FLAG_GETTER(isAttendeeVideoOff, IsAttendeeVideoOff)
KX_ITEM_FLAG_SETTER(turnOffVoip, TurnOffVoip)
KX_ITEM_FLAG_GETTER(isVoipOff, IsVoipOff)
KX_ITEM_FLAG_SETTER(turnOffTelephony, TurnOffTelephony)
KX_ITEM_FLAG_GETTER(isTelephonyOff, IsTelephonyOff)
KX_ITEM_FLAG_SETTER(turnOnCNMeeting, TurnOnCNMeeting)
KX_ITEM_FLAG_GETTER(isCNMeetingOn, IsCNMeetingOn)
KX_ITEM_FLAG_SETTER(turnOnSignedInUserMeeting, TurnOnSignedInUserMeeting)
KX_ITEM_FLAG_GETTER(isSignedInUserMeetingOn, IsSignedInUserMeetingOn)
KX_ITEM_FLAG_GETTER(isWebRecurring, IsWebRecurring)
KX_ITEM_FLAG_SETTER(setUsePMIAsMeetingID, SetUsePMIAsMeetingID)
KX_ITEM_FLAG_GETTER(isUsePMIAsMeetingID, IsUsePMIAsMeetingID)
KX_ITEM_FLAG_SETTER(setEnableAutoRecordingMtgLevelFirst, SetEnableAutoRecordingMtgLevelFirst)
KX_ITEM_FLAG_SETTER(setEnableLocalRecording, SetEnableLocalRecording)
KX_ITEM_FLAG_GETTER(isEnableLocalRecording, IsEnableLocalRecording)
KX_ITEM_FLAG_SETTER(setEnableCloudRecording, SetEnableCloudRecording)
KX_ITEM_FLAG_GETTER(isEnableCloudRecording, IsEnableCloudRecording)
KX_ITEM_FLAG_SETTER(setEnableMuteOnEntry, SetEnableMuteOnEntry)
KX_ITEM_FLAG_GETTER(isEnableMuteOnEntry, IsEnableMuteOnEntry)
KX_ITEM_FLAG_SETTER(setEnableMeetingToPublic, SetEnableMeetingToPublic)
KX_ITEM_FLAG_GETTER(isEnableMeetingToPublic, IsEnableMeetingToPublic)
KX_ITEM_FLAG_SETTER(setEnableAudioWatermark, SetEnableAudioWatermark)
KX_ITEM_FLAG_GETTER(isEnableAudioWatermark, IsEnableAudioWatermark)
KX_ITEM_FLAG_SETTER(setEnableLanguageInterpretation, SetEnableLanguageInterpretation)
KX_ITEM_FLAG_GETTER(isEnableLanguageInterpretation, IsEnableLanguageInterpretation)
KX_ITEM_FLAG_GETTER(isAlldayEvent, IsAllDayEvent)

void KXMeetingItemAdapter::turnOffSelfTelephony(bool value)
{
    // Turning it off writes 0 to a slot that means on: true passes 0 and false passes 1. The
    // getter inverts again, so a stored 0 reads back as true.
    if (item_)
        item_->TurnOnSelfTelephony(value ? 0 : 1);
}

bool KXMeetingItemAdapter::isSelfTelephonyOff() const
{
    return !item_ || item_->IsSelfTelephonyOn() == 0;
}

bool KXMeetingItemAdapter::isWebinarMeeting() const
{
    // Both core flags are needed: webinar 1 with recurring 0 answers true, while webinar 1 with
    // recurring 1 answers false. The edit action of the meeting list depends on this distinction.
    return item_ && item_->IsWebinar() != 0 && item_->IsWebRecurring() == 0;
}

// --- Lists ------------------------------------------------------------------------------------

void KXMeetingItemAdapter::setAlternateHosts(const std::vector<std::string>& emails)
{
    if (!item_)
        return;
    std::vector<MeetingAlternateHost_s> hosts;
    hosts.reserve(emails.size());
    // Addresses are passed on as given, repeated ones included; repeats are dropped when the list
    // is read.
    for (const std::string& email : emails) {
        MeetingAlternateHost_s host;
        host.email = coreText(email);
        hosts.push_back(std::move(host));
    }
    // Called for an empty list too, so the core is told that no hosts are wanted.
    item_->SetAlternateHosts(hosts);
}

std::vector<std::string> KXMeetingItemAdapter::getAlternateHosts() const
{
    std::vector<std::string> emails;
    if (!item_)
        return emails;
    // The shared helper may be missing, in which case the search below compares the strings
    // directly.
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    for (const MeetingAlternateHost_s& host : item_->GetAlternateHosts()) {
        std::string email = uiText(host.email);
        // Each address is checked against those already collected, so the first occurrence keeps
        // its place: a, b, a gives a, b. The check must come before the move, which empties the
        // local string.
        const bool present = util ? util->isExistedInAnotherList(email, emails)
                                  : std::find(emails.begin(), emails.end(), email) != emails.end();
        if (!present)
            emails.push_back(std::move(email));
    }
    return emails;
}

void KXMeetingItemAdapter::setTrackingFields(const std::vector<ns::Ref<klTrackingFieldContent>>& fields)
{
    if (!item_)
        return;
    std::vector<MeetingTrackingField_s> records;
    records.reserve(fields.size());
    for (const auto& field : fields) {
        if (!field)
            continue;
        // A new record for each field, so no value carries over from the one before, and the
        // finished one can be moved into the list. Null entries were skipped above and leave no
        // gap.
        MeetingTrackingField_s record;
        record.id = coreText(field->id());
        record.trackingField = coreText(field->trackingField());
        record.trackingValue = coreText(field->trackingValue());
        record.mtValue = coreText(field->mtValue());
        record.required = field->required() ? 1 : 0;
        records.push_back(std::move(record));
    }
    // Written also when empty: that is how the user clears the fields.
    item_->SetTrackingFields(records);
}

std::vector<ns::Ref<klTrackingFieldContent>> KXMeetingItemAdapter::GetTrackingFields() const
{
    std::vector<ns::Ref<klTrackingFieldContent>> fields;
    if (!item_)
        return fields;
    for (const MeetingTrackingField_s& record : item_->GetTrackingFields()) {
        // Each field is a new object holding copies. Editing it does not reach the core until the
        // list is written with setTrackingFields.
        auto field = ns::make<klTrackingFieldContent>();
        field->setId(uiText(record.id));
        field->setTrackingField(uiText(record.trackingField));
        field->setTrackingValue(uiText(record.trackingValue));
        field->setMtValue(uiText(record.mtValue));
        field->setRequired(record.required != 0);
        fields.push_back(std::move(field));
    }
    return fields;
}

void KXMeetingItemAdapter::setAvailableDialinCountries(const KLAvailableDialinCountryContent* content)
{
    // Null content means no change: the countries stored in the core stay as they are.
    if (!item_ || !content)
        return;
    MeetingDialinCountries_s record;
    record.hash = coreText(content->hashText());
    record.includeTollfree = content->includeTollfree() ? 1 : 0;
    record.enableShowIncludeTollfree = content->enableShowIncludeTollfree() ? 1 : 0;
    for (const std::string& code : content->selectedCountries())
        record.selectedCountries.push_back(coreText(code));
    // The record is written as a whole, so content must carry all of its values and not just the
    // changed ones.
    item_->SetAvailableDialinCountries(record);
}

ns::Ref<KLAvailableDialinCountryContent> KXMeetingItemAdapter::getAvailableDialinCountries() const
{
    if (!item_)
        return nullptr;
    // A local copy, so the loop over the countries does not depend on the core's own storage.
    const MeetingDialinCountries_s record = item_->GetAvailableDialinCountries();
    auto content = ns::make<KLAvailableDialinCountryContent>();
    content->setHash(uiText(record.hash));
    content->setIncludeTollfree(record.includeTollfree != 0);
    content->setEnableShowIncludeTollfree(record.enableShowIncludeTollfree != 0);
    for (const auto& code : record.selectedCountries)
        content->selectedCountries().push_back(uiText(code));
    return content;
}

void KXMeetingItemAdapter::setInterpreters(const std::vector<ns::Ref<KLScheduleInterpreterItem>>& interpreters)
{
    if (!item_)
        return;
    std::vector<MeetingInterpreter_s> records;
    for (const auto& interpreter : interpreters) {
        if (!interpreter)
            continue;
        // Brace order is e-mail, first language, second language. The languages are passed without
        // conversion, and swapping them would still compile.
        records.push_back({coreText(interpreter->email()), interpreter->firstLanguage(), interpreter->secondLanguage()});
    }
    // An empty list, or one with only null entries, is written as an empty list instead of being
    // skipped.
    item_->SetInterpreters(records);
}

std::vector<ns::Ref<KLScheduleInterpreterItem>> KXMeetingItemAdapter::getInterpreters() const
{
    std::vector<ns::Ref<KLScheduleInterpreterItem>> interpreters;
    if (!item_)
        return interpreters;
    for (const MeetingInterpreter_s& record : item_->GetInterpreters()) {
        auto interpreter = ns::make<KLScheduleInterpreterItem>();
        // The object is filled right after make and before it joins the list, so callers never see
        // an entry without its values.
        interpreter->initWithEmail(uiText(record.email), record.firstLanguage, record.secondLanguage);
        interpreters.push_back(std::move(interpreter));
    }
    return interpreters;
}
