#include "contacts/KLContactsMgr.h"

#include "frame/PTModuleTrace.h"

KLContactsMgr::KLContactsMgr()
{
    pttrace::record("new KLContactsMgr");
}

KLContactsMgr::~KLContactsMgr()
{
    pttrace::record("delete KLContactsMgr");
}

void KLContactsMgr::cleanUp()
{
    pttrace::record("KLContactsMgr.cleanUp");
    KLViewMgr::cleanUp();
}

void KLContactsMgr::openAddContactWithEmail(const std::string& email, const std::string& sessionId)
{
    addContactRequest_ = {email, sessionId};
}
