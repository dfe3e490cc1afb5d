/*
 * Runs a search field in which plain text and token attachments mix, with its own icon,
 * placeholder and selection colours. Notifications registered in setup keep the container inset,
 * the accessibility label and the selection ranges current; drawRect then paints from that stored
 * state. The query methods read the text storage directly and treat attachments as the borders
 * between pieces of typed text. Focus changes and drawing are passed on to the enclosing
 * KLSearchScrollView, which shows the border and the floating label. cleanUp undoes the setup and
 * runs from the destructor too.
 */
#include "main_window/widgets/KLSearchTextView.h"

#include "main_window/widgets/KLSearchScrollView.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/ImageView.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kKLSearchTextViewFontSize = 13;
constexpr double kKLSearchTextViewIconX = 16;
constexpr double kKLSearchTextViewInsetWithIcon = 35;
constexpr double kKLSearchTextViewInsetWithoutIcon = 8;

// Keeps both halves of a created pair alive for whoever holds the text view
// (the scroll view alone would die before the caller adds it to a view).
struct KLSearchTextViewPair : ns::Object {
    ns::Ref<KLSearchScrollView> scrollView;
    ns::Ref<KLSearchTextView> textView;
};
} // namespace

ns::Ref<KLSearchTextView> KLSearchTextView::create(ns::Rect frame)
{
    // The constructor leaves out the icon, font and observers, so a view made without setup lacks
    // them.
    auto view = ns::make<KLSearchTextView>(frame);
    view->setup();
    return view;
}

ns::Ref<KLSearchTextView> KLSearchTextView::createSearchTextView()
{
    auto pair = ns::make<KLSearchTextViewPair>();
    pair->textView = create();
    pair->textView->setDrawsBackground(false);
    // The view grows with its text; the scroll view shows what overflows.
    pair->textView->setVerticallyResizable(true);
    pair->textView->setHorizontallyResizable(true);
    pair->scrollView = ns::make<KLSearchScrollView>(ns::Rect());
    KLSearchScrollView& scroll = *pair->scrollView;
    scroll.setDocumentView(pair->textView);
    scroll.setAutohidesScrollers(true);
    scroll.setVerticalScrollElasticity(ns::ScrollView::Elasticity::Automatic);
    scroll.setBorderWidth(1);
    scroll.setBorderColor(NSColorFromHex(0xEBEEF4));
    scroll.setActiveBorderColor(NSColorFromHex(0x0E71EB));
    scroll.setRadius(8);
    scroll.setTranslatesAutoresizingMaskIntoConstraints(false);
    // The reference points at the text view but owns the pair, so the scroll view lives as long as
    // this reference or a copy of it. The caller gets to the scroll view through
    // enclosingScrollView.
    return ns::Ref<KLSearchTextView>(pair, pair->textView.get());
}

KLSearchTextView::KLSearchTextView(ns::Rect frame) : ns::TextView(frame) {}

KLSearchTextView::~KLSearchTextView()
{
    cleanUp();
}

void KLSearchTextView::setup()
{
    // The font and the icon come before the inset, which is worked out from the line height and
    // from whether the icon shows.
    setFont(ns::Font::systemFont(kKLSearchTextViewFontSize));
    searchIconImageView();
    addSubview(searchIcon_);
    // The selection colouring below replaces the view's own highlight.
    setSelectedTextAttributes({});
    didUpdateTextContainerInset();
    placeSearchIcon();
    setDrawsBackground(false);
    // The handlers hold a bare pointer to this view, so they must be removed before it goes;
    // cleanUp does that.
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, ns::TextViewDidChangeSelectionNotification, this,
                       [this](const ns::Notification&) { colourSelection(); });
    center.addObserver(this, ns::TextDidChangeNotification, this,
                       [this](const ns::Notification&) { textDidChangeByUser(); });
    // Text the owner sets in code tells no one; the spoken placeholder must
    // still follow whether the view is empty.
    center.addObserver(this, ns::TextStorageDidProcessEditingNotification, &textStorage(),
                       [this](const ns::Notification&) { updateAccessibilityValue(); });
}

void KLSearchTextView::cleanUp()
{
    // The centre keeps what setup gave it beyond this view's life otherwise.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    setDelegate(nullptr);
    // With the icon already gone this is skipped, so cleanUp can run again from the destructor
    // after an explicit call.
    if (searchIcon_)
        searchIcon_->removeFromSuperview();
    searchIcon_.reset();
    placeholder_.clear();
    attributedPlaceholder_.reset();
    insetHandler_ = nullptr;
    firstResponseHandler_ = nullptr;
}

KLSearchScrollView* KLSearchTextView::enclosingScrollView() const
{
    // The nearest scroll view decides: if it is of another kind the result is null, even with a
    // KLSearchScrollView further up.
    for (ns::View* above = superview(); above; above = above->superview())
        if (auto* scroll = dynamic_cast<ns::ScrollView*>(above))
            return dynamic_cast<KLSearchScrollView*>(scroll);
    return nullptr;
}

// Placeholder and icon -------------------------------------------------------------------------------

ns::Dict KLSearchTextView::getDefaultPlaceholderAttributes()
{
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kKLSearchTextViewFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
    return attributes;
}

void KLSearchTextView::setSearchPlaceholderString(const std::string& text)
{
    if (text.empty()) {
        placeholder_.clear();
        attributedPlaceholder_.reset();
        updateAccessibilityValue();
        setNeedsDisplay(true);
        return;
    }
    // Compares the characters only, so an attributed placeholder with the same text keeps its own
    // look.
    if (text == placeholder_)
        return;
    placeholder_ = text;
    attributedPlaceholder_ = ns::AttributedString::create(text, getDefaultPlaceholderAttributes());
    updateAccessibilityValue();
    setNeedsDisplay(true);
}

void KLSearchTextView::setSearchPlaceholderAttributedString(const ns::Ref<ns::AttributedString>& text)
{
    if (!text) {
        placeholder_.clear();
        attributedPlaceholder_.reset();
        updateAccessibilityValue();
        setNeedsDisplay(true);
        return;
    }
    if (attributedPlaceholder_ && attributedPlaceholder_->isEqual(text.get()))
        return;
    attributedPlaceholder_ = text->copy();
    placeholder_ = text->string();
    updateAccessibilityValue();
    setNeedsDisplay(true);
}

ns::ImageView* KLSearchTextView::searchIconImageView()
{
    if (!searchIcon_) {
        ns::Ref<ns::Image> image = kl_string::resourceImage(kSearchIconImageName);
        // A missing image gives an icon view of zero size instead of a null one, so callers can
        // use the result without a check.
        searchIcon_ = ns::make<ns::ImageView>(ns::Rect(ns::Point(), image ? image->size() : ns::Size()));
        searchIcon_->setImage(image);
    }
    return searchIcon_.get();
}

bool KLSearchTextView::needShowSearchIcon() const
{
    return searchIcon_ && !searchIcon_->isHidden();
}

void KLSearchTextView::setNeedShowSearchIcon(bool show)
{
    searchIconImageView()->setHidden(!show);
    didUpdateTextContainerInset();
    placeSearchIcon();
}

void KLSearchTextView::placeSearchIcon()
{
    if (!needShowSearchIcon())
        return;
    const double iconHeight = searchIcon_->frame().size.height;
    // Centred in the view's height: an icon of 14 in a height of 30 sits at 8.
    searchIcon_->setFrameOrigin(ns::Point(kKLSearchTextViewIconX, (frame().size.height - iconHeight) / 2));
}

void KLSearchTextView::updateAccessibilityValue()
{
    // The placeholder serves as the label only while the view is empty; the nil value clears it
    // once there is text.
    if (length() == 0 && !placeholder_.empty())
        setAccessibility(ns::AccessibilityAttribute::Label, ns::Value(placeholder_));
    else
        setAccessibility(ns::AccessibilityAttribute::Label, ns::Value());
}

// Inset ------------------------------------------------------------------------------------------------

void KLSearchTextView::updateTextViewContainerInset()
{
    didUpdateTextContainerInset();
}

void KLSearchTextView::didUpdateTextContainerInset()
{
    if (insetHandler_) {
        auto protect = ns::protect(this);
        // A copy is called, since the handler may replace or clear the stored one while it runs;
        // protect keeps the view alive meanwhile.
        InsetHandler handler = insetHandler_;
        setTextContainerInset(handler(this));
        return;
    }
    const double width = needShowSearchIcon() ? kKLSearchTextViewInsetWithIcon : kKLSearchTextViewInsetWithoutIcon;
    const double lineHeight = font() ? font()->lineHeight() : 0;
    // Centred in the height that shows: the scroll view's, as the view
    // itself grows with its text (its own height would feed back into the
    // inset and grow it on every change). A view still too small for a
    // line gets no negative inset.
    double shown = frame().size.height;
    if (KLSearchScrollView* scroll = enclosingScrollView(); scroll && scroll->contentView())
        shown = scroll->contentView()->frame().size.height;
    // A height of 26 and a line of 16 give 5, and 27 gives 5.5, rounded up to 6; a height of 12
    // would give -2 and is held at 0.
    const double height = std::max(0.0, std::ceil((shown - lineHeight) / 2));
    setTextContainerInset(ns::Size(width, height));
}

void KLSearchTextView::setFrame(ns::Rect frame)
{
    ns::TextView::setFrame(frame);
    didUpdateTextContainerInset();
    placeSearchIcon();
}

void KLSearchTextView::textDidChangeByUser()
{
    didUpdateTextContainerInset();
    updateAccessibilityValue();
}

// Focus --------------------------------------------------------------------------------------------------

bool KLSearchTextView::becomeFirstResponder()
{
    auto protect = ns::protect(this);
    if (firstResponseHandler_) {
        // The handler hears of the focus before the base class takes it, and through a copy, as it
        // may change the stored one.
        FirstResponseHandler handler = firstResponseHandler_;
        handler(true);
    }
    // This only marks the border for drawing; its colour is chosen at the drawing, by the focus
    // held then.
    if (KLSearchScrollView* scroll = enclosingScrollView())
        scroll->setNeedsDisplay(true);
    return ns::TextView::becomeFirstResponder();
}

bool KLSearchTextView::resignFirstResponder()
{
    auto protect = ns::protect(this);
    if (firstResponseHandler_) {
        FirstResponseHandler handler = firstResponseHandler_;
        handler(false);
    }
    if (KLSearchScrollView* scroll = enclosingScrollView())
        scroll->setNeedsDisplay(true);
    return ns::TextView::resignFirstResponder();
}

// Query ----------------------------------------------------------------------------------------------------

bool KLSearchTextView::hasAttachmentAt(size_t index) const
{
    // The index has to be below the length; the callers keep to that.
    return !textStorage().attributeAt(ns::AttachmentAttributeName, index).isNil();
}

KLTokenTextAttachmentCell* KLSearchTextView::tokenCellAt(size_t index) const
{
    auto attachment = textStorage().attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
    return attachment ? dynamic_cast<KLTokenTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
}

void KLSearchTextView::forEachTokenCell(const std::function<void(KLTokenTextAttachmentCell*)>& fn) const
{
    textStorage().enumerateAttribute(ns::AttachmentAttributeName, ns::Range{0, length()},
                                     [&](const ns::Value& value, ns::Range, bool&) {
        auto attachment = value.objectAs<ns::TextAttachment>();
        if (auto* cell = attachment ? dynamic_cast<KLTokenTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr)
            fn(cell);
    });
}

ns::Range KLSearchTextView::inputNearFieldSelectionStringRange() const
{
    const size_t n = length();
    // Only the start of the selection counts, and it is held to the length in case it lies beyond
    // the end. With "ab", a token, "cd" and a token, a caret at 4 finds the token at 2 going back
    // and the one at 5 going on, so the range is 3 to 5, "cd".
    const size_t caret = std::min(selectedRange().location, n);
    size_t start = 0;
    for (size_t i = caret; i > 0; --i) {
        // A token right before the caret ends the search at the caret itself, so between two
        // tokens the range is empty.
        if (hasAttachmentAt(i - 1)) {
            start = i;
            break;
        }
    }
    size_t end = n;
    for (size_t i = caret; i < n; ++i) {
        if (hasAttachmentAt(i)) {
            end = i;
            break;
        }
    }
    return ns::Range{start, end - start};
}

std::string KLSearchTextView::inputNearFieldSelectionString() const
{
    const ns::Range range = inputNearFieldSelectionStringRange();
    if (range.length == 0)
        return {};
    // Ranges count UTF-16 units, so the text is cut in that form and converted afterwards.
    return ns::str::fromUtf16(std::u16string_view(textStorage().utf16()).substr(range.location, range.length));
}

bool KLSearchTextView::isContainAttatchment() const
{
    bool found = false;
    // One hit is enough, so the search stops there; attachments without a token cell count too.
    textStorage().enumerateAttribute(ns::AttachmentAttributeName, ns::Range{0, length()},
                                     [&](const ns::Value& value, ns::Range, bool& stop) {
        if (!value.isNil()) {
            found = true;
            stop = true;
        }
    });
    return found;
}

// Selection colouring ----------------------------------------------------------------------------------------

void KLSearchTextView::colourSelection()
{
    selectionBackgrounds_.clear();
    const size_t n = length();
    // The tokens lose their highlight first, so that those which left the selection do not keep
    // it.
    forEachTokenCell([](KLTokenTextAttachmentCell* cell) { cell->setHighlighted(false); });

    ns::Window* w = window();
    const bool active = w && w->isKeyWindow() && w->firstResponder() == this;
    ns::Ref<ns::Color> background = active ? NSColorFromHex(0xAFD7FF) : ns::Color::calibratedWhite(0.85, 1);
    const ns::Range selection = selectedRange();
    const std::u16string& units = textStorage().utf16();
    for (size_t i = selection.location; i < selection.end() && i < n; ++i) {
        // Tokens show the selection in their own cell and get no background. An attachment
        // character without an attachment is coloured as text.
        if (units[i] == ns::AttachmentCharacter && hasAttachmentAt(i)) {
            if (KLTokenTextAttachmentCell* cell = tokenCellAt(i))
                cell->setHighlighted(active);
            continue;
        }
        // Extends the last range while the units follow on. A selection of 0 to 5 with a token at
        // 2 ends as the ranges 0 to 2 and 3 to 5.
        if (!selectionBackgrounds_.empty() && selectionBackgrounds_.back().first.end() == i)
            ++selectionBackgrounds_.back().first.length;
        else
            selectionBackgrounds_.emplace_back(ns::Range{i, 1}, background);
    }
    setNeedsDisplay(true);
}

void KLSearchTextView::drawSelectionBackgrounds()
{
    ns::LayoutManager* manager = layoutManager();
    if (!manager || selectionBackgrounds_.empty())
        return;
    const ns::Point origin = textContainerOrigin();
    for (const auto& entry : selectionBackgrounds_) {
        const ns::Range range = entry.first;
        const ns::Ref<ns::Color>& colour = entry.second;
        // The text may have become shorter since the ranges were collected; a range past its end
        // is left out.
        if (range.end() > length())
            continue;
        std::vector<ns::Range> parts;
        manager->enumerateLineFragments(range, [&](ns::Rect, ns::Rect, ns::Range line, bool&) {
            const size_t from = std::max(line.location, range.location);
            const size_t to = std::min(line.end(), range.end());
            if (to > from)
                parts.push_back(ns::Range{from, to - from});
        });
        colour->setFill();
        for (ns::Range part : parts) {
            const ns::Rect box = manager->boundingRectForGlyphRange(part, textContainer());
            // The layout manager's boxes are relative to the text container, so its origin is
            // added.
            ns::BezierPath::fillRect(ns::offsetRect(box, origin.x, origin.y));
        }
    }
}

void KLSearchTextView::drawRect(ns::Rect dirtyRect)
{
    auto protect = ns::protect(this);
    // Token cells draw with this view's window state.
    const size_t n = length();
    forEachTokenCell([this](KLTokenTextAttachmentCell* cell) { cell->setControlView(this); });

    // The backgrounds go first so that the text is drawn over them.
    drawSelectionBackgrounds();
    ns::TextView::drawRect(dirtyRect);

    showPlaceHolder_ = false;
    if (n == 0 && attributedPlaceholder_ && attributedPlaceholder_->length() > 0) {
        const ns::Size size = attributedPlaceholder_->size();
        // With the default insets the placeholder starts at 35 + 7 = 42 beside the icon and at 8 +
        // 5 = 13 without it.
        const double x = textContainerInset().width + (needShowSearchIcon() ? 7 : 5);
        attributedPlaceholder_->drawAtPoint(ns::Point(x, (bounds().size.height - size.height) / 2));
        showPlaceHolder_ = true;
    }
    // The label depends on the text's length, so it is brought up to date whenever the text view
    // draws.
    if (KLSearchScrollView* scroll = enclosingScrollView())
        scroll->updatePlaceHolderLayer();
}
