#include "share/KXConfSendingSharingController.h"
