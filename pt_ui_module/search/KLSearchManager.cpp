#include "search/KLSearchManager.h"

#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "search/KLPTSearchField.h"

KLSearchManager::KLSearchManager()
{
    pttrace::record("new KLSearchManager");
}

KLSearchManager::~KLSearchManager()
{
    pttrace::record("delete KLSearchManager");
}

KLSearchManager* KLSearchManager::sharedManager()
{
    KLPTUIMgr* uiMgr = KLPTUIMgr::UIMgr();
    return uiMgr ? uiMgr->searchManager() : nullptr;
}

void KLSearchManager::setTrustSearchField(KLPTSearchField* field)
{
    trustSearchField_.reset();
    if (field)
        trustSearchField_ = ns::refOf(field);
}
