/*
 * Decides which rows can be selected and builds the member, file and message rows, whose adapter
 * and item types are complete here.
 */
#include "chats/session_info/KLChatsSessionInfoRows.h"

#include "chats/message_view/KLChatMsgItemInfo.h"
#include "contacts/KLBuddyAdapter.h"
#include "search/KLChatFileItem.h"

bool KLChatsSessionInfoBaseInfo::isSelectable() const
{
    // Headers pass by flag, since their types 50 to 56 would reach the default below.
    if (isGroupCell)
        return true;
    switch (type) {
    case kSessionInfoRowUtil:
    case kSessionInfoRowOption:
    case kSessionInfoRowMember:
    case kSessionInfoRowNotification:
    case kSessionInfoRowFile:
    case kSessionInfoRowImages:
    case kSessionInfoRowMessage:
        return true;
    default:
        return false;
    }
}

// The class declares buddy ahead of presenceType, so buddy is already set when the presence is
// read; a null member gives 0.
KLChatsSessionInfoMembersInfo::KLChatsSessionInfoMembersInfo(ns::Ref<KLBuddyAdapter> member)
    : KLChatsSessionInfoBaseInfo(kSessionInfoRowMember), buddy(std::move(member)),
      presenceType(buddy ? buddy->presenceType : 0)
{
}

KLChatsSessionInfoMembersInfo::~KLChatsSessionInfoMembersInfo() = default;

KLChatsSessionInfoFilesInfo::KLChatsSessionInfoFilesInfo() : KLChatsSessionInfoBaseInfo(kSessionInfoRowFile) {}
KLChatsSessionInfoFilesInfo::~KLChatsSessionInfoFilesInfo() = default;

KLChatsSessionInfoMessageInfo::KLChatsSessionInfoMessageInfo() : KLChatsSessionInfoBaseInfo(kSessionInfoRowMessage) {}
KLChatsSessionInfoMessageInfo::~KLChatsSessionInfoMessageInfo() = default;
