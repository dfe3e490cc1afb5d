/*
 * Passes a change in the webinar attendee count on to the main window's title, and looks up the
 * second window.
 */
#include "frame/loader/KXConfUIMgr.h"

#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"

#include "ns/Window.h"

void KXConfUIMgr::webinarAttendeeCountShowChanged()
{
    if (auto main = ns::protect(mainUIMgr()))
        main->updateWindowTitle();
}

ns::Window* KXConfUIMgr::sharedAuxWindow()
{
    KLAuxUIMgr* aux = sharedAuxUIMgr();
    return aux ? aux->auxWindow() : nullptr;
}
