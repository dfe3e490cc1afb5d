/*
 * Takes a handler out of the registry as it is destroyed.
 */
#include "frame/INotifcationHandler.h"

#include "frame/CNotificationRegistry.h"

INotifcationHandler::~INotifcationHandler()
{
    CNotificationRegistry::GetInstance().Unsubscribe(this);
}
