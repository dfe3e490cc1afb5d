#pragma once
// KLChatsMgr: the Chat tab's manager, owned by the UI manager (made at sign-
// in unless chat is disabled).
//
// So far it is the tab's empty content; the tab's own views join with its
// feature.

#include "main_window/KLTabItemMgr.h"

#include <cstdint>

class KLChatsMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Chat;
    unsigned type() const override { return kType; }
    std::string className() const override { return "KLChatsMgr"; }

    // Asked when the main window becomes key: after a sleep the Chat tab
    // wakes up here.
    void windowDidBecomeKey() { ++becameKeyCount_; }
    uint64_t windowDidBecomeKeyCount() const { return becameKeyCount_; }

private:
    uint64_t becameKeyCount_ = 0;
};
