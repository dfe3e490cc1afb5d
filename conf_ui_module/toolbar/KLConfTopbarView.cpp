#include "toolbar/KLConfTopbarView.h"

void KLConfTopbarView::showTopbar()
{
    if (isHidden())
        setHidden(false);
}

void KLConfTopbarView::hideTopbar()
{
    if (!isHidden())
        setHidden(true);
}
