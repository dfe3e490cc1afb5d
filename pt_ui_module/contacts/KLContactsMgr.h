#pragma once
// KLContactsMgr: the Contacts tab's manager (tab type 16), made by the UI
// manager at sign-in when messaging is available (its contactsMgr) and
// released at sign-out; teardown sends it cleanUp.
//
// So far it keeps the add-contact request a deep link made; the tab joins
// with the contacts feature.

#include "frame/KLViewMgr.h"

#include <string>
#include <utility>

class KLContactsMgr : public KLViewMgr {
public:
    static constexpr int kType = 16;

    KLContactsMgr();
    ~KLContactsMgr() override;

    int type() const { return kType; }
    void cleanUp() override;

    // Opens the chat when the address is already a contact, otherwise the
    // add-contact panel.
    virtual void openAddContactWithEmail(const std::string& email, const std::string& sessionId);
    const std::pair<std::string, std::string>& addContactRequest() const { return addContactRequest_; }

private:
    std::pair<std::string, std::string> addContactRequest_;
};
