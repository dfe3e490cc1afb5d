#pragma once
// KXJoinConfHelper: joins and starts of meetings that must wait (for the
// current meeting to end, for the phone-call warning), made by the loader
// (its joinConfHelper) and kept until its teardown. cleanup forgets a stored
// join.
//
// So far it stores no join; accepting invitations joins with the meetings
// feature.

#include "ns/Object.h"

class KXJoinConfHelper : public ns::Object {
public:
    KXJoinConfHelper();
    ~KXJoinConfHelper() override;

    virtual void cleanup();
};
