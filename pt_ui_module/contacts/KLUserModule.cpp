#include "contacts/KLUserModule.h"

#include "frame/KLPTUIMgr.h"

KLUserModule* KLUserModule::shareInstance()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->userModule() : nullptr;
}
