#include "share/KXShareSelectWindowController.h"
