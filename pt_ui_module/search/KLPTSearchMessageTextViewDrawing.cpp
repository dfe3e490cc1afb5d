#include "search/KLPTSearchMessageTextView.h"

#include "ns/BezierPath.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"

void KLPTSearchMessageTextView::drawViewBackgroundInRect(ns::Rect rect)
{
    ns::TextView::drawViewBackgroundInRect(rect);
    ns::LayoutManager* layout = layoutManager();
    ns::TextContainer* container = textContainer();
    if (!layout || !container)
        return;
    // What the rectangle shows; a layout behind the text (an edit under
    // way) draws nothing more this time.
    const ns::Point origin = textContainerOrigin();
    const ns::Rect inContainer(rect.origin.x - origin.x, rect.origin.y - origin.y, rect.size.width, rect.size.height);
    const ns::Range characters =
        layout->characterRangeForGlyphRange(layout->glyphRangeForBoundingRect(inContainer, container));
    if (characters.location + characters.length > textStorage().length())
        return;
    drawAvatarsInRect(rect);
    drawSideBarsInRect(rect);
}

void KLPTSearchMessageTextView::drawAvatarsInRect(ns::Rect rect)
{
    ns::LayoutManager* layout = layoutManager();
    ns::TextContainer* container = textContainer();
    if (!layout || !container)
        return;
    const ns::Point origin = textContainerOrigin();
    const ns::Rect inContainer(rect.origin.x - origin.x, rect.origin.y - origin.y, rect.size.width, rect.size.height);
    const ns::Range characters =
        layout->characterRangeForGlyphRange(layout->glyphRangeForBoundingRect(inContainer, container));
    const ns::TextStorage& text = textStorage();
    const std::u16string& units = text.utf16();
    const size_t end = characters.location + characters.length;
    if (end > units.size())
        return;
    // Back to the start of the paragraph the range begins in.
    size_t start = characters.location;
    while (start > 0 && units[start - 1] != kParagraphSeparator && units[start - 1] != u'\n' &&
           units[start - 1] != u'\r')
        --start;
    for (size_t paragraph = start; paragraph < end;) {
        const ns::Ref<ns::Image> avatar = text.attributeAt(kAvatarAttributeName, paragraph).objectAs<ns::Image>();
        if (avatar && avatar->isValid()) {
            const ns::Rect line = layout->lineFragmentUsedRectForGlyphAtIndex(
                layout->glyphRangeForCharacterRange(ns::Range{paragraph, 1}).location);
            const ns::Rect square(line.origin.x + origin.x - kAvatarOffset, line.origin.y + origin.y, kAvatarSide,
                                  kAvatarSide);
            ns::GraphicsContext::saveCurrentGraphicsState();
            ns::BezierPath::withRoundedRect(square, kAvatarRadius, kAvatarRadius)->addClip();
            avatar->drawInRect(square, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                               ns::ImageInterpolation::High);
            ns::GraphicsContext::restoreCurrentGraphicsState();
        }
        while (paragraph < end && units[paragraph] != kParagraphSeparator && units[paragraph] != u'\n' &&
               units[paragraph] != u'\r')
            ++paragraph;
        ++paragraph;
    }
}
