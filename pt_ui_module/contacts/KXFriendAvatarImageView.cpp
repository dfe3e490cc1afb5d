/*
 * Paints a white framed avatar over the view's whole bounds on each draw, whatever part was dirty.
 * The default avatar is fetched only for that draw and is not stored in the view.
 */
#include "contacts/KXFriendAvatarImageView.h"

#include "contacts/KXAvatarLoader.h"

#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"

void KXFriendAvatarImageView::drawRect(ns::Rect /*dirtyRect*/)
{
    ns::GraphicsContext* context = ns::GraphicsContext::current();
    if (!context)
        return;
    const ns::Rect area = bounds();
    context->setFillColor(ns::Color::white(1.0, 0.0));
    context->fillRect(area);
    ns::Ref<ns::Image> picture = image();
    if (!picture)
        picture = KXAvatarLoader::defaultAvatarImage();
    context->saveGraphicsState();
    context->setStrokeColor(ns::Color::white(0.8));
    context->strokeRect(area, 1.0);
    context->setFillColor(ns::Color::white());
    context->fillRect(area);
    if (picture) {
        const ns::Rect whole(ns::Point(0, 0), picture->size());
        // The one-point inset keeps the frame visible: a 40 by 40 view gets its picture in 38 by
        // 38.
        context->drawImage(*picture, ns::insetRect(area, 1, 1), whole, ns::CompositingOperation::SourceOver, 1.0, true,
                           ns::ImageInterpolation::High);
    }
    context->restoreGraphicsState();
}
