/*
 * Copies a core room record into the object's fields; a null record changes nothing.
 */
#include "channels/KLPublicRoomInfo.h"

#include "adapters/KXAppAdapterBase.h"

#include "core/IKeloMessenger.h"

void KLPublicRoomInfo::initWithKeloRoom(const PublicRoom_s* room)
{
    if (!room)
        return;
    // An empty core string keeps the earlier value, whereas the two numbers are overwritten.
    auto setWhenGiven = [](std::string& field, const Rnx::CStringT<char>& text) {
        if (!text.empty())
            field = KXAppAdapterBase::fromCoreString(text);
    };
    setWhenGiven(name, room->strName);
    setWhenGiven(jid, room->strJid);
    setWhenGiven(ownerName, room->strOwnerName);
    flag = room->nFlag;
    memberCount = room->nMemberCount;
}
