#pragma once
// KXConfSharingContent: the transparent surface over a received share's
// render view, on which the local user works while remotely controlling the
// sharer's computer. It takes first responder and tells the share manager
// when it does, so that the core's remote-control focus follows. Owned by
// the received-share view controller, which clears the back reference with
// cleanUp. Least form: mouse, key and input-method events are not handed to
// the core yet (remote input comes with the remote-control input view).

#include "ns/View.h"

#include <memory>

class KXConfSharingMainViewController;

class KXConfSharingContent : public ns::View {
public:
    using ns::View::View;
    std::string className() const override { return "KXConfSharingContent"; }

    bool isFlipped() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    // When taken: the share manager hears of it with the shown share's user.
    bool becomeFirstResponder() override;

    // The received-share view controller it belongs to (held weakly).
    KXConfSharingMainViewController* shareMgr() const;
    void setShareMgr(KXConfSharingMainViewController* controller);
    void cleanUp() { setShareMgr(nullptr); }

private:
    std::weak_ptr<ns::Object> shareMgr_;
};
