/*
 * Keeps the phone numbers, the call history and the call state the simulated meeting answers from,
 * and fills them from text. The constructor seeds the lists with built-in records; setField then
 * replaces one list or value at a time, sending country lists through parsePhoneRecords and
 * provider rows through parseTspRows, which both cut their text with phoneSplit. The parsers empty
 * their target first, so setting a list replaces it and does not append. While a meeting runs,
 * save keeps the history short and setCalloutStatus keeps the in-progress flag in step with the
 * status; code that writes those public members directly bypasses both rules.
 */
#include "simcore/SimPhoneModel.h"

#include "simcore/SimVideoEvents.h"

#include "ns/Locale.h"

#include <algorithm>

namespace simcore {

namespace {

constexpr size_t kPhoneHistoryLimit = 10;
constexpr size_t kPhoneRecordFields = 6;

// Empty pieces are kept, so there is one more part than there are separators: "a||b" gives "a", ""
// and "b", and empty text gives one empty part. The record parser needs this, as a blank field
// must still hold its place in the count.
std::vector<std::string> phoneSplit(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return parts;
        // After a trailing separator, start equals the text's size; substr accepts that position
        // and gives an empty last part.
        start = at + 1;
    }
}

std::string phoneCountryName(const std::string& id)
{
    // An id the locale cannot name is shown as it stands.
    return ns::Locale::current().displayNameForCountry(id).value_or(id);
}

ConfCountryRecord phoneRecord(const char* id, const char* code, const char* phone, int32_t type)
{
    ConfCountryRecord record;
    record.countryId = id;
    record.countryName = phoneCountryName(id).c_str();
    record.countryCode = code;
    // The dialling code goes into countryNumber too. As save() compares countryId and
    // countryNumber, the three US call-in records below count as one entry in the history,
    // whichever phone number was used.
    record.countryNumber = code;
    record.phoneNumber = phone;
    record.callType = type;
    return record;
}

// The meeting's own numbers when a scenario sets none: fictional ones.
std::vector<ConfCountryRecord> phoneDefaultCallIn()
{
    // Type 1 is what the constructor looks for when it builds the toll-free list; of these six
    // records, the 888 and the 800 numbers qualify.
    return {phoneRecord("US", "+1", "+1 646 555 0100", 0), phoneRecord("US", "+1", "+1 669 555 0101", 0),
            phoneRecord("US", "+1", "+1 888 555 0102", 1), phoneRecord("GB", "+44", "+44 20 5550 0103", 0),
            phoneRecord("GB", "+44", "+44 800 555 0104", 1), phoneRecord("DE", "+49", "+49 30 5550 0105", 0)};
}

std::vector<ConfCountryRecord> phoneDefaultCallOut()
{
    return {phoneRecord("US", "+1", "", 0), phoneRecord("GB", "+44", "", 0), phoneRecord("DE", "+49", "", 0),
            phoneRecord("CA", "+1", "", 0), phoneRecord("FR", "+33", "", 0)};
}

struct PhoneField {
    const char* name;
    const char* usage;
};

// This table serves isField and phoneFieldUsage, while setField compares the names by itself. A
// new field needs both an entry here and a branch there.
constexpr PhoneField kPhoneFields[] = {
    {"callin", "ID|NAME|CODE|NUMBER|PHONE|TYPE;...  the call-in records (- none; NAME - the locale's)"},
    {"callout", "ID|NAME|CODE|NUMBER|PHONE|TYPE;...  the countries call me may dial"},
    {"tollfree", "ID|NAME|CODE|NUMBER|PHONE|TYPE;...  the toll-free call-in records"},
    {"default-country", "ID  the default call-in country (- none)"},
    {"tsp", "LABEL|VALUE;...  an outside provider's rows (- none)"},
    {"callout-start", "N  what starting a call to my phone answers (1 taken)"},
    {"hangup", "N  what hanging that call up answers (1 done)"},
    {"callme-history", "ID|NAME|CODE|NUMBER|PHONE|TYPE;...  the numbers called before"},
};

} // namespace

// The toll-free list is copied from the call-in records once. Setting "callin" later does not
// refresh it, so a scenario that changes both has to set "tollfree" as well.
SimPhoneModel::SimPhoneModel() : callIn(phoneDefaultCallIn()), callOut(phoneDefaultCallOut())
{
    for (const ConfCountryRecord& record : callIn) {
        if (record.callType == 1)
            tollFree.push_back(record);
    }
}

void SimPhoneModel::save(const ConfCountryRecord& record)
{
    // Removing the older match before inserting moves a repeated entry to the front. The phone
    // number is not compared, so a new number with the same country id and country number replaces
    // the old one.
    history.erase(std::remove_if(history.begin(), history.end(),
                                 [&](const ConfCountryRecord& kept) {
                                     return kept.countryId == record.countryId &&
                                            kept.countryNumber == record.countryNumber;
                                 }),
                  history.end());
    history.insert(history.begin(), record);
    // A history set through "callme-history" is not shortened when it is parsed, so this cut can
    // drop more than one record.
    if (history.size() > kPhoneHistoryLimit)
        history.resize(kPhoneHistoryLimit);
}

void SimPhoneModel::setCalloutStatus(int32_t status)
{
    calloutStatus = status;
    // Calling, ringing, accepted, connected, disconnecting or a refused
    // hang-up: a call is still there.
    calloutInProgress = status == 1 || status == 2 || status == 3 || status == 8 || status == 10 || status == 12;
}

bool parsePhoneRecords(const std::string& text, std::vector<ConfCountryRecord>& records, std::string& error)
{
    records.clear();
    // Both forms are valid requests for an empty list, which the clear above has already produced.
    if (text == "-" || text.empty())
        return true;
    for (const std::string& part : phoneSplit(text, ';')) {
        const std::vector<std::string> fields = phoneSplit(part, '|');
        int64_t type = 0;
        // The count is tested first, so fields[5] exists when it is read, and the range makes the
        // later narrowing to int32_t lossless. A semicolon after the last record gives an empty
        // part with one field and is refused.
        if (fields.size() != kPhoneRecordFields || !readEventNumber(fields[5], INT32_MIN, INT32_MAX, type)) {
            error = "a country record is ID|NAME|CODE|NUMBER|PHONE|TYPE, not " + part;
            return false;
        }
        ConfCountryRecord record;
        record.countryId = fields[0].c_str();
        // The chosen name is a temporary string that lives until the end of the statement, long
        // enough for the assignment to read its c_str().
        record.countryName = (fields[1] == "-" ? phoneCountryName(fields[0]) : fields[1]).c_str();
        record.countryCode = fields[2].c_str();
        record.countryNumber = fields[3].c_str();
        record.phoneNumber = fields[4].c_str();
        record.callType = int32_t(type);
        records.push_back(record);
    }
    return true;
}

bool parseTspRows(const std::string& text, std::vector<ConfTspCallInInfo>& rows, std::string& error)
{
    rows.clear();
    if (text == "-" || text.empty())
        return true;
    for (const std::string& part : phoneSplit(text, ';')) {
        // Only the first bar separates, so a value may contain more of them: "Web|a|b" gives the
        // label "Web" and the value "a|b".
        const size_t bar = part.find('|');
        if (bar == std::string::npos) {
            error = "a provider's row is LABEL|VALUE, not " + part;
            return false;
        }
        rows.push_back({part.substr(0, bar).c_str(), part.substr(bar + 1).c_str()});
    }
    return true;
}

bool SimPhoneModel::isField(const std::string& name)
{
    return std::any_of(std::begin(kPhoneFields), std::end(kPhoneFields),
                       [&](const PhoneField& field) { return name == field.name; });
}

std::vector<std::string> SimPhoneModel::phoneFieldUsage()
{
    std::vector<std::string> lines;
    for (const PhoneField& field : kPhoneFields)
        lines.push_back(std::string(field.name) + "=" + field.usage);
    return lines;
}

bool SimPhoneModel::setField(const std::string& name, const std::string& value, std::string& error)
{
    if (name == "callin")
        return parsePhoneRecords(value, callIn, error);
    if (name == "callout")
        return parsePhoneRecords(value, callOut, error);
    if (name == "tollfree")
        return parsePhoneRecords(value, tollFree, error);
    if (name == "callme-history")
        return parsePhoneRecords(value, history, error);
    if (name == "tsp")
        return parseTspRows(value, tsp, error);
    if (name == "default-country") {
        defaultCountry = value == "-" ? std::string() : value;
        return true;
    }
    if (name == "callout-start" || name == "hangup") {
        int64_t number = 0;
        // A value that is not a number in the int32_t range leaves both stored answers as they
        // were.
        if (!readEventNumber(value, INT32_MIN, INT32_MAX, number)) {
            error = "the audio field " + name + " takes a number, not " + value;
            return false;
        }
        (name == "hangup" ? hangUpAnswer : startAnswer) = int32_t(number);
        return true;
    }
    return false;
}

} // namespace simcore
