/*
 * Drops the controller's reference to its root view; repeating it is harmless.
 */
#include "frame/layout/KXViewController.h"

#include "ns/View.h"

void KXViewController::cleanUp()
{
    view_.reset();
}
