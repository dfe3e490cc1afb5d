/*
 * Compares rows by pointer first, then by buddy JID.
 */
#include "contacts/KLContactsInfo.h"

#include "contacts/KLBuddyAdapter.h"
#include "phone/KLSipContactItem.h"

bool KLContactsInfo::isEqual(const ns::Object* other) const
{
    if (other == this)
        return true;
    const auto* row = dynamic_cast<const KLContactsInfo*>(other);
    // Testing one JID for empty is enough, as the comparison below needs both equal.
    if (!row || !buddy_ || !row->buddy_ || buddy_->m_jID.empty())
        return false;
    return buddy_->m_jID == row->buddy_->m_jID;
}
