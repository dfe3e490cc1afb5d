#include "contacts/KXFriend.h"

#include "contacts/KLBuddyAdapter.h"

#include "ns/Date.h"

ns::Ref<KXFriend> KXFriend::initWithBuddy(const KLBuddyAdapter* buddy)
{
    if (!buddy)
        return nullptr;
    auto person = ns::make<KXFriend>();
    person->JID = buddy->m_jID;
    person->friendName_ = buddy->m_screenName.empty() ? buddy->m_email : buddy->m_screenName;
    person->email = buddy->m_email;
    person->vanityUrl = buddy->vanityUrl;
    person->presence = buddy->imPresence;
    person->presenceStatus = buddy->imPresenceStatus;
    person->isMobileOnline = buddy->isMobileOnline;
    person->isDesktopOnline = buddy->isDesktopOnline;
    person->isPending = buddy->isPending;
    person->isBuddy = buddy->isBuddy;
    person->isKeloRoom = buddy->isKeloRoom;
    person->isRobot = buddy->isRobot;
    return person;
}
