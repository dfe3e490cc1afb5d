// KLRecordMgr: the local recording status the view modes ask before the
// meeting shrinks into minimal video.
#include "recording/KLRecordMgr.h"

#include "frame/helpers/KLConfHelper.h"

#include "core/IRnxRecordAPI.h"

int32_t KLRecordMgr::getLocalRecordStatus() const
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    return record ? record->GetLocalRecordStatus() : -1;
}
