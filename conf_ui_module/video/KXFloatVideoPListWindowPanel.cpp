// The floating video window's least forms that the floating panel's rows
// need: the list's orientation.
#include "video/KXFloatVideoPListWindow.h"

void KXFloatVideoPListWindow::reLayout(bool vertical)
{
    isVerticalLayout_ = vertical;
}
