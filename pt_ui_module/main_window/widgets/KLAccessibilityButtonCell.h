#pragma once
// KLAccessibilityButtonCell: a button cell that lets a delegate decide
// whether assistive technology sees it and where it says it is. The
// delegate is weak.

#include "ns/ButtonCell.h"
#include "ns/Delegate.h"

class KLAccessibilityButtonCell;

// Both methods are required.
class KLAccessibilityButtonCellDelegate {
public:
    virtual ~KLAccessibilityButtonCellDelegate() = default;
    virtual bool cellAccessibilityIsIgnored(KLAccessibilityButtonCell* cell) = 0;
    // The frame to report, given the cell's own (screen coordinates).
    virtual ns::Rect cellAccessibilityAdjustedFrameInScreenCoordinate(KLAccessibilityButtonCell* cell,
                                                                      ns::Rect proposedFrame) = 0;
};

class KLAccessibilityButtonCell : public ns::ButtonCell {
public:
    using ns::ButtonCell::ButtonCell;

    KLAccessibilityButtonCellDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KLAccessibilityButtonCellDelegate* delegate) { delegate_.set(delegate); }

    // The delegate's answer, given the cell's usual frame, else that frame
    // (the control view's on screen; zero without one). The control reports
    // this to assistive technology.
    ns::Rect accessibilityFrame() const override;
    // The delegate's answer, else the cell's usual one.
    bool accessibilityIsIgnored() const;
    bool isAccessibilityElement() const override;

private:
    ns::WeakDelegate<KLAccessibilityButtonCellDelegate> delegate_;
};
