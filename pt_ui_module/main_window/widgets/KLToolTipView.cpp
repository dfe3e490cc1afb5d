/*
 * Shows a short text in a white bubble with a small arrow and opens an article when the link part
 * of the text is clicked. The text storage, layout manager and container are created together for
 * the first non-empty text, reused for later ones and released together, so hasText() guards all
 * three. After the text is set, updateViewSize() fits the container and the window or view to it.
 * drawRect() records the offsets it draws at, and mouseDownAt() subtracts them to find the clicked
 * character.
 */
#include "main_window/widgets/KLToolTipView.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutManager.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"
#include "ns/Workspace.h"

#include <cmath>

namespace {
constexpr double kFontSize = 13;
constexpr double kToolTipCornerRadius = 3;
constexpr double kMaxTextWidth = 200;
constexpr double kPadding = 20;
constexpr double kExtraHeight = 24;
constexpr double kMeasureHeight = 5000;
} // namespace

KLToolTipView::KLToolTipView(ns::Rect frame) : ns::View(frame)
{
}

bool KLToolTipView::hasText() const
{
    return storage_ && storage_->length() > 0;
}

void KLToolTipView::updateTextStorageWithType(unsigned type)
{
    type_ = type;
    // Other types only record their number here; their text has to come through
    // updateTextStorage(), and clicks on it do nothing.
    if (type != kTypeAdminSetting)
        return;
    const std::string learnMore = KXBundleHelper::localizedString("LN_Msg_Learn_More_33477");
    const std::string text = KXBundleHelper::localizedString("LN_Setting_Config_By_Admin_33477") + " " + learnMore;
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Left;
    paragraph->lineBreakMode = ns::LineBreakMode::WordWrapping;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kFontSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(ns::Color::srgb(0.2902, 0.2902, 0.2902, 0.4));
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(paragraph);
    auto built = ns::AttributedString::create(text, std::move(attributes));
    // Kept for mouseDownAt(), so the part coloured blue and the part that reacts to a click are
    // the same range.
    actionRange_ = ns::str::rangeOf(text, learnMore);
    if (actionRange_.location != ns::NotFound && actionRange_.length > 0)
        built->addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::blue()), actionRange_);
    updateTextStorage(built.get());
}

void KLToolTipView::updateTextStorage(const ns::AttributedString* text)
{
    // A null or empty text leaves the current one in place; cleanUp() is what drops it.
    if (!text || text->length() == 0)
        return;
    // Later texts replace only the contents, and the layout manager and container stay attached.
    if (storage_) {
        storage_->setAttributedString(*text);
        return;
    }
    storage_ = ns::make<ns::TextStorage>();
    storage_->setAttributedString(*text);
    layoutManager_ = ns::make<ns::LayoutManager>();
    container_ = ns::make<ns::TextContainer>(ns::Size{kMaxTextWidth, kMeasureHeight});
    // A text container pads its lines by default, which would make them wrap at less than the
    // container's width.
    container_->setLineFragmentPadding(0);
    layoutManager_->addTextContainer(container_);
    storage_->addLayoutManager(layoutManager_);
}

unsigned KLToolTipView::textStorageHeightWithWith(double width)
{
    if (!hasText())
        return 0;
    // The large height lets all lines be laid out. It stays set on the container afterwards, so
    // the caller has to set the final size, as updateViewSize() does.
    container_->setContainerSize({width, kMeasureHeight});
    layoutManager_->ensureLayout();
    return static_cast<unsigned>(layoutManager_->usedRectForTextContainer(container_.get()).size.height);
}

void KLToolTipView::updateViewSize()
{
    if (!hasText())
        return;
    const ns::Size natural = storage_->size();
    ns::Size content;
    // The padding cancels out, so the test is whether the unwrapped text is wider than 200. Text
    // 350 wide that wraps to a height of 32 gets a 200 x 32 container and a content size of 220 x
    // 56. Text of 150 x 16 stays unwrapped, with a 170 x 16 container and a content size of 170 x
    // 40.
    if (natural.width + kPadding > kMaxTextWidth + kPadding) {
        const unsigned height = textStorageHeightWithWith(kMaxTextWidth);
        container_->setContainerSize({kMaxTextWidth, static_cast<double>(height)});
        content = {kMaxTextWidth + kPadding, height + kExtraHeight};
    } else {
        container_->setContainerSize({natural.width + kPadding, natural.height});
        content = {natural.width + kPadding, natural.height + kExtraHeight};
    }
    // In a window it is the window that is resized; a view not yet in one takes the size itself.
    if (ns::Window* shown = window())
        shown->setContentSize(content);
    else
        setFrameSize(content);
    setNeedsDisplay(true);
}

void KLToolTipView::mouseDownAt(ns::Point pointInWindow)
{
    if (type_ != kTypeAdminSetting || !hasText())
        return;
    // Goes from window to view coordinates, and then to the container's by taking off the drawing
    // offsets.
    ns::Point p = convertPointFromView(pointInWindow, nullptr);
    p.x -= static_cast<double>(offsetX_);
    p.y -= static_cast<double>(offsetY_);
    const ns::Size box = container_->containerSize();
    // The layout manager answers with the nearest character even for a point outside the text, so
    // without this check a click in the margin could count as one on the link.
    if (p.x < 0 || p.y < 0 || p.x > box.width || p.y > box.height)
        return;
    const size_t index = layoutManager_->characterIndexForPoint(p, container_.get());
    if (actionRange_.location != ns::NotFound && actionRange_.contains(index))
        ns::Workspace::shared().openURL(kAdminSettingArticleURL);
}

void KLToolTipView::mouseDown(ns::Event& event)
{
    ns::View::mouseDown(event);
    mouseDownAt(event.locationInWindow());
}

void KLToolTipView::cleanUp()
{
    // Detached while both still exist, so a storage held elsewhere does not keep the layout
    // manager.
    if (storage_ && layoutManager_)
        storage_->removeLayoutManager(layoutManager_.get());
    storage_.reset();
    layoutManager_.reset();
    container_.reset();
}

void KLToolTipView::drawRect(ns::Rect)
{
    const ns::Rect b = bounds();
    const double w = b.size.width;
    const double h = b.size.height;
    ns::Color::clear()->setFill();
    ns::BezierPath::fillRect(b);
    ns::Color::white()->setFill();
    // The body stops short of the full height by kArrowHeight, the strip the arrow takes up.
    auto bubble = ns::BezierPath::withRoundedRect(ns::Rect(0, 0, w, h - kArrowHeight), kToolTipCornerRadius, kToolTipCornerRadius);
    const float mid = static_cast<float>(w / 2);
    // With a width of 220 the arrow's base runs from 107 to 113 and its tip is at 110, on the edge
    // of the view.
    bubble->appendPath(*ns::BezierPath::withPolygon({{mid - 3.0, h - kArrowHeight}, {mid, h}, {mid + 3.0, h - kArrowHeight}}));
    bubble->fill();
    if (!hasText())
        return;
    const ns::Size box = container_->containerSize();
    // A width of 220 and a container of 200 give an offset of 10. Fractions are dropped, and the
    // same whole numbers serve drawing and hit testing, so the two agree.
    offsetX_ = static_cast<int64_t>((w - box.width) / 2);
    offsetY_ = static_cast<int64_t>((h - kArrowHeight - box.height) / 2);
    storage_->drawWithRect(ns::Rect(static_cast<double>(offsetX_), static_cast<double>(offsetY_), box.width, box.height),
                           ns::StringDrawingUsesLineFragmentOrigin);
}
