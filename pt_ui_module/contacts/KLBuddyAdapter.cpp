#include "contacts/KLBuddyAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"

void KLBuddyAdapter::update()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLBuddyAdapter> current = messenger && !m_jID.empty() ? messenger->getBuddyByJID(m_jID) : nullptr;
    if (!current || current.get() == this)
        return;
    m_screenName = current->m_screenName;
    email = current->email;
    localPicturePath = current->localPicturePath;
    isBuddy = current->isBuddy;
}
