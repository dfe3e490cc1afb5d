#include "search/KLChatFileEmoji.h"

#include "chats/KLCustomEmojiMgr.h"
#include "search/KLChatFileItem.h"

void addChatFileToEmoji(const KLChatFileItemInfo* row, ns::Window* window)
{
    const KLChatFileItem* file = row ? row->fileItem.get() : nullptr;
    if (!file)
        return;
    // The core's file record names no conversation of its own: the row's
    // (empty in lists across all conversations, where no composer takes
    // the tip) is where the picture was added from.
    if (KLCustomEmojiMgr* emoji = KLCustomEmojiMgr::sharedInstance())
        emoji->makePrivateStickerByMsgWebFileID(file->webID, row->currentSession, window);
}
