#pragma once
// KLPublicRoomInfo: one public channel a search found: its name, JID, owner
// name, option flag and member count as the core's result record gives
// them, whether the user is already a member, and whether the result list
// has it selected. A plain value object made with ns::make and filled by
// initWithKeloRoom; it keeps nothing of the core's record.

#include "ns/Object.h"

#include <cstdint>
#include <string>

struct PublicRoom_s;

class KLPublicRoomInfo : public ns::Object {
public:
    // Copies the record's fields; empty texts leave their fields as they
    // were, and a null record changes nothing.
    void initWithKeloRoom(const PublicRoom_s* room);

    bool amIInGroup() const { return amIInGroup_; }
    void setAmIInGroup(bool member) { amIInGroup_ = member; }

    std::string name;
    std::string jid;
    std::string ownerName;
    int64_t flag = 0;
    int64_t memberCount = 0;
    bool isSelected = false;

private:
    bool amIInGroup_ = false;
};
