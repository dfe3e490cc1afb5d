#include "toolbar/KXConfButtonContainer.h"

void KXConfButtonContainer::initWithToolbarController(KXConfToolbarController* controller)
{
    controller_ = controller;
}
