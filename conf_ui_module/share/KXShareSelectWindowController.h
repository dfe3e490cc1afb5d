#pragma once
// KXShareSelectWindowController: the window where the user picks what to
// share, owned by the share manager (its selectShareMgr, made on first use).
// It shows and hides its window and answers whether a share may start; the
// items to pick and starting the share come with sharing.

#include "ns/Object.h"

#include <string>
#include <vector>

namespace ns {
class Window;
}

class KXShareSelectWindowModel;

class KXShareSelectWindowController : public ns::Object {
public:
    ~KXShareSelectWindowController() override;

    // The screens changed: the window lays out again.
    virtual void screenResolutionDidChanged() {}

    // Shows the window on the tab given (0: the basic choices).
    virtual void showSelections(int tab);
    // Orders the window out.
    virtual void hideSelections();
    // The window is loaded and visible.
    bool isWindowShowing() const;
    // YES when a share may start now: NO while screen sharing is disabled
    // or the share setting type lets only the host share and I am not.
    // Least form: the checks of a running share and the alert about a
    // refusal come with the selection window's items.
    virtual bool checkCanSendShare(bool showAlert) const;
    // Whether sharing that item may start now (the same checks).
    virtual bool checkCanSendShare(const KXShareSelectWindowModel* model) const;
    // One item per screen, in the screens' order.
    virtual std::vector<ns::Ref<KXShareSelectWindowModel>> getScreensModelList() const;
    // Starts sharing the item. Least form: the share itself starts with the
    // selection window's items; until then the item is only kept.
    virtual void prepareScreenShareWithModel(ns::Ref<KXShareSelectWindowModel> model);
    // The item last handed to prepareScreenShareWithModel; null for none.
    KXShareSelectWindowModel* preparedModel() const { return preparedModel_.get(); }
    int selectedTab() const { return selectedTab_; }
    // A support request I accepted: 1 shares the first screen at once (the
    // window does not show), 2 opens the choices for an application. The
    // requester gets control once the core runs the share (the share
    // manager's start). Least form: the screen-recording permission alert
    // comes with the selection window's items, so it is not checked here.
    virtual void prepareShowSelectionsWithType(int type);
    int preparedRequestType() const { return preparedRequestType_; }
    // A cloud file a web link asked for. Least form: the cloud-file share
    // comes with the cloud-file models; the file's tab of choices opens.
    virtual void shareWebDeepLinkWithAppName(const std::string& name, const std::string& vendor, bool isFromDeepLink);
    const std::string& deepLinkAppName() const { return deepLinkAppName_; }
    virtual void cleanUp() { hideSelections(); }

private:
    ns::Ref<ns::Window> window_;
    ns::Ref<KXShareSelectWindowModel> preparedModel_;
    int selectedTab_ = 0;
    int preparedRequestType_ = 0;
    std::string deepLinkAppName_;
};
