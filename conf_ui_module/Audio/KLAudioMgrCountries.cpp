// KLAudioMgr: the meeting's telephone countries as the join-audio window
// lists them, and the call-me history the core keeps.
#include "Audio/KLAudioMgr.h"

#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"

#include "KCommonUI/KLAudioCountryInfo.h"
#include "core/ConfCountryRecords.h"
#include "core/ICVMeetingItem.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Image.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

// Turns an empty core string into nullopt, so that "no id" stays distinct from a real one.
// getCountryInfoInArray relies on this: it refuses to match on an absent value, whereas two
// nullopts would compare equal.
std::optional<std::string> countriesNonEmpty(const Rnx::CStringT<char>& text)
{
    if (text.IsEmpty())
        return std::nullopt;
    return std::string(text.GetString());
}

// Only an empty source gives nullopt. A text of plus signs alone, such as "+", comes back as a
// present but empty string.
std::optional<std::string> countriesTrimmed(const Rnx::CStringT<char>& text)
{
    if (text.IsEmpty())
        return std::nullopt;
    return KLAudioMgr::trimPlus(text.GetString());
}

// A new entry with the record's id, code, name, flag and trimmed number.
ns::Ref<KLAudioCountryInfo> countriesInfoFromRecord(const ConfCountryRecord& record)
{
    auto info = ns::make<KLAudioCountryInfo>();
    info->setCountryId(countriesNonEmpty(record.countryId));
    info->setCountryCode(KLAudioMgr::countryCodeValue(record.countryCode.GetString()));
    info->setCountryName(countriesNonEmpty(record.countryName));
    // The flag is looked up from the id just stored on the entry, so setCountryId has to run
    // first.
    info->setCountryFlag(KLAudioMgr::countryFlagForId(info->countryId()));
    info->setCountryNumber(countriesTrimmed(record.countryNumber));
    return info;
}

// Linear search in which the first match wins and null entries are skipped. An absent or empty id
// is turned away before the loop, since nullopt would otherwise equal the id of an entry that has
// none.
ns::Ref<KLAudioCountryInfo> countriesFirstWithId(const KLAudioMgr::CountryList& list,
                                                 const std::optional<std::string>& countryId)
{
    if (!countryId || countryId->empty())
        return nullptr;
    for (const auto& info : list) {
        if (info && info->countryId() == countryId)
            return info;
    }
    return nullptr;
}

} // namespace

// Strips plus signs from both ends and keeps those inside: "+44+" gives first 1 and last 2, so two
// characters are taken and the result is "44".
std::string KLAudioMgr::trimPlus(const std::string& text)
{
    // A text that is empty or all plus signs has no such position and must return here, because
    // substr with npos as its start would throw.
    const size_t first = text.find_first_not_of('+');
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of('+');
    return text.substr(first, last - first + 1);
}

// Reads the leading whole number of a dialling code. "+86" gives 86, and "1-684" gives 1 because
// reading stops at the first character that is not a digit. Text without a leading number gives 0.
int64_t KLAudioMgr::countryCodeValue(const std::string& text)
{
    const std::string trimmed = trimPlus(text);
    size_t i = 0;
    while (i < trimmed.size() && (trimmed[i] == ' ' || trimmed[i] == '\t' || trimmed[i] == '\n'))
        ++i;
    bool negative = false;
    // trimPlus has already removed outer plus signs, so a plus is met here only after leading
    // blanks, as in " +44".
    if (i < trimmed.size() && (trimmed[i] == '-' || trimmed[i] == '+')) {
        negative = trimmed[i] == '-';
        ++i;
    }
    size_t end = i;
    while (end < trimmed.size() && trimmed[end] >= '0' && trimmed[end] <= '9')
        ++end;
    if (end == i)
        return 0;
    // A code longer than any real one is held to the 32-bit range, as the
    // core's integer reading does.
    int64_t value = 0;
    // Only the digits are passed, as the sign was consumed above. With at least one digit present,
    // the remaining error is a value too large for 64 bits, and that is replaced by the cap.
    const auto [stop, error] = std::from_chars(trimmed.data() + i, trimmed.data() + end, value);
    (void)stop;
    if (error != std::errc())
        value = INT32_MAX;
    // A number that fits 64 bits can still exceed 32, so "99999999999" becomes 2147483647. Capping
    // before the sign is applied keeps the result between -INT32_MAX and INT32_MAX.
    value = std::min<int64_t>(value, INT32_MAX);
    return negative ? -value : value;
}

// Gives null for an absent or empty id and for an id with any character outside letters, digits,
// underscore and hyphen. A dot or slash therefore never reaches the image lookup.
ns::Ref<ns::Image> KLAudioMgr::countryFlagForId(const std::optional<std::string>& countryId)
{
    if (!countryId || countryId->empty())
        return nullptr;
    // The id names a picture: only plain names are looked up.
    for (char c : *countryId) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                           c == '-';
        if (!plain)
            return nullptr;
    }
    return KXConfImageHelper::getConfImage(*countryId);
}

// Builds the call-in list on first use and keeps it in callInCountryInfo_. An empty result is not
// remembered, so a call made before the meeting has its countries asks again the next time.
const KLAudioMgr::CountryList& KLAudioMgr::getCallInCountryArray()
{
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call.
    static const CountryList kNone;
    if (!callInCountryInfo_.empty())
        return callInCountryInfo_;
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    if (!item)
        return kNone;
    const std::vector<ConfCountryRecord> records = item->GetCallInCountries();
    if (records.empty())
        return kNone;
    // The core may send several records for one country, and those sharing both id and name are
    // merged. Three records for the same pair make one entry with three phone numbers, placed
    // where the first record stood. A record lacking id or name matches nothing and gets an entry
    // of its own.
    for (const ConfCountryRecord& record : records) {
        ns::Ref<KLAudioCountryInfo> entry = getCountryInfoInArray(callInCountryInfo_, countriesNonEmpty(record.countryId),
                                                                  countriesNonEmpty(record.countryName));
        if (!entry) {
            entry = countriesInfoFromRecord(record);
            // countriesInfoFromRecord leaves the call type alone, so it is set here. Later records
            // of the same country do not change it.
            entry->setCallType(record.callType);
            callInCountryInfo_.push_back(entry);
        }
        // Runs for new and found entries alike, so the first record's number is added too. The
        // flag is set per number, from that record's own call type.
        entry->addCountryNumber(record.phoneNumber.GetString(), record.callType == 1);
    }
    return callInCountryInfo_;
}

bool KLAudioMgr::isAvailableCallInCountry(const std::optional<std::string>& countryId)
{
    if (!countryId)
        return false;
    return countriesFirstWithId(getCallInCountryArray(), countryId) != nullptr;
}

std::optional<std::string> KLAudioMgr::getFirstCallInCountry()
{
    const CountryList& list = getCallInCountryArray();
    if (list.empty() || !list.front())
        return std::nullopt;
    return list.front()->countryId();
}

// Searches only what getCallInCountryArray has already stored. Being const, it does not fill the
// list, so it finds nothing until that method has succeeded once.
ns::Ref<KLAudioCountryInfo> KLAudioMgr::getCallInCountryInfoById(const std::optional<std::string>& countryId) const
{
    return countriesFirstWithId(callInCountryInfo_, countryId);
}

std::optional<std::string> KLAudioMgr::getDefaultCallInCountryId() const
{
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    return item ? countriesNonEmpty(item->GetDefaultCallInCountry()) : std::nullopt;
}

ns::Ref<KLAudioCountryInfo> KLAudioMgr::getCountryInfoInArray(const CountryList& array,
                                                              const std::optional<std::string>& countryId,
                                                              const std::optional<std::string>& countryName)
{
    // Both id and name are required, because entries of the same id with different names are kept
    // apart.
    if (array.empty() || !countryId || !countryName)
        return nullptr;
    for (const auto& info : array) {
        if (info && info->countryId() == countryId && info->countryName() == countryName)
            return info;
    }
    return nullptr;
}

// Numbers are tried in the caller's order, so an earlier number wins over an earlier country. The
// stored country numbers had their outer plus signs removed, so each candidate is trimmed the same
// way: "+100" matches an entry holding "100".
ns::Ref<ns::Image> KLAudioMgr::getDefaultCallInCountryFlagByPhoneNumberArray(const std::vector<std::string>& numbers)
{
    if (numbers.empty())
        return nullptr;
    const CountryList& list = getCallInCountryArray();
    if (list.empty())
        return nullptr;
    for (const std::string& text : numbers) {
        const std::string number = trimPlus(text);
        if (number.empty())
            continue;
        for (const auto& info : list) {
            // The first entry with the number decides, even when it has no flag. Null can
            // therefore also mean that a match was found.
            if (info && info->countryNumber() == number)
                return info->countryFlag();
        }
    }
    return nullptr;
}

// Asks the core afresh on each call. These entries carry only id, name and number, and the number
// keeps any plus sign, unlike in the lists built by countriesInfoFromRecord.
KLAudioMgr::CountryList KLAudioMgr::getTollFreeCallInCountryCodesArray() const
{
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    if (!item)
        return {};
    CountryList list;
    for (const ConfCountryRecord& record : item->GetTollFreeCallInCountries()) {
        auto info = ns::make<KLAudioCountryInfo>();
        info->setCountryId(countriesNonEmpty(record.countryId));
        info->setCountryName(countriesNonEmpty(record.countryName));
        info->setCountryNumber(countriesNonEmpty(record.countryNumber));
        list.push_back(std::move(info));
    }
    return list;
}

// Rebuilt from the core on each call and not cached, with one entry per record and no merging.
KLAudioMgr::CountryList KLAudioMgr::getCallOutCountryArray() const
{
    ICVMeetingItem* item = KLConfHelper::getMeetingItem();
    if (!item)
        return {};
    CountryList list;
    for (const ConfCountryRecord& record : item->GetCallOutCountries())
        list.push_back(countriesInfoFromRecord(record));
    return list;
}

ns::Ref<KLAudioCountryInfo> KLAudioMgr::getCallMeCountryInfoById(const std::optional<std::string>& countryId) const
{
    if (!countryId || countryId->empty())
        return nullptr;
    return countriesFirstWithId(getCallOutCountryArray(), countryId);
}

KLAudioMgr::CountryList KLAudioMgr::getCallMeHistoryCountryArray() const
{
    IRnxConfMgrAPI* conf = KLConfHelper::getConfApi();
    if (!conf)
        return {};
    std::vector<ConfCountryRecord> records;
    if (conf->GetCallMeHistory(records) == 0)
        return {};
    // Fetched once before the loop, since each call builds the whole call-out list again.
    const CountryList offered = getCallOutCountryArray();
    CountryList list;
    for (const ConfCountryRecord& record : records) {
        // A country call me can no longer dial is hidden, not forgotten.
        if (!countriesFirstWithId(offered, countriesNonEmpty(record.countryId)))
            continue;
        list.push_back(countriesInfoFromRecord(record));
    }
    return list;
}

ns::Ref<KLAudioCountryInfo> KLAudioMgr::getCallMeHistoryCountryInfoById(const std::optional<std::string>& countryId) const
{
    if (!countryId || countryId->empty())
        return nullptr;
    return countriesFirstWithId(getCallMeHistoryCountryArray(), countryId);
}

// Counts the filtered history, so countries that call-out no longer offers are left out of the
// number.
size_t KLAudioMgr::getCallMeHistoryCount() const
{
    return getCallMeHistoryCountryArray().size();
}

// Writes the entry back in the core's text form: code 86 becomes "86", which countryCodeValue
// reads as 86 again. Absent fields are stored as empty strings, which countriesNonEmpty later
// turns back into nullopt.
void KLAudioMgr::saveCallMeCountryInfo(const KLAudioCountryInfo* info)
{
    if (!info)
        return;
    ConfCountryRecord record;
    record.countryCode = std::to_string(info->countryCode()).c_str();
    record.countryId = info->countryId().value_or("").c_str();
    record.countryName = info->countryName().value_or("").c_str();
    record.countryNumber = info->countryNumber().value_or("").c_str();
    record.callType = 0;
    if (IRnxConfMgrAPI* conf = KLConfHelper::getConfApi())
        conf->SaveCallMeHistory(record);
}

void KLAudioMgr::clearAllCallMeHistoryCountry()
{
    if (IRnxConfMgrAPI* conf = KLConfHelper::getConfApi())
        conf->ClearCallMeHistory();
}
