#include "adapters/KXFBAuthHelperAdapter.h"

KXFBAuthHelperAdapter::KXFBAuthHelperAdapter() = default;

KXFBAuthHelperAdapter::~KXFBAuthHelperAdapter() = default;
