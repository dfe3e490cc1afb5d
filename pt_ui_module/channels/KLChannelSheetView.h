#pragma once
// KLChannelSheetView: what the channel sheets put on the main window as its
// alert view: a dimmed overlay filling the window with the sheet's white,
// rounded card centred in it. It tells its controller when it comes onto a
// window and when it leaves one (the sheets' appear and dismiss steps).
// Owned by its controller and, while shown, by the window.

#include "KCommonUI/KLBaseViews.h"

#include <functional>

class KLChannelSheetView : public KLBaseView {
public:
    // The card of width x height, centred; identifier names the overlay
    // and cardIdentifier the card.
    static ns::Ref<KLChannelSheetView> create(ns::Size cardSize, const char* identifier, const char* cardIdentifier);
    explicit KLChannelSheetView(ns::Rect frame = {});

    KLBaseView* card() const { return card_.get(); }
    // (true: it came onto a window; false: it left its window).
    std::function<void(bool onWindow)> windowChanged;

    void viewWillMoveToWindow(ns::Window* newWindow) override;
    void viewDidMoveToWindow() override;
    std::string className() const override { return "KLChannelSheetView"; }

private:
    ns::Ref<KLBaseView> card_;
};
