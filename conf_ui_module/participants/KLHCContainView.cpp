/*
 * Renews the window's key-view loop after a move; a null window is skipped.
 */
#include "participants/KLHCContainView.h"

#include "ns/Window.h"

void KLHCContainView::viewDidMoveToWindow()
{
    ns::View::viewDidMoveToWindow();
    if (ns::Window* window = this->window())
        window->recalculateKeyViewLoop();
}
