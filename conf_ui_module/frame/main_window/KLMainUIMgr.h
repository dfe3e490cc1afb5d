#pragma once
// KLMainUIMgr: the manager of the meeting window and its view controllers,
// one per meeting, owned by the registry. So far it holds the received-share
// view controller that other parts ask about and the toolbar and information
// line controllers the core's callbacks reach; the window is not built yet.

#include "ns/Object.h"

class KXConfInfoViewController;
class KXConfSharingMainViewController;
class KXConfToolbarController;

class KLMainUIMgr : public ns::Object {
public:
    // The received-share area of the meeting window, or null.
    KXConfSharingMainViewController* sharingViewController() const { return sharingViewController_.get(); }
    void setSharingViewController(ns::Ref<KXConfSharingMainViewController> controller)
    {
        sharingViewController_ = std::move(controller);
    }

    KXConfToolbarController* toolbarController() const { return toolbarController_.get(); }
    void setToolbarController(ns::Ref<KXConfToolbarController> controller);
    KXConfInfoViewController* confInfoViewController() const { return confInfoViewController_.get(); }
    void setConfInfoViewController(ns::Ref<KXConfInfoViewController> controller);

private:
    ns::Ref<KXConfSharingMainViewController> sharingViewController_;
    ns::Ref<KXConfToolbarController> toolbarController_;
    ns::Ref<KXConfInfoViewController> confInfoViewController_;
};
