#include "adapters/KXSettingHelperAdapter.h"

KXSettingHelperAdapter::KXSettingHelperAdapter() = default;

KXSettingHelperAdapter::~KXSettingHelperAdapter() = default;
