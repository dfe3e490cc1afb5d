#include "toolbar/KXConfButtonContainer.h"
