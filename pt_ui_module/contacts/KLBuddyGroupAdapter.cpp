/*
 * Copies one core contact group and answers questions about its members. initWithBuddyGroup has
 * the contacts cache wrap each core member and keeps the adapters with their JIDs in two parallel
 * lists; the queries then work on those lists alone, apart from asking the messenger who the user
 * is. The fill appends and does not clear, so it should run once per object.
 */
#include "contacts/KLBuddyGroupAdapter.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXAppAdapterBase.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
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
    // Without the contacts cache the loop is skipped, but the texts, type and flags are still
    // filled.
    for (uint32_t i = 0; users && i < count; ++i) {
        ns::Ref<KLBuddyAdapter> buddy = users->getBuddyByKeloBuddy(group->GetBuddyAt(i));
        if (!buddy)
            continue;
        // The JID is read before the adapter is moved away on the next line. Both lists grow
        // together, so an index names the same member in each.
        buddyJids.push_back(buddy->m_jID);
        m_buddies.push_back(std::move(buddy));
    }
    m_canEdit = group->CanEdit();
}

ns::Ref<KLBuddyAdapter> KLBuddyGroupAdapter::getBuddyAt(size_t index) const
{
    return index < m_buddies.size() ? m_buddies[index] : nullptr;
}

bool KLBuddyGroupAdapter::isContainBuddy(const std::string& jid) const
{
    if (jid.empty())
        return false;
    // A linear search over m_buddies; buddyJids is not consulted.
    for (const auto& buddy : m_buddies) {
        if (buddy && buddy->m_jID == jid)
            return true;
    }
    return false;
}

std::vector<ns::Ref<KLBuddyAdapter>> KLBuddyGroupAdapter::getBuddiesWithoutMyself() const
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    const std::string me = messenger ? messenger->getMySelfJID() : std::string();
    if (me.empty())
        return m_buddies;
    std::vector<ns::Ref<KLBuddyAdapter>> others;
    for (const auto& buddy : m_buddies) {
        if (buddy && buddy->m_jID != me)
            others.push_back(buddy);
    }
    return others;
}

bool KLBuddyGroupAdapter::isEqual(const ns::Object* other) const
{
    if (other == this)
        return true;
    const auto* group = dynamic_cast<const KLBuddyGroupAdapter*>(other);
    return group && !m_gID.empty() && m_gID == group->m_gID;
}
