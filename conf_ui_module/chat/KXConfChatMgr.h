#pragma once
// KXConfChatMgr: the meeting chat of one meeting, owned by the registry. So
// far it is the entry the core's chat callbacks reach; the chat window it
// forwards them to is not built yet, so its operations do nothing.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KLMeetingChatFileIntegrationItem;

class KXConfChatMgr : public ns::Object {
public:
    // The core answered a download-link request; the answer is the chat
    // window's (0 while there is none).
    virtual int onCallbackGetDownloadLinkWithMessageID(const std::string& messageId, bool success);
    // A file was shared into the meeting chat.
    virtual void shareFileInMeetingChatWithItem(KLMeetingChatFileIntegrationItem* item);

    // The host, the co-hosts or what attendees may chat changed.
    virtual void hostChangedWithId(uint32_t) {}
    virtual void coHostChangedWithId(uint32_t) {}
    virtual void allowAttendeeChatWithStatus(uint8_t) {}

    // --- Lifecycle the registry calls ----------------------------------------------

    virtual void onConfReady() {}
    virtual void windowDidEnterFullscreen() {}
    virtual void windowDidExitFullscreen() {}
    virtual void cleanup() {}
};
