#pragma once
// KLChatsCommandData: one entry of the composer's bot command list, made by
// the messenger adapter (getAllRobotCmdBySessionID, getLastUsedRobotCommand).
// A heading entry (isGroup) names one bot with its avatar; the entries under
// it are that bot's commands, completeCommand being what the composer types
// for the user. Plain data; the command list owns its entries.

#include "ns/Object.h"

#include <string>

namespace ns {
class Image;
}

class KLChatsCommandData : public ns::Object {
public:
    std::string jid;
    ns::Ref<ns::Image> image;
    bool isGroup = false;
    bool isLastUsed = false;
    // Not set by the adapter: the list marks the entry under the pointer.
    bool isSelected = false;
    std::string cmdPrefix;
    std::string command;
    std::string cmdDescription;
    std::string completeCommand;
};
