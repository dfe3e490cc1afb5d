/*
 * Clears only the row's texts; type, counts and flags keep their values.
 */
#include "contacts/KLContactsGroupInfo.h"

void KLContactsGroupInfo::cleanUp()
{
    name.clear();
    groupID.clear();
    xmppGroupID.clear();
    indexGroupID.clear();
}
