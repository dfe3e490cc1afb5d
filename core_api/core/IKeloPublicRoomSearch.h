#pragma once
// IKeloPublicRoomSearch: the messenger's public-channel search object. The
// module binds its callback (slot 0) before each search, then starts a
// search (slot 1) or asks for the next page (slot 2); results come back
// through the callback. Owned by the core. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

struct PublicRoom_s;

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
    CV_RESERVED_SLOT(3)
    // Slot 4: the number of results found so far; slot 5: the result at an
    // index (null past the end), valid until the next search.
    virtual uint32_t GetResultCount() = 0;
    virtual const PublicRoom_s* GetResultAt(uint32_t index) = 0;
    // Slot 6: the key of the current search.
    virtual const Rnx::CStringT<char>& GetSearchKey() = 0;
    CV_RESERVED_SLOT(7)
    // Slot 8: non-zero while the object cannot serve results.
    virtual int32_t IsBusy() = 0;
    // Slot 9: joins a found channel; the search callback's slot 1 answers.
    virtual bool JoinRoom(const Rnx::CStringT<char>& jid) = 0;

protected:
    ~IKeloPublicRoomSearch() = default;
};
