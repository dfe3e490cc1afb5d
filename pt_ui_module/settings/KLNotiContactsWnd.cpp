/*
 * Hands the request to the alert's controller and keeps no state.
 */
#include "settings/KLNotiContactsWnd.h"

#include "chats/KLChatAlertWindowController.h"

void KLNotiContactsWnd::endWindowIfNeeded()
{
    KLChatAlertWindowController::closeAlertWindow();
}
