#include "toolbar/KXConfInfoViewController.h"

void KXConfInfoViewController::closeInviteRoomDevice() {}
