#pragma once
// KXIMMessageAdapter: wraps the core's older instant-message record, which
// the core owns; the adapter never deletes it. Its getters join with the
// messenger bridge.

#include "ns/Object.h"

class ISCVIMMessage;

class KXIMMessageAdapter : public ns::Object {
public:
    // An adapter for the message; null when there is no message.
    static ns::Ref<KXIMMessageAdapter> adapterWithIMMessage(ISCVIMMessage* message);

    explicit KXIMMessageAdapter(ISCVIMMessage* message) : message_(message) {}
    ISCVIMMessage* getIMMessage() const { return message_; }

private:
    ISCVIMMessage* message_;
};
