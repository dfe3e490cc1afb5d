#pragma once
// KLSipContactItem: one cloud (phone-book) contact imported from an outside
// provider, as KLSipContactMgr copies it from the contacts-integration
// service: its id and provider (1 Google, 2 Outlook), names, e-mail
// address, its numbers by phone type and its numbers with custom labels.
// A plain value object made with ns::make; empty texts mean none.

#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>

class KLSipContactItem : public ns::Object {
public:
    // contactType values.
    static constexpr int32_t kGoogle = 1, kOutlook = 2;
    // Keys of the dictionaries of phoneArray and customPhoneTypeArray.
    static constexpr const char* kPhoneNumberKey = "PhoneNumber";
    static constexpr const char* kPhoneTypeKey = "PhoneType";
    static constexpr const char* kCustomPhoneTypeKey = "CustomPhoneType";
    // The detail pane's label of each provider.
    static constexpr const char* kGoogleTypeKey = "LN_Sip_Connect_ContacyType_Google_58882";
    static constexpr const char* kOutlookTypeKey = "LN_Sip_Connect_ContacyType_OutLook_58882";

    std::string sipContactID;
    int32_t contactType = 0;
    std::string firstName;
    std::string lastName;
    std::string userName;
    std::string emailAddress;
    // Dictionaries {"PhoneNumber": text, "PhoneType": type code}, ordered
    // by type code; one blank number when the contact has none.
    ns::Array phoneArray;
    // Dictionaries {"PhoneNumber": text, "CustomPhoneType": label}.
    ns::Array customPhoneTypeArray;

    std::string description() const override;
};
