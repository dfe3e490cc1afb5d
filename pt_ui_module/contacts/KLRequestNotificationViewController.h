#pragma once
// KLRequestNotificationViewController: the contact-request page the Chats
// tab shows for the "ContactRequestSessionID" row, made on first use and
// sent cleanUp before release. Main thread only.
//
// Least form: the request items, their accept and decline buttons and
// their refresh join with the contacts feature; the page is empty and a
// refresh only names the contact.

#include "KCommonUI/KLBaseViews.h"

#include <string>
#include <vector>

class KLRequestNotificationViewController : public KLBaseViewController {
public:
    // Refreshes the request item of the contact.
    void updateSubscribeRequestWithJid(const std::string& jid);
    const std::vector<std::string>& updatedJids() const { return updatedJids_; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    std::vector<std::string> updatedJids_;
};
