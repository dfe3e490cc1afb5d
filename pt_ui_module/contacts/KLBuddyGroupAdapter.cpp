#include "contacts/KLBuddyGroupAdapter.h"

#include "adapters/KXAppAdapterBase.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"

#include "core/IKeloBuddyGroup.h"

void KLBuddyGroupAdapter::initWithBuddyGroup(IKeloBuddyGroup* group)
{
    if (!group)
        return;
    m_gID = KXAppAdapterBase::fromCoreString(group->GetID());
    m_gName = KXAppAdapterBase::fromCoreString(group->GetName());
    xmppID = KXAppAdapterBase::fromCoreString(group->GetXmppID());
    m_type = group->GetType();
    isDirectoryGroup = group->IsDirectoryGroup();
    KLUserModule* users = KLUserModule::shareInstance();
    const uint32_t count = group->GetBuddyCount();
    for (uint32_t i = 0; users && i < count; ++i) {
        ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByKeloBuddy(group->GetBuddyAt(i));
        if (!buddy)
            continue;
        buddyJids.push_back(buddy->m_jID);
        m_buddies.push_back(std::move(buddy));
    }
    m_canEdit = group->CanEdit();
}
