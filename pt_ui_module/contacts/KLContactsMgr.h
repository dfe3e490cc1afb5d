#pragma once
// KLContactsMgr: the Contacts tab's manager (tab type 16), made by the UI
// manager at sign-in when messaging is available (its contactsMgr) and
// released at sign-out; teardown sends it cleanUp.
//
// So far it is the tab's empty content and keeps the add-contact request a
// deep link made; the tab joins with the contacts feature.

#include "main_window/KLTabItemMgr.h"

#include <string>
#include <utility>

class KLContactsMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Contacts;

    KLContactsMgr();
    ~KLContactsMgr() override;

    unsigned type() const override { return kType; }
    std::string className() const override { return "KLContactsMgr"; }
    void cleanUp() override;

    // Opens the chat when the address is already a contact, otherwise the
    // add-contact panel.
    // Least form: the request is kept (addContactRequest()); the panel and
    // the contact check join with the contacts feature.
    virtual void openAddContactWithEmail(const std::string& email, const std::string& sessionId);
    const std::pair<std::string, std::string>& addContactRequest() const { return addContactRequest_; }

private:
    std::pair<std::string, std::string> addContactRequest_;
};
