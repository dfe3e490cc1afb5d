#pragma once
// KLIMPresenceView: a person's presence badge (available, away, in a
// meeting, ...), or the blocked badge. Screen readers read the presence in
// words unless told to pass the badge by (its owner then says it). Owned by
// its superview; main thread only.

#include "ns/View.h"

#include <cstdint>

class KLIMPresenceView : public ns::View {
public:
    static constexpr double kBadgeSide = 10;

    explicit KLIMPresenceView(ns::Rect frame = {});

    // Each setter redraws on a change.
    // The badge's look; 0 the plain badge (the only kind drawn so far).
    void setType(uint64_t type);
    uint64_t type() const { return type_; }
    // 0 centres the badge in the view; 1 puts it at the leading edge.
    void setAligment(uint64_t alignment);
    uint64_t aligment() const { return alignment_; }
    void setIsIgnoreAccessibility(bool ignore) { ignoreAccessibility_ = ignore; }
    bool isIgnoreAccessibility() const { return ignoreAccessibility_; }
    void setIsBlocked(bool blocked);
    bool isBlocked() const { return blocked_; }
    // The buddy's presence type (2 for a deactivated account).
    void setPresenceType(uint64_t presenceType);
    uint64_t presenceType() const { return presenceType_; }

    // The image of the badge shown now.
    const char* badgeImageName() const;
    ns::Rect badgeRect() const;

    void drawRect(ns::Rect dirtyRect) override;
    bool isAccessibilityElement() const override { return !ignoreAccessibility_; }
    std::string accessibilityRole() const override;
    std::string accessibilityLabel() const override;
    std::string className() const override { return "KLIMPresenceView"; }
    std::string dumpSummary() const override;

private:
    uint64_t type_ = 0;
    uint64_t alignment_ = 0;
    bool ignoreAccessibility_ = false;
    bool blocked_ = false;
    uint64_t presenceType_ = 0;
};
