#pragma once
// Records of the meeting's telephone countries, as the meeting item hands
// them out (call-in numbers, countries that call me may dial, toll-free
// numbers) and as the call-me history keeps them. Texts are UTF-8; a code
// or number may carry "+" signs that the reader trims.

#include "rnx/CStringT.h"

#include <cstdint>

struct ConfCountryRecord {
    // Also the name of the country's flag picture.
    Rnx::CStringT<char> countryId;
    Rnx::CStringT<char> countryName;
    // The dialling code, such as "+44".
    Rnx::CStringT<char> countryCode;
    // A number text; for call-me history records the number called.
    Rnx::CStringT<char> countryNumber;
    // A call-in number of the meeting (call-in records only).
    Rnx::CStringT<char> phoneNumber;
    // 1 for a toll-free number; 0 in records the client writes.
    int32_t callType = 0;
};

// One row of information an outside telephony provider gives for joining
// by phone: a label and its value.
struct ConfTspCallInInfo {
    Rnx::CStringT<char> label;
    Rnx::CStringT<char> value;
};
