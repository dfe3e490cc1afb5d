#pragma once
// IKeloGroupMemberReader: the core's reader of channel member lists,
// handed out by operation 28 of the app interface's first base. Each slot
// takes a channel id; the reader answers later through the messenger's
// callback object. Owned by the core. One slot per line.

#include "core/CoreSlots.h"

#include "rnx/CStringT.h"

#include <cstdint>

namespace ns_kelo_messager {
class AsynReadGroupMemberUICallback;
}

class IKeloGroupMemberReader {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: the callback object; null withdraws it.
    virtual void RegisterUISink(ns_kelo_messager::AsynReadGroupMemberUICallback* sink) = 0;
    // Slot 3: reads the whole member list.
    virtual void ReadMembers(const Rnx::CStringT<char>& groupId) = 0;
    CV_RESERVED_SLOT(4)
    // Slot 5: brings a read member list up to date.
    virtual void SyncMembers(const Rnx::CStringT<char>& groupId) = 0;
    // Slot 6: non-zero when the member list was never read.
    virtual int32_t NeedReadMembers(const Rnx::CStringT<char>& groupId) = 0;
    // Slot 7: non-zero when a read member list is out of date.
    virtual int32_t NeedSyncMembers(const Rnx::CStringT<char>& groupId) = 0;

protected:
    ~IKeloGroupMemberReader() = default;
};
