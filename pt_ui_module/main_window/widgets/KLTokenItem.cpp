/*
 * Builds a token as a button and a label inside a mouse-tracking box and keeps its colours in step
 * with the keyboard focus. create() constructs the item and then sizes it once; setHighlight()
 * uses the subviews made in that second step without checking them, so no focus or highlight call
 * may come before it. A finished click makes the item first responder, and gaining or losing that
 * status switches its look. The mark's action and the Delete key both end in performRemove(),
 * which only tells the delegate and leaves the item itself as it is.
 */
#include "main_window/widgets/KLTokenItem.h"

#include "KCommonUI/KLUtil.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>

namespace {
constexpr double kKLTokenItemMargin = 5;
constexpr double kKLTokenItemTop = 4;
constexpr double kKLTokenItemCrossInset = 5;

std::string klTokenItemTitleOf(const ns::Ref<ns::Object>& object)
{
    // The cast gives null both for a null object and for one of another type, so either ends as an
    // empty title.
    auto* model = dynamic_cast<KLTokenViewModelObject*>(object.get());
    return model ? model->title() : std::string();
}

// A cross over the image inset by 5, in the text colour (tinted per look).
ns::Ref<ns::Image> klTokenItemRemoveImage(double side)
{
    return ns::Image::withSize(ns::Size(side, side), false, [](const ns::Rect& rect) {
        ns::GraphicsContext* context = ns::GraphicsContext::current();
        if (!context)
            return false;
        // With a side of 16 the strokes run from 5 to 11 on both axes.
        const ns::Rect r = ns::insetRect(rect, kKLTokenItemCrossInset, kKLTokenItemCrossInset);
        context->setLineWidth(2);
        ns::Color::textColor()->setStroke();
        context->strokeLine(ns::Point(ns::minX(r), ns::minY(r)), ns::Point(ns::maxX(r), ns::maxY(r)));
        context->strokeLine(ns::Point(ns::minX(r), ns::maxY(r)), ns::Point(ns::maxX(r), ns::minY(r)));
        return true;
    });
}
} // namespace

ns::Ref<KLTokenItem> KLTokenItem::create(ns::Ref<ns::Object> representedObject, double maxWidth)
{
    auto item = ns::make<KLTokenItem>(std::move(representedObject));
    item->initWithMaxWidth(maxWidth);
    return item;
}

KLTokenItem::KLTokenItem(ns::Ref<ns::Object> representedObject)
    : KLMouseDetectBox(ns::Rect()), representedObject_(std::move(representedObject))
{
}

void KLTokenItem::initWithMaxWidth(double maxWidth)
{
    textField_ = ns::TextField::labelWithString(klTokenItemTitleOf(representedObject_));
    textField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    textField_->setTextColor(ns::Color::white());
    textField_->setEditable(false);
    textField_->setSelectable(false);
    // A title cut short by the token's maximum width shows whole on hover.
    textField_->setAllowsExpansionToolTips(true);
    textField_->setBordered(false);
    textField_->setDrawsBackground(false);
    textField_->sizeToFit();
    // Taken before any narrowing: the height also becomes the side of the square button, and the
    // width decides whether the title has to shrink.
    const double th = textField_->frame().size.height;
    const double tw = textField_->frame().size.width;

    imageButton_ = ns::make<ns::Button>(ns::Rect());
    imageButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    imageButton_->setBordered(false);
    imageButton_->setImageScaling(ns::ImageScaling::ProportionallyUpOrDown);
    imageButton_->setFrameSize(ns::Size(th, th));
    removeImage_ = klTokenItemRemoveImage(th);
    imageButton_->setImage(removeImage_);
    const double bw = imageButton_->frame().size.width;

    // With maxWidth 100, a height of 16 and a title 90 wide, 5 + 90 + 16 + 5 = 116 is too much, so
    // the title gets 100 - 10 - 16 = 74 and the item comes out exactly 100 wide. The floor of 0
    // avoids a negative width when maxWidth is below the margins plus the button; the item is then
    // wider than maxWidth.
    if (kKLTokenItemMargin + tw + bw + kKLTokenItemMargin > maxWidth)
        textField_->setFrameSize(ns::Size(std::max(0.0, maxWidth - 2 * kKLTokenItemMargin - bw), th));

    imageButton_->setFrameOrigin(ns::Point(kKLTokenItemMargin, kKLTokenItemTop));
    textField_->setFrameOrigin(ns::Point(kKLTokenItemMargin + bw, kKLTokenItemTop));
    setFrameSize(ns::Size(kKLTokenItemMargin + bw + textField_->frame().size.width + kKLTokenItemMargin,
                          kKLTokenItemTop + th + kKLTokenItemTop));
    addSubview(imageButton_);
    addSubview(textField_);
    // The target is the item itself; the button is the item's subview, so
    // the raw pointer never outlives it.
    imageButton_->setActionHandler([this](ns::Object* sender) { performRemove(sender); });
    // Comes last because it needs the label, the button and the untinted image; it replaces the
    // provisional white and the plain image set above.
    setHighlight(false);
}

KLTokenItem::~KLTokenItem()
{
    // The checks cover an item that was never initialised. The handler goes first because it
    // captures a raw pointer to this item.
    if (imageButton_) {
        imageButton_->setActionHandler(nullptr);
        imageButton_->removeFromSuperview();
    }
    if (textField_)
        textField_->removeFromSuperview();
    imageButton_.reset();
    textField_.reset();
    representedObject_.reset();
}

void KLTokenItem::performRemove(ns::Object*)
{
    // The delegate may drop the last outside reference to the item during the call, so the item is
    // held until the method returns. Without a delegate the request is ignored.
    auto protect = ns::protect(this);
    if (auto d = ns::protect(actionDelegate_))
        d->tokenItemPerformRemove(this);
}

void KLTokenItem::setHighlight(bool highlight)
{
    highlight_ = highlight;
    ns::Ref<ns::Color> text = highlight ? ns::Color::white() : NSColorFromHex(0x444444);
    textField_->setTextColor(text);
    // Tints the stored original, not the button's current image, so repeated changes of look do
    // not build on one another.
    imageButton_->setImage(removeImage_->tinted(text));
    setFillColor(highlight ? NSColorFromHexWithAlpha(0x3787EB, 0.8) : NSColorFromHex(0xCCDDFF));
}

void KLTokenItem::keyDown(ns::Event& event)
{
    if (event.keyCode() == ns::KeyCode::Delete) {
        performRemove(this);
        // The key stops here, as the removal may already have taken the item out of its view.
        return;
    }
    KLMouseDetectBox::keyDown(event);
}

bool KLTokenItem::becomeFirstResponder()
{
    setSelected(true);
    setHighlight(true);
    return true;
}

bool KLTokenItem::resignFirstResponder()
{
    setSelected(false);
    setHighlight(false);
    return true;
}

void KLTokenItem::didFinishMouseTracking()
{
    ns::Window* w = window();
    if (w && w->firstResponder() != this)
        w->makeFirstResponder(this);
}
