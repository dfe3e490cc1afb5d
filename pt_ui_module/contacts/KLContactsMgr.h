#pragma once
// KLContactsMgr: the Contacts tab's manager (tab type 16), made by the UI
// manager at sign-in when messaging is available (its contactsMgr) and
// released at sign-out; teardown sends it cleanUp.
//
// So far it is the tab's empty content: loading its view makes the
// contacts tree (KLContactsDataSource), which cleanUp lets go; it keeps the
// add-contact request a deep link made; the rest of the tab joins with the
// contacts feature.

#include "main_window/KLTabItemMgr.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class KLChannelDetailViewController;
class KLContactsDataSource;
class KLSipContactItem;
namespace ns {
class TreeNode;
}

class KLContactsMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Contacts;

    KLContactsMgr();
    ~KLContactsMgr() override;

    unsigned type() const override { return kType; }
    std::string className() const override { return "KLContactsMgr"; }
    void cleanUp() override;

    // Opens the add-contact sheet with the address when the JID is not yet
    // a contact. The request is kept (addContactRequest()).
    // Least form: a link to an existing contact (its chat, or the
    // launch-failed alert while chat is off) joins with the tab's actions.
    virtual void openAddContactWithEmail(const std::string& email, const std::string& sessionId);
    const std::pair<std::string, std::string>& addContactRequest() const { return addContactRequest_; }

    // The cloud contacts the cloud-contact manager reported: they replace
    // the tree's cloud-contacts rows; the list is kept (cloudContacts()).
    // Least form: the empty detail pane an action item alone brings joins
    // with the Contacts tab.
    virtual void onRetrieveAllContacts(int64_t count, const std::vector<ns::Ref<KLSipContactItem>>& contacts);
    const std::vector<ns::Ref<KLSipContactItem>>& cloudContacts() const { return cloudContacts_; }
    // The phone line's registration result (non-zero: registered).
    // Least form: the contact detail pane it is forwarded to joins with the
    // Contacts tab; the last result is kept (sipRegistered()).
    virtual void noticeSipRegisterResult(int32_t result);
    bool sipRegistered() const { return sipRegistered_; }
    // The channel pane, made on first use and kept until cleanUp.
    // Least form: the tab's channel list does not select channels into it
    // yet; the host's "channel-detail" action shows it over the tab.
    KLChannelDetailViewController* detailChannelViewController();

    // The contacts tree, made when the tab's view loads; null before and
    // after cleanUp.
    KLContactsDataSource* contactsDataSource() const { return contactsDataSource_.get(); }
    // The cloud-contacts group of the tree's first section; null for none.
    ns::TreeNode* getCloudContactNode() const;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    ns::Ref<KLContactsDataSource> contactsDataSource_;
    std::pair<std::string, std::string> addContactRequest_;
    std::vector<ns::Ref<KLSipContactItem>> cloudContacts_;
    bool sipRegistered_ = false;
    ns::Ref<KLChannelDetailViewController> detailChannelViewController_;
};
