#include "alerts/KXAlertManager.h"
