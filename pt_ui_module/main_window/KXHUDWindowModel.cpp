/*
 * Empties a notice's texts and click action, leaving its flags alone.
 */
#include "main_window/KXHUDWindowModel.h"

void KXHUDWindowModel::cleanUp()
{
    friendId.clear();
    photoUrl.clear();
    title.reset();
    desc.clear();
    action = nullptr;
}
