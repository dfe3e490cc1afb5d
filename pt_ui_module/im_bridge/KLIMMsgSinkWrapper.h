#pragma once
// KLIMMsgSinkWrapper: owner of the messenger callback object
// (KLIMMessageSink) and where its callbacks arrive. It registers the sink
// with the core's messenger after each successful sign-in, withdraws it at
// clean-up, and keeps the messaging link's connection state so that the
// managers hear only of changes: the sign-in window (a forced sign-out or a
// takeover by another device), then the phone helper once connected.
// Owned by KLIMMessageHelper for the life of the module; main thread only.

#include "ns/Object.h"

#include <cstdint>
#include <memory>

class KLIMMessageSink;

inline constexpr char kIM_ChatBeginConnecting[] = "kIM_ChatBeginConnecting";

class KLIMMsgSinkWrapper : public ns::Object {
public:
    // Connection states of the messaging link.
    static constexpr uint64_t kConnectNone = 0;
    static constexpr uint64_t kConnecting = 1;
    static constexpr uint64_t kConnected = 2;
    static constexpr uint64_t kConnectFailed = 3;

    KLIMMsgSinkWrapper();
    ~KLIMMsgSinkWrapper() override;

    // Lifecycle: creates the sink; deletes it (which withdraws it).
    void init();
    void initUISink();
    void uninitUISink();
    void cleanup();
    KLIMMessageSink* getIMSink() const { return imSink_.get(); }

    // Registers the sink with the core's messenger; null withdraws it. A
    // missing core or messenger skips the call.
    void registerUISink();
    void unregisterUISink();
    // Hands sink (null: none) to the core's messenger, when there is one.
    static void bindSinkToCore(KLIMMessageSink* sink);

    // Callbacks of the sink.
    void onDataReady() {}
    void onBeginConnect();
    // 0 is connected. A failure before any attempt and a repeated outcome
    // tell nobody.
    void onConnectRetrurn(int32_t error);
    uint64_t connectType() const { return connectType_; }

private:
    std::unique_ptr<KLIMMessageSink> imSink_;
    uint64_t connectType_ = kConnectNone;
};
