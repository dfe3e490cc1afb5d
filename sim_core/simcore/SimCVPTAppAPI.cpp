/*
 * Handles sink registration, access to four helper objects and the certificate reply of the
 * simulated app interface. The helpers are built once in the constructor, so a getter here only
 * decides whether to show its object: it records the call, looks up the answer for its slot with
 * true as the default, and returns the held pointer or null. The domain and consent objects write
 * to the same core's recorder, so their calls join those of the getters.
 */
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/CallRecorder.h"
#include "simcore/SimCore.h"
#include "simcore/SimMeetingItem.h"

#include "core/AppSinkRecords.h"
#include "core/ICVPTDomainObject.h"
#include "core/ICVPTPrivacyConsent.h"

namespace simcore {

// The core's web-domain settings; records what it is told.
class SimDomainObject final : public ICVPTDomainObject {
public:
    static constexpr const char* kInterface = "ICVPTDomainObject";

    explicit SimDomainObject(SimCore& core) : core_(core) {}
    void SetDomainChoice(int32_t choice) override
    {
        core_.recorder().recordNamed(kInterface, 0, 2, "SetDomainChoice", {ns::Value(int64_t{choice})});
    }
    void SetChinaLocale(int32_t isChina) override
    {
        // Recorded as a number although the name suggests yes or no, so a value other than 0 or 1
        // stays visible.
        core_.recorder().recordNamed(kInterface, 0, 4, "SetChinaLocale", {ns::Value(int64_t{isChina})});
    }
    void SetOnPremDomain(const Rnx::CStringT<char>& domain) override
    {
        core_.recorder().recordNamed(kInterface, 0, 5, "SetOnPremDomain", {ns::Value(std::string(domain))});
    }

private:
    SimCore& core_;
};

// Where the user's privacy consent goes; records each answer.
class SimPrivacyConsent final : public ICVPTPrivacyConsent {
public:
    static constexpr const char* kInterface = "ICVPTPrivacyConsent";

    explicit SimPrivacyConsent(SimCore& core) : core_(core) {}
    void SetUserConsent(bool agreed) override
    {
        core_.recorder().recordNamed(kInterface, 0, 0, "SetUserConsent", {ns::Value(agreed)});
    }

private:
    SimCore& core_;
};

// The core is kept by reference here and in the domain and consent objects, so it must outlive
// them.
SimCVPTAppAPI::SimCVPTAppAPI(SimCore& core)
    : core_(core),
      meetingHelper_(std::make_unique<SimMeetingHelper>(core)),
      userProfile_(std::make_unique<SimUserProfile>(core)),
      domainObject_(std::make_unique<SimDomainObject>(core)),
      privacyConsent_(std::make_unique<SimPrivacyConsent>(core))
{
}

// Defined here because destroying the unique_ptr members needs complete types, and the header only
// declares the domain and consent classes, whose definitions are above.
SimCVPTAppAPI::~SimCVPTAppAPI() = default;

void SimCVPTAppAPI::RegisterAppSink(ICVPTAppSink* pSink)
{
    core_.recorder().recordNamed(kInterface, 1, 8, "RegisterAppSink", {sinkValue(pSink, "ICVPTAppSink")});
    // A later registration replaces the earlier one, and null clears it. The pointer is not owned.
    sink_ = pSink;
}

ICVPTMeetingHelper* SimCVPTAppAPI::GetMeetingHelper()
{
    core_.recorder().recordNamed(kInterface, 1, 9, "GetMeetingHelper", {});
    // An answer of false hides the helper without destroying it; once the answer is true again,
    // the same pointer comes back.
    return core_.answerFor(kInterface, 1, 9, ns::Value(true)).toBool() ? meetingHelper_.get() : nullptr;
}

ISCVPTUserProfile* SimCVPTAppAPI::GetUserProfile()
{
    core_.recorder().recordNamed(kInterface, 1, 36, "GetUserProfile", {});
    return core_.answerFor(kInterface, 1, 36, ns::Value(true)).toBool() ? userProfile_.get() : nullptr;
}

ICVPTDomainObject* SimCVPTAppAPI::GetDomainObject()
{
    core_.recorder().recordNamed(kInterface, 1, 34, "GetDomainObject", {});
    return core_.answerFor(kInterface, 1, 34, ns::Value(true)).toBool() ? domainObject_.get() : nullptr;
}

ICVPTPrivacyConsent* SimCVPTAppAPI::GetPrivacyConsent()
{
    core_.recorder().recordNamed(kInterface, 1, 187, "GetPrivacyConsent", {});
    return core_.answerFor(kInterface, 1, 187, ns::Value(true)).toBool() ? privacyConsent_.get() : nullptr;
}

void SimCVPTAppAPI::VerifyCertificateEvent(const CertificateEvent_s& event, bool trust, bool remember)
{
    // The arguments are recorded by position, so their order matters to whoever reads the
    // recording. Neither trust nor remember is stored here.
    core_.recorder().recordNamed(kInterface, 1, 185, "VerifyCertificateEvent",
                                 {ns::Value(std::string(event.pending_requestid_)),
                                  ns::Value(std::string(event.cert_item_.host_name_)),
                                  ns::Value(std::string(event.cert_item_.finger_print_)), ns::Value(trust),
                                  ns::Value(remember)});
}

} // namespace simcore
