#pragma once
// KLMeetingDisplayStyleHelper: how the meeting is presented, single monitor
// (style mask 0) or dual monitor (style mask 1). So far it only keeps the
// mask; choosing it from the screens and the policy comes with the display
// strategies.

#include "ns/Object.h"

#include <cstdint>

class KLMeetingDisplayStyleHelper : public ns::Object {
public:
    static constexpr int32_t kStyleSingleMonitor = 0;
    static constexpr int32_t kStyleDualMonitor = 1;

    int32_t styleMask() const { return styleMask_; }
    void setStyleMask(int32_t mask) { styleMask_ = mask; }

private:
    int32_t styleMask_ = kStyleSingleMonitor;
};
