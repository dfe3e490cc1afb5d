#include "toolbar/KXConfToolbarView.h"
