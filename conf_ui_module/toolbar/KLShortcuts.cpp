#include "toolbar/KLShortcuts.h"
