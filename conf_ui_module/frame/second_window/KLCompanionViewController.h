#pragma once
// KLCompanionViewController: the companion view (the meeting's topic in
// place of the videos, in companion mode) of one meeting window, owned by
// that window's UI manager. The view is created hidden over the parent the
// owner names; its owner shows and hides it as its view modes decide. The
// owner calls cleanUp before releasing it: it releases the view and leaves
// it where it is.

#include "frame/layout/KXViewController.h"

namespace ns {
class View;
}

class KLCompanionView;

class KLCompanionViewController : public KXViewController {
public:
    // Creates the view filling the parent, adds it there and hides it.
    void initWithParentView(ns::View* parent);
    void cleanUp() override;

    // Forwarded to the view.
    virtual void showCompanionView();
    virtual void hideCompanionView();
    virtual void resetTopic();
    bool isCompanionViewShowing() const;
    KLCompanionView* companionModeView() const;
};
