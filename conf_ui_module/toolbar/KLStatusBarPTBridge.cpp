/*
 * Forwards events and value questions from this module to the main-window module's data object,
 * which is looked up again on every call and may be absent.
 */
#include "toolbar/KLStatusBarPTBridge.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

namespace klptbridge {

void send(KLPTBridgePair pair, const ns::Value& param)
{
    if (auto data = KLUIInterfaceBridge::sharedBridge()->klPTData())
        data->eventChangedWithType(pair.type, pair.subType, param);
}

ns::Value query(KLPTBridgePair pair)
{
    auto data = KLUIInterfaceBridge::sharedBridge()->klPTData();
    return data ? data->getEventValueForType(pair.type, pair.subType) : ns::Value();
}

int64_t queryNumber(KLPTBridgePair pair)
{
    const ns::Value answer = query(pair);
    return answer.isNumber() ? answer.toInt64() : 0;
}

bool isPresentingDirectShare(int64_t word)
{
    // Words 6 and 7 give 6 under the mask and pass; 5 gives 4 and fails.
    constexpr int64_t both = kDirectShareSwitchable | kDirectSharePresenting;
    return (word & both) == both;
}

} // namespace klptbridge
