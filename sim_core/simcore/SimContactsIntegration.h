#pragma once
// SimContactsIntegration: the phone package's contacts-integration service
// of the simulated core, registered as the message-queue module
// kPhoneModuleName. It holds the cloud contacts a scenario or test set, in
// the order they were first set; a fetch (RetrieveAllContacts) is answered
// on the next run-loop pass with the sink's OnRetrieveAllContacts, as the
// real service answers once its provider replied. Every operation is
// recorded under kInterface. Main thread only.
//
// Events ("cloud-contact"):
//   cloud-contact set ID FIELD=VALUE...   type (1 Google, 2 Outlook), first,
//       last, user, email, phones=TYPE:NUMBER;TYPE:NUMBER (type codes 0 to
//       16), custom=LABEL:NUMBER;LABEL:NUMBER; a field not given stays empty
//   cloud-contact remove ID
//   cloud-contact retrieved [SOURCE]      the service reports a fetch ended

#include "core/IContactsIntegrationService.h"

#include <memory>
#include <string>
#include <vector>

namespace simcore {

class SimCore;

class SimContactsIntegration final : public IContactsIntegrationService {
public:
    static constexpr const char* kInterface = "IContactsIntegrationService";

    explicit SimContactsIntegration(SimCore& core);
    ~SimContactsIntegration();

    void SetSink(IContactsIntegrationSink* sink) override;
    bool RetrieveAllContacts(int32_t source) override;
    int32_t GetContactCount() override;
    bool GetContactAt(int32_t index, CloudContact_s& contact) override;
    bool GetContactByID(const Rnx::CStringT<char>& id, CloudContact_s& contact) override;

    // The model: contacts by id, in the order first set.
    void setContact(const CloudContact_s& contact);
    bool removeContact(const std::string& id);
    const std::vector<CloudContact_s>& contacts() const { return contacts_; }
    IContactsIntegrationSink* sink() const { return sink_; }
    // Reports a fetch of the source as ended.
    void reportRetrieved(int32_t source);

private:
    SimCore& core_;
    IContactsIntegrationSink* sink_ = nullptr;
    std::vector<CloudContact_s> contacts_;
    // Outlived by nothing it hands to the run loop.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

void installContactsIntegrationEvents(SimCore& core);
std::vector<std::string> contactsIntegrationEventUsage();

} // namespace simcore
