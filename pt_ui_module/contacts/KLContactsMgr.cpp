#include "contacts/KLContactsMgr.h"

#include "channels/KLChannelDetailViewController.h"
#include "contacts/KLContactsDataSource.h"
#include "contacts/KLContactsGroupInfo.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserManager.h"
#include "frame/PTModuleTrace.h"
#include "phone/KLSipContactItem.h"

#include "ns/TreeNode.h"
#include "ns/View.h"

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
    if (contactsDataSource_) {
        contactsDataSource_->cleanUp();
        contactsDataSource_.reset();
    }
    if (detailChannelViewController_) {
        detailChannelViewController_->cleanUp();
        detailChannelViewController_.reset();
    }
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
    if (contactsDataSource_)
        contactsDataSource_->reloadCloudContact(std::vector<ns::Ref<ns::Object>>(contacts.begin(), contacts.end()),
                                                getCloudContactNode());
}

ns::Ref<ns::View> KLContactsMgr::loadView()
{
    ns::Ref<ns::View> view = KLTabItemMgr::loadView();
    // Least form: of the view's load only the contacts tree is made; the
    // outlines showing it, the channel list and the detail panes join with
    // the Contacts tab.
    if (!contactsDataSource_ && !isCleaned()) {
        contactsDataSource_ = ns::make<KLContactsDataSource>();
        contactsDataSource_->init();
    }
    return view;
}

ns::TreeNode* KLContactsMgr::getCloudContactNode() const
{
    ns::TreeNode* root = contactsDataSource_ ? contactsDataSource_->rootContactsNode() : nullptr;
    ns::TreeNode* myGroups = root ? root->childAt(0) : nullptr;
    if (!myGroups)
        return nullptr;
    for (ns::TreeNode* group : myGroups->childNodes()) {
        const KLContactsGroupInfo* info = KLContactsDataSource::groupInfoOf(group);
        if (info && info->type == KLContactsDataSource::kTypeCloud)
            return group;
    }
    return nullptr;
}

void KLContactsMgr::noticeSipRegisterResult(int32_t result)
{
    sipRegistered_ = result != 0;
}

KLChannelDetailViewController* KLContactsMgr::detailChannelViewController()
{
    if (!detailChannelViewController_ && !isCleaned())
        detailChannelViewController_ = ns::make<KLChannelDetailViewController>();
    return detailChannelViewController_.get();
}
