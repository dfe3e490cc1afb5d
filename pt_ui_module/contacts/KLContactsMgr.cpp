#include "contacts/KLContactsMgr.h"

#include "contacts/KLContactsModule.h"
#include "contacts/KLUserManager.h"
#include "frame/PTModuleTrace.h"
#include "phone/KLSipContactItem.h"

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
    KLContactsModule* contacts = KLContactsModule::shareInstance();
    if (!contacts || !contacts->isMyContact(sessionId))
        KLUserManager::showAddContactPannelWithEmail(email);
}

void KLContactsMgr::onRetrieveAllContacts(int64_t count, const std::vector<ns::Ref<KLSipContactItem>>& contacts)
{
    pttrace::record("KLContactsMgr.onRetrieveAllContacts(" + std::to_string(count) + ")");
    cloudContacts_ = contacts;
}

void KLContactsMgr::noticeSipRegisterResult(int32_t result)
{
    sipRegistered_ = result != 0;
}
