#pragma once
// The framework's base views and view controller, which the modules
// subclass instead of the platform classes:
// - KLBaseView: fills its bounds with a background colour, rounded by a
//   corner radius (also handed to its layer when it has one).
// - KLDrawingView: draws through a handler, so callers need no subclass.
// - KLAccessibleView: a view that is one accessibility element with a role
//   and label.
// - KLTrackingBaseView: keeps one tracking area over its visible rect and
//   reports whether the pointer is over it (`hovered`).
// - KLBaseViewController: owns a view made on first use and appears or
//   disappears through calls that take a completion handler.
// Views are owned by their superviews, controllers by whoever made them.
// Subclasses call the base first in their set-up and clean-up.

#include "ns/Object.h"
#include "ns/View.h"

#include <functional>
#include <string>

namespace ns {
class Color;
class TrackingArea;
} // namespace ns

// Gives a view its hover area (entered and exited, always active, over the
// visible rectangle) when the view does not hold it, as views do when their
// tracking areas are brought up to date; one the view holds already follows
// the visible rectangle and is kept.
void KLResetHoverTrackingArea(ns::View& view, ns::Ref<ns::TrackingArea>& area);

class KLBaseView : public ns::View {
public:
    explicit KLBaseView(ns::Rect frame = {});

    // The set-up every initialiser ends in; the constructor runs the
    // base's, subclasses run theirs from their constructors and call the
    // base first. It may run more than once.
    virtual void commonInit();
    // Lets go of what the view holds (its background and any handler of a
    // subclass); the view stays usable. Subclasses call the base first.
    virtual void cleanUp();

    ns::Ref<ns::Color> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(ns::Ref<ns::Color> color);
    double cornerRadius() const { return cornerRadius_; }
    // Negative radii count as 0.
    void setCornerRadius(double radius);

    void drawRect(ns::Rect dirtyRect) override;
    // border=W when its layer was given a border (0: none drawn now).
    std::string dumpSummary() const override;

private:
    void syncLayer();

    ns::Ref<ns::Color> backgroundColor_;
    double cornerRadius_ = 0;
};

class KLDrawingView : public KLBaseView {
public:
    using DrawingHandler = std::function<void(KLDrawingView* view, ns::Rect dirtyRect)>;

    explicit KLDrawingView(ns::Rect frame = {});

    // Replacing the handler asks for a redraw.
    void setDrawingHandler(DrawingHandler handler);
    bool hasDrawingHandler() const { return static_cast<bool>(handler_); }

    // The background first, then the handler.
    void drawRect(ns::Rect dirtyRect) override;
    // The base's clean-up, then the drawing handler goes.
    void cleanUp() override;

private:
    DrawingHandler handler_;
};

class KLAccessibleView : public KLBaseView {
public:
    explicit KLAccessibleView(ns::Rect frame = {});

    // The base's, then the view becomes one accessibility element.
    void commonInit() override;
};

class KLTrackingBaseView : public KLBaseView {
public:
    using HoverHandler = std::function<void(bool hovered)>;

    explicit KLTrackingBaseView(ns::Rect frame = {});

    bool hovered() const { return hovered_; }
    // Called after each change of `hovered`.
    void setHoverHandler(HoverHandler handler) { hoverHandler_ = std::move(handler); }

    void updateTrackingAreas() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

    // Drops the tracking area and the hover state; the view stays usable.
    virtual void cleanup();

protected:
    void setHovered(bool hovered);

private:
    ns::Ref<ns::TrackingArea> area_;
    bool hovered_ = false;
    HoverHandler hoverHandler_;
};

class KLBaseViewController : public ns::Object {
public:
    using Completion = std::function<void()>;

    KLBaseViewController() = default;

    // The view, made by loadView on first use.
    ns::View* view();
    ns::Ref<ns::View> viewRef();
    void setView(ns::Ref<ns::View> view) { view_ = std::move(view); }
    bool isViewLoaded() const { return static_cast<bool>(view_); }

    // Each calls the completion once the view has appeared (disappeared);
    // the base does so at once. A null completion is allowed.
    virtual void viewAppear(Completion completion);
    virtual void viewDisappear(Completion completion);
    bool isAppeared() const { return appeared_; }

    // Removes the view from its superview and releases it.
    virtual void cleanUp();

protected:
    // Makes the view; the base makes an empty KLBaseView.
    virtual ns::Ref<ns::View> loadView();
    void setAppeared(bool appeared) { appeared_ = appeared; }

private:
    ns::Ref<ns::View> view_;
    bool appeared_ = false;
};
