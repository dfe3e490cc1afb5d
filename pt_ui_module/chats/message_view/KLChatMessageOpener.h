#pragma once
// KLChatMessageOpener: the shared guarded opener as the chat message view
// uses it: meeting links join through the messaging facade, and questions
// attach to the window that hosts modal interface. Owned by its message
// list; main thread only.

#include "KCommonUI/KLGuardedOpener.h"

class KLChatMessageOpener : public KLGuardedOpener {
public:
    KLChatMessageOpener();
};
