#pragma once
// KLStartMeetingHelper: starts instant and scheduled meetings, owned by the
// UI manager (its startMeetingHelper) and released at teardown without a
// message.
//
// So far it starts nothing; it joins with the meetings feature.

#include "ns/Object.h"

class KLStartMeetingHelper : public ns::Object {
public:
    KLStartMeetingHelper();
    ~KLStartMeetingHelper() override;
};
