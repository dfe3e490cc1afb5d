/*
 * Sizes and paints a name badge in running text: the frame is the name's own size cut to the room
 * on the line, and the box is painted slightly larger around it.
 */
#include "im_bridge/app_cards/KLPTCommonAppNameCell.h"

#include "im_bridge/app_cards/KLPTCommonAppCellSupport.h"

#include "ns/Color.h"
#include "ns/Font.h"

#include <algorithm>

ns::Rect KLPTCommonAppNameCell::cellFrameForTextContainer(const ns::TextContainer*, ns::Rect proposedLineFragment,
                                                         ns::Point glyphPosition, size_t) const
{
    if (!name || name->length() == 0)
        return ns::Rect(0, 0, 10, 14);
    const ns::Size own = name->size();
    if (proposedLineFragment.size.width <= 0)
        return ns::Rect(0, 0, own.width, own.height);
    const float room = float(proposedLineFragment.size.width) - float(glyphPosition.x) - 4.0f;
    double width = own.width;
    if (room <= 0)
        width = std::min(own.width, proposedLineFragment.size.width - 4);
    else if (own.width > room)
        width = double(room) - 1;
    return ns::Rect(0, 0, width, own.height);
}

void KLPTCommonAppNameCell::drawWithFrame(const ns::Rect& frame) const
{
    if (!name || name->length() == 0)
        return;
    kl_appcell::paintRoundedRect(ns::Rect(frame.origin.x - 4, frame.origin.y - 1, frame.size.width + 8,
                                          frame.size.height + 4),
                                 4, kl_appcell::color(0x0E71EB));
    name->drawWithRect(frame, ns::StringDrawingUsesLineFragmentOrigin);
}
