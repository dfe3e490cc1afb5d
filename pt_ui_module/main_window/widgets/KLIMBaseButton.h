#pragma once
// KLIMBaseButton: the module's small icon button. It follows the pointer
// with one tracking area over its visible rect, tells its target when the
// pointer enters or leaves (KLIMButtonHoverTarget), and shows its custom
// tooltip through the framework's tooltip manager: below the button (above
// it near the bottom of the screen), kept while the pointer stays on the
// button (checked every 0.5 s, also in modal and tracking run-loop modes),
// closed when the pointer leaves, the button is pressed or cleaned up.
// Owned by its superview; main thread only.

#include "KCommonUI/KLRichKeyButton.h"

#include <optional>
#include <string>

class KLIMBaseButton;

// Implemented by a button's target that wants to hear of hovering.
class KLIMButtonHoverTarget {
public:
    virtual ~KLIMButtonHoverTarget() = default;
    virtual void onMouseEntered(KLIMBaseButton* /*button*/) {}
    virtual void onMouseExited(KLIMBaseButton* /*button*/) {}
};

class KLIMBaseButton : public KLRichKeyButton {
public:
    static constexpr double kTooltipCheckInterval = 0.5;

    explicit KLIMBaseButton(ns::Rect frame = {});
    ~KLIMBaseButton() override;
    // Sets the button up after make (subclasses call the base first).
    virtual void commonInit() {}

    // --- State ----------------------------------------------------------------
    // Whether the pointer is inside; cleared when hidden or moved to another
    // window.
    bool entered() const { return hovered(); }
    const std::optional<std::string>& customTooltip() const { return customTooltip_; }
    void setCustomTooltip(std::optional<std::string> text) { customTooltip_ = std::move(text); }
    // A fixed intrinsic size; the zero size means the normal size applies.
    ns::Size klIntrinsicContentSize() const { return klIntrinsicContentSize_; }
    void setKlIntrinsicContentSize(ns::Size size);

    // --- Geometry -------------------------------------------------------------
    // Where the tooltip goes, in screen coordinates: the button's rectangle
    // moved 30 points below it (10 above it when that leaves the screen) and
    // kept inside the screen horizontally. Without a screen: the button's
    // rectangle on screen (or in the window, or its bounds).
    ns::Rect getRectInScreen() const;
    ns::Size intrinsicContentSize() const override;

    // --- Events ---------------------------------------------------------------
    // Replaces the tracking area, then reports entering or leaving from where
    // the pointer is now.
    void updateTrackingAreas() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void mouseDown(ns::Event& event) override;
    void mouseUp(ns::Event& event) override;
    void setHidden(bool hidden) override;
    void viewDidMoveToWindow() override;

    // --- Tooltip --------------------------------------------------------------
    // Tells the target (when it is a KLIMButtonHoverTarget) of entering or
    // leaving.
    void notifyDelegateMouseEntered(bool entered);
    // (Re)arms the 0.5-second check of the tooltip, dropping every other
    // delayed call aimed at the button.
    void scheduleToCloseToolTip();
    // Keeps the tooltip while the pointer is on the button, else closes it
    // when it still shows this button's text.
    void toolTipTimeOut();

    // Detaches target and action, drops delayed calls, closes this button's
    // tooltip and stops tracking. Also runs on release.
    void cleanup() override;
    void cleanUp() { cleanup(); }

protected:
    // The pointer in the button's coordinates.
    ns::Point pointerInButton() const;
    bool pointerInside() const;

private:
    void closeOwnTooltip();

    std::optional<std::string> customTooltip_;
    ns::Size klIntrinsicContentSize_;
};
