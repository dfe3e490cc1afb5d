#pragma once
// ns::Popover: content shown in a small window next to a rect of a view
// (its positioning view), on a preferred edge of that rect, or on the
// opposite edge when the screen has no room there. Edges are in the view's
// coordinates: MinY is the bottom of an unflipped view, the top of a
// flipped one.
//
// Behaviour decides what closes it besides close(): a transient popover
// closes on a mouse press anywhere outside it (in other applications too);
// a semitransient one on a
// press in the positioning view's window; an application-defined one only
// when asked. Escape in a shown popover closes any of them, and so does
// the positioning view's window closing. Closing through performClose()
// (or the user) asks the delegate first. Showing and closing post
// PopoverWillShow/DidShow/WillClose/DidClose (object: the popover), the
// delegate hearing of each first. A press that closes a popover still goes
// where it was aimed.
//
// The window holds the content and, on the side facing the rect, an arrow
// whose tip points at the rect's middle (kept clear of the corners when the
// popover is moved along to stay on the screen). With animates on (the
// default) the window fades in as it shows and out as it closes, on the run
// loop's clock: the popover counts as closed, and its notifications go out,
// at once; the fading window takes no clicks and leaves when the fade ends.
//
// The popover owns its content view and, while shown, its window (a child
// of the positioning view's window); the delegate and the positioning view
// are weak. Keep the popover alive while it is shown: it closes when it
// dies.

#include "ns/Delegate.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <string>

namespace ns {

class Event;
class EventMonitor;
class Notification;
class PopoverFrameView;
class Popover;
class View;
class Window;

extern const char* const PopoverWillShowNotification;   // "NSPopoverWillShowNotification"
extern const char* const PopoverDidShowNotification;    // "NSPopoverDidShowNotification"
extern const char* const PopoverWillCloseNotification;  // "NSPopoverWillCloseNotification"
extern const char* const PopoverDidCloseNotification;   // "NSPopoverDidCloseNotification"
extern const char* const PopoverCloseReasonKey;         // "NSPopoverCloseReasonKey"
extern const char* const PopoverCloseReasonStandard;    // "NSPopoverCloseReasonStandard"

// Values as on the platform.
enum class PopoverBehavior : long { ApplicationDefined = 0, Transient = 1, Semitransient = 2 };

class PopoverDelegate {
public:
    virtual ~PopoverDelegate() = default;
    // Asked before the user or performClose closes the popover.
    virtual bool popoverShouldClose(Popover*) { return true; }
    virtual void popoverWillShow(const Notification&) {}
    virtual void popoverDidShow(const Notification&) {}
    virtual void popoverWillClose(const Notification&) {}
    virtual void popoverDidClose(const Notification&) {}
};

class Popover : public Object {
public:
    Popover() = default;
    ~Popover() override;

    // Configuration ----------------------------------------------------------------------
    PopoverBehavior behavior() const { return behavior_; }
    void setBehavior(PopoverBehavior behavior) { behavior_ = behavior; }
    View* contentView() const { return content_.get(); }
    void setContentView(Ref<View> view);
    // The content's size; the content view's own size when not set.
    Size contentSize() const;
    void setContentSize(Size size);
    PopoverDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(PopoverDelegate* delegate) { delegate_.set(delegate); }

    // Showing and closing -----------------------------------------------------------------
    // Shows the popover next to `rect` (in view's coordinates; the view's
    // bounds for the zero rect; a rect of no size is a point), or moves it
    // there when shown. Nothing happens
    // without content or when the view is in no window.
    void showRelativeToRect(Rect rect, View* view, RectEdge preferredEdge);
    bool isShown() const { return window_ != nullptr; }
    // The edge of the positioning rect the popover shows at.
    RectEdge shownEdge() const { return edge_; }
    // The window showing the content; null while closed.
    Window* popoverWindow() const { return window_.get(); }
    // Closes unless the delegate declines.
    void performClose(Object* sender);
    // Closes, without asking.
    void close();

    // Gap between the positioning rect and the content, where the arrow is.
    static constexpr double kArrowLength = 10;
    static constexpr double kArrowBaseWidth = 2 * kArrowLength;
    static constexpr double kCornerRadius = 6;
    static constexpr double kShowDuration = 0.15;
    static constexpr double kCloseDuration = 0.2;
    bool animates() const { return animates_; }
    void setAnimates(bool on) { animates_ = on; }
    // Where the arrow's tip is, on the screen; the zero point while closed
    // or without an arrow.
    Point arrowTipOnScreen() const;
    // Off, the content touches the positioning rect (popovers drawn without
    // an arrow by their owner).
    bool showsArrow() const { return showsArrow_; }
    void setShowsArrow(bool on);

private:
    Rect frameForAnchor(Rect anchorOnScreen, RectEdge edge) const;
    void place();
    void eventArrived(const Event& event, bool& swallow);
    void post(const char* name, void (PopoverDelegate::*call)(const Notification&), const Dict& info);

    PopoverBehavior behavior_ = PopoverBehavior::ApplicationDefined;
    Ref<View> content_;
    Size contentSize_;
    bool hasContentSize_ = false;
    WeakDelegate<PopoverDelegate> delegate_;
    Ref<Window> window_;
    Ref<PopoverFrameView> frameView_;  // the window's content: bubble, arrow, content
    Weak<View> positioningView_;
    Weak<Window> parent_;
    Rect positioningRect_;
    RectEdge preferredEdge_ = RectEdge::MaxY;
    RectEdge edge_ = RectEdge::MaxY;
    Ref<EventMonitor> monitor_;           // this application's presses and keys
    Ref<EventMonitor> elsewhereMonitor_;  // presses in other applications
    Ref<Object> parentClosing_;  // observer token
    bool closing_ = false;
    bool showsArrow_ = true;
    bool animates_ = true;
};

} // namespace ns
