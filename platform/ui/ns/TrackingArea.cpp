/*
 * Stores a tracking area's settings and hands out its owner's raw pointer only while the weak
 * reference is alive.
 */
#include "ns/TrackingArea.h"

#include "ns/Responder.h"

namespace ns {

TrackingArea::TrackingArea(Rect rect, unsigned options, Responder* owner, Dict userInfo)
    : rect_(rect), options_(options), owner_(weakRef<Object>(owner)), ownerRaw_(owner), userInfo_(std::move(userInfo))
{
}

Responder* TrackingArea::owner() const
{
    return owner_.expired() ? nullptr : ownerRaw_;
}

} // namespace ns
