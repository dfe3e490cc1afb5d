#pragma once
// ISCVIMMessage: the core's older instant-message record, carried by the
// app sink's message event. Owned by the core; valid while the event is
// being delivered. Its slots join as features read them.

class ISCVIMMessage {
protected:
    ~ISCVIMMessage() = default;
};
