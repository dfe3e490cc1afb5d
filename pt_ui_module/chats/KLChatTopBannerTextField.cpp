#include "chats/KLChatTopBannerTextField.h"

#include "KCommonUI/KLGuardedOpener.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/TextFieldCell.h"
#include "ns/TextLayout.h"

KLChatTopBannerTextField::KLChatTopBannerTextField(ns::Rect frame) : ns::TextField(frame)
{
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setBordered(false);
    setDrawsBackground(false);
    if (ns::TextFieldCell* cell = textFieldCell())
        cell->setScrollable(false);
    setTextColor(ns::Color::labelColor());
    setLineBreakMode(ns::LineBreakMode::Clipping);
}

std::string KLChatTopBannerTextField::linkAtPoint(ns::Point point) const
{
    ns::Ref<ns::AttributedString> text = attributedStringValue();
    if (!text || text->length() == 0)
        return {};
    const ns::Rect box = bounds();
    if (!ns::pointInRect(point, box))
        return {};
    ns::TextLayout::Options options;
    options.width = box.size.width;
    const ns::TextLayout layout(*text, options);
    // The layout counts lines from the top.
    const ns::Point inText(point.x - box.origin.x, isFlipped() ? point.y : box.size.height - point.y);
    const size_t index = layout.characterIndexAt(inText);
    if (index == ns::NotFound || index >= text->length())
        return {};
    // A point past the end of a line is on no word.
    const ns::Rect glyph = layout.rectForRange(ns::makeRange(index, 1));
    if (inText.x < glyph.origin.x || inText.x > glyph.origin.x + glyph.size.width)
        return {};
    return text->attributeAt(kLinkAttribute, index).toString();
}

void KLChatTopBannerTextField::mouseDown(ns::Event& event)
{
    ns::TextField::mouseDown(event);
    const std::string link = linkAtPoint(convertPointFromView(event.locationInWindow(), nullptr));
    if (link.empty())
        return;
    // The banner's texts come from outside: its links open as a message's
    // link from someone else does, never a program or a file.
    KLGuardedOpener opener;
    opener.openURL(link, true);
}
