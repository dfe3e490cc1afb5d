#pragma once
// IContactsIntegrationService: the phone package's contacts-integration
// service, which imports phone-book contacts from outside providers (1
// Google, 2 Outlook). A module finds it by asking the message-queue
// service for the module kPhoneModuleName and that module for
// kContactsIntegrationClassName; either may be missing (no phone package),
// which callers treat as no cloud contacts. It holds the contacts it last
// fetched; a fetch ends with the sink's OnRetrieveAllContacts. Owned by the
// phone package; its records are copied out. One slot per line.

#include "rnx/CStringT.h"

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

inline constexpr const char kPhoneModuleName[] = "com.keloapp.module.Phone";
inline constexpr const char kContactsIntegrationClassName[] = "keloapp.class.IContactsIntegrationService";

// One imported contact. Texts the provider did not give are empty.
struct CloudContact_s {
    Rnx::CStringT<char> strID;
    // 1 Google, 2 Outlook.
    int32_t nContactType = 0;
    Rnx::CStringT<char> strFirstName;
    Rnx::CStringT<char> strLastName;
    Rnx::CStringT<char> strUserName;
    Rnx::CStringT<char> strEmail;
    // One number per phone type code (0 to 16).
    std::map<int32_t, Rnx::CStringT<char>> phones;
    // Numbers with the provider's own labels: (number, label).
    std::vector<std::pair<Rnx::CStringT<char>, Rnx::CStringT<char>>> customPhones;
};

class IContactsIntegrationSink {
public:
    // Slot 0: a fetch of the source's contacts ended; count is how many the
    // service holds now.
    virtual void OnRetrieveAllContacts(int32_t source, int32_t count) = 0;

protected:
    ~IContactsIntegrationSink() = default;
};

class IContactsIntegrationService {
public:
    // Slot 0: the sink the results go to; null withdraws it.
    virtual void SetSink(IContactsIntegrationSink* sink) = 0;
    // Slot 1: fetches every contact of the source; false when not started.
    virtual bool RetrieveAllContacts(int32_t source) = 0;
    // Slot 2: the number of contacts held; slot 3: a copy of the one at an
    // index (false past the end).
    virtual int32_t GetContactCount() = 0;
    virtual bool GetContactAt(int32_t index, CloudContact_s& contact) = 0;
    // Slot 4: a copy of the contact of that id; false for an unknown id.
    virtual bool GetContactByID(const Rnx::CStringT<char>& id, CloudContact_s& contact) = 0;

protected:
    ~IContactsIntegrationService() = default;
};
