#pragma once
// IKeloPublicRoomSearchSink: the callback of the messenger's public-channel
// search object, a base of the module's messenger callback object. The
// core calls it on the main thread.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

namespace ns_kelo_messager {

class IKeloPublicRoomSearchSink {
public:
    // Slot 0: a page of results arrived (result, first index, count).
    virtual void OnSearchResult(uint32_t result, uint32_t startIndex, uint32_t count) = 0;
    // Slot 1: joining a found channel ended.
    virtual void OnJoinRoomResult(const Rnx::CStringT<char>& groupId, int32_t result) = 0;

protected:
    ~IKeloPublicRoomSearchSink() = default;
};

} // namespace ns_kelo_messager
