#include "share/KLShareCameraWindowController.h"
