/*
 * Lays out text tabs in a row, marks the selected one and reports selections through an action.
 * The owner calls setCount, then setLabel, then relayout, which measures the items, puts their
 * text layers into the control's layer and places them from left to right. Clicks, arrow keys and
 * assistive presses reach selectItemAtIndex, which stores the index, restyles the tabs through
 * moveSelectLineToIndex and then calls triggerAction. The shared state is selectedIndex_, which
 * may match no item; lookups through itemAtIndex then give null.
 */
#include "search/KLPTSearchSegmentedControl.h"

#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ca/TextLayer.h"
#include "ns/Accessibility.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Screen.h"
#include "ns/Window.h"

#include <cmath>

namespace {
// Added to the measured text width of a tab and taken off again for the underline, which therefore
// spans the text alone.
constexpr double kLabelPadding = 8;
constexpr double kHeightPadding = 17;
constexpr double kFontSize = 12;
constexpr double kFocusRadius = 8;
} // namespace

// --- KLPTSearchSegementedItem -------------------------------------------------------------------------

KLPTSearchSegementedItem::KLPTSearchSegementedItem() = default;

KLPTSearchSegementedItem::~KLPTSearchSegementedItem()
{
    // The parent layer holds its own reference to the text layer, so without this the label of a
    // discarded item would stay on screen.
    if (labelLayer_)
        labelLayer_->removeFromSuperlayer();
}

void KLPTSearchSegementedItem::setFont(ns::Ref<ns::Font> font)
{
    if (font == font_)
        return;
    font_ = std::move(font);
    // The member is tested directly, so setting a font does not create the layer. A null font
    // leaves the layer's font as it was, while measuring falls back to the 12 point system font.
    if (labelLayer_ && font_) {
        labelLayer_->setFontName(font_->fontName());
        labelLayer_->setFontSize(font_->pointSize());
    }
}

ca::TextLayer* KLPTSearchSegementedItem::labelLayer()
{
    if (!labelLayer_) {
        labelLayer_ = ca::TextLayer::layer();
        labelLayer_->setForegroundColor(NSColorFromHex(KLPTSearchSegmentedControl::kNormalColor));
        labelLayer_->setAlignmentMode(ca::AlignmentLeft);
        labelLayer_->setTruncationMode(ca::TruncationMiddle);
        ns::Ref<ns::Screen> screen = ns::Screen::mainScreen();
        labelLayer_->setContentsScale(screen ? screen->backingScaleFactor() : 1);
    }
    // setLabel only stores the text; it reaches the layer here, at the next read.
    labelLayer_->setString(label_);
    if (font_) {
        labelLayer_->setFontName(font_->fontName());
        labelLayer_->setFontSize(font_->pointSize());
    }
    return labelLayer_.get();
}

void KLPTSearchSegementedItem::setFrame(ns::Rect frame)
{
    if (frame == frame_)
        return;
    frame_ = frame;
    // At 12 points the label is 12 + 17 = 29 high, so in a 36 point row it starts at floor((36 -
    // 29) / 2) = 3. frame_ keeps the full row height, which mouseUp uses for hit testing.
    const double h = satisfiedHeight();
    labelLayer()->setFrame(
        ns::Rect(frame.origin.x, frame.origin.y + std::floor((frame.size.height - h) / 2), frame.size.width, h));
}

void KLPTSearchSegementedItem::setContentsScale(double scale)
{
    if (scale == contentsScale_)
        return;
    contentsScale_ = scale;
    labelLayer()->setContentsScale(scale);
}

double KLPTSearchSegementedItem::satisfiedWidth() const
{
    ns::Ref<ns::Font> f = font_ ? font_ : ns::Font::systemFont(kFontSize);
    // A text 40.3 points wide gives 41 + 8 = 49.
    return std::ceil(f->widthOfString(label_)) + kLabelPadding;
}

double KLPTSearchSegementedItem::satisfiedHeight() const
{
    ns::Ref<ns::Font> f = font_ ? font_ : ns::Font::systemFont(kFontSize);
    return std::ceil(f->pointSize()) + kHeightPadding;
}

// --- KLPTSearchSegmentedControl -------------------------------------------------------------------------

KLPTSearchSegmentedControl::KLPTSearchSegmentedControl(ns::Rect frame) : KLBaseView(frame)
{
    // A virtual call in a constructor stops at this class, so an override in a subclass would not
    // run here.
    commonInit();
}

KLPTSearchSegmentedControl::~KLPTSearchSegmentedControl()
{
    // The items' text layers leave the layer tree with them.
    items_.clear();
}

void KLPTSearchSegmentedControl::commonInit()
{
    KLBaseView::commonInit();
    selectedIndex_ = 0;
    if (!preferredfont_)
        preferredfont_ = ns::Font::systemFont(kFontSize);
    setWantsLayer(true);
    setBackgroundColor(ns::Color::white());
    // Labels that are taller than the control or run past its edge are not clipped.
    if (ca::Layer* l = layer())
        l->setMasksToBounds(false);
}

KLLine* KLPTSearchSegmentedControl::selectLine()
{
    if (!selectLine_) {
        // This size is only a start value; moveSelectLineToIndex sets the frame from the selected
        // tab.
        selectLine_ = ns::make<KLLine>(ns::Rect(0, 0, 90, 1));
        selectLine_->setLineColor(NSColorFromHex(kSelectedColor));
    }
    return selectLine_.get();
}

std::vector<ns::Ref<KLPTSearchSegementedItem>> KLPTSearchSegmentedControl::batchItemsWithCount(size_t count) const
{
    std::vector<ns::Ref<KLPTSearchSegementedItem>> items;
    for (size_t i = 0; i < count; ++i) {
        auto item = ns::make<KLPTSearchSegementedItem>();
        item->setFont(preferredfont_);
        items.push_back(std::move(item));
    }
    return items;
}

void KLPTSearchSegmentedControl::setCount(size_t count)
{
    // An equal count keeps the items with their labels. Otherwise the new items stay out of the
    // layer tree until relayout, and selectedIndex_ is left unchanged even if it is now past the
    // end.
    if (count == items_.size())
        return;
    items_ = batchItemsWithCount(count);
}

KLPTSearchSegementedItem* KLPTSearchSegmentedControl::itemAtIndex(size_t index) const
{
    return index < items_.size() ? items_[index].get() : nullptr;
}

void KLPTSearchSegmentedControl::setLabel(const std::string& label, size_t index)
{
    if (KLPTSearchSegementedItem* item = itemAtIndex(index))
        item->setLabel(label);
}

void KLPTSearchSegmentedControl::setPreferredfont(ns::Ref<ns::Font> font)
{
    // Takes effect when the tabs are next laid out or restyled. The selected tab keeps using the
    // bold system font.
    preferredfont_ = font ? std::move(font) : ns::Font::systemFont(kFontSize);
}

// --- Selection -------------------------------------------------------------------------------------

void KLPTSearchSegmentedControl::setSelectedIndex(size_t index)
{
    // The index is not checked: one without a tab leaves every tab in the normal style and the
    // underline where it was.
    selectedIndex_ = index;
    moveSelectLineToIndex(index);
    accessibilityAttributeDidChange(ns::AccessibilityAttribute::Value);
}

void KLPTSearchSegmentedControl::selectItemAtIndex(size_t index)
{
    // The index is stored before the action goes out, because the receiver reads it back through
    // selectedIndex.
    setSelectedIndex(index);
    triggerAction();
}

void KLPTSearchSegmentedControl::triggerAction()
{
    // The action may release the control, which must live until the call returns.
    auto protect = ns::protect(this);
    KLPTSearchSegementedItem* item = selectedItem();
    if (item && item->action) {
        item->action(this);
        return;
    }
    if (action)
        action(this);
}

void KLPTSearchSegmentedControl::moveSelectionToNextPositionRight(bool right, bool wrapAround)
{
    if (selectedIndex_ == NotFound) {
        selectItemAtIndex(0);
        return;
    }
    const size_t n = items_.size();
    // With three tabs, a step right from index 2 goes to 0 when wrapping; otherwise index 2 is
    // selected again and its action is sent again.
    if (right) {
        if (selectedIndex_ + 1 < n)
            selectItemAtIndex(selectedIndex_ + 1);
        else
            selectItemAtIndex(wrapAround ? 0 : selectedIndex_);
        return;
    }
    // With three tabs, a step left from index 0 goes to 2 when wrapping, else stays at 0. The test
    // of n keeps n - 1 from underflowing when there are no tabs.
    if (selectedIndex_ > 0)
        selectItemAtIndex(selectedIndex_ - 1);
    else
        selectItemAtIndex(wrapAround && n > 0 ? n - 1 : 0);
}

void KLPTSearchSegmentedControl::moveLeft(ns::Object*)
{
    moveSelectionToNextPositionRight(false, false);
}

void KLPTSearchSegmentedControl::moveRight(ns::Object*)
{
    moveSelectionToNextPositionRight(true, false);
}

// --- Layout ----------------------------------------------------------------------------------------

void KLPTSearchSegmentedControl::relayout()
{
    invalidateIntrinsicContentSize();
    const double h = std::trunc(frame().size.height);
    double x = 0;
    for (const auto& item : items_) {
        const double w = std::trunc(item->satisfiedWidth());
        // The layer is added only when it is not yet in this control, so repeated calls do not add
        // it twice.
        if (ca::Layer* l = layer(); l && item->labelLayer()->superlayer() != l)
            l->addSublayer(ns::refOf(item->labelLayer()));
        item->setFont(preferredfont_);
        item->setFrame(ns::Rect(x, 0, w, h));
        // Tabs 60 and 50 points wide start at 0 and 60 + 22 = 82.
        x += w + kGap;
    }
    if (selectedIndex_ == NotFound)
        selectedIndex_ = 0;
    moveSelectLineToIndex(selectedIndex_);
}

void KLPTSearchSegmentedControl::moveSelectLineToIndex(size_t index)
{
    // Added here rather than at creation, where the control is not yet shared.
    if (selectLine()->superview() != this)
        addSubview(ns::refOf(selectLine()));
    // Every tab returns to the normal style first, so the previous selection need not be
    // remembered.
    for (const auto& item : items_) {
        item->setFont(preferredfont_);
        item->labelLayer()->setForegroundColor(NSColorFromHex(kNormalColor));
    }
    KLPTSearchSegementedItem* item = itemAtIndex(index);
    if (!item)
        return;
    item->labelLayer()->setForegroundColor(NSColorFromHex(kSelectedColor));
    // The bold font is set before the underline is measured, since bold text is usually wider. A
    // measured width of 49 gives an underline of 49 - 8 = 41.
    item->setFont(ns::Font::boldSystemFont(kFontSize));
    item->labelLayer();
    selectLine()->animator().setFrame(
        ns::Rect(item->frame().origin.x, 0, std::floor(item->satisfiedWidth()) - kLabelPadding, 1));
    setNeedsDisplay(true);
}

ns::Size KLPTSearchSegmentedControl::intrinsicContentSize() const
{
    double width = 0;
    for (const auto& item : items_)
        width += item->satisfiedWidth();
    // Three tabs have two gaps, 44 points. The test also keeps size() - 1 from underflowing when
    // there are no tabs.
    if (items_.size() > 1)
        width += kGap * double(items_.size() - 1);
    return ns::Size(width, frame().size.height);
}

void KLPTSearchSegmentedControl::sizeToFit()
{
    setFrameSize(intrinsicContentSize());
}

// --- Events, focus and accessibility ---------------------------------------------------------------

void KLPTSearchSegmentedControl::mouseUp(ns::Event& event)
{
    // The event carries window coordinates, while the item frames are in the control's own. A
    // click in the gap between two tabs hits none of them.
    const ns::Point p = convertPointFromView(event.locationInWindow(), nullptr);
    for (size_t i = 0; i < items_.size(); ++i) {
        if (ns::pointInRect(p, items_[i]->frame())) {
            selectItemAtIndex(i);
            // Leaving at once matters, because the action may have changed items_.
            return;
        }
    }
}

bool KLPTSearchSegmentedControl::canBecomeKeyView() const
{
    return ns::Control::isFullKeyboardAccessEnabled();
}

void KLPTSearchSegmentedControl::keyDown(ns::Event& event)
{
    const std::string command = ns::commandForKeyEvent(event);
    if (command == "moveLeft:") {
        moveLeft(this);
        return;
    }
    if (command == "moveRight:") {
        moveRight(this);
        return;
    }
    // Other keys go on to the base class, so they are not swallowed here.
    KLBaseView::keyDown(event);
}

void KLPTSearchSegmentedControl::drawFocusRingMask() const
{
    ns::BezierPath::withRoundedRect(bounds(), kFocusRadius, kFocusRadius)->fill();
}

void KLPTSearchSegmentedControl::updateLayer()
{
    KLBaseView::updateLayer();
    ns::Window* w = window();
    ns::Ref<ns::Screen> screen = w ? w->screen() : nullptr;
    // Without a window or a screen the labels keep the scale they have.
    if (!screen)
        return;
    for (const auto& item : items_)
        item->setContentsScale(screen->backingScaleFactor());
}

std::string KLPTSearchSegmentedControl::accessibilityRole() const
{
    return ns::AccessibilityRole::CheckBox;
}

std::string KLPTSearchSegmentedControl::accessibilitySubrole() const
{
    return ns::AccessibilitySubrole::Switch;
}

std::string KLPTSearchSegmentedControl::accessibilityLabel() const
{
    return KXBundleHelper::localizedString("LN_Search_Switch_NewIM");
}

ns::Value KLPTSearchSegmentedControl::accessibilityValue() const
{
    KLPTSearchSegementedItem* item = selectedItem();
    // The value is the selected tab's label, or an empty value when the index matches no tab.
    return item ? ns::Value(item->label()) : ns::Value();
}

bool KLPTSearchSegmentedControl::accessibilityPerformPress()
{
    // With a single tab the wrap leads back to index 0, so a press selects it again and still
    // sends the action.
    moveSelectionToNextPositionRight(true, true);
    return true;
}

std::string KLPTSearchSegmentedControl::dumpSummary() const
{
    std::string out;
    for (size_t i = 0; i < items_.size(); ++i) {
        // Two tabs A and B with B selected give "tabs=A|B selected=B".
        out += (i ? "|" : "tabs=") + items_[i]->label();
    }
    KLPTSearchSegementedItem* item = selectedItem();
    return out + " selected=" + (item ? item->label() : std::string());
}
