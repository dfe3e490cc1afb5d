#pragma once
// KLSipContactMgr: the cloud-phone contact list. One shared instance, made
// on first use. Asking for the list again empties the local copy first.
//
// So far it counts the requests; the list and its sources join with the
// phone feature.

#include "ns/Object.h"

#include <cstddef>

class KLSipContactMgr : public ns::Object {
public:
    static KLSipContactMgr* shareCloudContactMgr();
    // Replaces the shared instance (null makes a fresh one on next use).
    static void setShareCloudContactMgr(ns::Ref<KLSipContactMgr> mgr);

    // Clears the local list and requests it again (the system's spelling).
    virtual void requstContactList() { ++requests_; }
    size_t contactListRequestCount() const { return requests_; }

private:
    size_t requests_ = 0;
};
