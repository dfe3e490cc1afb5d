#pragma once
// KLPopover: the framework's popover for tips and pickers. Shown at a view
// (above it, below when the screen has no room), made key when asked, and
// closed by a click elsewhere, Escape, or disappear(). It can stay open
// while the pointer is over it: a disappearance asked with a delay then
// waits, checking again after each delay, until the pointer has left.
// Showing again cancels a pending disappearance.
//
// The delegate (weak) hears before the popover shows and after it has
// disappeared, whatever closed it. The popover owns its content.

#include "ns/Delegate.h"
#include "ns/Object.h"
#include "ns/AttributedString.h"
#include "ns/Popover.h"

#include <string>

namespace ns {
class View;
class Window;
}

class KLPopover;

class KLPopoverDelegate {
public:
    virtual ~KLPopoverDelegate() = default;
    virtual void popoverWillShow(KLPopover*) {}
    virtual void popoverDidDisappeared(KLPopover*) {}
};

class KLPopover : public ns::Object, public ns::PopoverDelegate {
public:
    KLPopover() = default;
    ~KLPopover() override;

    void setContentView(ns::Ref<ns::View> view);
    ns::View* contentView() const;
    KLPopoverDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLPopoverDelegate* delegate) { delegate_.set(delegate); }
    bool staysWhileMouseOver() const { return staysWhileMouseOver_; }
    void setStaysWhileMouseOver(bool on) { staysWhileMouseOver_ = on; }

    // Shows the popover at the view (or moves it there), making its window
    // key when asked.
    void showAtView(ns::View* view, bool makeKey);
    // A popover of a text: a label no wider than maxTextWidth (it wraps),
    // inset by the margins on each side.
    static ns::Ref<KLPopover> initWithContent(const std::string& content, ns::TextAlignment alignment, double xMargin,
                                              double yMargin, double maxTextWidth);
    // Shows the popover at a rect of the view, on the preferred edge where
    // the screen has room.
    void showRelativeToRect(ns::Rect rect, ns::View* view, ns::RectEdge preferredEdge);
    bool isShown() const;
    ns::Window* window() const;
    // Closes after `seconds` (see staysWhileMouseOver).
    void disappearWithDaley(double seconds);
    // Closes now.
    void disappear();

    // As the underlying popover's delegate.
    void popoverWillShow(const ns::Notification&) override;
    void popoverDidClose(const ns::Notification&) override;

private:
    ns::Popover& popover();
    void disappearUnlessPointerOver(double seconds);

    ns::Ref<ns::Popover> popover_;
    ns::Ref<ns::View> content_;
    ns::WeakDelegate<KLPopoverDelegate> delegate_;
    bool staysWhileMouseOver_ = false;
};
