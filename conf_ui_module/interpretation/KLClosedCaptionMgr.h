#pragma once
// KLClosedCaptionMgr: closed captions of one meeting, owned by the registry.
// So far it is the entry the core's caption callbacks reach; the caption
// windows are not built yet, so its operations do nothing.

#include "ns/Object.h"

#include <optional>
#include <string>

class KLClosedCaptionMgr : public ns::Object {
public:
    // A caption with its id (none when the core gave no id).
    virtual void ccMessageReceivedWithString(const std::string& text, const std::optional<std::string>& messageId);
    virtual void ccRealtimeMessageReceived(const std::string& text);
    virtual void messageReceived(const std::string& text, int value);

    virtual void onCCLiveTranscriptStatusChanged() {}
    virtual void ccEditorDidChangedWithUserId(uint32_t) {}
    virtual void updateUIWithFontSize(int) {}
    // The meeting window moved or resized: the caption viewer follows it
    // (nothing while the caption windows are not built).
    virtual void updateCCRecvWndPosition() {}

    // --- Lifecycle the registry calls ----------------------------------------------

    // Loads the captions sent before this client joined.
    virtual void loadHistoryMsg() {}
    // Silent mode closes every caption window (they come with captions).
    virtual void closeAllWindow() {}
    virtual void cleanUp() {}
};
