/*
 * Copies the id, and for an attendee the JID, out of core records into entries. A null record
 * still gives an entry, with id 0, and getRnxUser looks the id up through KLUserHelper.
 */
#include "participants/KLUser.h"

#include "participants/KLUserHelper.h"

#include "core/IKeloQAAttendee.h"
#include "core/IRnxUser.h"

ns::Ref<KLUser> KLUser::initWithRnxUser(IRnxUser* user)
{
    return ns::make<KLUser>(user ? user->GetUserID() : 0u, std::nullopt);
}

ns::Ref<KLUser> KLUser::initWithBuddy(IKeloQAAttendee* attendee)
{
    const std::string jid = attendee ? std::string(attendee->GetJID()) : std::string();
    if (jid.empty())
        return ns::make<KLUser>(0u, std::nullopt);
    return ns::make<KLUser>(attendee->GetUserID(), jid);
}

IRnxUser* KLUser::getRnxUser() const
{
    return KLUserHelper::getRnxUserById(int(userId_));
}
