#include "adapters/KXMeetingHelperAdapter.h"

KXMeetingHelperAdapter::KXMeetingHelperAdapter() = default;

KXMeetingHelperAdapter::~KXMeetingHelperAdapter() = default;
