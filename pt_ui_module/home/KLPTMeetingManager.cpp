#include "home/KLPTMeetingManager.h"

#include "frame/KLPTUIMgr.h"

KLPTMeetingManager* KLPTMeetingManager::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->meetManager() : nullptr;
}
