#pragma once
// SearchMgrUICallBack: the server search manager's callback, a base of the
// module's messenger callback object; registered with the manager's slot
// 11 (ISearchMgr.h). Slots 0 and 1 are the destructor pair.

#include "core/CoreSlots.h"
#include "core/SearchRecords.h"

#include "rnx/CStringT.h"

#include <cstdint>
#include <vector>

namespace ns_kelo_messager {

class SearchMgrUICallBack {
public:
    virtual ~SearchMgrUICallBack() = default;
    // Slot 2: a page of a server message search (result 0: found).
    virtual void OnMessageSearchBack(const Rnx::CStringT<char>& requestId, uint32_t result,
                                     const MessageSearchRecord_s& record) = 0;
    // Slot 3: the local messages around a time stamp.
    virtual void OnLocalMessageContextBack(const Rnx::CStringT<char>& requestId,
                                           const std::vector<Rnx::CStringT<char>>& messageIds) = 0;
    // Slot 4: a server file search ended.
    virtual void OnFileSearchBack(const Rnx::CStringT<char>& requestId, uint32_t result,
                                  const std::vector<FileMatchInfoResult_s>& files) = 0;
    // Slot 5: a local message search ended.
    virtual void OnLocalMessageSearchBack(const Rnx::CStringT<char>& requestId,
                                          const MessageSearchRecord_s& record) = 0;
    // Slot 6: a local file search ended.
    virtual void OnLocalFileSearchBack(const Rnx::CStringT<char>& requestId,
                                       const std::vector<FileMatchInfoResult_s>& files) = 0;
};

} // namespace ns_kelo_messager
