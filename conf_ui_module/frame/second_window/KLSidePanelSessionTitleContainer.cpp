/*
 * Turns a mouse-up into a section toggle, finding the section two superviews up.
 */
#include "frame/second_window/KLSidePanelSessionTitleContainer.h"

#include "frame/second_window/KLSidePanelSessionView.h"

#include "ns/Event.h"

void KLSidePanelSessionTitleContainer::mouseUp(ns::Event& event)
{
    const double time = event.timestamp();
    // A dropped click leaves the time alone: after 10.0, 10.3 is dropped and 10.5 taken.
    if (time - previousMouseUpTime_ <= kMinClickInterval)
        return;
    previousMouseUpTime_ = time;
    ns::View* strip = superview();
    auto* section = strip ? dynamic_cast<KLSidePanelSessionView*>(strip->superview()) : nullptr;
    if (!section)
        return;
    auto keep = ns::protect(section);
    section->expandCollapseSessionView();
}
