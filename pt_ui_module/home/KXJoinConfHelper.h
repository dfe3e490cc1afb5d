#pragma once
// KXJoinConfHelper: joins and starts of meetings that must wait (for the
// current meeting to end, for the phone-call warning), made by the loader
// (its joinConfHelper) and kept until its teardown. cleanup forgets a stored
// join.
//
// So far it stores no join: an invitation is accepted at once, and waiting
// for the current meeting to end joins with the meetings feature.

#include "ns/Object.h"

#include <cstdint>
#include <string>

class KXInvitationItemAdapter;

class KXJoinConfHelper : public ns::Object {
public:
    KXJoinConfHelper();
    ~KXJoinConfHelper() override;

    virtual void cleanup();

    // Accepts a call invitation through the core; answers 0.
    virtual int32_t acceptVideoCall(const KXInvitationItemAdapter* invitation, const std::string& templ);
};
