/*
 * Paints what lies behind the text of a search message view: the inherited background, then
 * rounded avatar pictures at the starts of paragraphs, then the side bars. The rectangle to redraw
 * is first mapped to characters; if that range reaches past the stored text, only the inherited
 * background is painted. Avatars are read from the text's own attributes, so whoever builds the
 * text decides where they stand.
 */
#include "search/KLPTSearchMessageTextView.h"

#include "ns/BezierPath.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/TextContainer.h"
#include "ns/TextStorage.h"

#include <optional>

namespace {

// The characters a rectangle of the view shows; none while the layout is
// behind the text (an edit under way).
std::optional<ns::Range> charactersShownIn(KLPTSearchMessageTextView& view, ns::Rect rect)
{
    ns::LayoutManager* layout = view.layoutManager();
    ns::TextContainer* container = view.textContainer();
    if (!layout || !container)
        return std::nullopt;
    const ns::Point origin = view.textContainerOrigin();
    const ns::Rect inContainer(rect.origin.x - origin.x, rect.origin.y - origin.y, rect.size.width, rect.size.height);
    const ns::Range characters =
        layout->characterRangeForGlyphRange(layout->glyphRangeForBoundingRect(inContainer, container));
    // Glyphs laid out for an earlier, longer text could give 90 + 20 = 110 against 100 stored
    // characters, and reading attributes there would run past the end.
    if (characters.location + characters.length > view.textStorage().length())
        return std::nullopt;
    return characters;
}

} // namespace

void KLPTSearchMessageTextView::drawViewBackgroundInRect(ns::Rect rect)
{
    ns::TextView::drawViewBackgroundInRect(rect);
    if (!charactersShownIn(*this, rect))
        return;
    drawAvatarsInRect(rect);
    drawSideBarsInRect(rect);
}

void KLPTSearchMessageTextView::drawAvatarsInRect(ns::Rect rect)
{
    const std::optional<ns::Range> characters = charactersShownIn(*this, rect);
    if (!characters)
        return;
    ns::LayoutManager* layout = layoutManager();
    const ns::Point origin = textContainerOrigin();
    const ns::TextStorage& text = textStorage();
    const std::u16string& units = text.utf16();
    const size_t end = characters->location + characters->length;
    // Back to the start of the paragraph the range begins in.
    size_t start = characters->location;
    // The avatar hangs on the paragraph's first character and may reach below the first line, so a
    // rectangle that begins mid-paragraph must still find it.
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
            // Without the save and restore, this clip would stay in force for later avatars and
            // the side bars.
            ns::GraphicsContext::saveCurrentGraphicsState();
            ns::BezierPath::withRoundedRect(square, kAvatarRadius, kAvatarRadius)->addClip();
            avatar->drawInRect(square, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                               ns::ImageInterpolation::High);
            ns::GraphicsContext::restoreCurrentGraphicsState();
        }
        while (paragraph < end && units[paragraph] != kParagraphSeparator && units[paragraph] != u'\n' &&
               units[paragraph] != u'\r')
            ++paragraph;
        // Steps over the separator, so an empty paragraph also moves the loop on.
        ++paragraph;
    }
}
