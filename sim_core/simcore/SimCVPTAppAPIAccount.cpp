// The simulated core: sign-in and account.
#include "simcore/SimCVPTAppAPI.h"

#include "simcore/SimCore.h"

#include "core/ICVPTAppSink.h"
#include "ns/RunLoop.h"

namespace simcore {

namespace {

// The app event that tells the module a sign-in finished.
constexpr int32_t kSimLoginFinishedEvent = 7;

} // namespace

bool SimCVPTAppAPI::NeedDoAutoLogin()
{
    core_.recorder().record({kInterface, 1, 67, "NeedDoAutoLogin", {}});
    // The demo account's credentials are saved.
    return core_.answerFor(kInterface, 1, 67, ns::Value(true)).toBool();
}

int32_t SimCVPTAppAPI::GetPTLoginType()
{
    core_.recorder().record({kInterface, 1, 72, "GetPTLoginType", {}});
    return static_cast<int32_t>(core_.answerFor(kInterface, 1, 72, ns::Value(int64_t{100})).toInt64());
}

int32_t SimCVPTAppAPI::LoginKeloWithLocalToken()
{
    core_.recorder().record({kInterface, 1, 84, "LoginKeloWithLocalToken", {}});
    const auto result = static_cast<int32_t>(core_.answerFor(kInterface, 1, 84, ns::Value(int64_t{0})).toInt64());
    if (result == 0) {
        // The core answers from its own thread later; the sink asked for at
        // that time gets it (none: the sign-in is lost, as with the core).
        SimCore* core = &core_;
        std::weak_ptr<int> alive = lifeToken_;
        ns::RunLoop::main().async([core, alive] {
            if (alive.expired())
                return;
            if (ICVPTAppSink* sink = core->appSink())
                sink->OnPTAppEvent(kSimLoginFinishedEvent, 0);
        });
    }
    return result;
}

} // namespace simcore
