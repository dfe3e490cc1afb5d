#pragma once
// KLInvisiblePlainWindow: the framework's base for the modules' main
// windows. It has no system title bar (no Titled bit) but keeps the close,
// miniaturise and resize abilities, and draws its own title-bar buttons in
// `widgets` at the content view's top-left corner. On top of its content it
// can show:
// - an alert view: an overlay filling the content view, above everything;
// - an alert window: a child window centred over it, kept above it;
// - a mask: a translucent view over `maskContentView` (a hook: the content
//   view unless a subclass picks another), shown by setMasked.
// Subclasses refine the hooks `shadowParameters`, `maskContentView` and
// `startRectForSheet`, and may override setAlertWindow (calling the base).
// Created with ns::make; owned by its creator as any window. Main thread.

#include "KCommonUI/KLButtons.h"

#include "ns/Value.h"
#include "ns/View.h"
#include "ns/Window.h"

// The title-bar buttons: close, miniaturise and maximise, left to right.
// Each acts on the window it is in at the time of the click.
class KLWindowWidgets : public ns::View {
public:
    static constexpr double kButtonSize = 12;
    static constexpr double kSpacing = 8;

    // Makes the view with its three buttons.
    static ns::Ref<KLWindowWidgets> create();
    KLWindowWidgets();

    ns::Button* closeButton() const { return close_.get(); }
    ns::Button* miniaturizeButton() const { return miniaturize_.get(); }
    ns::Button* maximizeButton() const { return maximize_.get(); }
    bool isMaximizeEnabled() const;
    void setMaximizeEnabled(bool enabled);

private:
    ns::Ref<KLButton> close_;
    ns::Ref<KLButton> miniaturize_;
    ns::Ref<KLButton> maximize_;
};

// Posted (sender: the alert view going) just before another alert view
// replaces the one on screen; taking the alert view away posts nothing.
inline constexpr char kNSWindowAlertViewWillBeReplace[] = "kNSWindowAlertViewWillBeReplace";

class KLInvisiblePlainWindow : public ns::Window {
public:
    static constexpr uint64_t kDefaultStyleMask =
        ns::WindowStyleMask::Closable | ns::WindowStyleMask::Miniaturizable | ns::WindowStyleMask::Resizable;
    static constexpr double kWidgetsInset = 8;

    explicit KLInvisiblePlainWindow(ns::Rect contentRect, uint64_t styleMask = kDefaultStyleMask);
    ~KLInvisiblePlainWindow() override;

    // The title-bar buttons view (in the content view; follows its top-left).
    KLWindowWidgets* widgets() const { return widgets_.get(); }
    // After the content view was replaced (a window built from a nib), moves
    // the title-bar buttons, still in front, into the new one.
    void reinstallWidgets();

    // --- Alert overlay and alert window -----------------------------------------
    // The window that hosts a view's alert overlay: the window itself when it
    // is one of these, else its nearest parent window that is; null when
    // none is.
    static KLInvisiblePlainWindow* hostWindow(ns::Window* window);
    // Takes a sheet down: removes the overlay of its host window when it is
    // that view (a sheet already replaced by another leaves that one alone).
    static void dismissAlertView(ns::View* view);
    ns::View* alertView() const { return alertView_.get(); }
    // Replaces the overlay (null removes it); the view fills the content view.
    // Replacing one by another posts kNSWindowAlertViewWillBeReplace first.
    void setAlertView(ns::Ref<ns::View> view);
    ns::Window* alertWindow() const { return alertWindow_.get(); }
    // Detaches the previous alert window (ordering it out) and attaches the
    // new one as a child centred over this window; null only detaches.
    virtual void setAlertWindow(ns::Ref<ns::Window> window);

    // --- Mask ----------------------------------------------------------------------
    // Hook: the view the mask covers.
    virtual ns::View* maskContentView() const;
    bool isMasked() const { return static_cast<bool>(maskView_); }
    void setMasked(bool masked);
    ns::View* maskView() const { return maskView_.get(); }

    // --- Hooks -----------------------------------------------------------------------
    // Shadow parameters by the platform's shadow keys; empty: the default.
    virtual ns::Dict shadowParameters() const;
    // What updateShadow last applied.
    const ns::Dict& appliedShadowParameters() const { return appliedShadow_; }
    void updateShadow();
    // Where a sheet slides out: the top edge of the content area.
    virtual ns::Rect startRectForSheet(ns::Window* sheet) const;

    bool canBecomeKeyWindow() const override;
    bool canBecomeMainWindow() const override { return true; }
    void setCanBecomeKeyWindow(bool can) { canBecomeKey_ = can; }
    void becomeKeyWindow() override;
    void resignKeyWindow() override;

private:
    void placeWidgets();

    ns::Ref<KLWindowWidgets> widgets_;
    ns::Ref<ns::View> alertView_;
    ns::Ref<ns::Window> alertWindow_;
    ns::Ref<ns::View> maskView_;
    ns::Dict appliedShadow_;
    bool canBecomeKey_ = true;
};
