#include "frame/entry/CConfUIController.h"

#include "frame/entry/CCVConfUI.h"
#include "frame/loader/KXConfUILoader.h"

int CConfUIController::CreateUI()
{
    // A new meeting: the callbacks must not go on ignoring events because an
    // earlier meeting of this process was left.
    if (g_pConfUI)
        g_pConfUI->SetConfLeft(0);
    if (KXConfUILoader* loader = KXConfUILoader::sharedInstance())
        loader->createUI();
    return 1;
}
