#include "recording/KLRecordMgr.h"

void KLRecordMgr::onCMRRecord() {}

void KLRecordMgr::showCMRStorageFullAlert() {}
