#pragma once
// KLMainUIMgr: the manager of the meeting window and its view controllers,
// one per meeting, owned by the registry. So far it holds the received-share
// view controller that other parts ask about; the window is not built yet.

#include "ns/Object.h"

class KXConfSharingMainViewController;

class KLMainUIMgr : public ns::Object {
public:
    // The received-share area of the meeting window, or null.
    KXConfSharingMainViewController* sharingViewController() const { return sharingViewController_.get(); }
    void setSharingViewController(ns::Ref<KXConfSharingMainViewController> controller)
    {
        sharingViewController_ = std::move(controller);
    }

private:
    ns::Ref<KXConfSharingMainViewController> sharingViewController_;
};
