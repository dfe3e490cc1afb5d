#pragma once
// ISearchMgr: the core's server search manager (messages and files),
// handed out by operation 31 of the app interface's first base (null when
// none). Owned by the core. One slot per line.

#include "core/CoreSlots.h"
#include "core/SearchRecords.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

namespace ns_kelo_messager {
class SearchMgrUICallBack;
}

class ISearchMgr {
public:
    CV_RESERVED_SLOT(0)
    CV_RESERVED_SLOT(1)
    // Slot 2: a server message search; its hits come through the callback
    // (slot 2 of SearchMgrUICallBack) under the request id written here.
    virtual bool SearchMessages(const ns_kelo_messager::MessageSearchParam_s& param, Rnx::CStringT<char>& requestId) = 0;
    // Slot 3: the local messages around a time stamp of a conversation.
    virtual bool SearchLocalMessageContext(Rnx::CStringT<char>& requestId, const Rnx::CStringT<char>& sessionId,
                                           int64_t timeStamp, int32_t maxCount) = 0;
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    // Slot 6: a server file search.
    virtual bool SearchFiles(const ns_kelo_messager::FileSearchParam_s& param, Rnx::CStringT<char>& requestId) = 0;
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
    // Slots 9 and 10: searches of the local store, of messages and of files.
    virtual bool SearchLocalMessages(const ns_kelo_messager::LocalSearchParam_s& param,
                                     Rnx::CStringT<char>& requestId) = 0;
    virtual bool SearchLocalFiles(const ns_kelo_messager::LocalSearchParam_s& param, Rnx::CStringT<char>& requestId) = 0;
    // Slot 11: the callback object; null withdraws it.
    virtual void RegisterUISink(ns_kelo_messager::SearchMgrUICallBack* sink) = 0;
    // Slots 12 to 15: the recent search terms: add one, read them all, remove
    // one, remove all.
    virtual bool AddRecentSearch(const ns_kelo_messager::RecentSearchItem_s& item) = 0;
    virtual bool GetAllRecentSearch(std::vector<ns_kelo_messager::RecentSearchItem_s>& items) = 0;
    virtual bool RemoveRecentSearch(const ns_kelo_messager::RecentSearchItem_s& item) = 0;
    virtual bool RemoveAllRecentSearch() = 0;

protected:
    ~ISearchMgr() = default;
};
