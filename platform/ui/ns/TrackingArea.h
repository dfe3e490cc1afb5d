#pragma once
// A region of a view that reports the pointer entering, leaving and moving
// inside it to its owner. Options are the platform's bit values.
//
// The view the area is added to owns it; the owner (usually that view) is
// held weakly. The area's rect is in the view's bounds coordinates and is
// clipped to the view's visible rect; with InVisibleRect the area is the
// visible rect itself, whatever rect it was made with. Whether the pointer is
// inside is kept by the application's pointer tracking (see PointerTracker):
// an area counts only while it is active per its options and its view is
// visible in a window on screen, and an area that stops counting while the
// pointer is inside gets its exit.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>

namespace ns {

class Responder;

namespace TrackingAreaOption {
constexpr unsigned MouseEnteredAndExited = 0x01;
constexpr unsigned MouseMoved = 0x02;
constexpr unsigned CursorUpdate = 0x04;
constexpr unsigned ActiveWhenFirstResponder = 0x10;
constexpr unsigned ActiveInKeyWindow = 0x20;
constexpr unsigned ActiveInActiveApp = 0x40;
constexpr unsigned ActiveAlways = 0x80;
constexpr unsigned AssumeInside = 0x100;
constexpr unsigned InVisibleRect = 0x200;
constexpr unsigned EnabledDuringMouseDrag = 0x400;
} // namespace TrackingAreaOption

class TrackingArea : public Object {
public:
    // The owner (usually the view) receives mouseEntered/mouseExited/
    // mouseMoved/cursorUpdate; it is held weakly.
    TrackingArea(Rect rect, unsigned options, Responder* owner, Dict userInfo = {});

    Rect rect() const { return rect_; }
    unsigned options() const { return options_; }
    bool hasOption(unsigned option) const { return (options_ & option) != 0; }
    Responder* owner() const;
    const Dict& userInfo() const { return userInfo_; }

    // Whether the pointer is inside, as last delivered to the owner.
    bool isInside() const { return inside_; }

private:
    friend class PointerTracker;

    Rect rect_;
    unsigned options_;
    Weak<Object> owner_;
    Responder* ownerRaw_;
    Dict userInfo_;
    bool inside_ = false;
    // False until the tracking first sees the area in a window; its starting
    // state is then taken from the pointer (or AssumeInside) without events.
    bool initialized_ = false;
    uint64_t seenInPass_ = 0;
};

} // namespace ns
