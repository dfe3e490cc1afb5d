#include "contacts/KLRequestNotificationViewController.h"

#include "ns/View.h"

ns::Ref<ns::View> KLRequestNotificationViewController::loadView()
{
    auto root = ns::make<ns::View>(ns::Rect{0, 0, 520, 501});
    root->setIdentifier("contactRequestPage");
    return root;
}

void KLRequestNotificationViewController::updateSubscribeRequestWithJid(const std::string& jid)
{
    if (!jid.empty())
        updatedJids_.push_back(jid);
}
