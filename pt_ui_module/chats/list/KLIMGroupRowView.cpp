#include "chats/list/KLIMGroupRowView.h"

#include "ns/Button.h"
#include "ns/Cell.h"

void KLIMGroupRowView::drawBackgroundInRect(ns::Rect dirtyRect)
{
    setGroupRowStyle(false);
    ns::TableRowView::drawBackgroundInRect(dirtyRect);
}

ns::BackgroundStyle KLIMGroupRowView::interiorBackgroundStyle() const
{
    return ns::BackgroundStyle::Normal;
}

void KLIMGroupRowView::addSubview(ns::Ref<ns::View> view)
{
    if (dynamic_cast<ns::Button*>(view.get()))
        return;
    ns::TableRowView::addSubview(std::move(view));
}
