#pragma once
// IKeloPublicRoomSearch: the messenger's public-channel search object. The
// module binds its callback (slot 0) before each search, then starts a
// search (slot 1) or asks for the next page (slot 2); results come back
// through the callback. Owned by the core. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

namespace ns_kelo_messager {
class IKeloPublicRoomSearchSink;
}

class IKeloPublicRoomSearch {
public:
    // Slot 0: the callback the results go to; null withdraws it.
    virtual void SetSearchSink(ns_kelo_messager::IKeloPublicRoomSearchSink* sink) = 0;
    // Slot 1: searches for key, pages of pageSize results; true when started.
    virtual bool Search(const Rnx::CStringT<char>& key, uint32_t pageSize) = 0;
    // Slot 2: asks for the next page of the current search.
    virtual bool GetNextPage() = 0;

protected:
    ~IKeloPublicRoomSearch() = default;
};
