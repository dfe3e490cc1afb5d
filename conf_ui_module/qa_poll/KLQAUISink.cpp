/*
 * Forwards raised-hand and lowered-hand events to the manager, holding it through ns::protect so
 * that it outlives the call it is handling.
 */
#include "qa_poll/KLQAUISink.h"

#include "qa_poll/KLQAUIMgr.h"

void KLQAUISink::OnWebinarAttendeeRaisedHand(uint32_t userId)
{
    if (auto manager = ns::protect(manager_))
        manager->webinarAttendeeRaisedHandWithUserId(userId);
}

void KLQAUISink::OnWebinarAttendeeLoweredHand(uint32_t userId)
{
    if (auto manager = ns::protect(manager_))
        manager->webinarAttendeeLoweredHandWithUserId(userId);
}
