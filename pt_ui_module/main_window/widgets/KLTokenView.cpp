/*
 * Turns the owner's list of objects into tokens in wrapping rows, with the input field last. A
 * layout runs through reflect(), which works out the width, matches items to objects, places them
 * and scrolls down, each step using what the one before it left. Removals by the user, from an
 * item or by backspace in the empty field, meet in tokenItemPerformRemove(), which edits the
 * objects, reflects and only then tells the delegate. Text typed in the field goes to the delegate
 * as a filter and does not itself cause a layout.
 */
#include "main_window/widgets/KLTokenView.h"

#include "main_window/widgets/KLEnclosingScrollView.h"
#include "main_window/widgets/KLTokenInputField.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Notification.h"
#include "ns/ScrollView.h"
#include "ns/TextView.h"
#include "ns/Window.h"

#include <algorithm>

namespace {
constexpr double kKLTokenViewMargin = 5;     // left edge, and room kept at the right
constexpr double kKLTokenViewTop = 2;
constexpr double kKLTokenViewGap = 2;        // between elements of a row
constexpr double kKLTokenViewRowSlot = 30;   // elements are centred in this height
constexpr double kKLTokenViewBottom = 10;
constexpr double kKLTokenViewInputFontSize = 14;
} // namespace

KLTokenView::KLTokenView(ns::Rect frame) : ns::View(frame) {}

KLTokenView::~KLTokenView()
{
    arrangedObjects_.clear();
    // Items, and the field below, may be held elsewhere and outlive the view, so their links back
    // to it are cut before they are released.
    for (const auto& item : arrangedItems_) {
        item->setDelegate(nullptr);
        item->setActionDelegate(nullptr);
    }
    arrangedItems_.clear();
    if (textField_)
        textField_->setDelegate(nullptr);
    textField_.reset();
}

void KLTokenView::initial()
{
    auto field = ns::make<KLTokenInputField>(ns::Rect());
    field->setBezeled(false);
    field->setBordered(false);
    field->setFont(ns::Font::systemFont(kKLTokenViewInputFontSize));
    field->setDrawsBackground(false);
    if (field->cell())
        field->cell()->setScrollable(true);
    const std::string placeholder = KXBundleHelper::localizedString(kPlaceholderKey);
    ns::Dict attributes;
    attributes[ns::ForegroundColorAttributeName] = ns::Value(KLHexColor(0x747487, 0x9696A2));
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kKLTokenViewInputFontSize));
    field->setPlaceholderAttributedString(ns::AttributedString::create(placeholder, attributes));
    // The scroll view's border shows the focus instead.
    field->setFocusRingType(ns::FocusRingType::None);
    field->setDelegate(this);
    // Only the height of the fitted size is kept; the width is replaced on the next line.
    field->sizeToFit();
    field->setFrameSize(ns::Size(kInputFieldWidth, field->frame().size.height));
    // Has to be set before reflect(), which places the field only if it finds it here.
    textField_ = field;
    addSubview(field);
    reflect();
}

ns::TextField* KLTokenView::textField() const
{
    return textField_.get();
}

double KLTokenView::layoutWidth() const
{
    // Outside a scroll view (or in a very narrow one) the rows have no room
    // at all rather than a negative width.
    ns::ScrollView* scroll = kl_enclosingScrollView(this);
    // A scroll view 300 wide gives rows of 298.
    return std::max(0.0, (scroll ? scroll->frame().size.width : 0) - 2);
}

// Layout -------------------------------------------------------------------------------------------

void KLTokenView::reflect()
{
    // The delegate may release the view when it hears of a new row count, and scrolling still
    // follows.
    auto protect = ns::protect(this);
    const double width = layoutWidth();
    syncItems(width);
    layoutElements(width);
    scrollToBottom();
}

void KLTokenView::syncItems(double width)
{
    // Items are matched to objects by identity; each item serves one object,
    // so a repeated object gets an item per occurrence.
    std::vector<ns::Ref<KLTokenItem>> unclaimed = arrangedItems_;
    std::vector<ns::Ref<KLTokenItem>> items;
    items.reserve(arrangedObjects_.size());
    for (const auto& object : arrangedObjects_) {
        // A null entry gets no item, so with nulls in the list the indexes of arrangedItems_ and
        // arrangedObjects_ do not correspond.
        if (!object)
            continue;
        // A match leaves the unclaimed list. If an object is listed twice and has one item, the
        // first occurrence keeps that item and the second gets a new one. Items still unclaimed at
        // the end have no object left and leave the view.
        auto kept = std::find_if(unclaimed.begin(), unclaimed.end(),
                                 [&](const ns::Ref<KLTokenItem>& item) { return item->representedObject() == object; });
        if (kept != unclaimed.end()) {
            items.push_back(*kept);
            unclaimed.erase(kept);
            continue;
        }
        // The widest token still fits a row on its own (see layoutElements).
        auto item = KLTokenItem::create(object, width - 2 * kKLTokenViewMargin);
        item->setActionDelegate(this);
        item->update();
        addSubview(item);
        items.push_back(item);
    }
    for (const auto& stale : unclaimed)
        stale->removeFromSuperview();
    arrangedItems_ = std::move(items);
}

void KLTokenView::layoutElements(double width)
{
    // The previous layout stretched the field to fill its row. Without going back to the base
    // width, that stretched width would decide the wrapping below.
    if (textField_)
        textField_->setFrameSize(ns::Size(kInputFieldWidth, textField_->frame().size.height));

    std::vector<ns::View*> elements;
    for (const auto& item : arrangedItems_)
        elements.push_back(item.get());
    if (textField_)
        elements.push_back(textField_.get());

    const double rowHeight = KLTokenItem::standardHeight();
    double x = kKLTokenViewMargin;
    double y = kKLTokenViewTop;
    unsigned long rows = 1;
    // With width 298 and items 100, 100 and 80 wide, x runs 5, 107, 209, and the third fits as 209
    // + 80 + 5 = 294. The field would need 291 + 120 + 5 = 416, so it wraps to x = 5, y = 27 and
    // is stretched to 298 - 5 - 2 = 291. That makes two rows and a view height of 27 + 25 + 10 =
    // 62.
    for (ns::View* element : elements) {
        const ns::Rect frame = element->frame();
        // An element at the start of a row stays there, however wide.
        if (x > kKLTokenViewMargin && x + frame.size.width + kKLTokenViewMargin > width) {
            x = kKLTokenViewMargin;
            y += rowHeight;
            ++rows;
        }
        // The slot of 30 is taller than the row step of 25: an item 25 high in the first row sits
        // at 2 + 2.5 = 4.5.
        element->setFrameOrigin(ns::Point(x, y + (kKLTokenViewRowSlot - frame.size.height) / 2));
        if (element == textField_.get())
            element->setFrameSize(ns::Size(std::max(0.0, width - x - kKLTokenViewGap), frame.size.height));
        x += element->frame().size.width + kKLTokenViewGap;
    }
    // Must happen before scrollToBottom(), which reads this height.
    setFrame(ns::Rect(0, 0, width, y + rowHeight + kKLTokenViewBottom));

    if (rows != rows_) {
        // Stored before the call, so a delegate that reflects again in response is not told twice
        // of the same count. The first layout goes from 0 to at least 1 and so counts as a change.
        rows_ = rows;
        if (auto d = ns::protect(delegate_))
            d->tokenViewRowsDidChanged(this);
    }
}

void KLTokenView::scrollToBottom()
{
    ns::ScrollView* scroll = kl_enclosingScrollView(this);
    if (!scroll)
        return;
    ns::ClipView* clip = scroll->contentView();
    // The view is flipped, so its end is at the largest y: a height of 162 with 62 visible scrolls
    // to 100.
    clip->scrollToPoint(ns::Point(0, frame().size.height - clip->bounds().size.height));
    scroll->reflectScrolledClipView(clip);
}

// Actions ------------------------------------------------------------------------------------------

void KLTokenView::selectInputTextField()
{
    if (ns::Window* w = window(); w && textField_)
        w->makeFirstResponder(textField_.get());
}

void KLTokenView::endEditing()
{
    if (textField_)
        textField_->setStringValue("");
}

void KLTokenView::tokenItemPerformRemove(KLTokenItem* item)
{
    if (!item)
        return;
    auto protect = ns::protect(this);
    // reflect() drops the item from arrangedItems_, perhaps its last reference, while the item's
    // own method may still be running. The object is held as well, for the delegate call at the
    // end.
    auto keepItem = ns::protect(item);
    const ns::Ref<ns::Object> object = item->representedObject();
    if (!object)
        return;
    // Erases every occurrence, so an object listed twice loses both tokens at once.
    std::erase(arrangedObjects_, object);
    reflect();
    if (auto d = ns::protect(delegate_))
        d->tokenViewRemoveItemWithRepresentedObject(this, object.get());
}

// Input field --------------------------------------------------------------------------------------

void KLTokenView::controlTextDidChange(const ns::Notification& notification)
{
    // Changes reported for any other control are ignored.
    if (!textField_ || notification.object() != textField_.get())
        return;
    auto protect = ns::protect(this);
    const std::string text = textField_->stringValue();
    if (auto d = ns::protect(delegate_))
        d->tokenViewFilterWithString(this, text);
}

bool KLTokenView::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                                     const std::string& selector)
{
    // Returning false leaves the command to the text view, so backspace deletes normally while
    // there is text. In an empty field it is consumed here, even with no tokens.
    if (control != textField_.get() || selector != "deleteBackward:" || !textView || textView->length() != 0)
        return false;
    // With no tokens there is nothing to remove, and nobody to tell.
    if (!arrangedItems_.empty())
        tokenItemPerformRemove(arrangedItems_.back().get());
    return true;
}
