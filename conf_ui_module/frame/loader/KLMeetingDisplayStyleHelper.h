#pragma once
// KLMeetingDisplayStyleHelper: chooses how the meeting is presented, one
// monitor (style mask 0) or two (mask 1), and holds both strategies; the
// registry's displayStyle is the one of the current mask. Created and owned
// by the registry; the choice is made at creation, at conference start and
// at meeting ready, and screens plugged in later do not change it.

#include "ns/Object.h"

#include <cstdint>

class KLMeetingDisplayDualStyle;
class KLMeetingDisplaySingleStyle;
class KLMeetingDisplayStrategyProtocol;

class KLMeetingDisplayStyleHelper : public ns::Object {
public:
    static constexpr int32_t kStyleSingleMonitor = 0;
    static constexpr int32_t kStyleDualMonitor = 1;

    // Called right after make: creates both strategies and chooses.
    void init();
    // Dual exactly with two screens or more, dual-monitor mode enabled and
    // this user not a view-only attendee.
    void checkDisplayStyle();
    void reCheckDisplayStyle() { checkDisplayStyle(); }
    void onConfStart() { checkDisplayStyle(); }

    int32_t styleMask() const { return styleMask_; }
    void setStyleMask(int32_t mask) { styleMask_ = mask; }
    // The strategy of the mask; null for a mask other than 0 or 1.
    KLMeetingDisplayStrategyProtocol* currentDisplayStyle() const;

    // Releases both strategies; mask 0.
    void cleanup();

private:
    int32_t styleMask_ = kStyleSingleMonitor;
    ns::Ref<KLMeetingDisplaySingleStyle> single_;
    ns::Ref<KLMeetingDisplayDualStyle> dual_;
};
