#pragma once
// SimPhoneModel: the simulated meeting's telephone side, kept by the audio
// model (SimAudioAPI) and read by the meeting item, the conference status
// and the meeting core interface: the call-in, call-out and toll-free
// country records, the default call-in country, an outside provider's rows,
// the call-me history (kept across meetings, newest first, one entry per
// country and number, at most ten) and the call the meeting places to my
// phone. "audio-set" fills it (fields listed by phoneFieldUsage()), and
// "audio-callout STATUS" moves the call on (SimAudioEvents.h).

#include "core/ConfCountryRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace simcore {

class SimPhoneModel {
public:
    SimPhoneModel();

    std::vector<ConfCountryRecord> callIn;
    std::vector<ConfCountryRecord> callOut;
    std::vector<ConfCountryRecord> tollFree;
    std::string defaultCountry = "US";
    std::vector<ConfTspCallInInfo> tsp;
    std::vector<ConfCountryRecord> history;
    // The call to my phone: its status (0 none) and number.
    int32_t calloutStatus = 0;
    bool calloutInProgress = false;
    std::string calloutNumber;
    // What starting and hanging up answer.
    int32_t startAnswer = 1;
    int32_t hangUpAnswer = 1;

    // Adds a history record as the core keeps it.
    void save(const ConfCountryRecord& record);
    // A status of the call; whether a call is under way follows it.
    void setCalloutStatus(int32_t status);

    // An "audio-set" field of this model: false with no error for a name
    // that is not one, false with the reason for a value that does not fit.
    bool setField(const std::string& name, const std::string& value, std::string& error);
    static bool isField(const std::string& name);
    static std::vector<std::string> phoneFieldUsage();
};

// The records of "ID|NAME|CODE|NUMBER|PHONE|TYPE;..." ("-" none); false
// with the reason for a damaged one. A name of "-" is the locale's.
bool parsePhoneRecords(const std::string& text, std::vector<ConfCountryRecord>& records, std::string& error);
bool parseTspRows(const std::string& text, std::vector<ConfTspCallInInfo>& rows, std::string& error);

} // namespace simcore
