#include "video/KXConfVideoActiveViewItem.h"

#include "video/KXConfVideoRender.h"

int KXConfVideoActiveViewItem::initialRenderType() const
{
    return KXConfVideoRender::kRenderTypeActive;
}
