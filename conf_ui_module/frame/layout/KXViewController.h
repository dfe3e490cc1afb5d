#pragma once
// KXViewController: the base of every controller of a region of the meeting
// window (main video area, share, active speaker, strip, gallery, toolbar,
// side panel...). It is a plain object that holds its region's root view;
// the owner calls createView, then relayoutUI whenever the window, mode or
// content changes, and cleanUp before releasing it (the destructor does not
// clean up). getBaseViewSize is asked of the classes by the layout manager:
// a subclass hides it with the size its region wants at its base layout.

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {
class View;
}

class KXViewController : public ns::Object {
public:
    // --- Lifecycle ---------------------------------------------------------------

    // A subclass builds its root view here and keeps it with setView.
    virtual void createView() {}
    // A subclass recomputes its frames here, normally from the layout manager.
    virtual void relayoutUI() {}
    // Releases the view; a subclass cleans its view up first, then calls this.
    virtual void cleanUp();

    // --- View ----------------------------------------------------------------------

    ns::View* view() const { return view_.get(); }
    void setView(ns::Ref<ns::View> view) { view_ = std::move(view); }

    // The zero size; subclasses answer their region's base size.
    static ns::Size getBaseViewSize() { return {}; }

private:
    ns::Ref<ns::View> view_;
};
