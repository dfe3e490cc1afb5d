#pragma once
// KLUILibPopupDlg: the framework's floating popup: a borderless, non-opaque
// panel at the floating level whose content is a background view drawing a
// white rounded card with a thin border. Owners put their controls on the
// background view with addSubviewBelowBorder, so the border stays drawn
// over their edges. The popup never becomes main and becomes key only when
// something in it needs the keyboard. Created with ns::make; owned by its
// creator; main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Window.h"

class KLUILibPopupBackgroundView : public KLBaseView {
public:
    static constexpr double kBorderWidth = 1;
    static constexpr double kCornerRadius = 8;

    explicit KLUILibPopupBackgroundView(ns::Rect frame = {});
    // Builds the border overlay; called right after make.
    void init();

    // Adds view under the border overlay (the border stays on top).
    void addSubviewBelowBorder(ns::Ref<ns::View> view);
    ns::View* borderView() const { return borderView_.get(); }

    std::string className() const override { return "KLUILibPopupBackgroundView"; }

private:
    ns::Ref<ns::View> borderView_;
};

class KLUILibPopupDlg : public ns::Panel {
public:
    // contentRect is in screen coordinates.
    explicit KLUILibPopupDlg(ns::Rect contentRect);
    // Installs the background view; called right after make.
    void init();

    KLUILibPopupBackgroundView* backgroundView() const { return backgroundView_.get(); }

    // Borderless, yet it may take the keyboard (a click into it, a field in it).
    bool canBecomeKeyWindow() const override { return true; }

    std::string className() const override { return "KLUILibPopupDlg"; }

private:
    ns::Ref<KLUILibPopupBackgroundView> backgroundView_;
};
