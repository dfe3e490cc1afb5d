// Stopping my recording when the meeting is left.
#include "recording/KLRecordMgr.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"

#include "core/IRnxRecordAPI.h"
#include "rnx/Logging.h"

void KLRecordMgr::stopRecording(bool flag)
{
    IRnxRecordAPI* record = KLConfHelper::getRecordApi();
    if (!record)
        return;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (record->GetMyRecordingState() == 0) {
        logging::LogMessage("KLRecordMgr", __LINE__, logging::LOG_INFO) << "stopRecording, not recording";
        return;
    }
    helper->writeMonitorLog("Record", "stop local record");
    record->StopRecording(flag ? 1 : 0);
}
