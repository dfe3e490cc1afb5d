/*
 * Packs a meeting event into a keyed record and hands it to the main-window module's data object
 * through the bridge, under one fixed type and sub-type.
 */
#include "frame/entry/KLConfEventLog.h"

#include "KCommonUI/KLUIInterfaceBridge.h"

ns::Dict KLConfEventLog::eventRecord(int32_t clientType, int32_t location, int32_t event, int32_t subEvent,
                                     const ns::Value& param)
{
    ns::Dict record{
        {kKeloParamEventTrackClientType, ns::Value(clientType)},
        {kKeloParamEventTrackLocation, ns::Value(location)},
        {kKeloParamEventTrackEvent, ns::Value(event)},
        {kKeloParamEventTrackSubEvent, ns::Value(subEvent)},
    };
    // A nil parameter leaves the key out, so a reader tests for its presence.
    if (!param.isNil())
        record[kKeloParamEventTrackExtraData] = param;
    return record;
}

void KLConfEventLog::eventLogWithType(int32_t clientType, int32_t location, int32_t event, int32_t subEvent,
                                      const ns::Value& param)
{
    // Without a data object the event is dropped, not kept for later.
    const auto data = KLUIInterfaceBridge::sharedBridge()->klPTData();
    if (!data)
        return;
    data->eventChangedWithType(kBridgeType, kBridgeSubType,
                               ns::Value(eventRecord(clientType, location, event, subEvent, param)));
}
