// The simulated core: the cloud-phone engine of the app helper (slot 14).
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

#include "core/ISIPCallAPI.h"

#include <cstring>
#include <memory>
#include <string>

namespace simcore {

namespace {

// Stands in for the SIP calling engine and for the conference settings call. Entry points record
// the call under an interface name and slot first, then ask the core for an answer, passing the
// default to use when none is set. GetSipCallAPI creates one SimSipCallAPI on first use and keeps
// it, so callers borrow the pointer and must not delete it.
class SimSipCallAPI final : public ISIPCallAPI {
public:
    static constexpr const char* kInterface = "ISIPCallAPI";

    explicit SimSipCallAPI(SimCore& core) : core_(core) {}

    bool CallPeer(const Rnx::CStringT<char>& number, const Rnx::CStringT<char>& peerName) override
    {
        core_.recorder().recordNamed(kInterface, 0, 1090, "CallPeer",
                                     {ns::Value(std::string(number.GetString())),
                                      ns::Value(std::string(peerName.GetString()))});
        // An empty number fails whatever the scenario answers; the attempt is already in the
        // record by then.
        return !number.empty() && core_.answerFor(kInterface, 0, 1090, ns::Value(true)).toBool();
    }

private:
    SimCore& core_;
};

} // namespace

ISIPCallAPI* SimCVPTAppAPI::GetSipCallAPI()
{
    core_.recorder().recordNamed(kInterface, 1, 14, "GetSipCallAPI", {});
    if (!core_.answerFor(kInterface, 1, 14, ns::Value(true)).toBool())
        return nullptr;
    if (!sipCall_)
        sipCall_ = std::make_shared<SimSipCallAPI>(core_);
    return sipCall_.get();
}

int32_t SimCVPTAppAPI::SetConfSetting(int32_t kind, const void* value, int32_t size)
{
    // The pointer is untyped, so it is read only when size matches an int32_t. Otherwise shown
    // stays nil, and the record still carries kind and size.
    ns::Value shown;
    if (value && size == int32_t(sizeof(int32_t))) {
        int32_t number = 0;
        std::memcpy(&number, value, sizeof number);
        shown = ns::Value(int64_t{number});
    }
    core_.recorder().recordNamed(kInterface, 1, 182, "SetConfSetting", {ns::Value(int64_t{kind}), shown, ns::Value(int64_t{size})});
    return int32_t(core_.answerFor(kInterface, 1, 182, ns::Value(int64_t{0})).toInt64());
}

} // namespace simcore
