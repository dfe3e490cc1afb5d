/*
 * Draws a rounded border around a text view and floats a label over that border through two
 * layers, a container and the text in it. Drawing drives the label: drawRect picks the border
 * colour by focus and then calls updatePlaceHolderLayer, which compares the wanted state with the
 * layers and writes only what differs. The text view calls the same method when it draws, so
 * typing and clearing reach the label too. tile keeps the text view inside the border and has it
 * centre its line again.
 */
#include "main_window/widgets/KLSearchScrollView.h"

#include "main_window/widgets/KLSearchTextView.h"

#include "KCommonUI/KLViewExtensions.h"

#include "ca/Layer.h"
#include "ca/TextLayer.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/ProcessInfo.h"
#include "ns/Screen.h"
#include "ns/Window.h"

namespace {
constexpr double kKLSearchScrollViewInset = 2;
constexpr double kKLSearchScrollViewLabelFontSize = 11;

// The label's background: the window's, resolved for the current look as
// a layer's colour is.
ns::Ref<ns::Color> klSearchScrollViewLabelBackground()
{
    return ns::Color::windowBackgroundColor()->resolved();
}
} // namespace

KLSearchScrollView::KLSearchScrollView(ns::Rect frame) : ns::ScrollView(frame) {}

void KLSearchScrollView::setBorderColor(ns::Ref<ns::Color> color)
{
    borderColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLSearchScrollView::setActiveBorderColor(ns::Ref<ns::Color> color)
{
    activeBorderColor_ = std::move(color);
    setNeedsDisplay(true);
}

void KLSearchScrollView::setRadius(double radius)
{
    radius_ = radius;
    setNeedsDisplay(true);
}

void KLSearchScrollView::setBorderWidth(double width)
{
    borderWidth_ = width;
    setNeedsDisplay(true);
}

KLSearchTextView* KLSearchScrollView::textView() const
{
    return dynamic_cast<KLSearchTextView*>(documentView());
}

void KLSearchScrollView::tile()
{
    // The base class lays out the clip view first, and the inset is taken from that result: 200 by
    // 30 becomes 196 by 26.
    ns::ScrollView::tile();
    ns::ClipView* clip = contentView();
    clip->setFrame(ns::insetRect(clip->frame(), kKLSearchScrollViewInset, kKLSearchScrollViewInset));
    // The text view centres its line in the height that shows.
    if (KLSearchTextView* text = textView())
        text->updateTextViewContainerInset();
}

bool KLSearchScrollView::textViewIsFocused() const
{
    ns::Window* w = window();
    ns::View* document = documentView();
    // Focus in a window that is not key does not count, so the border is drawn in the plain colour
    // there.
    return w && document && w->isKeyWindow() && w->firstResponder() == document;
}

void KLSearchScrollView::drawRect(ns::Rect dirtyRect)
{
    ns::ScrollView::drawRect(dirtyRect);
    const ns::Rect f = frame();
    // One point in on each side, so a 1-point line lies wholly inside the frame and is not cut
    // off.
    auto border = ns::BezierPath::withRoundedRect(ns::Rect(1, 1, f.size.width - 2, f.size.height - 2), radius_, radius_);
    border->setLineWidth(borderWidth_);
    if (ns::Ref<ns::Color> color = textViewIsFocused() ? activeBorderColor_ : borderColor_) {
        color->setStroke();
        border->stroke();
    }
    updatePlaceHolderLayer();
}

// Floating placeholder -------------------------------------------------------------------------------

void KLSearchScrollView::setHasFloatingPlaceHolder(bool on)
{
    // On an older system the flag stays off, so updatePlaceHolderLayer never gets as far as making
    // the label.
    if (!ns::ProcessInfo::processInfo().isOperatingSystemAtLeastVersion({10, 12, 0}))
        return;
    if (on == hasFloatingPlaceHolder_)
        return;
    hasFloatingPlaceHolder_ = on;
    setWantsLayer(on);
}

ns::Rect KLSearchScrollView::restFrame() const
{
    // The current width is kept, so hiding moves the label without squeezing it; before the layer
    // exists the width is 0.
    const double width = containerLayer_ ? containerLayer_->frame().size.width : 0;
    return ns::Rect(10, bounds().origin.y, width, bounds().size.height);
}

void KLSearchScrollView::updatePlaceHolderLayer()
{
    KLSearchTextView* text = textView();
    ns::Window* w = window();
    const bool shows = hasFloatingPlaceHolder_ && text && text->length() > 0 && w && kl_view::isFirstResponder(text);
    if (!shows) {
        // The layers are kept for the next time; with none made yet there is nothing to hide.
        if (containerLayer_) {
            const ns::Rect rest = restFrame();
            if (containerLayer_->frame() != rest)
                containerLayer_->setFrame(rest);
            if (containerLayer_->opacity() != 0)
                containerLayer_->setOpacity(0);
        }
        return;
    }
    ca::Layer* own = layer();
    if (!own)
        return;
    // The label straddles the border, outside the bounds.
    if (own->masksToBounds())
        own->setMasksToBounds(false);
    // The parent can clip as well, so it is made layer-backed and its masking is turned off too.
    if (ns::View* above = superview()) {
        above->setWantsLayer(true);
        if (above->layer() && above->layer()->masksToBounds())
            above->layer()->setMasksToBounds(false);
    }

    // The view's own text wins, then the attributed placeholder, then the plain one; with all
    // three empty the label stays transparent.
    std::string label = floatingPlaceHolder_;
    if (label.empty() && text->searchPlaceholderAttributedString())
        label = text->searchPlaceholderAttributedString()->string();
    if (label.empty())
        label = text->searchPlaceholderString();

    if (!containerLayer_) {
        containerLayer_ = ns::make<ca::Layer>();
        containerLayer_->setBackgroundColor(klSearchScrollViewLabelBackground());
        textLayer_ = ca::TextLayer::layer();
        textLayer_->setBackgroundColor(klSearchScrollViewLabelBackground());
        textLayer_->setFontSize(kKLSearchScrollViewLabelFontSize);
        containerLayer_->addSublayer(textLayer_);
        // The label starts at its resting place, so its move to the border begins there.
        containerLayer_->setFrame(restFrame());
        own->addSublayer(containerLayer_);
    }
    if (textLayer_->foregroundColor() != activeBorderColor_)
        textLayer_->setForegroundColor(activeBorderColor_);
    if (textLayer_->string() != label)
        textLayer_->setString(label);
    const double opacity = label.empty() ? 0 : 1;
    if (containerLayer_->opacity() != opacity)
        containerLayer_->setOpacity(opacity);

    // Measured after the text is set, since the size follows from it. A text of 60 by 14 gives a
    // container 66 wide, with 4 points free on the left and 2 on the right, reaching from 6 points
    // outside the edge to 8 inside.
    const ns::Size preferred = textLayer_->displayedText()->size();
    const ns::Rect textFrame(4, 0, preferred.width, preferred.height);
    if (textLayer_->frame() != textFrame)
        textLayer_->setFrame(textFrame);
    const ns::Rect containerFrame(8, -6, textFrame.size.width + 6, textFrame.size.height);
    if (containerLayer_->frame() != containerFrame)
        containerLayer_->setFrame(containerFrame);
    // Sharp text on the window's screen.
    if (ns::Ref<ns::Screen> screen = w->screen())
        if (textLayer_->contentsScale() != screen->backingScaleFactor())
            textLayer_->setContentsScale(screen->backingScaleFactor());
}

void KLSearchScrollView::viewDidChangeEffectiveAppearance()
{
    ns::ScrollView::viewDidChangeEffectiveAppearance();
    if (containerLayer_)
        containerLayer_->setBackgroundColor(klSearchScrollViewLabelBackground());
    if (textLayer_)
        textLayer_->setBackgroundColor(klSearchScrollViewLabelBackground());
}
