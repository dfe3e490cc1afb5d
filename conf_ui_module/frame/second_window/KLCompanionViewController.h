#pragma once
// KLCompanionViewController: the view the meeting window shows over its
// main view in companion mode (the meeting joined from a second device),
// owned by the main UI manager. So far its view is shown and hidden by the
// view modes; what it shows comes with companion mode. The owner calls
// cleanUp before releasing it.

#include "frame/layout/KXViewController.h"

namespace ns {
class View;
}

class KLCompanionViewController : public KXViewController {
public:
    // Creates the view in the parent, hidden, filling it.
    void initWithParentView(ns::View* parent);
    void cleanUp() override;

    virtual void showCompanionView();
    virtual void hideCompanionView();
    bool isCompanionViewShowing() const;
    // The meeting's topic changed: the view's title follows.
    virtual void resetTopic() {}
};
