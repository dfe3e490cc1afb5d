#pragma once
// KLConfEventLog: hands one event-tracking record to the main-window module,
// which writes it to its event log. The record goes over the bridge as the
// pair (5, 18); nothing happens while the main-window module has published
// no data object.

#include "ns/Value.h"

#include <cstdint>

inline constexpr const char kKeloParamEventTrackClientType[] = "KeloParam_EventTrack_ClientType";
inline constexpr const char kKeloParamEventTrackLocation[] = "KeloParam_EventTrack_Location";
inline constexpr const char kKeloParamEventTrackEvent[] = "KeloParam_EventTrack_Event";
inline constexpr const char kKeloParamEventTrackSubEvent[] = "KeloParam_EventTrack_SubEvent";
inline constexpr const char kKeloParamEventTrackExtraData[] = "KeloParam_EventTrack_ExtraData";

class KLConfEventLog {
public:
    // The bridge pair that carries a record.
    static constexpr int kBridgeType = 5;
    static constexpr int kBridgeSubType = 18;
    // What the meeting module's callers pass as client type and location.
    static constexpr int32_t kClientType = 0;
    static constexpr int32_t kLocation = 3;

    // The record: the four numbers, and the extra object unless it is nil.
    static ns::Dict eventRecord(int32_t clientType, int32_t location, int32_t event, int32_t subEvent,
                                const ns::Value& param);
    // +eventLogWithType:location:event:subEvent:param:
    static void eventLogWithType(int32_t clientType, int32_t location, int32_t event, int32_t subEvent,
                                 const ns::Value& param);
};
