#pragma once
// KLSipContactMgr: the cloud-contact manager: the phone-book contacts the
// phone package's contacts-integration service imported from outside
// providers (1 Google, 2 Outlook). One shared instance, made on first use.
// It asks the service to fetch a source's contacts, keeps the list the
// service last reported and hands it to the Contacts tab; it copies single
// contacts out of the service by id. Without the phone package (no
// service) there are no cloud contacts. The instance withdraws its sink
// from the service when it goes (the module's teardown releases it).
// Main thread only.

#include "core/IContactsIntegrationService.h"

#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class KLSipContactItem;

class KLSipContactMgr : public ns::Object, private IContactsIntegrationSink {
public:
    // Sources of retrieveAllContacts.
    static constexpr int32_t kSourceGoogle = 1, kSourceOutlook = 2;
    // User defaults: the connect-contacts prompt was read; the remembered
    // answer of the providers' authorisation.
    static constexpr const char* kConnectContactsPromptReadKey = "kKLSipConnectContactsPromptRead";
    static constexpr const char* kContactsAuthPermissionKey = "kKLSipContactsAuthPermission";

    KLSipContactMgr() = default;
    ~KLSipContactMgr() override;

    static KLSipContactMgr* shareCloudContactMgr();
    // Replaces the shared instance (null makes a fresh one on next use);
    // the one replaced withdraws its sink.
    static void setShareCloudContactMgr(ns::Ref<KLSipContactMgr> mgr);
    // The phone package's service; null without it.
    static IContactsIntegrationService* contactsIntegrationService();

    // --- The list -----------------------------------------------------------------------------
    // The contacts the service last reported (may be empty).
    const std::vector<ns::Ref<KLSipContactItem>>& getCurrentCloudContats() const { return contacts_; }
    // Asks the service to fetch every contact of the source; the result
    // comes back through onRetrieveAllContacts. Nothing without a service.
    void retrieveAllContacts(int32_t source);
    // Clears the local list and fetches again the source last asked for
    // (the system's spelling).
    virtual void requstContactList();
    size_t contactListRequestCount() const { return requests_; }
    // The cloud contacts changed: the Contacts tab gets the count and the
    // list.
    void onRetrieveAllContacts(int64_t count, const std::vector<ns::Ref<KLSipContactItem>>& contacts);

    // --- Single contacts ------------------------------------------------------------------------
    // A new copy of the contact of that id; null for an empty id, without
    // the service or for an id it does not know.
    ns::Ref<KLSipContactItem> getCloudBuddyByID(const std::string& contactId) const;
    // The localised label of a phone type code (0 to 16); empty otherwise.
    static std::string getPhoneTypeWithType(int64_t type);
    static const char* phoneTypeKey(int64_t type);
    // Copies a service record into a new item.
    static ns::Ref<KLSipContactItem> itemFromRecord(const CloudContact_s& record);

    // --- Authorisation --------------------------------------------------------------------------
    // Opens the calendar and contacts authorisation page of the user's
    // profile (its profile page when it has none) in the browser, marks the
    // connect-contacts prompt read and forgets the remembered permission.
    void jumpToWebToAddAuth();

private:
    void OnRetrieveAllContacts(int32_t source, int32_t count) override;
    void bindSink();
    void unbindSink();

    std::vector<ns::Ref<KLSipContactItem>> contacts_;
    IContactsIntegrationService* boundService_ = nullptr;
    int32_t lastSource_ = 0;
    size_t requests_ = 0;
};
