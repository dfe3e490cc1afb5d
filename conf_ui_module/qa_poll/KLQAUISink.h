#pragma once
// KLQAUISink: the callback object the Q&A manager registers with the core's
// Q&A component. It passes each event to its manager, and drops events that
// come while it has none (during registration, after the manager left).
// Owned by the manager; main thread only.

#include "core/IKeloQAUI.h"

class KLQAUIMgr;

class KLQAUISink final : public IKeloQAUI {
public:
    KLQAUISink() = default;
    ~KLQAUISink() = default;
    KLQAUISink(const KLQAUISink&) = delete;
    KLQAUISink& operator=(const KLQAUISink&) = delete;

    void setManager(KLQAUIMgr* manager) { manager_ = manager; }

    void OnWebinarAttendeeRaisedHand(uint32_t userId) override;
    void OnWebinarAttendeeLoweredHand(uint32_t userId) override;

private:
    KLQAUIMgr* manager_ = nullptr;
};
