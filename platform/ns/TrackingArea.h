#pragma once
// A region of a view that reports the pointer entering, leaving and moving
// inside it to its owner. Options are the platform's bit values.

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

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
    // mouseMoved; it is held weakly.
    TrackingArea(Rect rect, unsigned options, Responder* owner, Dict userInfo = {});

    Rect rect() const { return rect_; }
    unsigned options() const { return options_; }
    Responder* owner() const;
    const Dict& userInfo() const { return userInfo_; }

    // Whether the pointer is currently inside, as last delivered.
    bool isInside() const { return inside_; }
    void setInside(bool inside) { inside_ = inside; }

private:
    Rect rect_;
    unsigned options_;
    Weak<Object> owner_;
    Responder* ownerRaw_;
    Dict userInfo_;
    bool inside_ = false;
};

} // namespace ns
