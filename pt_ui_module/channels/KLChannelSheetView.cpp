/*
 * Builds the dimmed overlay with its card and reports window changes through windowChanged.
 * Leaving is reported before the view is detached, arriving only after it is attached.
 */
#include "channels/KLChannelSheetView.h"

#include "ns/Color.h"

KLChannelSheetView::KLChannelSheetView(ns::Rect frame) : KLBaseView(frame) {}

ns::Ref<KLChannelSheetView> KLChannelSheetView::create(ns::Size cardSize, const char* identifier,
                                                       const char* cardIdentifier)
{
    // The overlay starts with 20 points around the card: a 400 x 300 card gives 440 x 340.
    auto sheet = ns::make<KLChannelSheetView>(ns::Rect(0, 0, cardSize.width + 40, cardSize.height + 40));
    sheet->setIdentifier(identifier);
    sheet->setBackgroundColor(ns::Color::rgb(0, 0, 0, 0.3));
    sheet->card_ = ns::make<KLBaseView>(ns::Rect(20, 20, cardSize.width, cardSize.height));
    sheet->card_->setIdentifier(cardIdentifier);
    sheet->card_->setBackgroundColor(ns::Color::white());
    sheet->card_->setCornerRadius(8);
    // All four margins stretch and the size does not, so the equal starting margins keep the card
    // centred as the overlay grows.
    sheet->card_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                      ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
    sheet->addSubview(sheet->card_);
    return sheet;
}

void KLChannelSheetView::viewWillMoveToWindow(ns::Window* newWindow)
{
    KLBaseView::viewWillMoveToWindow(newWindow);
    // A copy: the handler may replace itself or release the sheet.
    const auto changed = windowChanged;
    // window() is still the old window here. A move straight to another window passes a non-null
    // newWindow and reports no leaving.
    if (!newWindow && window() && changed)
        changed(false);
}

void KLChannelSheetView::viewDidMoveToWindow()
{
    KLBaseView::viewDidMoveToWindow();
    // Told once it is on the window, so that it can take the focus there.
    const auto changed = windowChanged;
    if (window() && changed)
        changed(true);
}
