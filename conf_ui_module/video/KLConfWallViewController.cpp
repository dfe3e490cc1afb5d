#include "video/KLConfWallViewController.h"
