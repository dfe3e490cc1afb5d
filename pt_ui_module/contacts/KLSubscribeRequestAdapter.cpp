/*
 * Copies a core contact request into plain fields and later turns them into a display line.
 * initWithKeloSubscribeRequest has to run first; after that isRead works from the stored index and
 * lastMessage from the stored JID, type and status, asking the messenger, user and contacts
 * modules afresh on each call.
 */
#include "contacts/KLSubscribeRequestAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsModule.h"
#include "contacts/KLUserModule.h"

#include "KCommonUI/KXBundleHelper.h"

#include "core/IKeloSubscribeRequest.h"

void KLSubscribeRequestAdapter::initWithKeloSubscribeRequest(IKeloSubscribeRequest* request)
{
    if (!request)
        return;
    index = request->GetIndex();
    requestID = KXAppAdapterBase::fromCoreString(request->GetRequestJid());
    requestMsg = KXAppAdapterBase::fromCoreString(request->GetRequestMessage());
    requestStatus = request->GetRequestStatus();
    requestType = request->GetRequestType();
    timeStamp = ns::Date::dateWithTimeIntervalSince1970(static_cast<double>(request->GetTimeStamp()));
}

namespace {

// By direction (received, sent), then status (pending, accepted, declined).
constexpr const char* kRequestLineKeys[2][3] = {
    {"LN_I_AddYou_Contact_61727", "LN_You_Accept_Request_61727", "LN_You_Decline_Request_61727"},
    {"LN_You_Sent_Request_61727", "LN_Invitation_Accept_61727", "LN_Invitation_Decline_61727"},
};

} // namespace

const char* KLSubscribeRequestAdapter::lastMessageKey(int32_t type, int32_t status)
{
    // Guards the table lookup, as both values come straight from the core. Sent (1) with declined
    // (2) gives LN_Invitation_Decline_61727; a status of 3 gives null.
    if (type < kReceived || type > kSent || status < kPending || status > kDeclined)
        return nullptr;
    return kRequestLineKeys[type][status];
}

bool KLSubscribeRequestAdapter::isRead() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    return messenger ? messenger->isSubscribeRequestIsReadByIndex(index) : true;
}

std::string KLSubscribeRequestAdapter::lastMessage() const
{
    const char* key = lastMessageKey(requestType, requestStatus);
    const std::string text = key ? KXBundleHelper::localizedString(key) : std::string();
    KLUserModule* users = KLUserModule::shareInstance();
    const ns::Ref<KLBuddyAdapter> buddy = users ? users->getBuddyByJId(requestID) : nullptr;
    std::string name = buddy ? buddy->m_screenName : std::string();
    // While a sent request is pending or declined, a user outside the contacts is shown by e-mail;
    // a missing contacts module counts as not a contact.
    if (buddy && requestType == kSent && requestStatus != kAccepted) {
        KLContactsModule* contacts = KLContactsModule::shareInstance();
        if (!contacts || !contacts->isMyContact(requestID))
            name = buddy->m_email;
    }
    // An unknown user has no name, so the colon is left out too.
    return name.empty() ? text : name + ":" + text;
}
