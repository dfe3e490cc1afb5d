#include "updates/KLCheckUpdateManager.h"

#include "frame/KLPTUIMgr.h"

KLCheckUpdateManager* KLCheckUpdateManager::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->checkUpdateManager() : nullptr;
}
