/*
 * Links a region's view to its controller through a weak reference; only setController stores it,
 * always from a KXViewController, so the downcast in controller() holds.
 */
#include "frame/layout/KXConfView.h"

#include "frame/layout/KXViewController.h"

void KXConfView::initWithController(KXViewController* controller)
{
    setController(controller);
}

void KXConfView::cleanUp()
{
    setController(nullptr);
}

KXViewController* KXConfView::controller() const
{
    return static_cast<KXViewController*>(controller_.lock().get());
}

void KXConfView::setController(KXViewController* controller)
{
    if (!controller) {
        controller_.reset();
        return;
    }
    controller_ = controller->weak_from_this();
}
