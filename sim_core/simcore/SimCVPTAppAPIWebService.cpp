// The simulated core: the web-service interface and its event tracking.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

#include "core/IWebServiceAPI.h"

#include <memory>
#include <vector>

namespace simcore {

namespace {

// A record object that stores none of its own contents: the event and its fields exist just as
// recorded calls. Discard is noted too but does not destroy the object.
class SimEventTrackRecord final : public IEventTrackRecord {
public:
    static constexpr const char* kInterface = "IEventTrackRecord";

    explicit SimEventTrackRecord(SimCore& core) : core_(core) {}
    void Discard() override { core_.recorder().recordNamed(kInterface, 0, 1, "Discard", {}); }
    int32_t Validate() override
    {
        core_.recorder().recordNamed(kInterface, 0, 2, "Validate", {});
        return core_.answerFor(kInterface, 0, 2, ns::Value(int64_t{1})).toInt32();
    }
    void SetEvent(int32_t type, int32_t location, int32_t event, int32_t subEvent) override
    {
        core_.recorder().recordNamed(kInterface, 0, 5, "SetEvent",
                                     {ns::Value(int64_t{type}), ns::Value(int64_t{location}), ns::Value(int64_t{event}),
                                      ns::Value(int64_t{subEvent})});
    }
    void AddField(int32_t field, const Rnx::CStringT<char>& value) override
    {
        core_.recorder().recordNamed(kInterface, 0, 14, "AddField", {ns::Value(int64_t{field}), ns::Value(std::string(value))});
    }

private:
    SimCore& core_;
};

class SimEventTrackService final : public IEventTrackService {
public:
    static constexpr const char* kInterface = "IEventTrackService";

    explicit SimEventTrackService(SimCore& core) : core_(core) {}
    // An answer of false makes creation fail with null, and then no object is kept. Otherwise the
    // service owns the record and hands out a plain pointer, which stays good as the vector grows
    // because each record is allocated on its own.
    IEventTrackRecord* CreateRecord() override
    {
        core_.recorder().recordNamed(kInterface, 0, 0, "CreateRecord", {});
        if (!core_.answerFor(kInterface, 0, 0, ns::Value(true)).toBool())
            return nullptr;
        records_.push_back(std::make_unique<SimEventTrackRecord>(core_));
        return records_.back().get();
    }
    // Notes which pointer was submitted and does not release or change the record.
    void SubmitRecord(IEventTrackRecord* record) override
    {
        core_.recorder().recordNamed(kInterface, 0, 3, "SubmitRecord", {pointerValue(record)});
    }

private:
    SimCore& core_;
    // Kept for the core's life, as the core keeps what it sends.
    std::vector<std::unique_ptr<SimEventTrackRecord>> records_;
};

class SimWebService final : public IWebServiceAPI {
public:
    static constexpr const char* kInterface = "IWebServiceAPI";

    explicit SimWebService(SimCore& core) : core_(core), service_(core) {}
    // Hands out a member of this object, so the pointer lives as long as the web service does.
    IEventTrackService* GetEventTrackService() override
    {
        core_.recorder().recordNamed(kInterface, 2, 33, "GetEventTrackService", {});
        return core_.answerFor(kInterface, 2, 33, ns::Value(true)).toBool() ? &service_ : nullptr;
    }

private:
    SimCore& core_;
    SimEventTrackService service_;
};

} // namespace

// The answer is asked for on each call, so the interface can go away and come back; an object made
// earlier is kept meanwhile.
IWebServiceAPI* SimCVPTAppAPI::GetWebServiceAPI()
{
    core_.recorder().recordNamed(kInterface, 1, 13, "GetWebServiceAPI", {});
    if (!core_.answerFor(kInterface, 1, 13, ns::Value(true)).toBool())
        return nullptr;
    // Built on the first call that is allowed, then reused, so callers get the same pointer each
    // time and earlier event records survive.
    if (!webService_)
        webService_ = std::make_shared<SimWebService>(core_);
    return webService_.get();
}

} // namespace simcore
