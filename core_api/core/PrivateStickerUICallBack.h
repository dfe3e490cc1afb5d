#pragma once
// PrivateStickerUICallBack: the private-sticker manager's callback,
// registered with the manager's slot 2 (IPrivateStickerMgr.h). Slots 0 and
// 1 are the destructor pair.

#include "core/CoreSlots.h"

namespace ns_kelo_messager {

class PrivateStickerUICallBack {
public:
    virtual ~PrivateStickerUICallBack() = default;
    CV_RESERVED_SLOT(2)
    CV_RESERVED_SLOT(3)
    CV_RESERVED_SLOT(4)
    CV_RESERVED_SLOT(5)
    CV_RESERVED_SLOT(6)
    CV_RESERVED_SLOT(7)
    CV_RESERVED_SLOT(8)
};

} // namespace ns_kelo_messager
