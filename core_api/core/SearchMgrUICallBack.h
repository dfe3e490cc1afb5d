#pragma once
// SearchMgrUICallBack: the server search manager's callback, a base of the
// module's messenger callback object; registered with the manager's slot
// 11 (ISearchMgr.h). Slots 0 and 1 are the destructor pair.

#include "core/CoreSlots.h"

namespace ns_kelo_messager {

class SearchMgrUICallBack {
public:
    virtual ~SearchMgrUICallBack() = default;
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
};

} // namespace ns_kelo_messager
