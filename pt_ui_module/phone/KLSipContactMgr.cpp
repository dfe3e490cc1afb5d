/*
 * Keeps a local copy of the cloud contacts held by the phone package's service and passes it to
 * the Contacts tab. A fetch first binds this object as the service's sink, then asks for a source;
 * the answer arrives later in OnRetrieveAllContacts, which copies the records into new items,
 * stores them and forwards them. The service is looked up afresh for each operation, and
 * boundService_ remembers only where the sink was set, so a service that has come, gone or changed
 * is noticed at the next bind or unbind.
 */
#include "phone/KLSipContactMgr.h"

#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "contacts/KLContactsMgr.h"
#include "frame/KLPTUIMgr.h"
#include "phone/KLSipContactItem.h"
#include "utility/KLWebPageGuard.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/UserDefaults.h"
#include "rnx/MessageQueue.h"

#include <array>

namespace {

ns::Ref<KLSipContactMgr>& sipContactMgrSharedInstance()
{
    // Built on the first call and null until a manager is made or set.
    static ns::Ref<KLSipContactMgr> shared;
    return shared;
}

// The phone type labels by type code.
constexpr std::array<const char*, 17> kPhoneTypeKeys = {
    "LN_Sip_PAB_Unkonw_58882",          "LN_Sip_PAB_Google_Voice_58882",   "LN_Sip_PAB_AssistantPhone_58882",
    "LN_Sip_PAB_Callback_58882",        "LN_Sip_PAB_OtherFax_58882",       "LN_Sip_PAB_OtherTelephone_58882",
    "LN_Sip_PAB_RadioPhone_58882",      "LN_Sip_PAB_Telex_58882",          "LN_Sip_PAB_TtyTddPhone_58882",
    "LN_Sip_PAB_Pager_58882",           "LN_Sip_PAB_Home_Fax_58882",       "LN_Sip_PAB_Work_Fax_58882",
    "LN_Sip_PAB_Other_58882",           "LN_Sip_PAB_Mobile_58882",         "LN_Sip_PAB_Work_58882",
    "LN_Sip_PAB_Main_58882",            "LN_Sip_PAB_Home_58882",
};

std::string recordText(const Rnx::CStringT<char>& text)
{
    return KXAppAdapterBase::fromCoreString(text);
}

} // namespace

KLSipContactMgr::~KLSipContactMgr()
{
    // The service was given a bare pointer to this object, so it must be withdrawn before the
    // object goes.
    unbindSink();
}

KLSipContactMgr* KLSipContactMgr::shareCloudContactMgr()
{
    auto& shared = sipContactMgrSharedInstance();
    if (!shared)
        shared = ns::make<KLSipContactMgr>();
    return shared.get();
}

void KLSipContactMgr::setShareCloudContactMgr(ns::Ref<KLSipContactMgr> mgr)
{
    auto& shared = sipContactMgrSharedInstance();
    // Setting the same instance again must not cut its sink. A replaced one is unbound here and
    // not left to its destructor, because another holder may keep it alive.
    if (shared && shared != mgr)
        shared->unbindSink();
    shared = std::move(mgr);
}

IContactsIntegrationService* KLSipContactMgr::contactsIntegrationService()
{
    Rnx::IRnxMQService* service = RnxMQ_GetService();
    // A missing message service, module or interface ends in null, which callers take as no cloud
    // contacts.
    Rnx::IRnxMQModule* phone = service ? service->GetModule(kPhoneModuleName) : nullptr;
    return phone ? static_cast<IContactsIntegrationService*>(phone->QueryInterface(kContactsIntegrationClassName))
                 : nullptr;
}

void KLSipContactMgr::bindSink()
{
    IContactsIntegrationService* service = contactsIntegrationService();
    // Also covers null against null. Otherwise the old binding is dropped first, even when no new
    // service is there to take the sink.
    if (service == boundService_)
        return;
    unbindSink();
    if (!service)
        return;
    service->SetSink(this);
    boundService_ = service;
}

void KLSipContactMgr::unbindSink()
{
    // Withdrawn only from the service it was handed to, while that one is
    // still the one the phone package offers.
    if (boundService_ && boundService_ == contactsIntegrationService())
        boundService_->SetSink(nullptr);
    // Cleared even when the service has changed; the old pointer is then only compared, not
    // called, since it may no longer be valid.
    boundService_ = nullptr;
}

void KLSipContactMgr::retrieveAllContacts(int32_t source)
{
    // Remembered before the service is looked up, so requstContactList can retry this source after
    // a call that found no service.
    lastSource_ = source;
    bindSink();
    if (boundService_)
        boundService_->RetrieveAllContacts(source);
}

void KLSipContactMgr::requstContactList()
{
    ++requests_;
    contacts_.clear();
    // Zero means no source was asked for yet: the list is then just emptied, with no fetch and no
    // callback to the tab.
    if (lastSource_ != 0)
        retrieveAllContacts(lastSource_);
}

void KLSipContactMgr::OnRetrieveAllContacts(int32_t /*source*/, int32_t /*count*/)
{
    // Holds a reference until the end, as the tab called below could cause the shared instance to
    // be replaced and released.
    auto protect = ns::protect(this);
    std::vector<ns::Ref<KLSipContactItem>> contacts;
    if (IContactsIntegrationService* service = contactsIntegrationService()) {
        // The callback's own source and count are ignored; the list is rebuilt from what the
        // service holds now. Records that cannot be read are skipped, so 5 held with 1 unreadable
        // reports 4.
        const int32_t held = service->GetContactCount();
        for (int32_t i = 0; i < held; ++i) {
            CloudContact_s record;
            if (service->GetContactAt(i, record))
                contacts.push_back(itemFromRecord(record));
        }
    }
    // Stored before the tab is told, so getCurrentCloudContats already gives the new list. The tab
    // receives the local vector, which stays intact if it calls requstContactList and clears
    // contacts_.
    contacts_ = contacts;
    onRetrieveAllContacts(static_cast<int64_t>(contacts.size()), contacts);
}

void KLSipContactMgr::onRetrieveAllContacts(int64_t count, const std::vector<ns::Ref<KLSipContactItem>>& contacts)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    // Without the UI manager or its tab nothing is sent, but the list stays stored.
    if (KLContactsMgr* tab = ui ? ui->contactsMgr() : nullptr)
        tab->onRetrieveAllContacts(count, contacts);
}

ns::Ref<KLSipContactItem> KLSipContactMgr::getCloudBuddyByID(const std::string& contactId) const
{
    if (contactId.empty())
        return nullptr;
    IContactsIntegrationService* service = contactsIntegrationService();
    CloudContact_s record;
    if (!service || !service->GetContactByID(Rnx::CStringT<char>(contactId), record))
        return nullptr;
    return itemFromRecord(record);
}

ns::Ref<KLSipContactItem> KLSipContactMgr::itemFromRecord(const CloudContact_s& record)
{
    auto item = ns::make<KLSipContactItem>();
    item->sipContactID = recordText(record.strID);
    item->contactType = record.nContactType;
    item->firstName = recordText(record.strFirstName);
    item->lastName = recordText(record.strLastName);
    item->userName = recordText(record.strUserName);
    item->emailAddress = recordText(record.strEmail);
    // The map keeps the numbers ordered by type code.
    for (const auto& [type, number] : record.phones) {
        item->phoneArray.push_back(ns::Value(ns::Dict{{KLSipContactItem::kPhoneNumberKey, ns::Value(recordText(number))},
                                                      {KLSipContactItem::kPhoneTypeKey, ns::Value(int64_t{type})}}));
    }
    // Guarantees at least one entry. This blank one has no PhoneType key, so readers must not
    // count on that key.
    if (item->phoneArray.empty())
        item->phoneArray.push_back(ns::Value(ns::Dict{{KLSipContactItem::kPhoneNumberKey, ns::Value(std::string())}}));
    for (const auto& [number, label] : record.customPhones) {
        item->customPhoneTypeArray.push_back(
            ns::Value(ns::Dict{{KLSipContactItem::kPhoneNumberKey, ns::Value(recordText(number))},
                               {KLSipContactItem::kCustomPhoneTypeKey, ns::Value(recordText(label))}}));
    }
    return item;
}

const char* KLSipContactMgr::phoneTypeKey(int64_t type)
{
    // The check comes before the cast, which would turn a negative code into a huge index. With 17
    // labels, 16 gives the last one and 17 gives null.
    if (type < 0 || type >= static_cast<int64_t>(kPhoneTypeKeys.size()))
        return nullptr;
    return kPhoneTypeKeys[static_cast<size_t>(type)];
}

std::string KLSipContactMgr::getPhoneTypeWithType(int64_t type)
{
    const char* key = phoneTypeKey(type);
    return key ? KXBundleHelper::localizedString(key) : std::string();
}

void KLSipContactMgr::jumpToWebToAddAuth()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    const std::string authPage = profile ? profile->getCalendarUrl() : std::string();
    if (!authPage.empty()) {
        kl_web_page_guard::openPlainHttpsAddress(authPage);
    } else if (KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance()) {
        // The profile address is read only after generateProfileURL reports success.
        if (app->generateProfileURL())
            kl_web_page_guard::openServicePage(app->getBrontelProfileURL());
    }
    // Runs even when no page could be opened.
    const ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setBool(true, kConnectContactsPromptReadKey);
    defaults->removeObjectForKey(kContactsAuthPermissionKey);
}
