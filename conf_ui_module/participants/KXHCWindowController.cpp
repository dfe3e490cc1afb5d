#include "participants/KXHCWindowController.h"
